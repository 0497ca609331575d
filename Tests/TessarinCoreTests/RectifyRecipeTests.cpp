/*
 * Checks RectifyRecipe, which records how a picture was rectified from a panel or from markers
 * placed by hand: its JSON form, its display name and the distances and areas worked out from the
 * markers. The helpers recipe() and placed() fill in plausible values, so each test names just
 * those it is about. Results that cannot be worked out come back as an empty optional, while JSON
 * that cannot be read or written throws Error.
 */
#include "TessarinCore/Markers/RectifyRecipe.h"

#include "TessarinCore/Error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

// Nine values, row by row. The homography leads from pixels to mm, so with the identity the
// expected pixel corners below equal the mm ones.
const Homography kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

RectifyRecipe recipe(const QString& model, const QString& source, std::vector<int> ids, double pxPerMm = 4) {
    return RectifyRecipe(kIdentity, model, std::nullopt, source, std::move(ids), 0.4, 1.2, pxPerMm);
}

RectifyRecipe placed(std::vector<PlacedMarker> markers) {
    RectifyRecipe r = recipe("MARKERS", "placed", {12, 13});
    r.placedMarkers = std::move(markers);
    return r;
}

} // namespace

TEST(RectifyRecipe, jsonLeavesOutAbsentValuesAndReadsBack) {
    const RectifyRecipe plain = recipe("P40", "nominal", {4, 5, 6, 7});
    const QByteArray text = plain.toJsonText();
    EXPECT_FALSE(text.contains("serial"));
    EXPECT_FALSE(text.contains("placedMarkers"));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(RectifyRecipe::fromJsonText(text), plain);

    RectifyRecipe full = placed({{12, 25, 10.5, -3, 33.25}, {13, 25, 80, 4, -170}});
    full.serial = "TESSARIN-P40-000017";
    EXPECT_EQ(RectifyRecipe::fromJsonText(full.toJsonText()), full);
}

TEST(RectifyRecipe, readingNeedsEveryRequiredKeyOfTheRightKind) {
    QJsonObject json = recipe("P60", "nominal", {0, 1, 2, 3}).toJson();
    // An unknown key must not stop the reading. The check that follows also proves the base object
    // valid, so each throw in the loop is due to the one key changed there.
    json.insert("comment", "ignored");
    EXPECT_NO_THROW(RectifyRecipe::fromJson(json));
    for (const char* key : {"version", "homography", "model", "geometrySource", "detectedIds",
                            "reprojectionRmsPx", "keystonePct", "pxPerMm"}) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_THROW(RectifyRecipe::fromJson(missing), Error) << key;
        QJsonObject wrong = json;
        // A boolean is the wrong kind for each of the listed keys, be it text, number or array.
        wrong.insert(key, QJsonValue(true));
        EXPECT_THROW(RectifyRecipe::fromJson(wrong), Error) << key;
    }
    EXPECT_THROW(RectifyRecipe::fromJsonText("not json"), Error);
}

TEST(RectifyRecipe, refusesToWriteNonFiniteNumbers) {
    RectifyRecipe r = recipe("P60", "nominal", {0});
    // JSON cannot hold NaN, so writing throws and no damaged recipe is stored.
    r.reprojectionRmsPx = NAN;
    EXPECT_THROW(r.toJsonText(), Error);
}

TEST(RectifyRecipe, displayNames) {
    EXPECT_EQ(recipe("P40", "nominal", {}).displayName(), "Panel 40");
    EXPECT_EQ(recipe("P40", "placed", {}).displayName(), "Panel 40 markers as placed");
    // For placed markers the name counts the detected ids, here five.
    EXPECT_EQ(recipe("MARKERS", "placed", {12, 13, 14, 15, 16}).displayName(), "5 placed markers");
    EXPECT_EQ(recipe("MARKERS", "nominal", {}).displayName(), "MARKERS");
    EXPECT_FALSE(recipe("MARKERS", "placed", {}).sheetModel());
}

TEST(RectifyRecipe, markerSpan) {
    // Markers 0 and 2 lie on the diagonal, 480 mm apart each way, or about 678.8 mm. A single
    // marker, ids the panel lacks, or two markers on one spot give no span.
    EXPECT_NEAR(*recipe("P60", "nominal", {0, 2}).markerSpanMm(), std::hypot(480.0, 480.0), 1e-9);
    EXPECT_EQ(recipe("P60", "nominal", {0, 1}).markerSpanMm(), 480);
    EXPECT_EQ(recipe("P60", "nominal", {0, 1}).markerSpanPx(), 480 * 4);
    EXPECT_FALSE(recipe("P60", "nominal", {0}).markerSpanMm());
    EXPECT_FALSE(recipe("P60", "nominal", {4, 5}).markerSpanMm());
    EXPECT_FALSE(placed({{12, 25, 5, 5, 0}, {13, 25, 5, 5, 0}}).markerSpanMm());
    EXPECT_FALSE(recipe("P60", "nominal", {0, 1}, 0).markerSpanPx());
}

TEST(RectifyRecipe, interiorOfTheMarkers) {
    const std::vector<Point> p60 = {{130, 130}, {470, 130}, {470, 470}, {130, 470}};
    // One detected id is enough, since a panel's interior follows from its model.
    EXPECT_EQ(recipe("P60", "nominal", {0}).interiorPx(), p60);
    EXPECT_EQ(recipe("PMINI", "nominal", {}).interiorPx(),
              (std::vector<Point>{{33, 33}, {67, 33}, {67, 117}, {33, 117}}));
    // Two 25 mm tiles 40 mm apart on a line leave no interior.
    EXPECT_FALSE(placed({{12, 25, 0, 0, 0}, {13, 25, 40, 0, 0}}).interiorPx());
    // A pixels → mm homography of 2 px per mm shows the interior at twice its mm coordinates.
    RectifyRecipe scaled = placed({{12, 25, 0, 0, 0}, {13, 18, 100, 80, 0}});
    scaled.homography = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 1};
    // In mm the corners run from 25,25 to 75,55: the box 0 to 100 by 0 to 80, drawn in by 25 on
    // each side, then doubled to pixels.
    EXPECT_EQ(scaled.interiorPx(), (std::vector<Point>{{50, 50}, {150, 50}, {150, 110}, {50, 110}}));
    RectifyRecipe eight = recipe("P60", "nominal", {0});
    eight.homography.pop_back();
    EXPECT_FALSE(eight.interiorPx());
}
