/*
 * Checks the inventory lists written as CSV for a place or a collection, and the location values
 * that are rewritten when the storage levels change. The tests lay out places or folders, put
 * objects into them and mostly read the list back with parseCsv(), so that cells are compared with
 * their quoting undone. A place list has one column per storage level, a collection list one per
 * folder on its deepest path; the columns for the object follow. The ids and numbers given to
 * placesOf() are the ones the calls and expected cells refer to.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

using namespace tessarin;

namespace {

using Table = std::vector<std::vector<QString>>;

// An RFC 4180 reader written apart from the writer: quoted cells may hold commas, doubled quotes
// and line breaks; lines end with LF.
Table parseCsv(const QString& text) {
    // Goes through the text once, with quoted telling whether commas and line feeds are content or
    // separators. A carriage return gets no special treatment and would stay in the cell, so a
    // line ending in CR LF would show up as a mismatch.
    Table table;
    std::vector<QString> row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one: in "a""b" the second
            // quote mark is followed by another, so one mark is added, the next is skipped and the
            // cell stays open.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.push_back(cell);
            cell.clear();
        } else if (c == u'\n') {
            // The last cell is added even when empty, so a line ending in a comma keeps its final
            // empty column.
            row.push_back(cell);
            table.push_back(row);
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    EXPECT_FALSE(quoted);
    // Text after the last line feed would be left in cell or row, and would be missing from the
    // table without this check.
    EXPECT_TRUE(cell.isEmpty() && row.empty()) << "the text ends with a line feed";
    return table;
}

class InventoryCSVTest : public ObjectCatalogTest {
protected:
    // The rows are inserted as they stand, in the column order id, uid, number, parent_id, name,
    // with parents ahead of their children.
    void placesOf(const QString& values) {
        sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES " + values);
    }
    // Places the object through a location entry, naming the path from the top place downwards.
    void move(qint64 object, std::vector<QString> path) {
        addProcedureEntry(*catalog, "location", {object},
                          {{{"date", "2024-01-01"}}, {{"to", std::move(path)}}}, "2024-01-01");
    }
    // A box of w × h pixels at 4 pixels a millimetre.
    void measure(qint64 object, int w, int h) {
        setColumn(
            object, "auto_dims_json",
            QStringLiteral(R"({"bbox":{"x":0,"y":0,"w":%1,"h":%2},"imgW":1000,"imgH":1000})").arg(w).arg(h));
        calibrate(object, 4);
    }
};

} // namespace

TEST(InventorySpread, ExtraNamesJoinInTheLastCell) {
    // Four names for three columns: the first two keep their own cells and the last cell takes the
    // rest. Shorter paths are filled up with empty cells, and zero columns give an empty list.
    EXPECT_EQ(spread({"Room 1", "Shelf A", "Box 3", "Bag 7"}, 3),
              (std::vector<QString>{"Room 1", "Shelf A", QString::fromUtf8("Box 3 \u203A Bag 7")}));
    EXPECT_EQ(spread({"Room 1", "Shelf A"}, 3), (std::vector<QString>{"Room 1", "Shelf A", ""}));
    EXPECT_TRUE(spread({"Room 1"}, 0).empty());
    EXPECT_EQ(spread({"a", "b"}, 1), (std::vector<QString>{QString::fromUtf8("a \u203A b")}));
}

TEST_F(InventoryCSVTest, APlaceWithoutObjectsGivesTheHeaderOnly) {
    placesOf("(1, 'r', 1, NULL, 'Room 1')");
    EXPECT_EQ(inventoryCSVInPlace(*catalog, 1),
              QStringLiteral("Room,Shelf,Box,Place no.,Object,Inventory number,Width (mm),Height (mm)\n"));
    // A blank name does not count as a level, so the path gets a single column headed "Place". An
    // unknown place still yields the header.
    setSettingList(*catalog, "cm.storage_levels", std::vector<QString>{" "});
    EXPECT_TRUE(inventoryCSVInPlace(*catalog, 99).startsWith(QStringLiteral("Place,Place no.,Object")));
}

TEST_F(InventoryCSVTest, APlaceListsEverythingBelowItInOrder) {
    placesOf("(1, 'r', 1, NULL, 'Room 1'), (2, 's', 2, 1, 'Shelf A'), (3, 'b', 3, 2, 'Box 3'), "
             "(4, 'g', 42, 3, 'Bag 7'), (5, 'o', 5, NULL, 'Room 2')");
    // Rows are ordered by path first and file name second. This object is created first but lies
    // deepest, so it comes last; IMG_2 comes before IMG_10 because numbers within names are
    // compared as numbers.
    const qint64 deep = addObject("IMG_10.jpg");
    const qint64 shelf10 = addObject("IMG_10,b.jpg");
    const qint64 shelf2 = addObject("IMG_2.jpg");
    // A spreadsheet would run a cell that begins with an equals sign as a formula; the list puts
    // an apostrophe in front of it.
    const qint64 formula = addObject("=SUM(A1).jpg");
    const qint64 elsewhere = addObject("other.jpg");
    move(deep, {"Room 1", "Shelf A", "Box 3", "Bag 7"});
    move(shelf10, {"Room 1", "Shelf A"});
    move(shelf2, {"Room 1", "Shelf A"});
    move(formula, {"Room 1", "Shelf A"});
    move(elsewhere, {"Room 2"});
    // At 4 pixels a millimetre this is 141 / 4 = 35.25 by 320 / 4 = 80, and the next one 12.5 by
    // 40. Whole numbers are written without decimals.
    measure(deep, 141, 320);
    measure(shelf2, 50, 160);
    setMetadata(*catalog, shelf10, "accession_no", " A 12 ");
    // A blank inventory number counts as missing, so the accession number takes its place, trimmed
    // to "A 12".
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'inventory_no', '  ')", {shelf10});
    setMetadata(*catalog, deep, "inventory_no", "Inv, 1");

    const QString text = inventoryCSVInPlace(*catalog, 1);
    const Table table = parseCsv(text);
    // The header and four objects; the one in Room 2 is not below place 1.
    ASSERT_EQ(table.size(), 5u);
    // A place deeper than the storage levels joins its extra names in the last level's cell.
    EXPECT_EQ(table[0], (std::vector<QString>{"Room", "Shelf", "Box", "Place no.", "Object",
                                              "Inventory number", "Width (mm)", "Height (mm)"}));
    EXPECT_EQ(table[1],
              (std::vector<QString>{"Room 1", "Shelf A", "", "000002", "'=SUM(A1).jpg", "", "", ""}));
    EXPECT_EQ(table[2],
              (std::vector<QString>{"Room 1", "Shelf A", "", "000002", "IMG_2.jpg", "", "12.5", "40"}));
    EXPECT_EQ(table[3],
              (std::vector<QString>{"Room 1", "Shelf A", "", "000002", "IMG_10,b.jpg", "A 12", "", ""}));
    EXPECT_EQ(table[4], (std::vector<QString>{"Room 1", "Shelf A", QString::fromUtf8("Box 3 \u203A Bag 7"),
                                              "000042", "IMG_10.jpg", "Inv, 1", "35.25", "80"}));
    EXPECT_TRUE(text.contains(QStringLiteral("\"IMG_10,b.jpg\"")));
}

TEST_F(InventoryCSVTest, FourStorageLevelsGiveFourPlaceColumnsHeadedByTheirNames) {
    setSettingList(*catalog, "cm.storage_levels", std::vector<QString>{"Building", "Room", "Shelf", "Box"});
    // Place numbers are written with six digits, so 117 appears as 000117.
    placesOf("(1, 'a', 1, NULL, 'Building A'), (2, 'r', 2, 1, 'Room 2.14'), (3, 's', 3, 2, 'Shelf C4'), "
             "(4, 'b', 117, 3, 'Box 117')");
    move(addObject("sherd.jpg"), {"Building A", "Room 2.14", "Shelf C4", "Box 117"});
    const Table table = parseCsv(inventoryCSVInPlace(*catalog, 1));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (std::vector<QString>{"Building", "Room", "Shelf", "Box", "Place no.", "Object",
                                              "Inventory number", "Width (mm)", "Height (mm)"}));
    EXPECT_EQ(table[1], (std::vector<QString>{"Building A", "Room 2.14", "Shelf C4", "Box 117", "000117",
                                              "sherd.jpg", "", "", ""}));
}

TEST_F(InventoryCSVTest, PathsThatDifferOnlyInCaseAreOrderedByFileName) {
    placesOf("(1, 'r', 1, NULL, 'Room 1'), (2, 'b', 2, 1, 'Box'), (3, 'c', 3, 1, 'box')");
    // "Box" and "box" count as equal in the sorting, which leaves the file name to decide. Going
    // by the exact path would give a, b, e, c, d.
    const std::vector<std::pair<QString, QString>> placed = {
        {"d.jpg", "box"}, {"a.jpg", "Box"}, {"c.jpg", "box"}, {"b.jpg", "Box"}, {"e.jpg", "Box"}};
    for (const auto& [name, box] : placed)
        move(addObject(name), {"Room 1", box});
    const Table table = parseCsv(inventoryCSVInPlace(*catalog, 1));
    std::vector<QString> names;
    for (size_t row = 1; row < table.size(); ++row)
        names.push_back(table[row][4]);
    EXPECT_EQ(names, (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
}

TEST_F(InventoryCSVTest, ACollectionListsItsPathFromTheTopAndEveryMembership) {
    const qint64 top = createFolder(*catalog, "Museum", std::nullopt);
    const qint64 middle = createFolder(*catalog, "Hall", top);
    const qint64 asked = createFolder(*catalog, "Case", middle);
    const qint64 below = createFolder(*catalog, "Drawer", asked);
    // A neighbour of the folder asked for; it must add neither rows nor columns.
    createFolder(*catalog, "Sibling", middle);
    const qint64 a = addObject("a.jpg");
    const qint64 trashed = addObject("t.jpg");
    const qint64 view = addObject("v.jpg");
    setColumn(view, "view_of", a);
    trash(trashed);
    // Of these three a alone is listed: t.jpg is in the trash and v.jpg is a view of a. As a is
    // also in Drawer, it gets one row for each folder.
    addToFolder(*catalog, asked, {a, trashed, view});
    addToFolder(*catalog, below, {a});

    const Table table = parseCsv(inventoryCSVInFolder(*catalog, asked));
    ASSERT_EQ(table.size(), 3u);
    // Drawer lies four folders deep counted from Museum, hence four columns, though the list was
    // asked for from Case downwards.
    EXPECT_EQ(table[0],
              (std::vector<QString>{"Collection", "Sub-collection 1", "Sub-collection 2", "Sub-collection 3",
                                    "Object", "Inventory number", "Width (mm)", "Height (mm)"}));
    EXPECT_EQ(table[1], (std::vector<QString>{"Museum", "Hall", "Case", "", "a.jpg", "", "", ""}));
    EXPECT_EQ(table[2], (std::vector<QString>{"Museum", "Hall", "Case", "Drawer", "a.jpg", "", "", ""}));
    // An unknown folder has no path, so no collection columns are written at all.
    EXPECT_EQ(inventoryCSVInFolder(*catalog, 999),
              QStringLiteral("Object,Inventory number,Width (mm),Height (mm)\n"));
}

TEST_F(InventoryCSVTest, ChangedLevelsRewriteThePlacedObjectsLocationValues) {
    placesOf(
        "(1, 'r', 1, NULL, 'Store 1'), (2, 's', 2, 1, 'B'), (3, 'b', 3, 2, '4'), (4, 'x', 4, 3, 'Tray')");
    const qint64 placed = addObject("a.jpg");
    const qint64 deeper = addObject("b.jpg");
    const qint64 loose = addObject("c.jpg");
    move(placed, {"Store 1", "B", "4"});
    move(deeper, {"Store 1", "B", "4", "Tray"});
    setMetadata(*catalog, loose, "internal_location", "untouched");

    // These are the levels that apply when none are set, so nothing is rewritten and the placed
    // object still has no location value.
    setStorageLevels(*catalog, StorageLevels({"Room", "Shelf", "Box"}));
    EXPECT_FALSE(
        value("SELECT value FROM metadata WHERE field = 'internal_location' AND object_id = ?", {placed})
            .optText())
        << "the levels in use did not change";

    // Two levels now meet paths of three and four names. "B" gets its level's name in front, while
    // "4" and "Tray" lie beyond the last level and stay bare. The object without a place keeps its
    // own text.
    setStorageLevels(*catalog, StorageLevels({"Magazine", "Shelf"}));
    EXPECT_EQ(metadataValue(*catalog, "internal_location", {placed, deeper, loose}),
              (std::map<qint64, QString>{{placed, QString::fromUtf8("Store 1 · Shelf B · 4")},
                                         {deeper, QString::fromUtf8("Store 1 · Shelf B · 4 · Tray")},
                                         {loose, "untouched"}}));
    // The value for the shelf alone holds the bare place name, without the level's name that the
    // full path shows.
    EXPECT_EQ(metadataValue(*catalog, "internal_shelf", {placed}).at(placed), QStringLiteral("B"));
    // setStorageLevels() has already brought the values up to date, so a further refresh finds
    // nothing to change.
    EXPECT_EQ(refreshLocationMetadata(*catalog), 0);
}
