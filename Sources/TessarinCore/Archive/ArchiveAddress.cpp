/*
 * Builds the archive's addresses from one base and checks the upload addresses the archive gives
 * back. The base is read from the environment at each call, and both address() and the loopback
 * part of checkUploadAddress() follow it.
 */
#include "TessarinCore/Archive/ArchiveAddress.h"

#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveHost.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QtGlobal>

namespace tessarin::Archive {

namespace {

bool isLoopback(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

// The dot keeps out hosts that merely end in the same letters: "a.tessarin.app" matches,
// "mytessarin.app" does not.
bool onOrBelow(const QString& host, const QString& domain) {
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

} // namespace

bool allowsOverride(const QUrl& address) {
    const QString host = address.host().toLower();
    if (host.isEmpty())
        return false;
    // This comes before the https test, so that a local server can be used over plain http.
    if (isLoopback(host))
        return true;
    if (address.scheme() != QLatin1String("https"))
        return false;
    return onOrBelow(host, QString::fromLatin1(serviceDomain));
}

QUrl baseURL() {
    const QString override = ProcessEnvironment::text("TESSARIN_ARCHIVE_URL");
    if (!override.isEmpty()) {
        const QUrl address(override, QUrl::StrictMode);
        if (address.isValid() && allowsOverride(address))
            return address;
    }
    // An override that does not parse or is not allowed is passed over without an error.
    return QUrl(QStringLiteral("https://") + QString::fromLatin1(ArchiveHost::name) + QLatin1Char('/'));
}

QUrl address(const QString& path) {
    QUrl url = baseURL();
    QString prefix = url.path();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    url.setPath(prefix + path);
    return url;
}

QUrl deleteAccountURL() {
    return address(QStringLiteral("account/delete"));
}

void checkUploadAddress(const QUrl& address) {
    const QString host = address.host().toLower();
    const QString service = QString::fromLatin1(serviceDomain);
    const bool trusted =
        host.endsWith(QLatin1Char('.') + QString::fromLatin1(objectStoreDomain)) || onOrBelow(host, service);
    bool localMatch = false;
    if (isLoopback(host)) {
        const QUrl base = baseURL();
        localMatch = allowsOverride(base) && !base.host().isEmpty() && base.host().toLower() == host;
    }
    if (localMatch || (trusted && address.scheme() == QLatin1String("https")))
        return;
    throw ArchiveError::server(
        0, QStringLiteral("The archive gave an upload address that is not TESSARIN's storage"));
}

} // namespace tessarin::Archive
