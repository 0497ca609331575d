#pragma once

#include "TessarinCore/Capture/CaptureChannel/CaptureSeal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The four-message pairing handshake: commit, then reveal, over an X25519 agreement. Each message
// is the JSON payload of one `handshake` frame; `fromJson` throws Json::DecodeError, and the
// receiving end checks `type` itself.
namespace tessarin {

namespace Json {
class Reader;
}

struct BeginMessage {
    QString type = QStringLiteral("begin");
    qint64 proto = 0;
    QString deviceId;
    // Base64 of SHA-256(phone public key ‖ phone nonce).
    QString commit;

    BeginMessage() = default;
    BeginMessage(qint64 proto, QString deviceId, QString commit);
    bool operator==(const BeginMessage&) const = default;
    QJsonObject toJson() const;
    static BeginMessage fromJson(const Json::Reader& object);
};

struct OfferMessage {
    QString type = QStringLiteral("offer");
    QString hostId;
    QString pk;
    // Base64 of SHA-256(desktop nonce).
    QString commit;
    // The desktop holds a pairing key under the phone's device id.
    bool known = false;

    OfferMessage() = default;
    OfferMessage(QString hostId, QString pk, QString commit, bool known);
    bool operator==(const OfferMessage&) const = default;
    QJsonObject toJson() const;
    static OfferMessage fromJson(const Json::Reader& object);
};

struct RevealMessage {
    QString type = QStringLiteral("reveal");
    QString pk;
    QString nonce;
    // The phone mixes its stored pairing key for this host into the keys.
    bool resume = false;

    RevealMessage() = default;
    RevealMessage(QString pk, QString nonce, bool resume);
    bool operator==(const RevealMessage&) const = default;
    QJsonObject toJson() const;
    static RevealMessage fromJson(const Json::Reader& object);
};

struct ConfirmMessage {
    QString type = QStringLiteral("confirm");
    QString nonce;

    ConfirmMessage() = default;
    explicit ConfirmMessage(QString nonce);
    bool operator==(const ConfirmMessage&) const = default;
    QJsonObject toJson() const;
    static ConfirmMessage fromJson(const Json::Reader& object);
};

// One side's one-time key of one handshake: a fresh X25519 private key and a random nonce.
class CaptureHandshakeKey {
public:
    CaptureHandshakeKey();

    const QByteArray& privateKey() const { return privateKey_; }
    const QByteArray& nonce() const { return nonce_; }
    const QByteArray& publicKey() const { return publicKey_; }
    // The phone's commitment to its public key and nonce.
    QString commitment() const;
    // The desktop's commitment to its nonce.
    QString nonceCommitment() const;

private:
    QByteArray privateKey_;
    QByteArray nonce_;
    QByteArray publicKey_;
};

// The outcome of the key schedule.
struct CaptureSession {
    // Six decimal digits.
    QString code;
    CaptureSeal seal;
    // 32 bytes, kept per peer for resuming later.
    QByteArray pairingKey;
};

namespace CaptureHandshake {

// A handshake message as the frame that carries it.
QByteArray frame(const QJsonObject& message);

QString commitment(const QByteArray& publicKey, const QByteArray& nonce);
QString commitmentOfNonce(const QByteArray& nonce);

// The shared code, channel keys and pairing key. Both ends call it with the same values apart
// from `isPhone` and `mine`. `stored` is mixed into the channel keys whenever given. Throws
// CaptureChannelError::badHandshake when the other side's key or a nonce is unusable.
CaptureSession session(bool isPhone, const CaptureHandshakeKey& mine, const QString& deviceId,
                       const QString& hostId, const QByteArray& phonePublicKey, const QByteArray& phoneNonce,
                       const QByteArray& desktopPublicKey, const QByteArray& desktopNonce, bool known,
                       bool resume, const std::optional<QByteArray>& stored);

// Standard Base64 with padding; none for text that is not exactly that.
std::optional<QByteArray> fromBase64(const QString& text);
QString toBase64(const QByteArray& bytes);

} // namespace CaptureHandshake

} // namespace tessarin
