/*
 * Runs the desktop's half of the key agreement, then seals and opens frames with the agreed keys.
 * Two optionals carry the state: without `begin_` the next payload must be a begin, with `begin_`
 * but no `seal_` it must be a reveal, and once `seal_` is set another handshake payload is
 * refused. The phone commits to its key and nonce before it sees the desktop's key, and the
 * desktop commits to its nonce before the phone reveals, so neither can fit its values to the
 * other's. The pairing key is stored only when keep() is called.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureDesktopEnd.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include <algorithm>
#include <stdexcept>

namespace tessarin {

namespace {

// Turns a decoding error into no value, so the caller can end the link with a sentence of its own.
// Other exceptions pass through.
template <typename Message> std::optional<Message> read(const QByteArray& payload) {
    try {
        return Message::fromJson(CaptureJson::object(payload));
    } catch (const Json::DecodeError&) {
        return std::nullopt;
    }
}

// Longer than any phone's identifier, short enough that a hostile one costs nothing to hold.
constexpr qsizetype longestDeviceId = 128;

// Size and printability go by UTF-16 units. A character outside the basic plane is refused,
// because surrogates do not count as printable.
bool plausibleDeviceId(const QString& id) {
    if (id.isEmpty() || id.size() > longestDeviceId)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.isPrint(); });
}

// A commitment is the Base64 of one SHA-256 digest, written the one canonical way.
bool plausibleCommitment(const QString& commit) {
    const std::optional<QByteArray> digest = CaptureHandshake::fromBase64(commit);
    return digest && digest->size() == 32;
}

} // namespace

CaptureLinkRefusal::CaptureLinkRefusal(QString sentence, std::optional<QString> reason)
    : Error(std::move(sentence)), reason_(std::move(reason)) {}

CaptureDesktopEnd::CaptureDesktopEnd(QString hostId, std::shared_ptr<CaptureKeyStore> keys)
    : hostId_(std::move(hostId)), keys_(std::move(keys)) {}

QByteArray CaptureDesktopEnd::handshake(const QByteArray& payload, const RevealGate& admit) {
    if (seal_)
        throw CaptureLinkRefusal(QStringLiteral("The phone started the key agreement twice."));
    return begin_ ? confirm(payload, admit) : offer(payload);
}

QByteArray CaptureDesktopEnd::offer(const QByteArray& payload) {
    const auto begin = read<BeginMessage>(payload);
    // Every form is checked before anything is kept or looked up under the device id.
    const CaptureLinkRefusal notAnAgreement(
        QStringLiteral("The phone's first message was not a key agreement."));
    if (!begin || begin->type != QLatin1String("begin") || !plausibleDeviceId(begin->deviceId))
        throw notAnAgreement;
    // Comes before the commitment check, so a phone with another protocol number hears about the
    // version even if its commitment has a different form.
    if (begin->proto != CaptureProtocol::version)
        throw CaptureLinkRefusal(
            QStringLiteral("That phone speaks protocol %1; this desktop speaks %2. Update one of them.")
                .arg(begin->proto)
                .arg(CaptureProtocol::version),
            QStringLiteral("protocol"));
    if (!plausibleCommitment(begin->commit))
        throw notAnAgreement;
    // Remembered for confirm(), because the flag goes into the transcript: the value hashed there
    // must be the one the phone was told here, even if the key store has changed in between.
    known_ = keys_->key(begin->deviceId).has_value();
    begin_ = begin;
    return CaptureHandshake::frame(
        OfferMessage(hostId_, CaptureHandshake::toBase64(mine_.publicKey()), mine_.nonceCommitment(), known_)
            .toJson());
}

QByteArray CaptureDesktopEnd::confirm(const QByteArray& payload, const RevealGate& admit) {
    const auto reveal = read<RevealMessage>(payload);
    const auto pk = reveal ? CaptureHandshake::fromBase64(reveal->pk) : std::nullopt;
    const auto nonce = reveal ? CaptureHandshake::fromBase64(reveal->nonce) : std::nullopt;
    // The tests run left to right, so `pk` and `nonce` are known to be present before they are
    // hashed. The hash must equal the one the phone sent in its begin.
    if (!reveal || reveal->type != QLatin1String("reveal") || !pk || !nonce ||
        CaptureHandshake::commitment(*pk, *nonce) != begin_->commit)
        throw CaptureLinkRefusal(QStringLiteral("The phone's key did not match what it committed to."));
    std::optional<QByteArray> stored;
    // Looks the key up again and does not rely on `known_`, since the key may have gone since the
    // offer.
    if (reveal->resume) {
        stored = keys_->key(begin_->deviceId);
        if (!stored)
            throw CaptureLinkRefusal(
                QStringLiteral("A phone asked to come back, but this computer holds no key for it."),
                QStringLiteral("key"));
    }
    // Runs before any key is derived, so a refusal thrown here leaves `seal_` unset. Without a
    // gate, every reveal that got this far goes on.
    if (admit)
        admit(reveal->resume);
    try {
        // `false` marks this as the desktop's end. The phone's key and nonce come before the
        // desktop's, and `stored` is empty unless the phone resumes.
        CaptureSession session =
            CaptureHandshake::session(false, mine_, begin_->deviceId, hostId_, *pk, *nonce, mine_.publicKey(),
                                      mine_.nonce(), known_, reveal->resume, stored);
        seal_ = std::move(session.seal);
        pairingKey_ = std::move(session.pairingKey);
        resumed_ = reveal->resume;
        code_ = resumed_ ? std::nullopt : std::optional(session.code);
    } catch (const CaptureChannelError&) {
        throw CaptureLinkRefusal(QStringLiteral("The key agreement failed."));
    }
    // The desktop's nonce goes out only now, when the phone's values are fixed. The phone can hash
    // it and compare it with the commitment in the offer.
    return CaptureHandshake::frame(ConfirmMessage(CaptureHandshake::toBase64(mine_.nonce())).toJson());
}

QByteArray CaptureDesktopEnd::sealed(FrameKind kind, const QByteArray& payload) {
    // Sealing too early is a mistake in this program, hence a logic_error; a sealed frame that
    // arrives too early, in open(), counts as a failure of the other end.
    if (!seal_)
        throw std::logic_error("no keys agreed yet");
    return seal_->seal(kind, payload);
}

OpenedFrame CaptureDesktopEnd::open(const QByteArray& body) {
    if (!seal_)
        throw CaptureChannelError::notAuthentic();
    return seal_->open(body);
}

void CaptureDesktopEnd::keep(const QString& phoneName) {
    // Does nothing before agreement or after a resumed link. A resumed session derives a pairing
    // key as well, but the one stored at the first pairing stays in place.
    if (begin_ && pairingKey_ && !resumed_)
        keys_->setKey(*pairingKey_, begin_->deviceId, phoneName);
}

std::optional<QString> CaptureDesktopEnd::deviceId() const {
    return begin_ ? std::optional(begin_->deviceId) : std::nullopt;
}

} // namespace tessarin
