/*
 * Checks how picture edits are kept in an object's row of `adjustments`: the current settings in
 * `recipe_json`, and a growing list of changes in `provenance_json`. The tests write through
 * setters such as `setDust` and `setMatteEdits`, then compare both the typed getters and the raw
 * columns. They also seed rows by hand, to show that foreign keys in a recipe survive an edit and
 * that an unreadable row is refused rather than overwritten.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

class PictureEditsStoreTest : public ObjectCatalogTest {
protected:
    QString recipeText(qint64 id) {
        return value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toText();
    }
    // Collects the `detail` of each provenance entry in stored order, so a test can compare the
    // whole history at once. Text that is not a JSON array gives an empty list, and an entry
    // without a detail gives an empty string.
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

// Each call replaces the whole list of spots but adds one more line of history. Three calls with
// one, two and no spots thus leave no spots and three details.
TEST_F(PictureEditsStoreTest, SpotsAreStoredInOrderWithTheirCountAndClearedByAnEmptyList) {
    const qint64 id = addObject("a.jpg");
    const DustSpot first{0.1, 0.2, 0.01, 0.3, 0.4, 0.05, 0, -0.5};
    const DustSpot second{0.6, 0.7, 0.02, 0.8, 0.9, 0, 0, 0};
    setDust(*catalog, id, {first});
    EXPECT_EQ(QJsonDocument::fromJson(recipeText(id).toUtf8()).object().value("version").toInt(), 1);
    // The exact text matters here: compact JSON with its keys in alphabetical order. For `first`,
    // the last field -0.5 appears as `db`, the sixth, 0.05, as `dr`, and the third, 0.01, as `r`.
    EXPECT_TRUE(recipeText(id).startsWith(R"({"dust":[{"db":-0.5,"dg":0,"dr":0.05,"r":0.01,)"))
        << recipeText(id).toStdString();
    setDust(*catalog, id, {first, second});
    // Compares the doubles exactly, so the values must come back from the JSON text without any
    // rounding.
    EXPECT_EQ(dust(*catalog, id), (std::vector<DustSpot>{first, second}));
    setDust(*catalog, id, {});
    EXPECT_TRUE(dust(*catalog, id).empty());
    // Clearing removes the key altogether instead of leaving an empty array behind.
    EXPECT_FALSE(recipeText(id).contains("dust"));
    EXPECT_EQ(details(id), (QStringList{"dust 1 spot", "dust 2 spots", "dust cleared"}));
}

TEST_F(PictureEditsStoreTest, OtherRecipeKeysAndEarlierChangesStay) {
    const qint64 id = addObject("a.jpg");
    // Seeds a recipe with a key that `setDust` does not own and a version other than the 1 a new
    // row gets. The edit must keep 3 and append its own entry after the existing one.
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
    // Both kinds of edit share one recipe, so writing strokes must leave the spot stored before
    // them in place.
    EXPECT_EQ(dust(*catalog, id).size(), 1u);
    setMatteEdits(*catalog, id, {});
    EXPECT_FALSE(recipeText(id).contains("matteEdits"));
    EXPECT_EQ(details(id),
              (QStringList{"dust 1 spot", "mask corrected (1 strokes)", "mask corrections cleared"}));
}

// Runs every edit over every broken row: four rows by four edits make sixteen cases, each on its
// own object so that no case sees another's row.
TEST_F(PictureEditsStoreTest, ARowThatCannotBeReadIsLeftAsItIsAndTheEditSaysWhy) {
    struct Row {
        const char* recipe;
        const char* provenance;
    };
    // The first row's recipe is cut off in the middle of an array, and the second is valid JSON
    // but an array instead of an object. The last two have a good recipe with a history that is an
    // object, or is cut off. Damage in either column must be enough to refuse the edit.
    const std::vector<Row> broken = {
        {R"({"crop":{"x":0.1,"y":0.1,"size":0.5},"dust":[)", "[]"},
        {R"(["rotate", 2])", "[]"},
        {R"({"rotate":2})", R"({"at":"x"})"},
        {R"({"rotate":2})", "[{"},
    };
    const std::vector<std::pair<const char*, std::function<void(qint64)>>> edits = {
        {"dust",
         [&](qint64 id) {
             setDust(*catalog, id, {{0.5, 0.5, 0.01, 0.6, 0.5, 0, 0, 0}});
         }},
        {"mask",
         [&](qint64 id) {
             setMatteEdits(*catalog, id, {{true, 0.02, {{0.1, 0.2}}}});
         }},
        {"crop",
         [&](qint64 id) {
             setCrop(*catalog, id, CropSquare{0.2, 0.2, 0.4});
         }},
        {"look",
         [&](qint64 id) {
             Presentation look;
             look.exposure = 0.5;
             setPresentation(*catalog, id, look, false);
         }},
    };
    int made = 0;
    for (const Row& row : broken) {
        for (const auto& [name, edit] : edits) {
            SCOPED_TRACE(std::string(name) + " over " + row.recipe + " / " + row.provenance);
            const qint64 id = addObject(QString("a%1.jpg").arg(++made));
            sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, ?)",
                {id, QString::fromUtf8(row.recipe), QString::fromUtf8(row.provenance)});
            try {
                edit(id);
                // Reached only if the edit did not throw. An exception of another type is not
                // caught here and fails the test as well.
                ADD_FAILURE() << "the edit was written over the unreadable row";
            } catch (const AdjustmentsRecipeError& error) {
                EXPECT_EQ(error.objectId(), id);
                EXPECT_EQ(
                    QString::fromUtf8(error.what()),
                    "This object’s stored picture edits cannot be read, so they were left as they are.");
            }
            // Unlike the four edits, this call has to succeed on a broken row. The comparisons
            // after it show that neither the refused edit nor this write touched the two columns,
            // down to the exact text.
            setWhiteCheck(*catalog, id, WhiteCheck{true, 0.9});
            EXPECT_EQ(recipeText(id), QString::fromUtf8(row.recipe));
            EXPECT_EQ(value("SELECT provenance_json FROM adjustments WHERE object_id = ?", {id}).toText(),
                      QString::fromUtf8(row.provenance));
        }
    }
}

TEST_F(PictureEditsStoreTest, ARowWithoutChangesYetTakesTheFirstEdit) {
    const qint64 id = addObject("a.jpg");
    // Leaves `provenance_json` out, so the column holds its default. That must count as an empty
    // history and not as an unreadable one, or the first edit of such a row would be refused.
    sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"rotate\":1.5}')", {id});
    setDust(*catalog, id, {{0.5, 0.5, 0.01, 0.6, 0.5, 0, 0, 0}});
    EXPECT_EQ(dust(*catalog, id).size(), 1u);
    EXPECT_EQ(rotation(*catalog, id), 1.5);
    EXPECT_EQ(details(id), QStringList{"dust 1 spot"});
}
