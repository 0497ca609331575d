/*
 * Runs the phone's half of the handshake in a fixed order: beginFrame() commits to a one-time key,
 * accept() checks the offer and reveals that key, and confirm() checks the desktop's nonce and
 * derives the seal. Only then do sealed() and open() work, and remember() has a pairing key to
 * keep. The optional members record how far the connection has come, and each step tests them
 * before it acts. They are assigned after the checks, so a step that throws leaves them untouched.
 */
#include "TessarinCore/Capture/CaptureChannel/CapturePhoneEnd.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

namespace tessarin {

namespace {

CaptureChannelError unreadableOffer() {
    return CaptureChannelError::badHandshake(QStringLiteral("the computer's offer could not be read"));
}

CaptureChannelError mismatchedNonce() {
    return CaptureChannelError::badHandshake(
        QStringLiteral("the computer's nonce did not match what it committed to"));
}

} // namespace

CapturePhoneEnd::CapturePhoneEnd(QString deviceId, std::shared_ptr<CaptureKeyStore> keys)
    : deviceId_(std::move(deviceId)), keys_(std::move(keys)) {}

QByteArray CapturePhoneEnd::beginFrame() const {
    return CaptureHandshake::frame(
        BeginMessage(CaptureProtocol::version, deviceId_, mine_.commitment()).toJson());
}

QByteArray CapturePhoneEnd::accept(const QByteArray& payload) {
    // One offer is taken per connection: a second would replace the key and commitment that the
    // sent reveal already answered.
    if (seal_ || offer_)
        throw unreadableOffer();
    OfferMessage offer;
    try {
        offer = OfferMessage::fromJson(CaptureJson::object(payload));
    } catch (const Json::DecodeError&) {
        throw unreadableOffer();
    }
    const auto pk = CaptureHandshake::fromBase64(offer.pk);
    if (offer.type != QLatin1String("offer") || offer.hostId.isEmpty() || !pk || offer.commit.isEmpty())
        throw unreadableOffer();

    const std::optional<QByteArray> stored = keys_->key(offer.hostId);
    // The host id goes into the error because hostId_ is not set until the offer is accepted.
    if (!offer.known && stored)
        throw CaptureChannelError::forgottenByComputer(offer.hostId);
    // Resuming needs a key on both sides. If the desktop knows this phone but no key is stored
    // here, resumeKey is empty, the reveal says resume = false and the pairing runs as a fresh one
    // with a code.
    const std::optional<QByteArray> resumeKey = offer.known ? stored : std::nullopt;

    hostId_ = offer.hostId;
    offer_ = Offer{*pk, offer.commit, offer.known, resumeKey};
    return CaptureHandshake::frame(RevealMessage(CaptureHandshake::toBase64(mine_.publicKey()),
                                                 CaptureHandshake::toBase64(mine_.nonce()),
                                                 resumeKey.has_value())
                                       .toJson());
}

void CapturePhoneEnd::confirm(const QByteArray& payload) {
    if (seal_ || !offer_ || !hostId_)
        throw mismatchedNonce();
    ConfirmMessage confirm;
    try {
        confirm = ConfirmMessage::fromJson(CaptureJson::object(payload));
    } catch (const Json::DecodeError&) {
        throw mismatchedNonce();
    }
    const auto nonce = CaptureHandshake::fromBase64(confirm.nonce);
    // Hashing the revealed nonce must give exactly the text committed to in the offer, which ties
    // the desktop to a nonce it chose before it saw this phone's reveal.
    if (confirm.type != QLatin1String("confirm") || !nonce ||
        CaptureHandshake::commitmentOfNonce(*nonce) != offer_->commit)
        throw mismatchedNonce();

    const bool resume = offer_->stored.has_value();
    CaptureSession session =
        CaptureHandshake::session(true, mine_, deviceId_, *hostId_, mine_.publicKey(), mine_.nonce(),
                                  offer_->pk, *nonce, offer_->known, resume, offer_->stored);
    // Nothing is assigned until session() has returned, since it throws on an unusable key or
    // nonce.
    seal_ = std::move(session.seal);
    pairingKey_ = std::move(session.pairingKey);
    resumed_ = resume;
    // A resumed session exposes no code, so matches() is false for whatever is typed.
    code_ = resume ? std::nullopt : std::optional(session.code);
}

QByteArray CapturePhoneEnd::sealed(FrameKind kind, const QByteArray& payload) {
    if (!seal_)
        throw CaptureChannelError::badHandshake(QStringLiteral("no keys agreed yet"));
    return seal_->seal(kind, payload);
}

OpenedFrame CapturePhoneEnd::open(const QByteArray& body) {
    if (!seal_)
        throw CaptureChannelError::notAuthentic();
    // Opened on a copy, so that no failure, not even the ceiling check, moves the counter.
    CaptureSeal advanced = *seal_;
    OpenedFrame opened = advanced.open(body);
    seal_ = std::move(advanced);
    return opened;
}

bool CapturePhoneEnd::matches(const QString& typed) const {
    if (!code_)
        return false;
    QString digits;
    // Walks code points rather than UTF-16 units, so a character outside the basic plane is judged
    // whole. Typing "123 4-56" leaves "123456" to compare.
    for (const char32_t character : typed.toUcs4())
        if (QChar::isNumber(character))
            digits.append(QString::fromUcs4(&character, 1));
    return digits == *code_;
}

void CapturePhoneEnd::remember(const std::optional<QString>& name) {
    // Does nothing before confirm() succeeds. After a resume the stored key also stays as it is,
    // although the session derived a new one.
    if (hostId_ && pairingKey_ && !resumed_)
        keys_->setKey(*pairingKey_, *hostId_, name);
}

void CapturePhoneEnd::forget() {
    if (hostId_)
        keys_->removeKey(*hostId_);
}

} // namespace tessarin
