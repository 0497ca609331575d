/*
 * Exercises the relative uncertainty given to a scale, and the choice of which stored measurement
 * an object shows. A figure comes from a drawn line, a typed length or a marker fit and carries a
 * note on what it covers; an empty result means that no figure can be given. The choice narrows
 * the list to candidates for the current picture, prefers a pinned one over a newer one, and
 * explains itself in words. Several tests compare those sentences in full, so rewording a message
 * means changing them too.
 */
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Scale/ScaleUncertainty.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tessarin;

TEST(ScaleUncertainty, drawnLine) {
    const auto figure = ScaleUncertainty::drawnLine(100);
    ASSERT_TRUE(figure);
    // The 1 px errors of the two ends combine as a root of squares: sqrt(1 + 1) / 100 = 0.0141421.
    EXPECT_NEAR(figure->relative, 0.0141421, 1e-7);
    EXPECT_EQ(figure->note,
              "the uncertainty assumes each end of the line was placed within 1 px, and covers that alone");
    for (double bad :
         {0.0, -5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(ScaleUncertainty::drawnLine(bad));
}

TEST(ScaleUncertainty, roundingSteps) {
    // The step never goes below 0.001 here: 12.3456 has a fourth decimal and 0.0004 is smaller
    // than the step, yet both give 0.001.
    const std::pair<double, double> cases[] = {
        {25, 1}, {25.4, 0.1}, {0.5, 0.1}, {12.35, 0.01}, {12.3456, 0.001}, {0.0004, 0.001}, {4123456.7, 1}};
    for (auto [value, step] : cases)
        EXPECT_DOUBLE_EQ(ScaleUncertainty::roundingStep(value), step) << value;
}

TEST(ScaleUncertainty, typedReadingNamesItsRounding) {
    const auto whole = ScaleUncertainty::typedReading(25);
    // Rounding to a step has a standard deviation of step / sqrt(12), so 1 mm on 25 mm gives
    // 0.288675 / 25 = 0.011547.
    EXPECT_NEAR(whole->relative, 0.0115470, 1e-7);
    EXPECT_TRUE(whole->note.contains("rounding to 1 mm is worth"));
    const auto tenth = ScaleUncertainty::typedReading(25.4);
    EXPECT_NEAR(tenth->relative, 0.00113652, 1e-8);
    EXPECT_TRUE(tenth->note.contains("rounding to 0.1 mm"));
    EXPECT_FALSE(ScaleUncertainty::typedReading(0));
}

TEST(ScaleUncertainty, markerFits) {
    const auto zero = ScaleUncertainty::markerFit(0, 800, QString("characterised"));
    EXPECT_DOUBLE_EQ(zero->relative, 0);
    EXPECT_EQ(zero->note,
              "the uncertainty is the marker fit's RMS residual, 0 px over the 800 px the markers span; "
              "measured against the board's characterised geometry");
    EXPECT_FALSE(ScaleUncertainty::markerFit(0.5, 800, QString("placed")));
    EXPECT_TRUE(
        ScaleUncertainty::markerFit(0.5, 800, QString("nominal"))->note.endsWith("not in this figure"));
    EXPECT_TRUE(ScaleUncertainty::markerFit(0.5, 800, std::nullopt)->note.contains("taken as nominal"));
    // The residual is taken over one marker side and shrinks with the root of the marker count:
    // 0.5 / (20 * sqrt(4)) = 0.0125.
    EXPECT_DOUBLE_EQ(ScaleUncertainty::placedMarkers(0.5, 20, 4)->relative, 0.0125);
    EXPECT_FALSE(ScaleUncertainty::placedMarkers(0.5, 20, 0));
}

TEST(ScaleUncertainty, placedRecipeWithoutTilesHasNoFigure) {
    RectifyRecipe recipe;
    recipe.geometrySource = "placed";
    recipe.pxPerMm = 5;
    recipe.placedMarkers = std::vector<PlacedMarker>{};
    EXPECT_FALSE(ScaleUncertainty::markerFit(recipe));
    // Both tiles are 20 mm wide, which at 5 px per mm makes the 100 px average side that the
    // figure and its note use.
    recipe.placedMarkers = std::vector<PlacedMarker>{{1, 20, 0, 0, 0}, {2, 20, 100, 0, 0}};
    recipe.reprojectionRmsPx = 0.5;
    const auto figure = ScaleUncertainty::markerFit(recipe);
    EXPECT_DOUBLE_EQ(figure->relative, 0.5 / (100 * std::sqrt(2.0)));
    EXPECT_TRUE(figure->note.contains("100 px on average across 2 markers"));
}

namespace {
ScaleMeasurement measured(QString id, QString date, std::optional<QString> picture, bool pinned = false,
                          std::optional<double> uncertainty = {}) {
    // The values are matched to the members of ScaleMeasurement by position, so their order
    // matters. The text "board" comes back in the precision warning.
    return {id, uncertainty, "board", std::nullopt, date, pinned, picture};
}
} // namespace

TEST(ScaleChoice, newestPinnedAndTies) {
    const PictureContext here{QString("p1"), false};
    EXPECT_EQ(
        ScaleChoice::shown({measured("b", "2024-01-01", "p1"), measured("a", "2024-01-01", "p1")}, here)->id,
        "a");
    EXPECT_EQ(
        ScaleChoice::shown({measured("a", "2024-01-01", "p1"), measured("b", "2024-01-01", "p1")}, here)->id,
        "a");
    // The newest entry, c, is of another picture and drops out first; of the two left, the pin on
    // a outweighs the later date of b.
    const std::vector<ScaleMeasurement> list = {measured("a", "2024-01-01", "p1", true),
                                                measured("b", "2024-05-01", "p1"),
                                                measured("c", "2025-01-01", "p0")};
    EXPECT_EQ(ScaleChoice::shown(list, here)->id, "a");
    EXPECT_EQ(*ScaleChoice::why(ScaleChoice::shown(list, here), list, here),
              "Chosen by hand from 2 measurements of this picture; the others are kept. 1 measurement of an "
              "earlier or unknown picture is kept as history.");
}

TEST(ScaleChoice, repeatedIdsAndUnknownPictures) {
    const PictureContext one{QString("p1"), true};
    // Neither entry is of p1, and the repeated id still throws, so ids are checked before the list
    // is narrowed to candidates.
    EXPECT_THROW(ScaleChoice::shown({measured("a", "1", "x"), measured("a", "2", "y")}, one),
                 ScaleChoice::Fault);
    // A measurement with no known picture counts when it stands alone, but no longer once the list
    // also holds one of a different picture.
    EXPECT_EQ(ScaleChoice::candidates({measured("a", "1", std::nullopt)}, one).size(), 1u);
    EXPECT_TRUE(
        ScaleChoice::candidates({measured("a", "1", std::nullopt), measured("b", "1", "p0")}, one).empty());
    const std::vector<ScaleMeasurement> none = {measured("a", "1", "p0"), measured("b", "1", "p0")};
    EXPECT_EQ(
        *ScaleChoice::why(std::nullopt, none, one),
        "None of the 2 measurements is known to be of the picture the object wears now; they are kept as "
        "history.");
    EXPECT_FALSE(ScaleChoice::why(std::nullopt, {}, one));
}

TEST(ScaleChoice, precisionWarningFromTwiceAsUncertain) {
    const auto before = measured("a", "2024-03-02T10:00", "p1", false, 0.001);
    // The older measurement goes first. 0.002 / 0.001 is exactly 2 and already warns, while
    // 0.00199 below does not.
    EXPECT_EQ(
        *ScaleChoice::precisionWarning(before, measured("b", "2024-04-01", "p1", false, 0.002)),
        "This measurement is about 2 times less precise than the one worn before it (board, 2024-03-02). Pin "
        "that one to keep wearing it; nothing has been discarded.");
    EXPECT_FALSE(ScaleChoice::precisionWarning(before, measured("b", "2024-04-01", "p1", false, 0.00199)));
    // Precision is not compared across two known, different pictures, even at ten times the
    // uncertainty; an unknown picture on the new measurement still allows the warning.
    EXPECT_FALSE(ScaleChoice::precisionWarning(before, measured("b", "2024-04-01", "p2", false, 0.01)));
    EXPECT_TRUE(
        ScaleChoice::precisionWarning(before, measured("b", "2024-04-01", std::nullopt, false, 0.01)));
}
