/*
 * Brings a list of places into the tree, matched by uid. Checks that need only the list run first;
 * those that need the stored tree run inside the write, before its first change, so a refused list
 * alters nothing. The rows are then written in two passes, names and numbers first and parents
 * second. Last, the paths before and after are compared to find the objects whose location values
 * must follow.
 */
#include "TessarinCatalog/Places/PlaceImport.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

namespace tessarin {

namespace {

QString joinedUIDs(const std::vector<QString>& uids) {
    return QStringList(uids.begin(), uids.end()).join(QStringLiteral(", "));
}

// Gives each repeated key once and in ascending order, as the map sorts them: 5, 3, 5, 3, 3 gives
// 3, 5.
template <typename Key> std::vector<Key> repeated(const std::vector<Key>& keys) {
    std::map<Key, int> seen;
    for (const Key& key : keys)
        ++seen[key];
    std::vector<Key> twice;
    for (const auto& [key, count] : seen)
        if (count > 1)
            twice.push_back(key);
    return twice;
}

} // namespace

// Serves two cases: a number that occurs twice in the list, and one already held by a different
// place in the tree.
PlaceImportError PlaceImportError::numberInUse(std::vector<qint64> numbers) {
    QStringList text;
    for (qint64 number : numbers)
        text << QString::number(number);
    return PlaceImportError(Case::numberInUse,
                            "Place numbers given twice: " + text.join(QStringLiteral(", ")),
                            std::move(numbers), {});
}

PlaceImportError PlaceImportError::parentMissing(std::vector<QString> uids) {
    return PlaceImportError(Case::parentMissing, "Parent places found nowhere: " + joinedUIDs(uids), {},
                            std::move(uids));
}

PlaceImportError PlaceImportError::cycle(const QString& uid) {
    return PlaceImportError(Case::cycle, "The place " + uid + " would lie inside itself", {}, {uid});
}

PlaceImportError PlaceImportError::noName(const QString& uid) {
    return PlaceImportError(Case::noName, "The place " + uid + " has no name", {}, {uid});
}

PlaceImportError PlaceImportError::repeatedUID(std::vector<QString> uids) {
    return PlaceImportError(Case::repeatedUID, "Places listed twice: " + joinedUIDs(uids), {},
                            std::move(uids));
}

PlaceImportResult importPlaces(const Catalog& catalog, const std::vector<PlaceImport>& list) {
    if (list.empty())
        return {};
    for (const PlaceImport& place : list)
        if (place.name.trimmed().isEmpty())
            throw PlaceImportError::noName(place.uid);
    std::vector<QString> uids;
    std::vector<qint64> numbers;
    for (const PlaceImport& place : list) {
        uids.push_back(place.uid);
        numbers.push_back(place.number);
    }
    // The steps below rely on unique uids: parentOf keeps one parent for each uid, so a second
    // entry would silently replace the first one's parent.
    if (const auto twice = repeated(uids); !twice.empty())
        throw PlaceImportError::repeatedUID(twice);
    if (const auto twice = repeated(numbers); !twice.empty())
        throw PlaceImportError::numberInUse(twice);

    const std::vector<QString> levels = storageLevels(catalog).levels;
    return catalog.writer().write([&](Connection& db) {
        // The tree as it will stand: parents of places here, overridden by the list's.
        std::map<QString, std::optional<QString>> parentOf;
        std::map<qint64, QString> numberHeldBy;
        // Holds only the uids stored before the import. parentOf cannot tell these apart, as it
        // also takes in the listed ones; the choice between update and insert rests on this set.
        std::set<QString> here;
        // The left join keeps places at the top, whose parent uid comes back as NULL. Without them
        // their uids and numbers would look free.
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT p.uid, p.number, q.uid FROM places p "
                                                         "LEFT JOIN places q ON q.id = p.parent_id"))) {
            const QString uid = row[0].toText();
            here.insert(uid);
            numberHeldBy[row[1].toInt()] = uid;
            parentOf[uid] = row[2].optText();
        }
        for (const PlaceImport& place : list)
            parentOf[place.uid] = place.parentUID;

        std::set<QString> missing;
        // A parent may be stored already or stand anywhere in the list, even after its child. The
        // set collects all the missing ones, so the error names each once.
        for (const PlaceImport& place : list)
            if (place.parentUID && !parentOf.contains(*place.parentUID))
                missing.insert(*place.parentUID);
        if (!missing.empty())
            throw PlaceImportError::parentMissing({missing.begin(), missing.end()});

        // A walk up from each listed place, through listed places and places here alike, must end
        // at the top; coming back to a place already passed means a loop.
        for (const PlaceImport& place : list) {
            // Starting with the place itself in the set also catches a loop that leads straight
            // back to it. If B is stored under A and the list puts A under B, the walk from A
            // passes B, meets A again and throws.
            std::set<QString> passed{place.uid};
            std::optional<QString> step = parentOf[place.uid];
            while (step) {
                if (!passed.insert(*step).second)
                    throw PlaceImportError::cycle(place.uid);
                const auto found = parentOf.find(*step);
                step = found == parentOf.end() ? std::nullopt : found->second;
            }
        }

        std::set<qint64> held;
        // A place may keep its own number, but not take one that another place held before the
        // import, even if the list renumbers that other place. With X at 1 and Y at 2, a list that
        // swaps them is refused for both numbers.
        for (const PlaceImport& place : list)
            if (const auto found = numberHeldBy.find(place.number);
                found != numberHeldBy.end() && found->second != place.uid)
                held.insert(place.number);
        if (!held.empty())
            throw PlaceImportError::numberInUse({held.begin(), held.end()});

        // Must be read before the first change, as it is the old side of the path comparison at
        // the end.
        const std::vector<Place> before = places(db);
        PlaceImportResult result;
        for (const PlaceImport& place : list) {
            const QString name = place.name.trimmed();
            if (here.contains(place.uid)) {
                db.execute(QStringLiteral("UPDATE places SET name = ?, number = ? WHERE uid = ?"),
                           {name, place.number, place.uid});
                result.updated.push_back(place.uid);
            } else {
                // New rows start without a parent, because a child may be listed before its
                // parent, whose row id does not exist yet.
                db.execute(QStringLiteral(
                               "INSERT INTO places (uid, number, parent_id, name) VALUES (?, ?, NULL, ?)"),
                           {place.uid, place.number, name});
                result.added.push_back(place.uid);
            }
        }
        // By now every listed place has a row, so each parent uid can be turned into an id. A
        // place listed without a parent matches nothing in the subquery, gets NULL and so moves to
        // the top, even if it was stored under another place.
        for (const PlaceImport& place : list)
            db.execute(
                QStringLiteral(
                    "UPDATE places SET parent_id = (SELECT id FROM places WHERE uid = ?) WHERE uid = ?"),
                {SqlValue(place.parentUID), place.uid});
        // Objects in a place renamed or re-parented, or under one, carry its new path in their
        // location values.
        relocateHeldObjects(db, levels, placesWithNewPaths(before, places(db)));
        std::sort(result.added.begin(), result.added.end());
        std::sort(result.updated.begin(), result.updated.end());
        return result;
    });
}

} // namespace tessarin
