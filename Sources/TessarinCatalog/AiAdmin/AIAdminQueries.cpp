/*
 * Turns the assistant's questions into SQL over the catalogue and fills plain records from the
 * rows. A search runs in two steps: filteredIDs picks the matching ids, highest first, and
 * aiSummaries then loads the words for just those ids. Searches, single-object reads and the
 * health counts share one live-object condition, which expects the objects table under the alias
 * o. Filters, summaries and counts all draw their metadata keys from one table of field groups.
 */
#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/ChartPhotographs.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QStringList>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

constexpr int textLookupLimit = 5000;
constexpr int largestPage = 200;

// Order matters inside a group: aiSummaries shows the first filled field, so "title" goes before
// "dc:title". "dating" is wider than "period": an object with only period_from counts as dated,
// yet its summary has no period.
const std::map<QString, std::vector<QString>>& groups() {
    static const std::map<QString, std::vector<QString>> table{
        {"inventory", {"inventory_no", "dc:identifier"}},
        {"title", {"title", "dc:title"}},
        {"type", {"object_type", "dc:type"}},
        {"material", {"material"}},
        {"period", {"period", "dc:temporal"}},
        {"dating", {"period", "period_from", "period_to", "dc:temporal"}},
        {"site", {"site", "dc:coverage"}},
        {"licence", {"dc:rights"}},
    };
    return table;
}

// The live-object condition over alias o.
const QString& live() {
    static const QString condition =
        QStringLiteral("o.deleted_at IS NULL AND o.view_of IS NULL AND o.id NOT IN ") +
        chartOnlyPhotographs();
    return condition;
}

// The keys come from the fixed groups only, never from outside input.
QString keyList(const std::vector<QString>& keys) {
    QStringList quoted;
    for (const QString& key : keys)
        quoted << "'" + key + "'";
    return quoted.join(',');
}

// A field that is there but null or only spaces still counts as lacking: an object whose one
// dc:rights row is empty has no licence. The text holds no placeholder, so nothing goes with it
// into the arguments.
QString lacks(const std::vector<QString>& keys) {
    return "NOT EXISTS (SELECT 1 FROM metadata m WHERE m.object_id = o.id AND m.field IN (" + keyList(keys) +
           ") AND trim(COALESCE(m.value, '')) <> '')";
}

QString has(const std::vector<QString>& keys) {
    return "EXISTS (SELECT 1 FROM metadata m WHERE m.object_id = o.id AND m.field IN (" + keyList(keys) +
           ") AND lower(m.value) LIKE ?)";
}

