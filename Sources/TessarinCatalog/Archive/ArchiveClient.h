#pragma once

#include "TessarinCatalog/Archive/ArchiveHttp.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace tessarin {

class ArchiveSignIn;
struct CloudPage;
struct FetchedObject;

// The signed-in account as the archive describes it.
struct ArchiveAccount {
    struct Organisation {
        QString id;
        std::optional<QString> name;
        std::optional<QString> country;
        // How the organisation's records reach Europeana.
        QString europeanaRoute() const;
        bool operator==(const Organisation&) const = default;
    };
    struct Storage {
        qint64 usedBytes = 0;
        qint64 capBytes = 0;
        qint64 fileCapBytes = 0;
        bool operator==(const Storage&) const = default;
    };

    QString email;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    QString roleLabel;
    bool canPush = false;
    std::optional<bool> canWriteBack;
    std::optional<Organisation> organisation;
    Storage storage;
    bool operator==(const ArchiveAccount&) const = default;
};

// The organisation's own record schema as the archive keeps it.
struct OrganisationSchema {
    QString organisationID;
    qint64 version = 0;
    QByteArray file;
    bool operator==(const OrganisationSchema&) const = default;
};

// What the archive did on a retract.
struct ArchiveRetractResult {
    std::optional<bool> already;
    std::optional<qint64> filesWithdrawn;
    std::optional<QString> warning;
    bool operator==(const ArchiveRetractResult&) const = default;
};

// The authenticated client: this computer's bearer token and the session its requests go on. Every
// call blocks its thread until the archive has answered; nothing is retried.
struct ArchiveClient {
    QString token;
    ArchiveSession session = ArchiveSession::shared();

    // The request core: base address + path, 60 seconds without data at most, "Authorization" when a
    // token is given, a compact JSON body with "Content-Type" when `json` is given. A 2xx answer's
    // object with its keys in camelCase; Json::DecodeError when it is not an object. Other statuses
    // throw ArchiveError (alreadyInArchive for a 409 "already_committed", else server); a body JSON
    // cannot carry throws unsendable before anything leaves; transport failures pass through.
    static QJsonObject send(const QString& path, const QByteArray& method,
                            const std::optional<QJsonObject>& json, const std::optional<QString>& token,
                            const ArchiveSession& session);

    ArchiveAccount account() const;
    // Nothing when the organisation has no schema of its own (204).
    std::optional<OrganisationSchema> organisationSchema() const;
    // Tells the archive the token is given up; never fails.
    void signOut() const noexcept;
    // A 409 reads as already withdrawn.
    ArchiveRetractResult retract(const QString& objectID) const;

    // One page of the organisation's archived objects.
    CloudPage cloudObjects(const std::optional<QString>& cursor, const QString& search, int limit) const;
    // Nothing when the archive does not know the object (404).
    std::optional<FetchedObject> object(const QString& id) const;

    // GET with the bearer token, answering status and body as they came.
    ArchiveAnswer get(const QUrl& url) const;
};

// Downloads a file the archive handed out an address for (a fetched object's picture) into `to`,
// after checking the address; the bearer token is not sent, since the signed address carries its own
// permission. Throws ArchiveError (the address check, or server with the status for a failed answer),
// transport errors, and FileError when the file cannot be written.
void downloadFromArchive(const ArchiveSession& session, const QUrl& url, const QString& to);

// Trades the code of a finished browser sign-in and its verifier for the token.
QString archiveToken(const ArchiveSignIn& signIn, const QString& code, const ArchiveSession& session);

} // namespace tessarin
