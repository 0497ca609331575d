/*
 * Turns the flat places table into a sorted tree with full paths, and works out from recorded
 * location entries which place each object is in. The overloads taking a Connection do the
 * queries; those taking a Catalog wrap them in a read, so that combined steps share one
 * connection. latestLocations() picks an entry per object, currentPlaces() matches it to the tree,
 * and objectsIn() and objectsBelow() filter the result by place. Nothing here writes to the
 * catalogue.
 */
#include "TessarinCatalog/StorePlaces/Places.h"

#include "TessarinCore/Text/TextTrim.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Places/PlaceNumber.h"
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// Reads the uid from values.place and the names from places.to. Malformed JSON yields empty
// objects in Qt, so the result is then a location without uid or path rather than an error. Names
// that are blank or not strings are dropped: ["Depot", " ", "Shelf 2"] becomes Depot, Shelf 2.
RecordedLocation readLocation(const QString& fieldsJson) {
    RecordedLocation location;
    const QJsonObject fields = QJsonDocument::fromJson(fieldsJson.toUtf8()).object();
    const QJsonValue uid = fields.value("values").toObject().value("place");
    if (uid.isString())
        location.placeUID = uid.toString();
    for (const QJsonValue& name : fields.value("places").toObject().value("to").toArray()) {
        const QString trimmed = TextTrim::trimSpacesAndTabs(name.toString());
        if (!trimmed.isEmpty())
            location.path.push_back(trimmed);
    }
    return location;
}

} // namespace

QString Place::numberLabel() const {
    return PlaceNumber::label(number);
}

// The running hash is the seed for the next name, so the order of the names in the path counts.
size_t qHash(const Place& place, size_t seed) {
    size_t path = 0;
    for (const QString& name : place.path)
        path = qHashMulti(path, name);
    // An absent parent and a parent with id 0 are different places.
    return qHashMulti(seed, place.id, place.uid, place.number, place.parentID.has_value(),
                      place.parentID.value_or(0), place.name, place.depth, path);
}

QString Place::pathText() const {
    return QStringList(path.begin(), path.end()).join(QStringLiteral(" \u203A "));
}

std::vector<Place> places(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) { return places(db); });
}

std::vector<Place> places(Connection& db) {
    const auto rows = db.fetchAll(QStringLiteral("SELECT id, uid, number, parent_id, name FROM places"));
    // Groups the rows by parent; the key without a value holds the top-level places.
    std::map<std::optional<qint64>, std::vector<Place>> children;
    for (const Row& row : rows) {
        Place place;
        place.id = row[0].toInt();
        place.uid = row[1].toText();
        place.number = row[2].toInt();
        place.parentID = row[3].optInt();
        place.name = row[4].toText();
        children[place.parentID].push_back(std::move(place));
    }
    const QCollator collator = NameOrder::collator();
    std::vector<Place> tree;
    std::set<qint64> visited;
    // Walks depth first from the top, so a place comes directly before everything below it. With
    // Depot at the top and Shelf 2 inside it, Depot gets depth 0 and path [Depot], then Shelf 2
    // gets depth 1 and path [Depot, Shelf 2]. A place whose chain of parents does not reach the
    // top is not visited and is absent from the tree.
    auto walk = [&](auto& self, std::optional<qint64> parent, int depth,
                    const std::vector<QString>& path) -> void {
        auto group = children.find(parent);
        if (group == children.end())
            return;
        std::vector<Place> siblings = group->second;
        std::stable_sort(siblings.begin(), siblings.end(), [&](const Place& a, const Place& b) {
            return collator.compare(a.name, b.name) < 0;
        });
        for (Place& place : siblings) {
            // Keeps an id from being listed or descended into twice.
            if (!visited.insert(place.id).second)
                continue;
            place.depth = depth;
            place.path = path;
            place.path.push_back(place.name);
            // Copied, not moved, because the recursive call below still needs its id and path.
            tree.push_back(place);
            self(self, place.id, depth + 1, place.path);
        }
    };
    walk(walk, std::nullopt, 0, {});
    return tree;
}

// Returns places that are new or whose path differs. A path contains the names of the ancestors,
// so renaming Depot also reports the places inside it. Places that exist only in before are not
// reported.
std::set<qint64> placesWithNewPaths(const std::vector<Place>& before, const std::vector<Place>& after) {
    std::map<qint64, std::vector<QString>> pathOf;
    for (const Place& place : before)
        pathOf.emplace(place.id, place.path);
    std::set<qint64> changed;
    for (const Place& place : after)
        if (const auto was = pathOf.find(place.id); was == pathOf.end() || was->second != place.path)
            changed.insert(place.id);
    return changed;
}

// Builds the whole tree even for one place, since path and depth come from the walk and not from
// the row.
std::optional<Place> place(const Catalog& catalog, qint64 id) {
    for (Place& each : places(catalog))
        if (each.id == id)
            return std::move(each);
    return std::nullopt;
}

std::optional<Place> place(const Catalog& catalog, const QString& uid) {
    for (Place& each : places(catalog))
        if (each.uid == uid)
            return std::move(each);
    return std::nullopt;
}