// Blank text counts as no filter. Otherwise it would end up as the pattern "%%", which drops
// objects with no value in that group.
std::optional<QString> filled(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = TextTrim::trimBlanks(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// "period" and "dating" ask the same thing, whether all four dating fields are empty. Scale is a
// column of objects, not metadata, hence the different form.
std::optional<QString> lacksCondition(const QString& missing) {
    if (missing == "licence")
        return lacks(AIFieldGroups::keys("licence"));
    if (missing == "inventory")
        return lacks(AIFieldGroups::keys("inventory"));
    if (missing == "period" || missing == "dating")
        return lacks(AIFieldGroups::keys("dating"));
    if (missing == "scale")
        return QStringLiteral("o.is_metric = 0");
    return std::nullopt;
}

// Placeholders are matched by position, so a condition with a "?" must push its argument in the
// same step. With text, collection and cursor set, the arguments are the id list, the collection
// id and the cursor, in that order.
std::vector<qint64> filteredIDs(const Catalog& catalog, const AISearchQuery& query, int limit) {
    QStringList conditions{live()};
    SqlArgs args;
    // Ids travel as one JSON array in a single placeholder, so their number doesn't change the
    // SQL; an empty list matches no object.
    const auto restrictTo = [&](const std::vector<qint64>& ids) {
        conditions << "o.id IN (SELECT value FROM json_each(?))";
        args.push_back(idListJson(ids));
    };
    if (const auto text = filled(query.text)) {
        // Text that gives no match query selects nothing, unlike blank text, which lifts the
        // filter.
        const auto match = CatalogSearch::matchQuery(*text);
        restrictTo(match ? search(catalog, *text, textLookupLimit) : std::vector<qint64>{});
    }
    if (query.placeID)
        restrictTo(objects(catalog, *query.placeID, true));
    if (query.collectionID) {
        conditions << "o.id IN (SELECT object_id FROM folder_members WHERE folder_id = ?)";
        args.push_back(*query.collectionID);
    }
    // The period filter searches the wider dating group: "1200" also finds an object whose
    // period_from is "1200".
    const std::pair<std::optional<QString>, QString> recordFilters[] = {
        {query.period, "dating"}, {query.material, "material"}, {query.objectType, "type"}};
    for (const auto& [value, group] : recordFilters) {
        if (const auto wanted = filled(value)) {
            conditions << has(AIFieldGroups::keys(group));
            args.push_back("%" + wanted->toLower() + "%");
        }
    }
    if (query.missing)
        if (const auto condition = lacksCondition(*query.missing))
            conditions << *condition;
    // Strictly below, so the last object of the previous page isn't repeated. Paging by id instead
    // of by offset keeps later pages from shifting when objects are added or removed in between.
    if (query.after) {
        conditions << "o.id < ?";
        args.push_back(*query.after);
    }
    const QString sql = "SELECT o.id FROM objects o WHERE " + conditions.join(" AND ") +
                        " ORDER BY o.id DESC LIMIT " + QString::number(limit);
    const auto column = catalog.writer().read([&](Connection& db) { return db.fetchColumn(sql, args); });
    std::vector<qint64> ids;
    for (const SqlValue& value : column)
        ids.push_back(value.toInt());
    return ids;
}

} // namespace

const std::vector<QString>& AIFieldGroups::keys(const QString& group) {
    static const std::vector<QString> none;
    const auto found = groups().find(group);
    return found == groups().end() ? none : found->second;
}

// Asks for one id more than the page holds to learn if another page exists, with no separate
// count. With limit 50 and 51 ids found, the last is dropped and next becomes the 50th; with 50 or
// fewer, next stays absent.
AISearchPage aiSearch(const Catalog& catalog, const AISearchQuery& query) {
    const int pageSize = std::clamp(query.limit, 1, largestPage);
    std::vector<qint64> ids = filteredIDs(catalog, query, pageSize + 1);
    const bool more = int(ids.size()) > pageSize;
    if (more)
        ids.resize(size_t(pageSize));
    AISearchPage page;
    page.objects = aiSummaries(catalog, ids);
    // Taken from ids, not page.objects: an object gone between the two reads shortens the page but
    // leaves the cursor right.
    if (more && !ids.empty())
        page.next = ids.back();
    return page;
}

std::vector<qint64> aiMatchingIDs(const Catalog& catalog, const AISearchQuery& query, int cap) {
    AISearchQuery all = query;
    all.after.reset();
    return filteredIDs(catalog, all, cap);
}

// Loads everything with two queries instead of two per object and joins the rows in memory. The
// live condition isn't applied here; the caller's choice of ids decides.
std::vector<AIObjectSummary> aiSummaries(const Catalog& catalog, const std::vector<qint64>& ids) {
    if (ids.empty())
        return {};
    std::set<QString> keySet;
    for (const auto& [group, keys] : groups())
        keySet.insert(keys.begin(), keys.end());
    // Follows the column order of the SELECT on objects; change both together.
    enum Column { id, filename, isMetric, rating, flag };
    const QString list = idListJson(ids);
    const auto [values, rows] = catalog.writer().read([&](Connection& db) {
        return std::pair{
            db.fetchAll(QStringLiteral("SELECT object_id, field, value FROM metadata "
                                       "WHERE object_id IN (SELECT value FROM json_each(?))"),
                        {list}),
            db.fetchAll(QStringLiteral("SELECT id, filename, is_metric, rating, flag FROM objects "
                                       "WHERE id IN (SELECT value FROM json_each(?))"),
                        {list})};
    });
    // Blank values are left out here so that pick moves on: an empty title with a filled dc:title
    // shows the latter.
    std::map<std::pair<qint64, QString>, QString> kept;
    for (const Row& row : values) {
        const QString field = row[1].toText();
        const auto value = row[2].optText();
        if (keySet.count(field) && value && !TextTrim::isBlank(*value))
            kept[{row[0].toInt(), field}] = *value;
    }
    // Points into rows, which must stay unchanged while byID is in use.
    std::map<qint64, const Row*> byID;
    for (const Row& row : rows)
        byID[row[Column::id].toInt()] = &row;
    const auto pick = [&](qint64 object, const QString& group) -> std::optional<QString> {
        for (const QString& key : AIFieldGroups::keys(group))
            if (const auto hit = kept.find({object, key}); hit != kept.end())
                return hit->second;
        return std::nullopt;
    };
    std::vector<AIObjectSummary> summaries;
    // Walks ids, not rows, since the SQL promises no order.
    for (qint64 object : ids) {
        const auto found = byID.find(object);
        if (found == byID.end())
            continue;
        const Row& row = *found->second;
        summaries.push_back({object, row[Column::filename].toText(), pick(object, "inventory"),
                             pick(object, "title"), pick(object, "type"), pick(object, "material"),
                             pick(object, "period"), pick(object, "site"), pick(object, "licence"),
                             row[Column::isMetric].toInt() != 0,
                             int(row[Column::rating].optInt().value_or(0)), row[Column::flag].optText()});
    }
    return summaries;
}

// The first query doubles as the gate: an object in the trash gives no row, so none of the later
// reads run.
std::optional<AIObjectRecord> aiObject(const Catalog& catalog, qint64 id) {
    enum Column { isMetric, rating, flag, colorLabel, note };
    const auto row = catalog.writer().read([&](Connection& db) {
        return db.fetchOne("SELECT o.is_metric, o.rating, o.flag, o.color_label, o.note FROM objects o "
                           "WHERE o.id = ? AND " +
                               live(),
                           {id});
    });
    if (!row)
        return std::nullopt;
    const auto details = objectDetails(catalog, id);
    if (!details)
        return std::nullopt;
    AIObjectRecord record;
    record.id = id;
    record.filename = details->filename;
    record.widthPx = details->width;
    record.heightPx = details->height;
    record.widthMm = details->boxWidthMm;
    record.heightMm = details->boxHeightMm;
    const auto names = catalog.writer().read([&](Connection& db) {
        return db.fetchColumn(
            QStringLiteral("SELECT f.name FROM folders f JOIN folder_members m ON m.folder_id = f.id "
                           "WHERE m.object_id = ? ORDER BY f.name"),
            {id});
    });
    for (const SqlValue& name : names)
        record.collections.push_back(name.toText());
    // Maps object ids to place ids. An object without a place, or with a place id not in the list,
    // leaves place absent.
    const auto current = currentPlaces(catalog);
    if (const auto placed = current.find(id); placed != current.end()) {
        for (const Place& place : places(catalog))
            if (place.id == placed->second)
                record.place = storageLevels(catalog).describe(place.path);
    }
    record.hasScale = (*row)[Column::isMetric].toInt() != 0;
    record.rating = int((*row)[Column::rating].optInt().value_or(0));
    record.flag = (*row)[Column::flag].optText();
    record.colourLabel = (*row)[Column::colorLabel].optText();
    record.note = (*row)[Column::note].optText();
    for (const auto& [field, value] : metadataValues(catalog, id))
        if (!TextTrim::isBlank(value))
            record.metadata[field] = value;
    for (const ProcedureEntry& entry : procedureEntries(catalog, id)) {
        AIProcedureEntry shown{entry.id, entry.procedure, entry.date, entry.values, entry.objectCount};
        // Place names join the entry's plain values in one map: "Room 2" and "Shelf B" become
        // "Room 2; Shelf B". A key found in both ends up with the place text.
        for (const auto& [key, names] : entry.places)
            shown.fields[key] = QStringList(names.begin(), names.end()).join("; ");
        record.procedures.push_back(std::move(shown));
    }
    return record;
}

AILibraryHealth aiLibraryHealth(const Catalog& catalog) {
    // The order here fixes the indexes used at the end and so the order of the struct's counts.
    // "1" is always true and gives the total through the same query. Counts overlap: an object
    // lacking both licence and scale is in each.
    const QString conditions[] = {QStringLiteral("1"), lacks(AIFieldGroups::keys("licence")),
                                  lacks(AIFieldGroups::keys("inventory")),
                                  lacks(AIFieldGroups::keys("dating")), QStringLiteral("o.is_metric = 0")};
    std::vector<int> counts;
    catalog.writer().read([&](Connection& db) {
        for (const QString& condition : conditions)
            counts.push_back(
                int(db.fetchValue("SELECT COUNT(*) FROM objects o WHERE " + live() + " AND " + condition)
                        .optInt()
                        .value_or(0)));
    });
    return {counts[0], counts[1], counts[2], counts[3], counts[4]};
}

} // namespace tessarin
