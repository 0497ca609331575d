/*
 * Builds the two CSV inventories, by storage place and by collection, on top of one shared writer.
 * Each entry point gathers rows of a name path and an object id, prepares the leading column
 * titles and passes both to write. That function looks up file names, sizes and inventory numbers,
 * sorts the rows and produces the text. The titles handed over must match the leading cells of a
 * row: pathCells for the path, and one more when rows carry a place number.
 */
#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Places/PlaceNumber.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <QStringList>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// One line of the list before its object columns are looked up. Folder lists leave placeNumber
// absent, and write then adds no cell for it, so rows of one list must agree on this or the
// columns shift.
struct InventoryRow {
    std::vector<QString> path;
    std::optional<QString> placeNumber;
    qint64 objectID = 0;
};

QString line(const std::vector<QString>& cells) {
    QStringList encoded;
    for (const QString& cell : cells)
        encoded.append(Exporters::csvCell(cell));
    return encoded.join(u',') + u'\n';
}

// Rows of one path by file name, else paths name by name, a shorter path first; all in a file
// browser's order.
void order(std::vector<InventoryRow>& rows, const std::map<qint64, QString>& filenames) {
    const QCollator collator = NameOrder::collator();
    const auto filename = [&](qint64 id) {
        const auto found = filenames.find(id);
        return found == filenames.end() ? QString() : found->second;
    };
    // Paths are equal only as the collator sees them, so that "Box" and "box" fall to the file names
    // as any other pair of equal paths does and the order stays a strict weak one.
    std::stable_sort(rows.begin(), rows.end(), [&](const InventoryRow& a, const InventoryRow& b) {
        // Only the names both paths have are compared here. For A and A, B they are equal, so the
        // length check below puts A first.
        for (size_t i = 0; i < a.path.size() && i < b.path.size(); ++i)
            if (const int c = collator.compare(a.path[i], b.path[i]); c != 0)
                return c < 0;
        if (a.path.size() != b.path.size())
            return a.path.size() < b.path.size();
        // An object without a known file name compares as an empty string. Rows that tie here too
        // keep the order in which they were gathered, since the sort is stable.
        return collator.compare(filename(a.objectID), filename(b.objectID)) < 0;
    });
}

QString millimetres(double value) {
    return ImageScaleMetadata::number(value, 2);
}

// The header, then each row: its spread path, its place number (place lists), the object's columns.
QString write(std::vector<QString> header, std::vector<InventoryRow> rows, int pathCells,
              const Catalog& catalog) {
    // An object can stand in several folders and so in several rows. Its id is kept once here, so
    // that the lookups below handle it once; sorting comes first because std::unique drops only
    // neighbouring duplicates.
    std::vector<qint64> ids;
    for (const InventoryRow& row : rows)
        ids.push_back(row.objectID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const std::map<qint64, QString> names =
        ids.empty() ? std::map<qint64, QString>{} : filenames(catalog, ids);
    const auto sizes = objectSizes(catalog, ids);
    const auto numbers = inventoryNumbers(catalog, ids);
    // Sorting has to wait for the names, which decide between rows of equal paths.
    order(rows, names);

    for (const char* title : {"Object", "Inventory number", "Width (mm)", "Height (mm)"})
        header.push_back(QString::fromLatin1(title));
    QString text = line(header);
    for (const InventoryRow& row : rows) {
        std::vector<QString> cells = spread(row.path, pathCells);
        if (row.placeNumber)
            cells.push_back(*row.placeNumber);
        const auto name = names.find(row.objectID);
        // A missing value still gets an empty cell, here and for the columns below, so that later
        // cells stay under their titles.
        cells.push_back(name == names.end() ? QString() : name->second);
        const auto number = numbers.find(row.objectID);
        cells.push_back(number == numbers.end() ? QString() : number->second);
        const auto size = sizes.find(row.objectID);
        cells.push_back(size == sizes.end() ? QString() : millimetres(size->second.first));
        cells.push_back(size == sizes.end() ? QString() : millimetres(size->second.second));
        text += line(cells);
    }
    return text;
}

} // namespace

// Fits a path of any length into exactly `over` cells. Four names A, B, C, D over three cells give
// A, then B, then C and D joined in the last; two names over three cells give A, B and an empty
// cell.
std::vector<QString> spread(const std::vector<QString>& names, int over) {
    // Without this check n - 1 below would wrap around for zero. A folder list without any path
    // column relies on the empty result.
    if (over < 1)
        return {};
    const size_t n = size_t(over);
    if (names.size() > n) {
        std::vector<QString> cells(names.begin(), names.begin() + long(n - 1));
        QStringList rest;
        for (size_t i = n - 1; i < names.size(); ++i)
            rest.append(names[i]);
        cells.push_back(rest.join(QStringLiteral(" \u203A ")));
        return cells;
    }
    std::vector<QString> cells = names;
    cells.resize(n);
    return cells;
}

