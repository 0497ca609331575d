/*
 * Keeps pairing keys as libsecret items, found by a service attribute and, for a single peer, an
 * account attribute. Reads turn a keyring failure into an empty answer after logging it, while
 * writes throw CaptureKeyStoreError with the status that statusOf() picks. The calls are
 * synchronous and block the calling thread until the keyring answers. Nothing is cached here, so
 * each call sees the keyring's present contents.
 */
#include "TessarinCore/Capture/CaptureChannel/KeychainCaptureKeyStore.h"
#include "TessarinCore/Logging/CoreLogging.h"

// GLib's headers use "signals" as a name, which Qt may have defined as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <algorithm>

namespace tessarin {

namespace {

const SecretSchema* schema() {
    // Built once and kept for the life of the process. The zero-initialised remainder of the
    // attribute array ends the list, as libsecret expects a null name after the last entry.
    static const SecretSchema pairingSchema = [] {
        SecretSchema described{};
        described.name = "org.tessarin.CapturePairing";
        described.flags = SECRET_SCHEMA_NONE;
        described.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        described.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return described;
    }();
    return &pairingSchema;
}

// Owns the attribute table for one libsecret call. The table releases its keys and values with
// g_free, so even the literal names are duplicated, and copying is disabled because a second owner
// would release the table twice.
struct Attributes {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    Attributes(const QString& service, const std::optional<QString>& account) {
        // g_strdup copies the text before the temporary UTF-8 array is destroyed at the end of the
        // statement.
        g_hash_table_insert(table, g_strdup("service"), g_strdup(service.toUtf8().constData()));
        if (account)
            g_hash_table_insert(table, g_strdup("account"), g_strdup(account->toUtf8().constData()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// Logs a keyring failure and gives the status it is reported with.
qint32 statusOf(GError* error, const char* operation) {
    qCWarning(logCapture) << "The keyring refused to" << operation << ":" << error->message;
    // A locked keyring or a denied D-Bus call counts as an authorisation failure; other errors are
    // reported as the keyring being unavailable.
    const bool refused = g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
                         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
    // Frees the error, so callers must not touch it after this call.
    g_error_free(error);
    return refused ? CaptureKeyStoreError::authorisationFailed : CaptureKeyStoreError::notAvailable;
}

std::optional<QString> labelOf(const std::vector<CapturePairing>& pairings, const QString& id) {
    for (const CapturePairing& pairing : pairings)
        if (pairing.id == id)
            return pairing.name;
    return std::nullopt;
}

} // namespace

const QString KeychainCaptureKeyStore::desktopService = QStringLiteral("org.tessarin.capture.pairing");

KeychainCaptureKeyStore::KeychainCaptureKeyStore(QString service) : service_(std::move(service)) {}

std::optional<QByteArray> KeychainCaptureKeyStore::key(const QString& id) {
    const Attributes attributes(service_, id);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
    if (error) {
        // Called for its log entry and to free the error; the status is dropped because reads do
        // not throw.
        statusOf(error, "read a pairing key");
        return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    std::optional<QByteArray> key;
    // A secret of another length is treated as no key. The bytes are copied into the QByteArray,
    // which must happen before the unref below gives up the buffer that data points into.
    if (length == 32)
        key = QByteArray(data, static_cast<qsizetype>(length));
    secret_value_unref(value);
    return key;
}

void KeychainCaptureKeyStore::setKey(const QByteArray& key, const QString& id,
                                     const std::optional<QString>& name) {
    // Storing replaces the whole item, so a key given without a name keeps the item's label.
    const QString label = name ? *name : labelOf(pairings(), id).value_or(QString());
    const Attributes attributes(service_, id);
    SecretValue* value = secret_value_new(key.constData(), key.size(), "application/octet-stream");
    GError* error = nullptr;
    secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                       label.toUtf8().constData(), value, nullptr, &error);
    secret_value_unref(value);
    if (error)
        throw CaptureKeyStoreError(statusOf(error, "keep a pairing key"));
}

void KeychainCaptureKeyStore::removeKey(const QString& id) {
    const Attributes attributes(service_, id);
    GError* error = nullptr;
    // Finding no matching item sets no error, so removing an unknown id passes quietly.
    secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
    if (error)
        throw CaptureKeyStoreError(statusOf(error, "remove a pairing key"));
}

std::vector<CapturePairing> KeychainCaptureKeyStore::pairings() {
    // Leaving out the account makes the search match the items of every peer under this service.
    const Attributes attributes(service_, std::nullopt);
    GError* error = nullptr;
    GList* items =
        secret_password_searchv_sync(schema(), attributes.table, SECRET_SEARCH_ALL, nullptr, &error);
    if (error) {
        statusOf(error, "list the paired peers");
        return {};
    }
    std::vector<CapturePairing> result;
    for (GList* item = items; item; item = item->next) {
        auto* retrievable = static_cast<SecretRetrievable*>(item->data);
        GHashTable* found = secret_retrievable_get_attributes(retrievable);
        const auto* account = static_cast<const gchar*>(g_hash_table_lookup(found, "account"));
        gchar* label = secret_retrievable_get_label(retrievable);
        if (account) {
            const QString text = label ? QString::fromUtf8(label) : QString();
            // setKey() writes an empty label when it has no name, so an empty label reads back as
            // no name.
            result.push_back(
                {QString::fromUtf8(account), text.isEmpty() ? std::nullopt : std::optional(text)});
        }
        // The label and attribute table are owned by this loop and are released on each pass,
        // including for an item skipped for lack of an account.
        g_free(label);
        g_hash_table_unref(found);
    }
    g_list_free_full(items, g_object_unref);
    // The search gives no order by id, so the order the interface promises is made here.
    std::sort(result.begin(), result.end(),
              [](const CapturePairing& a, const CapturePairing& b) { return a.id < b.id; });
    return result;
}

} // namespace tessarin
