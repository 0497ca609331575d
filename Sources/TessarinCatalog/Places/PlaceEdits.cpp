/*
 * Edits the place tree one place at a time: adding, renaming, moving and removing, plus filling in
 * places that objects' location paths name. Names pass through checkedName before anything is
 * written. A place's path is made of the names above it, so renaming or moving one also rewrites
 * the location values of the objects held there, in the same write as the change to the row.
 */
#include "TessarinCatalog/Places/PlaceEdits.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <map>
#include <set>

namespace tessarin {

namespace {

// Without white space and line breaks at either end, so a name pasted with its line break is kept
// as the name alone and a name of line breaks is no name.
QString checkedName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw PlaceError::noName();
    return trimmed;
}

} // namespace

qint64 addPlace(const Catalog& catalog, const QString& name, std::optional<qint64> under) {
    const QString trimmed = checkedName(name);
    return catalog.writer().write([&](Connection& db) {
        // Looked up inside the write, so the parent is known to exist at the moment the new row
        // refers to it.
        if (under && db.fetchValue(QStringLiteral("SELECT 1 FROM places WHERE id = ?"), {*under}).isNull())
            throw PlaceError::notFound();
        // Gaps are not filled: with 3 and 7 in use the next number is 8. Once 7 is removed, the
        // next is 4, so the number of a removed place can come back.
        const SqlValue highest = db.fetchValue(QStringLiteral("SELECT max(number) FROM places"));
        const qint64 number = highest.toInt() + 1;
        const QString uid = randomUID();
        db.execute(QStringLiteral("INSERT INTO places (uid, number, parent_id, name) VALUES (?, ?, ?, ?)"),
                   {uid, number, SqlValue(under), trimmed});
        return db.lastInsertRowId();
    });
}

void adoptLocationPaths(const Catalog& catalog) {
    // Keyed by the whole path from the top, since the same name may occur under different parents.
    // It grows with each place made below, so a second object with the same path finds that place
    // instead of making it again.
    std::map<std::vector<QString>, qint64> byPath;
    std::set<QString> uids;
    for (const Place& place : places(catalog)) {
        byPath.emplace(place.path, place.id);
        uids.insert(place.uid);
    }
    for (const auto& [objectID, location] : latestLocations(catalog)) {
        // An entry whose place uid is no longer among the places is treated like one without a uid
        // and goes by its path.
        if ((location.placeUID && uids.count(*location.placeUID)) || location.path.empty())
            continue;
        std::optional<qint64> parent;
        std::vector<QString> prefix;
        // Each level becomes the parent of the next. For the path "Depot", "Shelf 2" with only
        // "Depot" present, the first step finds its id and the second adds "Shelf 2" under it.
        for (const QString& name : location.path) {
            prefix.push_back(name);
            const auto known = byPath.find(prefix);
            parent = known != byPath.end() ? known->second : addPlace(catalog, name.trimmed(), parent);
            byPath.emplace(prefix, *parent);
        }
    }
}

void renamePlace(const Catalog& catalog, qint64 placeId, const QString& name) {
    const QString trimmed = checkedName(name);
    const std::vector<QString> levels = storageLevels(catalog).levels;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE places SET name = ? WHERE id = ?"), {trimmed, placeId});
        // Runs after the update, because the new paths have to be worked out from the changed row.
        relocateHeldObjects(db, levels, {placeId});
    });
}

void movePlace(const Catalog& catalog, qint64 placeId, std::optional<qint64> under) {
    if (under) {
        // The walk below compares only the parents of the target, so the place itself as target
        // needs its own test.
        if (*under == placeId)
            throw PlaceError::intoItself();
        // Only the listed tree is walked: a row on a loop of parents is never reached from the top,
        // so it holds nothing listed and the walk stops there.
        std::map<qint64, std::optional<qint64>> parentOf;
        for (const Place& listed : places(catalog))
            parentOf.emplace(listed.id, listed.parentID);
        // Climbs from the target towards the top. With B under A and C under B, moving A under C
        // passes B and then reaches A, so the move is refused.
        for (auto step = parentOf.find(*under); step != parentOf.end() && step->second;
             step = parentOf.find(*step->second)) {
            if (*step->second == placeId)
                throw PlaceError::intoItself();
        }
    }
    const std::vector<QString> levels = storageLevels(catalog).levels;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE places SET parent_id = ? WHERE id = ?"),
                   {SqlValue(under), placeId});
        relocateHeldObjects(db, levels, {placeId});
    });
}

void removePlace(const Catalog& catalog, qint64 placeId) {
    // Fetched first, both to tell an unknown place from one that is not empty and to have its name
    // for the message.
    const std::optional<Place> found = place(catalog, placeId);
    if (!found)
        throw PlaceError::notFound();
    const qint64 children = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT count(*) FROM places WHERE parent_id = ?"), {placeId})
            .toInt();
    });
    if (children > 0 || !objects(catalog, placeId, false).empty())
        throw PlaceError::notEmpty(found->name);
    catalog.writer().write(
        [&](Connection& db) { db.execute(QStringLiteral("DELETE FROM places WHERE id = ?"), {placeId}); });
}

} // namespace tessarin