// Pairs are width first, then height, and write reads them in that order. An object with neither
// kind of size has no entry.
std::map<qint64, std::pair<double, double>> objectSizes(const Catalog& catalog,
                                                        const std::vector<qint64>& of) {
    std::map<qint64, std::pair<double, double>> sizes;
    for (const qint64 id : of) {
        const std::optional<AutoDims> measured = autoDims(catalog, id);
        // Measured values count only when both are there and positive. With a length of 120 and no
        // breadth, the whole size comes from calibration, so the two sources are never mixed in
        // one pair.
        if (measured && measured->lengthMm && measured->breadthMm && *measured->lengthMm > 0 &&
            *measured->breadthMm > 0) {
            sizes[id] = {*measured->breadthMm, *measured->lengthMm};
            continue;
        }
        if (const std::optional<ObjectSizeMm> size = objectSizeMm(catalog, id))
            sizes[id] = {size->widthMm, size->heightMm};
    }
    return sizes;
}

// The keys are tried in the order listed, and a blank value does not end the search. If
// inventory_no holds only spaces and accession_no holds " A12 ", the result is "A12". An object
// with no usable value has no entry.
std::map<qint64, QString> inventoryNumbers(const Catalog& catalog, const std::vector<qint64>& of) {
    static const std::vector<QString> keys = {"inventory_no", "accession_no", "internal_accession_number",
                                              "dc:identifier"};
    std::map<qint64, QString> numbers;
    for (const qint64 id : of) {
        const std::map<QString, QString> values = metadataValues(catalog, id);
        for (const QString& key : keys) {
            const auto found = values.find(key);
            if (found != values.end() && !found->second.trimmed().isEmpty()) {
                numbers[id] = found->second.trimmed();
                break;
            }
        }
    }
    return numbers;
}

QString inventoryCSVInPlace(const Catalog& catalog, qint64 inPlace) {
    const std::vector<QString> levels = storageLevels(catalog).levels;
    std::map<qint64, Place> byId;
    for (const Place& place : places(catalog))
        byId.emplace(place.id, place);
    // The path of a row comes from the object's own current place, not from inPlace, so things
    // stored further down show their full location.
    const std::map<qint64, qint64> current = currentPlaces(catalog);
    std::vector<InventoryRow> rows;
    for (const qint64 object : objects(catalog, inPlace, true)) {
        const auto placeID = current.find(object);
        if (placeID == current.end())
            continue;
        const auto place = byId.find(placeID->second);
        if (place == byId.end())
            continue;
        rows.push_back({place->second.path, PlaceNumber::label(place->second.number), object});
    }
    // Without storage levels a single Place column takes the whole path, which spread joins into
    // one cell. The path width passed below is at least 1 to match.
    std::vector<QString> header = levels.empty() ? std::vector<QString>{QStringLiteral("Place")} : levels;
    header.push_back(QStringLiteral("Place no."));
    return write(std::move(header), std::move(rows), int(std::max<size_t>(levels.size(), 1)), catalog);
}

QString inventoryCSVInFolder(const Catalog& catalog, qint64 inFolder) {
    std::map<qint64, FolderSummary> byId;
    for (const FolderSummary& folder : folders(catalog))
        byId.emplace(folder.id, folder);
    std::set<qint64> listed{inFolder};
    // Collects the folders below inFolder by repeated passes until one adds nothing. Passes run in
    // id order, so a child may come before its parent is listed: with 5 inside 7 and 3 inside 5,
    // starting from 7, the first pass adds 5, the second 3, and the third ends the loop. A folder
    // already listed does not count as added, so a parent cycle cannot keep it going.
    for (bool added = true; added;) {
        added = false;
        for (const auto& [id, folder] : byId)
            if (folder.parentID && listed.count(*folder.parentID) && listed.insert(id).second)
                added = true;
    }
    // Climbs from the folder to the topmost parent, putting each name in front, so the path also
    // holds the folders above inFolder. The seen set ends the climb if parents form a cycle, and
    // an unknown id gives an empty path.
    const auto pathOf = [&](qint64 id) {
        std::vector<QString> path;
        std::set<qint64> seen;
        for (auto at = byId.find(id); at != byId.end() && seen.insert(at->first).second;
             at = at->second.parentID ? byId.find(*at->second.parentID) : byId.end())
            path.insert(path.begin(), at->second.name);
        return path;
    };
    int depth = 0;
    std::vector<InventoryRow> rows;
    for (const qint64 folder : listed) {
        const std::vector<QString> path = pathOf(folder);
        // The longest path sets the number of columns, so spread only ever pads here and never
        // joins names.
        depth = std::max(depth, int(path.size()));
        const std::vector<SqlValue> members = catalog.writer().read([&](Connection& db) {
            return db.fetchColumn(
                QStringLiteral("SELECT m.object_id FROM folder_members m JOIN objects o ON o.id = "
                               "m.object_id WHERE m.folder_id = ? AND o.deleted_at IS NULL "
                               "AND o.view_of IS NULL"),
                {folder});
        });
        // An object that is a member of two listed folders gets a row under each.
        for (const SqlValue& member : members)
            rows.push_back({path, std::nullopt, member.toInt()});
    }
    std::vector<QString> header;
    // A depth of 3 gives Collection, Sub-collection 1 and Sub-collection 2. Depth stays 0 when no
    // listed folder is known, and then only the object columns remain.
    if (depth > 0)
        header.push_back(QStringLiteral("Collection"));
    for (int level = 1; level < depth; ++level)
        header.push_back(QStringLiteral("Sub-collection ") + QString::number(level));
    return write(std::move(header), std::move(rows), depth, catalog);
}

} // namespace tessarin
