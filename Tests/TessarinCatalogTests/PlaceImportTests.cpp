// Lists of places taken into the tree whole, or refused with the catalogue unchanged.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class PlaceImportTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    void SetUp() override {
        catalog->writer().write([](Connection& db) {
            db.execute("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'store', 1, "
                       "'Store', NULL), "
                       "(2, 'shelf', 2, 'Shelf', 1), (3, 'loose', 3, 'Loose', NULL)");
        });
    }

    QStringList tree() {
        QStringList paths;
        for (const Place& place : places(*catalog))
            paths << place.numberLabel() + " " + place.pathText();
        return paths;
    }
};

std::optional<QString> none = std::nullopt;

} // namespace

TEST_F(PlaceImportTest, ListedPlacesAreUpdatedOrAddedAndPutUnderTheirParents) {
    EXPECT_EQ(importPlaces(*catalog, {}), PlaceImportResult{});
    const auto result = importPlaces(*catalog, {{"box", 10, "  Box 10\n", QString("shelf")},
                                                {"shelf", 5, "Shelf A", QString("annex")},
                                                {"annex", 6, "Annex", none}});
    EXPECT_EQ(result.added, (std::vector<QString>{"annex", "box"}));
    EXPECT_EQ(result.updated, (std::vector<QString>{"shelf"}));
    EXPECT_EQ(
        tree(),
        (QStringList{QString::fromUtf8("000006 Annex"), QString::fromUtf8("000005 Annex › Shelf A"),
                     QString::fromUtf8("000010 Annex › Shelf A › Box 10"), "000003 Loose", "000001 Store"}));
}

TEST_F(PlaceImportTest, RefusedListsChangeNothing) {
    struct Case {
        const char* name;
        std::vector<PlaceImport> list;
        PlaceImportError refusal;
    };
    const Case cases[] = {
        {"blank name before repeats",
         {{"a", 7, "A", none}, {"b", 8, " ", none}, {"a", 9, "A", none}},
         PlaceImportError::noName("b")},
        {"uid twice", {{"a", 7, "A", none}, {"a", 9, "A", none}}, PlaceImportError::repeatedUID({"a"})},
        {"number twice", {{"a", 7, "A", none}, {"b", 7, "B", none}}, PlaceImportError::numberInUse({7})},
        {"parent nowhere",
         {{"a", 7, "A", QString("zz")}, {"b", 8, "B", QString("yy")}},
         PlaceImportError::parentMissing({"yy", "zz"})},
        {"itself", {{"a", 7, "A", QString("a")}}, PlaceImportError::cycle("a")},
        {"each other",
         {{"a", 7, "A", QString("b")}, {"b", 8, "B", QString("a")}},
         PlaceImportError::cycle("a")},
        {"through a place here",
         {{"store", 1, "Store", QString("box")}, {"box", 9, "Box", QString("shelf")}},
         PlaceImportError::cycle("store")},
        {"number held here",
         {{"new", 2, "New", none}, {"shelf", 20, "Shelf", QString("store")}},
         PlaceImportError::numberInUse({2})},
    };
    const QStringList before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            importPlaces(*catalog, c.list);
            ADD_FAILURE() << "not refused";
        } catch (const PlaceImportError& error) {
            EXPECT_EQ(error, c.refusal) << error.what();
        }
        EXPECT_EQ(tree(), before);
    }
    EXPECT_FALSE(PlaceImportError::cycle("a") == PlaceImportError::cycle("b"));
    EXPECT_FALSE(PlaceImportError::noName("a") == PlaceImportError::cycle("a"));
}
