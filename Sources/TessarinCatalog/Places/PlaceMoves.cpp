/*
 * Moves objects to a storage place, counts the objects under each place and makes the random ids
 * that name places and the library. A move is decided from reads first: the target, then where
 * each object stands now, then which objects move, conflict or are already there. Only a non-empty
 * list of moved objects leads to a write, which records one entry, links the objects to it and
 * rewrites their location fields. The counts use the same current places but add them up along the
 * parent chain.
 */
#include "TessarinCatalog/Places/PlaceMoves.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <QRandomGenerator>
#include <set>

namespace tessarin {

namespace {

const QString uidKey = QStringLiteral("library.uid");

QString entryFields(const QString& date, const Place& target, const std::optional<QString>& by,
                    const std::optional<QString>& reason) {
    EntryFields fields;
    // The target is recorded twice, by uid here and by path under "to" below.
    fields.values = {{"date", date}, {"place", target.uid}};
    // A missing text and an empty one are treated alike: the key is left out of the entry instead
    // of being stored blank.
    if (by && !by->isEmpty())
        fields.values["by"] = *by;
    if (reason && !reason->isEmpty())
        fields.values["reason"] = *reason;
    fields.places["to"] = target.path;
    return fieldsJSON(fields);
}

} // namespace

QString randomUID() {
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    const quint32 count = quint32(alphabet.size());
    // Only the largest multiple of 31 below 2^32 is used, so that every character is as likely.
    const quint64 usable = (quint64(1) << 32) - ((quint64(1) << 32) % count);
    QString uid;
    // Each pass adds at most one character. With 31 characters 2^32 leaves a remainder of 4, so
    // the four draws from 4294967292 up are thrown away and the loop draws again.
    while (uid.size() < 12) {
        const quint32 drawn = QRandomGenerator::system()->generate();
        if (drawn < usable)
            uid.append(alphabet.at(qsizetype(drawn % count)));
    }
    return uid;
}

QString libraryUID(const Catalog& catalog) {
    const auto read = [&] {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"), {uidKey})
                .optText();
        });
    };
    if (auto uid = read(); uid && !uid->isEmpty())
        return *uid;
    const QString made = randomUID();
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO library_settings (key, value) VALUES (?, ?)"),
                   {uidKey, made});
    });
    // Two first calls at once both end with the uid that was stored first.
    return read().value_or(made);
}

std::map<qint64, int> placeCounts(const Catalog& catalog) {
    std::map<qint64, std::optional<qint64>> parents;
    for (const Place& place : places(catalog))
        parents[place.id] = place.parentID;
    std::map<qint64, int> counts;
    for (const auto& [object, place] : currentPlaces(catalog)) {
        std::set<qint64> seen; // a damaged tree must not loop
        // Adds the object to its own place and to each ancestor: with place 3 inside 2 inside 1,
        // an object in 3 adds one to all three. The walk ends at a place without a parent or at an
        // id missing from the map.
        for (std::optional<qint64> at = place; at && seen.insert(*at).second;) {
            ++counts[*at];
            const auto parent = parents.find(*at);
            at = parent == parents.end() ? std::nullopt : parent->second;
        }
    }
    return counts;
}

PlaceMoveResult moveObjects(const Catalog& catalog, const std::vector<qint64>& ids, qint64 to,
                            const std::optional<QString>& by, const std::optional<QString>& reason,
                            const QString& date,
                            const std::optional<std::map<qint64, std::optional<qint64>>>& expecting) {
    const std::optional<Place> target = place(catalog, to);
    if (!target)
        throw PlaceError::notFound();
    const auto current = currentPlaces(catalog);
    PlaceMoveResult result;
    // The set drops repeated ids, so no object is linked to the entry twice, and gives the
    // ascending order of the result.
    for (qint64 id : std::set<qint64>(ids.begin(), ids.end())) {
        const auto found = current.find(id);
        const std::optional<qint64> standing =
            found == current.end() ? std::nullopt : std::optional<qint64>(found->second);
        if (expecting) {
            if (const auto expected = expecting->find(id); expected != expecting->end()) {
                // Being at the target already is no conflict, whatever was expected. Moving to 9
                // with 4 expected, an object found at 7 is a conflict, while one found at 9 is
                // neither moved nor reported. An id without an expectation skips this check.
                if (expected->second != standing && standing != to) {
                    result.conflicts[id] = standing;
                    continue;
                }
            }
        }
        if (standing != to)
            result.moved.push_back(id);
    }
    if (result.moved.empty())
        return result;
    const QString fields = entryFields(date, *target, by, reason);
    const StorageLevels levels = storageLevels(catalog);
    const QString location = levels.describe(target->path).trimmed();
    // A target without a shelf gives an empty text, which is still passed to setMetadata for each
    // moved object.
    const QString shelf =
        valueAtLevel(QStringLiteral("Shelf"), *target, levels.levels).value_or(QString()).trimmed();
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO procedure_entries (procedure, happened_on, fields_json) "
                                  "VALUES ('location', ?, ?)"),
                   {date, fields});
        // Read straight after the entry's insert, because the inserts in the loop would change the
        // last row id.
        const qint64 entry = db.lastInsertRowId();
        result.entry = entry;
        for (qint64 id : result.moved) {
            db.execute(
                QStringLiteral("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)"),
                {entry, id});
            setMetadata(db, id, QStringLiteral("internal_location"), location);
            setMetadata(db, id, QStringLiteral("internal_shelf"), shelf);
        }
    });
    return result;
}

} // namespace tessarin
