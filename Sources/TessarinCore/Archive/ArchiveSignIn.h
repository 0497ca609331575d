#pragma once

#include <QString>
#include <QUrl>

namespace tessarin {

// One browser sign-in attempt with proof key (PKCE, S256): the verifier kept here, the challenge and
// state sent with the page, and the reading of the address the browser comes back with. The token
// exchange itself is archiveToken (TessarinCatalog/Archive/ArchiveClient.h).
class ArchiveSignIn {
public:
    ArchiveSignIn();

    const QString& verifier() const { return verifier_; }
    const QString& challenge() const { return challenge_; }
    const QString& state() const { return state_; }

    // `count` bytes of the system's secure random source in base64url without padding.
    static QString randomURLSafe(int count);
    // The base64url SHA-256 of the verifier's UTF-8 bytes.
    static QString challenge(const QString& verifier);

    // The archive's sign-in page for this attempt; `device` is the computer's name.
    QUrl url(const QString& device) const;
    // The code in the callback. Throws ArchiveError::signInFailed or signInCancelled; the state is
    // checked before anything else.
    QString code(const QUrl& callback) const;

private:
    QString verifier_;
    QString challenge_;
    QString state_;
};

} // namespace tessarin
