/*
 * Keeps the archive token in the desktop keyring through libsecret, or in memory behind a lock. In
 * the keyring store, reading never reports a failure to the caller: it logs it and gives no token.
 * Storing and forgetting throw CaptureKeyStoreError instead, so a caller learns when the keyring
 * did not do what was asked.
 */
#include "TessarinCore/Archive/ArchiveTokenStore.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Text/TextDecoding.h"

// GLib's headers use "signals" as a name, which Qt may have defined as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace tessarin {

namespace {

const char* const tokenAccount = "token";

// Forgetting names the service only, so that it also clears items kept before they had an account.
const SecretSchema* tokenSchema() {
    static const SecretSchema schema = [] {
        // The braces set all fields to zero, and libsecret takes the first attribute without a
        // name as the end of the list.
        SecretSchema described{};
        described.name = "org.tessarin.ArchiveToken";
        described.flags = SECRET_SCHEMA_NONE;
        described.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        described.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return described;
    }();
    // The schema is static, so the pointer stays valid after the call.
    return &schema;
}

// Logs the keyring's refusal (never the token) and gives the status it is reported with.
qint32 tokenStoreStatus(GError* error, const char* operation) {
    qCWarning(logArchive) << "The keyring refused to" << operation << ":" << error->message;
    // A locked keyring or a denied D-Bus call is reported as failed authorisation, any other error
    // as a keyring that is not available.
    const bool refused = g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
                         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
    // Takes over the error and frees it, so callers must not touch it afterwards.
    g_error_free(error);
    return refused ? CaptureKeyStoreError::authorisationFailed : CaptureKeyStoreError::notAvailable;
}

} // namespace

const QString KeychainArchiveTokenStore::desktopService = QStringLiteral("org.tessarin.archive.token");

KeychainArchiveTokenStore::KeychainArchiveTokenStore(QString service) : service_(std::move(service)) {}

std::optional<QString> KeychainArchiveTokenStore::token() {
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(tokenSchema(), nullptr, &error, "service", service_.toUtf8().constData(),
                                    "account", tokenAccount, nullptr);
    if (error) {
        tokenStoreStatus(error, "read the archive token");
        return std::nullopt;
    }
    // No secret and no error means that nothing is stored, which is not logged.
    if (!secret)
        return std::nullopt;
    const std::optional<QString> token = TextDecoding::utf8(QByteArray(secret));
    // The bytes were copied for decoding, so the keyring's buffer can go now, before any return
    // that would leak it.
    secret_password_free(secret);
    if (!token) {
        qCWarning(logArchive) << "The archive token in the keyring is not text";
        return std::nullopt;
    }
    // An empty stored token counts as none.
    return token->isEmpty() ? std::nullopt : token;
}

// When forgetting throws, the new token is not stored. When storing throws, the old one is already
// gone and the user has to sign in again.
void KeychainArchiveTokenStore::setToken(const QString& token) {
    // The old token goes first, so that a token the keyring refuses leaves none behind.
    forget();
    GError* error = nullptr;
    secret_password_store_sync(tokenSchema(), SECRET_COLLECTION_DEFAULT, "TESSARIN web archive",
                               token.toUtf8().constData(), nullptr, &error, "service",
                               service_.toUtf8().constData(), "account", tokenAccount, nullptr);
    if (error)
        throw CaptureKeyStoreError(tokenStoreStatus(error, "keep the archive token"));
}

void KeychainArchiveTokenStore::forget() {
    GError* error = nullptr;
    secret_password_clear_sync(tokenSchema(), nullptr, &error, "service", service_.toUtf8().constData(),
                               nullptr);
    // Only an error is a failure; the call's result is not used, because it is also false when
    // there was nothing to remove.
    if (error)
        throw CaptureKeyStoreError(tokenStoreStatus(error, "forget the archive token"));
}

std::optional<QString> MemoryArchiveTokenStore::token() {
    // The lock is held while the token is copied out, so a concurrent setToken() or forget()
    // cannot change it halfway.
    std::lock_guard guard(lock_);
    return token_;
}

void MemoryArchiveTokenStore::setToken(const QString& token) {
    std::lock_guard guard(lock_);
    token_ = token;
}

void MemoryArchiveTokenStore::forget() {
    std::lock_guard guard(lock_);
    token_.reset();
}

} // namespace tessarin
