/*
 * Checks what is kept with an object for showing it: the look in its stored recipe, the provenance
 * entry written with it, the list of objects lacking display pictures, and the white check. Looks
 * go in through the store's functions and are read back both through them and as raw JSON from the
 * adjustments row. That way the tests pin the stored form, such as rounding, key order and
 * version, and not just a round trip.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

namespace {

// Text that is no JSON object gives an empty object instead of an error, so a missing recipe shows
// up as missing keys in the checks that follow.
QJsonObject jsonObject(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class PresentationStoreTest : public ObjectCatalogTest {
protected:
    QJsonObject recipe(qint64 id) {
        return jsonObject(value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toText());
    }
    QJsonArray provenance(qint64 id) {
        return QJsonDocument::fromJson(
                   value("SELECT provenance_json FROM adjustments WHERE object_id = ?", {id})
                       .toText()
                       .toUtf8())
            .array();
    }
};

TEST_F(PresentationStoreTest, FirstStoreCreatesTheRowWithVersionAndProvenance) {
    const qint64 id = addObject("a.jpg");
    // No adjustments row exists yet, and the look then reads as chart-true.
    EXPECT_EQ(presentation(*catalog, id), Presentation::chartTrue());
    Presentation look;
    look.exposure = 0.123;
    setPresentation(*catalog, id, look, true);
    EXPECT_EQ(recipe(id).value("version").toInt(), 1);
    // The exposure is rounded to two decimals when stored, 0.123 to 0.12.
    EXPECT_DOUBLE_EQ(presentation(*catalog, id).exposure, 0.12);
    ASSERT_EQ(provenance(id).size(), 1);
    const QJsonObject entry = provenance(id).at(0).toObject();
    EXPECT_EQ(entry.value("op").toString(), "adjust");
    // The word "auto" comes from the last argument, true, given to setPresentation.
    EXPECT_EQ(entry.value("detail").toString(), "presentation auto");
    EXPECT_TRUE(entry.value("at").toString().contains('.'));
    // Compared as raw text, because a parsed object would no longer show the order of keys or the
    // spacing.
    EXPECT_TRUE(value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id})
                    .toText()
                    .startsWith("{\"presentation\":{\"backgroundExposure\":0,"))
        << "sorted keys, compact";
}

TEST_F(PresentationStoreTest, ChartTrueRemovesTheKeyWhateverTheAutoFlag) {
    const qint64 id = addObject("a.jpg");
    // The row starts with a crop and version 3, which must both outlast the removal of the look.
    // Version 1 is for a row that is newly made.
    sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]')",
        {id, QStringLiteral("{\"crop\":{\"x\":1},\"presentation\":{\"exposure\":1},\"version\":3}")});
    Presentation almost;
    // 0.004 rounds to 0, so this look counts as chart-true although it differs from it before
    // rounding. The key is removed and the provenance says chart-true, even with the auto flag
    // set.
    almost.exposure = 0.004;
    setPresentation(*catalog, id, almost, true);
    EXPECT_FALSE(recipe(id).contains("presentation"));
    EXPECT_EQ(recipe(id).value("version").toInt(), 3);
    EXPECT_TRUE(recipe(id).contains("crop"));
    EXPECT_EQ(provenance(id).last().toObject().value("detail").toString(), "presentation chart-true");
}

TEST_F(PresentationStoreTest, ObjectsMissingDisplayPicturesAndTheWhiteCheck) {
    const qint64 dusty = addObject("dusty.jpg");
    const qint64 plain = addObject("plain.jpg");
    const qint64 shown = addObject("shown.jpg");
    const qint64 gone = addObject("gone.jpg");
    // A "dust" key is listed even when its list of spots is empty.
    const qint64 noSpots = addObject("no-spots.jpg");
    const QString oneSpot = QStringLiteral(R"({"dust":[{"x":0.5,"y":0.5,"r":0.01,"sx":0.4,"sy":0.4}]})");
    // Four objects get a row; "plain" gets none, which the last check of this test needs.
    for (const auto& [id, recipe] :
         {std::pair{dusty, oneSpot}, std::pair{shown, oneSpot}, std::pair{gone, oneSpot},
          std::pair{noSpots, QStringLiteral(R"({"dust":[]})")}})
        sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]')",
            {id, recipe});
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'display-thumb', 'derivatives/x.jpg')",
        {shown});
    trash(gone);
    // "shown" drops out for its display-thumb row, "gone" because it is in the trash and "plain"
    // because it has no recipe.
    EXPECT_EQ(objectsMissingDisplayPictures(*catalog), (std::vector<qint64>{dusty, noSpots}));

    // This tests whether a check is there at all, not its flag: the next one stored has the flag
    // false and still counts as present. Storing nullopt takes it away again.
    EXPECT_FALSE(whiteCheck(*catalog, dusty));
    setWhiteCheck(*catalog, dusty, WhiteCheck{false, 0.25});
    EXPECT_EQ(whiteCheck(*catalog, dusty), (WhiteCheck{false, 0.25}));
    setWhiteCheck(*catalog, dusty, std::nullopt);
    EXPECT_FALSE(whiteCheck(*catalog, dusty));
    setWhiteCheck(*catalog, plain, WhiteCheck{true, 0});
    EXPECT_TRUE(value("SELECT count(*) FROM adjustments WHERE object_id = ?", {plain}).toInt() == 0)
        << "no row is made for the check";
}
