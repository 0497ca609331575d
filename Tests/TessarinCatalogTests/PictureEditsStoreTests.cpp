#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

class PictureEditsStoreTest : public ObjectCatalogTest {
protected:
    QString recipeText(qint64 id) {
        return value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toText();
    }
    QStringList details(qint64 id) {
        QStringList found;
        const QJsonArray entries =
            QJsonDocument::fromJson(
                value("SELECT provenance_json FROM adjustments WHERE object_id = ?", {id}).toText().toUtf8())
                .array();
        for (const QJsonValue& entry : entries)
            found << entry.toObject().value("detail").toString();
        return found;
    }
};

TEST_F(PictureEditsStoreTest, SpotsAreStoredInOrderWithTheirCountAndClearedByAnEmptyList) {
    const qint64 id = addObject("a.jpg");
    const DustSpot first{0.1, 0.2, 0.01, 0.3, 0.4, 0.05, 0, -0.5};
    const DustSpot second{0.6, 0.7, 0.02, 0.8, 0.9, 0, 0, 0};
    setDust(*catalog, id, {first});
    EXPECT_EQ(QJsonDocument::fromJson(recipeText(id).toUtf8()).object().value("version").toInt(), 1);
    EXPECT_TRUE(recipeText(id).startsWith(R"({"dust":[{"db":-0.5,"dg":0,"dr":0.05,"r":0.01,)"))
        << recipeText(id).toStdString();
    setDust(*catalog, id, {first, second});
    EXPECT_EQ(dust(*catalog, id), (std::vector<DustSpot>{first, second}));
    setDust(*catalog, id, {});
    EXPECT_TRUE(dust(*catalog, id).empty());
    EXPECT_FALSE(recipeText(id).contains("dust"));
    EXPECT_EQ(details(id), (QStringList{"dust 1 spot", "dust 2 spots", "dust cleared"}));
}

TEST_F(PictureEditsStoreTest, OtherRecipeKeysAndEarlierChangesStay) {
    const qint64 id = addObject("a.jpg");
    sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, ?)",
        {id, QStringLiteral(R"({"rotate":1.5,"version":3})"),
         QStringLiteral(R"([{"at":"x","op":"adjust","detail":"rotate 1.5°"}])")});
    setDust(*catalog, id, {{0.5, 0.5, 0.01, 0.6, 0.5, 0, 0, 0}});
    const QJsonObject recipe = QJsonDocument::fromJson(recipeText(id).toUtf8()).object();
    EXPECT_EQ(recipe.value("rotate").toDouble(), 1.5);
    EXPECT_EQ(recipe.value("version").toInt(), 3);
    EXPECT_EQ(details(id), (QStringList{"rotate 1.5°", "dust 1 spot"}));
}

TEST_F(PictureEditsStoreTest, MaskStrokesAreStoredWithTheirCountBesideTheSpots) {
    const qint64 id = addObject("a.jpg");
    const MatteStroke stroke{true, 0.02, {{0.1, 0.2}}};
    setDust(*catalog, id, {{0.5, 0.5, 0.01, 0.6, 0.5, 0, 0, 0}});
    setMatteEdits(*catalog, id, {stroke});
    EXPECT_TRUE(recipeText(id).contains(R"("matteEdits":[{"add":true,"points":[[0.1,0.2]],"r":0.02}])"))
        << recipeText(id).toStdString();
    EXPECT_EQ(matteEdits(*catalog, id), std::vector<MatteStroke>{stroke});
    EXPECT_EQ(dust(*catalog, id).size(), 1u);
    setMatteEdits(*catalog, id, {});
    EXPECT_FALSE(recipeText(id).contains("matteEdits"));
    EXPECT_EQ(details(id),
              (QStringList{"dust 1 spot", "mask corrected (1 strokes)", "mask corrections cleared"}));
}