// Reads text such as "/shelf 2": the word after the slash must equal a storage level, ignoring
// case, and the rest is the value. The level is returned in its configured spelling, so this gives
// {Shelf, 2}, and "/shelf" gives Shelf without a value. Text without a slash, a lone slash or an
// unknown level gives nothing.
std::optional<LevelQuery> parseLevelQuery(const Catalog& catalog, const QString& text) {
    const QString trimmed = TextTrim::trimSpacesAndTabs(text);
    if (!trimmed.startsWith(u'/') || trimmed.size() < 2)
        return std::nullopt;
    const QString rest = TextTrim::trimSpacesAndTabs(trimmed.mid(1));
    const qsizetype space = rest.indexOf(u' ');
    const QString first = TextTrim::trimSpacesAndTabs(space < 0 ? rest : rest.left(space));
    const QString second = space < 0 ? QString() : TextTrim::trimSpacesAndTabs(rest.mid(space + 1));
    if (first.isEmpty())
        return std::nullopt;
    for (const QString& level : storageLevels(catalog).levels) {
        if (level.compare(first, Qt::CaseInsensitive) == 0)
            return LevelQuery{level, second.isEmpty() ? std::nullopt : std::optional<QString>(second)};
    }
    return std::nullopt;
}

std::vector<Place> places(const Catalog& catalog, const LevelQuery& matching) {
    const std::vector<QString> levels = storageLevels(catalog).levels;
    const auto level = std::find_if(levels.begin(), levels.end(), [&](const QString& l) {
        return l.compare(matching.level, Qt::CaseInsensitive) == 0;
    });
    if (level == levels.end())
        return {};
    // A level's position in the list fixes the path length: with Room, Cabinet, Shelf, the index
    // of Shelf is 2, so its places have paths of 3 names.
    const size_t depth = size_t(level - levels.begin()) + 1;
    std::vector<Place> found;
    for (const Place& place : places(catalog)) {
        if (place.path.size() != depth)
            continue;
        if (matching.value) {
            const QString name = place.name.toLower();
            const QString value = matching.value->toLower();
            // The value may be the whole name or the name without its level: for Shelf, "2" finds
            // both "2" and "Shelf 2", ignoring case.
            if (name != value && name != matching.level.toLower() + " " + value)
                continue;
        }
        found.push_back(place);
    }
    return found;
}

std::map<qint64, RecordedLocation> latestLocations(const Catalog& catalog, LocationOrder order) {
    return catalog.writer().read([&](Connection& db) { return latestLocations(db, order); });
}

std::map<qint64, RecordedLocation> latestLocations(Connection& db, LocationOrder order) {
    const QString query =
        QStringLiteral("SELECT l.object_id, e.fields_json FROM procedure_entry_objects l "
                       "JOIN procedure_entries e ON e.id = l.entry_id JOIN objects o ON o.id = l.object_id "
                       "WHERE e.procedure = 'location' AND o.deleted_at IS NULL ORDER BY ");
    // Ascending order matters, because the loop below lets later rows overwrite earlier ones. If
    // entry 8 has an earlier date than entry 5, byDate keeps 5 and the other order keeps 8. The id
    // settles equal dates.
    const QString sorted = query + (order == LocationOrder::byDate ? QStringLiteral("e.happened_on, e.id")
                                                                   : QStringLiteral("e.id"));
    const auto rows = db.fetchAll(sorted);
    std::map<qint64, RecordedLocation> latest;
    for (const Row& row : rows)
        latest[row[0].toInt()] = readLocation(row[1].toText());
    return latest;
}

std::map<qint64, qint64> currentPlaces(const Catalog& catalog, LocationOrder order) {
    return catalog.writer().read([&](Connection& db) { return currentPlaces(db, order); });
}

// Objects whose latest location matches no place are left out of the map. An older entry is not
// consulted instead.
std::map<qint64, qint64> currentPlaces(Connection& db, LocationOrder order) {
    const std::vector<Place> tree = places(db);
    std::map<QString, qint64> byUID;
    std::map<std::vector<QString>, qint64> byPath;
    for (const Place& place : tree) {
        byUID.emplace(place.uid, place.id);
        // emplace keeps the first place in tree order when two share the same path.
        byPath.emplace(place.path, place.id);
    }
    std::map<qint64, qint64> current;
    for (const auto& [objectID, location] : latestLocations(db, order)) {
        if (location.placeUID) {
            // The uid goes first because it still finds a place that was renamed or moved. The
            // recorded names are tried when the uid is absent or unknown.
            if (auto hit = byUID.find(*location.placeUID); hit != byUID.end()) {
                current[objectID] = hit->second;
                continue;
            }
        }
        if (auto hit = byPath.find(location.path); hit != byPath.end())
            current[objectID] = hit->second;
    }
    return current;
}

std::vector<qint64> objects(const Catalog& catalog, qint64 inPlace, bool below) {
    return catalog.writer().read(
        [&](Connection& db) { return below ? objectsBelow(db, {inPlace}) : objectsIn(db, {inPlace}); });
}

// Ids come out ascending, as the map is ordered by object id.
std::vector<qint64> objectsIn(Connection& db, const std::set<qint64>& inPlaces) {
    std::vector<qint64> ids;
    for (const auto& [objectID, placeID] : currentPlaces(db))
        if (inPlaces.count(placeID))
            ids.push_back(objectID);
    return ids;
}

std::vector<qint64> objectsBelow(Connection& db, const std::set<qint64>& inPlaces) {
    std::set<qint64> wanted = inPlaces;
    const std::vector<Place> tree = places(db);
    // Adds children of wanted places until a pass adds none. From {1}, with 2 inside 1 and 3
    // inside 2, the first pass grows the set to 3 ids and the second leaves it at 3, which ends
    // the loop. The given places stay in the set, so their own objects count too; an empty set
    // ends at once.
    for (size_t before = 0; before != wanted.size();) {
        before = wanted.size();
        for (const Place& place : tree)
            if (place.parentID && wanted.count(*place.parentID))
                wanted.insert(place.id);
    }
    return objectsIn(db, wanted);
}

std::vector<qint64> objectsBelow(const Catalog& catalog, const std::set<qint64>& inPlaces) {
    return catalog.writer().read([&](Connection& db) { return objectsBelow(db, inPlaces); });
}

} // namespace tessarin
