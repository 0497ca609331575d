#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

namespace Json {
class Reader;
}

// The assistant's view of the catalogue. It sees live objects only: not in the trash, not an angle
// view, not the photograph a colour reference card was read from.
//
// The records are written with snake-case keys and absent values left out, and read back from the
// same form (`fromJson` throws Json::DecodeError); record field keys in maps stay as stored.

// The assistant's search filters; `after` is the page cursor (ids below it), `limit` the page size.
struct AISearchQuery {
    std::optional<QString> text;
    std::optional<QString> period;
    std::optional<QString> material;
    std::optional<QString> objectType;
    std::optional<qint64> collectionID;
    std::optional<qint64> placeID;
    // "licence", "inventory", "period" or "dating", "scale"; any other word selects nothing extra.
    std::optional<QString> missing;
    std::optional<qint64> after;
    int limit = 50;

    bool operator==(const AISearchQuery&) const = default;
};

// One object in a few words; each record value is the first filled field of its group.
struct AIObjectSummary {
    qint64 id = 0;
    QString filename;
    std::optional<QString> inventoryNumber;
    std::optional<QString> title;
    std::optional<QString> objectType;
    std::optional<QString> material;
    std::optional<QString> period;
    std::optional<QString> site;
    std::optional<QString> licence;
    bool hasScale = false;
    int rating = 0;
    std::optional<QString> flag;

    bool operator==(const AIObjectSummary&) const = default;
    QJsonObject toJson() const;
    static AIObjectSummary fromJson(const Json::Reader& object);
};

struct AISearchPage {
    std::vector<AIObjectSummary> objects; // highest id first
    std::optional<qint64> next;           // `after` of the following page; absent on the last

    bool operator==(const AISearchPage&) const = default;
    QJsonObject toJson() const;
    static AISearchPage fromJson(const Json::Reader& object);
};

// One collection-management entry as the assistant reads it; place fields as "Room; Shelf; Box".
struct AIProcedureEntry {
    qint64 entryId = 0;
    QString procedure;
    QString date;
    std::map<QString, QString> fields;
    int objects = 0;

    bool operator==(const AIProcedureEntry&) const = default;
    QJsonObject toJson() const;
    static AIProcedureEntry fromJson(const Json::Reader& object);
};

struct AIObjectRecord {
    qint64 id = 0;
    QString filename;
    std::optional<int> widthPx;
    std::optional<int> heightPx;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    bool hasScale = false;
    int rating = 0;
    std::optional<QString> flag;
    std::optional<QString> colourLabel;
    std::optional<QString> note;
    std::vector<QString> collections; // by name
    std::optional<QString> place;     // in words
    std::map<QString, QString> metadata;
    std::vector<AIProcedureEntry> procedures; // oldest first

    bool operator==(const AIObjectRecord&) const = default;
    QJsonObject toJson() const;
    static AIObjectRecord fromJson(const Json::Reader& object);
};

// Counts of live objects, all and those lacking each thing.
struct AILibraryHealth {
    int objects = 0;
    int withoutLicence = 0;
    int withoutInventoryNumber = 0;
    int withoutDating = 0;
    int withoutScale = 0;

    bool operator==(const AILibraryHealth&) const = default;
    QJsonObject toJson() const;
    static AILibraryHealth fromJson(const Json::Reader& object);
};

namespace AIFieldGroups {
// Record keys per group ("inventory", "title", "type", "material", "period", "dating", "site",
// "licence"), in order of preference.
const std::vector<QString>& keys(const QString& group);
} // namespace AIFieldGroups

// One page: the limit is held within 1…200; `next` only when more objects match.
AISearchPage aiSearch(const Catalog& catalog, const AISearchQuery& query);
// Every matching id, highest first, at most `cap`; the query's cursor and limit play no part.
std::vector<qint64> aiMatchingIDs(const Catalog& catalog, const AISearchQuery& query, int cap);
// In the given order; ids without an object are left out.
std::vector<AIObjectSummary> aiSummaries(const Catalog& catalog, const std::vector<qint64>& ids);
// None unless a live object has the id.
std::optional<AIObjectRecord> aiObject(const Catalog& catalog, qint64 id);
AILibraryHealth aiLibraryHealth(const Catalog& catalog);

} // namespace tessarin
