#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(CanvasStoreTest, StoresTheTrimmedNameAndTheLayoutAsCompactJson) {
    const auto catalog = Catalog::inMemory();
    CanvasLayout layout;
    layout.items.push_back({7, 10.5, 20, 90.0, QString("Rim"), std::nullopt});
    const qint64 id = createCanvas(*catalog, "  Bowls \n", layout);
    const qint64 untitled = createCanvas(*catalog, " \t", CanvasLayout{});
    catalog->writer().read([&](Connection& db) {
        const auto row = db.fetchOne("SELECT name, layout_json FROM boards WHERE id = ?", {id});
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[0].toText().toStdString(), "Bowls");
        EXPECT_EQ((*row)[1].toText().toStdString(),
                  R"({"items":[{"objectId":7,"r":90,"title":"Rim","x":10.5,"y":20}]})");
        EXPECT_EQ(db.fetchValue("SELECT name FROM boards WHERE id = ?", {untitled}).toText().toStdString(),
                  "Untitled canvas");
    });
}
