#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tessarin {

// One change an assistant's session can take back.
struct AIChange {
    struct Metadata {
        QString field;
        std::map<qint64, QString> before; // the empty text where the field held nothing
        std::map<qint64, QString> after;  // what the assistant left, read back as stored
    };
    struct AddedToCollection {
        qint64 folder = 0;
        std::vector<qint64> objects; // the ones this call added
    };
    struct MovedToPlace {
        std::map<qint64, std::optional<qint64>> before;
        qint64 to = 0;
        // The location entry the move recorded.
        std::optional<qint64> entry;
    };
    struct Published {
        std::vector<qint64> objects;
    };
    struct ProcedureEntry {
        qint64 id = 0;
    };
    std::variant<Metadata, AddedToCollection, MovedToPlace, Published, ProcedureEntry> kind;
    // Counts up across every session, so that changes of several sessions are taken back newest
    // first: two sessions may have written the same field.
    quint64 sequence = 0;
};

// A bulk change shown to the assistant and waiting for its confirmation code.
struct PendingBulk {
    std::vector<qint64> ids;
    std::map<QString, QString> fields;
    QDateTime madeAt;
};

struct PendingArchive {
    bool publish = true;
    std::vector<qint64> ids;
    QDateTime madeAt;
};

// A publication or withdrawal the assistant asked for, waiting for a person in the app.
struct AIArchiveRequest {
    QUuid id;
    bool publish = true;
    std::vector<qint64> objects;
    QString session;

    bool operator==(const AIArchiveRequest&) const = default;
};

// One relay process: what it changed, its calls of the last minute, its day's count and its codes.
struct AISession {
    std::vector<AIChange> changes; // oldest first
    std::vector<QDateTime> callTimes;
    int objectsChangedToday = 0;
    QString day;
    std::map<QString, PendingBulk> pending;
    std::map<QString, PendingArchive> pendingArchive;
};

} // namespace tessarin
