// The physical archive in the model: drops on places, moves with their notices, removal and
// inventory sheets written as files.
#include "ModelFixture.h"
#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sidebar/InventoryExport.h"

#include <QFile>

using namespace tessarin;

namespace {

// The places form a small tree: Store (1) holds Shelf B (2), which holds Box 4 (3), while Tray (7)
// stands alone at the top. The tests name places and objects by these fixed ids.
class PhysicalArchive : public ModelTest {
protected:
    void SetUp() override {
        sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'ROOM', 1, 'Store', NULL), "
            "(2, 'SHELF', 2, 'Shelf B', 1), (3, 'BOX', 3, 'Box 4', 2), (7, 'TRAY', 7, 'Tray', NULL)");
        addObjects(3);
        makeModel();
        places().reload();
    }

    PlacesModel& places() { return model->part<PlacesModel>(); }
    // No notice reads as an empty string, so comparing with "" proves that nothing was announced.
    QString notice() { return model->part<NoticeModel>().notice().value_or(QString()); }
    QString failure() { return model->part<NoticeModel>().failure().value_or(QString()); }
    // An empty result means either a place at the top of the tree or an id that is not in the
    // list, so it does not prove that the place still exists.
    std::optional<qint64> parentOf(qint64 id) {
        for (const Place& place : places().places())
            if (place.id == id)
                return place.parentID;
        return std::nullopt;
    }
};

} // namespace

TEST_F(PhysicalArchive, DroppedObjectsMoveIntoThePlaceWithANotice) {
    places().dropOnPlace("tessarin-objects:1,2", 3);
    EXPECT_EQ(notice(), "2 objects moved to Box 4.");
    // The objects lie in Box 4, two levels below Store, yet they count for Store: a place's count
    // takes in the places beneath it.
    EXPECT_EQ(places().placeCounts().at(1), 2);
    // The first notice is cleared so that the repeated drop can be judged alone. Both objects
    // already lie in Box 4, so nothing moves and nothing is said.
    model->part<NoticeModel>().setNotice(std::nullopt);
    places().dropOnPlace("tessarin-objects:1,2", 3);
    EXPECT_EQ(notice(), "");
    places().dropOnPlace("tessarin-objects:3", std::nullopt);
    // A place that holds nothing has no entry in the counts, not a zero, so at() is for places
    // known to hold something.
    EXPECT_FALSE(places().placeCounts().contains(7));
    places().moveObjects({3}, 7);
    EXPECT_EQ(notice(), "1 object moved to Tray.");
    places().moveObjects({3}, 99);
    EXPECT_EQ(failure(), "Not moved: No such place");
}

TEST_F(PhysicalArchive, TheLibraryKeepsAPhysicalArchiveWhileItHasPlaces) {
    const TessarinLibrary& library = model->library();
    EXPECT_TRUE(library.keepsPhysicalArchive());
    // The innermost place goes first, because a place that still holds another is refused. Tray is
    // left after the loop, so the archive still counts as kept.
    for (qint64 id : {3, 2, 1})
        places().removePlace(id);
    EXPECT_TRUE(library.keepsPhysicalArchive());
    places().removePlace(7);
    ASSERT_TRUE(places().places().empty());
    EXPECT_FALSE(library.keepsPhysicalArchive());
    places().addPlace("Store", std::nullopt);
    EXPECT_TRUE(library.keepsPhysicalArchive());
}

