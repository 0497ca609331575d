/*
 * Gives the four handshake messages their JSON form and holds the key schedule for both ends. In
 * order, begin carries the phone's commitment, offer the desktop's key and nonce commitment,
 * reveal the phone's key and nonce, and confirm the desktop's nonce. From these, session() builds
 * one transcript hash and derives a sending key for each direction, a pairing key and a short
 * code. Both ends must feed it identical values, because any difference changes the hash and with
 * it the keys.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureHandshake.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureCrypto.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include <cstdio>
#include <string_view>

namespace tessarin {

using namespace CaptureJson;

namespace {

// Fixed labels of the key schedule; the phone app uses the same bytes.
constexpr std::string_view transcriptLabel = "tessarin pairing 3";
// Each derived key has its own label, so one shared secret yields keys that are unrelated to each
// other.
constexpr std::string_view phoneSendLabel = "phone to desktop";
constexpr std::string_view desktopSendLabel = "desktop to phone";
constexpr std::string_view pairingKeyLabel = "pairing key";
constexpr std::string_view codeLabel = "tessarin pairing code 3";
// Pins the lengths, so an edit that adds or drops a character stops the build. A change that keeps
// the length gets past this check.
static_assert(transcriptLabel.size() == 18 && phoneSendLabel.size() == 16 && desktopSendLabel.size() == 16 &&
              pairingKeyLabel.size() == 11 && codeLabel.size() == 23);

constexpr qsizetype keyBytes = 32;

QByteArray label(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Writes the length as four bytes, highest first, ahead of the field, so the borders between
// fields are part of the hash. "ab" then "c" becomes 00 00 00 02 61 62 00 00 00 01 63, which
// differs from "a" then "bc".
void appendField(QByteArray& transcript, const QByteArray& field) {
    const auto length = static_cast<std::uint32_t>(field.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        transcript.append(static_cast<char>((length >> shift) & 0xff));
    transcript.append(field);
}

CaptureChannelError unusableKey() {
    return CaptureChannelError::badHandshake(QStringLiteral("the other end's key could not be used"));
}

QByteArray derive(const QByteArray& secret, const QByteArray& salt, std::string_view info) {
    const auto key = CaptureCrypto::hkdfSha256(secret, salt, label(info), keyBytes);
    if (!key)
        throw unusableKey();
    return *key;
}

// Reads the first eight hash bytes as one big-endian number and keeps its last six decimal digits.
// A remainder of 4217 is shown as "004217", so the code has six digits every time.
QString pairingCode(const QByteArray& transcriptHash) {
    const QByteArray hash = CaptureCrypto::sha256(label(codeLabel) + transcriptHash);
    unsigned long long number = 0;
    // The cast matters where char is signed: a byte such as 0xff would otherwise widen to all ones
    // and overwrite the bytes already gathered.
    for (int i = 0; i < 8; ++i)
        number = (number << 8) | static_cast<std::uint8_t>(hash[i]);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06llu", number % 1000000ULL);
    return QString::fromLatin1(digits);
}

} // namespace

BeginMessage::BeginMessage(qint64 proto, QString deviceId, QString commit)
    : proto(proto), deviceId(std::move(deviceId)), commit(std::move(commit)) {}

QJsonObject BeginMessage::toJson() const {
    return {{"type", type}, {"deviceId", deviceId}, {"commit", commit}, {"protocol", proto}};
}

// The type is taken from the message as it came and not checked, so the receiver has to compare
// it, as CaptureDesktopEnd does. The other three messages are read in the same way.
BeginMessage BeginMessage::fromJson(const Json::Reader& object) {
    BeginMessage message(integer(object, "protocol"), object.string("deviceId"), object.string("commit"));
    message.type = object.string("type");
    return message;
}

OfferMessage::OfferMessage(QString hostId, QString pk, QString commit, bool known)
    : hostId(std::move(hostId)), pk(std::move(pk)), commit(std::move(commit)), known(known) {}

QJsonObject OfferMessage::toJson() const {
    return {{"type", type}, {"hostId", hostId}, {"pk", pk}, {"commit", commit}, {"known", known}};
}

OfferMessage OfferMessage::fromJson(const Json::Reader& object) {
    OfferMessage message(object.string("hostId"), object.string("pk"), object.string("commit"),
                         boolean(object, "known"));
    message.type = object.string("type");
    return message;
}

RevealMessage::RevealMessage(QString pk, QString nonce, bool resume)
    : pk(std::move(pk)), nonce(std::move(nonce)), resume(resume) {}

QJsonObject RevealMessage::toJson() const {
    return {{"type", type}, {"pk", pk}, {"nonce", nonce}, {"resume", resume}};
}

RevealMessage RevealMessage::fromJson(const Json::Reader& object) {
    RevealMessage message(object.string("pk"), object.string("nonce"), boolean(object, "resume"));
    message.type = object.string("type");
    return message;
}

ConfirmMessage::ConfirmMessage(QString nonce) : nonce(std::move(nonce)) {}

QJsonObject ConfirmMessage::toJson() const {
    return {{"type", type}, {"nonce", nonce}};
}

ConfirmMessage ConfirmMessage::fromJson(const Json::Reader& object) {
    ConfirmMessage message(object.string("nonce"));
    message.type = object.string("type");
    return message;
}

// The public key is computed from `privateKey_`, so that member must be declared, and thus
// initialised, before `publicKey_`. If no public key can be made, value() throws and no half-built
// key exists.
CaptureHandshakeKey::CaptureHandshakeKey()
    : privateKey_(CaptureCrypto::x25519PrivateKey()), nonce_(CaptureCrypto::randomBytes(keyBytes)),
      publicKey_(CaptureCrypto::x25519PublicKey(privateKey_).value()) {}

QString CaptureHandshakeKey::commitment() const {
    return CaptureHandshake::commitment(publicKey_, nonce_);
}

// Covers the nonce alone, because the desktop's public key travels openly in the same offer.
QString CaptureHandshakeKey::nonceCommitment() const {
    return CaptureHandshake::commitmentOfNonce(nonce_);
}

namespace CaptureHandshake {

QByteArray frame(const QJsonObject& message) {
    return FrameCodec::encode(FrameKind::handshake, CaptureJson::bytes(message));
}

QString commitment(const QByteArray& publicKey, const QByteArray& nonce) {
    return toBase64(CaptureCrypto::sha256(publicKey + nonce));
}

QString commitmentOfNonce(const QByteArray& nonce) {
    return toBase64(CaptureCrypto::sha256(nonce));
}

// The decoded bytes are encoded again and must give the same text: "QQ" stands for the byte "A",
// whose full form is "QQ==", so it is refused. The length of the result is left to the caller.
std::optional<QByteArray> fromBase64(const QString& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only the canonical form: no line breaks, no missing padding, no loose bits.
    if (!decoded || toBase64(*decoded) != text)
        return std::nullopt;
    return *decoded;
}

QString toBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// Both ends pass the phone's and the desktop's values in the same places. `isPhone` only selects
// which public key is the other side's and which derived key this end sends with.
CaptureSession session(bool isPhone, const CaptureHandshakeKey& mine, const QString& deviceId,
                       const QString& hostId, const QByteArray& phonePublicKey, const QByteArray& phoneNonce,
                       const QByteArray& desktopPublicKey, const QByteArray& desktopNonce, bool known,
                       bool resume, const std::optional<QByteArray>& stored) {
    const QByteArray& theirs = isPhone ? desktopPublicKey : phonePublicKey;
    // commitment() joins key and nonce without lengths, so this check is what fixes where one
    // stops and the next begins.
    if (theirs.size() != keyBytes || phoneNonce.size() != keyBytes || desktopNonce.size() != keyBytes)
        throw unusableKey();
    const auto secret = CaptureCrypto::x25519(mine.privateKey(), theirs);
    if (!secret)
        throw unusableKey();

    // The order and encoding of the fields are part of the protocol: both ends must append the
    // same bytes in the same order. The two flags go in as single bytes, 1 or 0.
    QByteArray transcript = label(transcriptLabel);
    appendField(transcript, deviceId.toUtf8());
    appendField(transcript, hostId.toUtf8());
    appendField(transcript, phonePublicKey);
    appendField(transcript, desktopPublicKey);
    appendField(transcript, phoneNonce);
    appendField(transcript, desktopNonce);
    appendField(transcript, QByteArray(1, known ? 1 : 0));
    appendField(transcript, QByteArray(1, resume ? 1 : 0));
    const QByteArray transcriptHash = CaptureCrypto::sha256(transcript);

    // With a stored pairing key the salt grows by that key, so the channel keys match only if both
    // ends hold it. The pairing key and the code depend on the transcript without it.
    const QByteArray channelSalt = stored ? transcriptHash + *stored : transcriptHash;
    const QByteArray phoneSend = derive(*secret, channelSalt, phoneSendLabel);
    const QByteArray desktopSend = derive(*secret, channelSalt, desktopSendLabel);
    QByteArray pairingKey = derive(*secret, transcriptHash, pairingKeyLabel);

    // Each end passes its own sending key first, so what one side seals with is what the other
    // opens with.
    CaptureSeal seal = isPhone ? CaptureSeal(phoneSend, desktopSend) : CaptureSeal(desktopSend, phoneSend);
    return {pairingCode(transcriptHash), std::move(seal), std::move(pairingKey)};
}

} // namespace CaptureHandshake

} // namespace tessarin