TEST_F(PhysicalArchive, SortNamesTheShownPlaceAndAGridReadRecountsThePlaces) {
    SortModel& sort = model->part<SortModel>();
    // Place 99 does not exist, and the folder name falls back to the plain word "Place".
    for (const auto& [place, name] : std::vector<std::pair<qint64, QString>>{{2, "Shelf B"}, {99, "Place"}}) {
        CardQuery query = sort.grid().query;
        query.placeID = place;
        sort.setQuery(query);
        EXPECT_EQ(sort.folderName(), name) << place;
    }
    // A move that reaches the catalogue from elsewhere (a phone, a store-map sync) announces nothing.
    moveObjects(catalog(), {1, 2}, 7, QStringLiteral("phone"), std::nullopt, QStringLiteral("2026-05-03"),
                std::nullopt);
    // The move was written straight to the catalogue, so the counts are still the old ones until
    // the grid is read again.
    EXPECT_FALSE(places().placeCounts().contains(7));
    sort.reload();
    ASSERT_TRUE(sort.reloaded());
    EXPECT_EQ(places().placeCounts().at(7), 2);
}

TEST_F(PhysicalArchive, DroppedPlacesMoveInTheTreeButNeverUnderThemselves) {
    places().dropOnPlace("tessarin-place:7", 3);
    EXPECT_EQ(parentOf(7), 3);
    places().dropOnPlace("tessarin-place:7", std::nullopt);
    EXPECT_EQ(parentOf(7), std::nullopt);
    // Store holds Box 4 only by way of Shelf B, so this drop would close the loop 1, 3, 2, 1. The
    // refusal must therefore look at the whole chain of parents, not just the nearest one.
    places().dropOnPlace("tessarin-place:1", 3);
    EXPECT_EQ(failure(), "A place cannot be put inside itself");
    model->part<NoticeModel>().setFailure(std::nullopt);
    // A missing id, an id that is no number and an unknown prefix are all ignored without a
    // message. The failure was cleared above so that the empty string can show it.
    for (const char* text : {"tessarin-place:", "tessarin-place:x", "something"})
        places().dropOnPlace(QString::fromUtf8(text), 3);
    EXPECT_EQ(failure(), "");
    EXPECT_EQ(parentOf(1), std::nullopt);
}

TEST_F(PhysicalArchive, RemovingTheShownPlaceShowsAllObjectsAndARefusalStandsAlone) {
    places().removePlace(2);
    EXPECT_EQ(failure(), "Shelf B still holds objects or places");
    openPlace(*model, 7);
    ASSERT_EQ(model->part<SortModel>().grid().query.placeID, 7);
    places().removePlace(7);
    // The grid was showing Tray, and a query that kept id 7 would ask for a place that is gone.
    EXPECT_EQ(model->part<SortModel>().grid().query.placeID, std::nullopt);
    // Four places less Tray leaves three, which also shows that the refused Shelf B is still
    // there.
    EXPECT_EQ(places().places().size(), 3u);
}

TEST_F(PhysicalArchive, InventorySheetsCarryAByteOrderMarkAndCountTheirObjects) {
    // A slash in a place's name would be read as a folder in the path, so it becomes a hyphen.
    EXPECT_EQ(InventoryExport::suggestedName("Shelf 2/3"), "Shelf 2-3.csv");
    places().moveObjects({1, 2, 3}, 3);
    const QString path = folder.path() + "/Box 4.csv";
    // The objects lie in Box 4 but the sheet is asked for Store, so the count of 3 shows that a
    // sheet takes in nested places.
    InventoryExport::write(*model, path,
                           [](const Catalog& catalog) { return inventoryCSVInPlace(catalog, 1); });
    EXPECT_EQ(notice(), "3 objects written to Box 4.csv.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
    InventoryExport::write(*model, folder.path() + "/Tray.csv",
                           [](const Catalog& catalog) { return inventoryCSVInPlace(catalog, 7); });
    EXPECT_EQ(notice(), "Nothing is kept there, so the sheet has only its headings.");
    // The folder "missing" was never made, so the file cannot be created; only the fixed beginning
    // of the message is compared.
    InventoryExport::write(*model, folder.path() + "/missing/x.csv",
                           [](const Catalog& catalog) { return inventoryCSVInPlace(catalog, 7); });
    EXPECT_TRUE(failure().startsWith("The inventory could not be written: "));
}
