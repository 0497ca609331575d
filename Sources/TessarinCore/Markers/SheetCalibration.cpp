/*
 * Finds ArUco markers in a picture and judges whether they give a trustworthy mapping from picture
 * pixels to plane millimetres. judge() detects them, settles ids seen twice, and then tries two
 * readings: nominalReading() holds a complete board to its printed layout, while placedReading()
 * also copes with partial boards and loose tiles. It picks one of them or names the stage that
 * failed. calibrate() turns that judgement into a recipe or reasons for refusal; live() turns the
 * same judgement into a coloured verdict with an outline for one frame.
 */
#include "TessarinCore/Markers/SheetCalibration.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/MarkerPlane.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Text/Format.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tessarin::SheetCalibration {

namespace {

// Empty `reasons` mean the reading is accepted. The recipe and the outline, in picture pixels, are
// filled in either way, so a refused reading can still be shown.
struct Reading {
    RectifyRecipe recipe;
    std::vector<Point> outline;
    QStringList reasons;
};

// These types mark where judge() stopped: nothing detected, no id of a known size, a single usable
// marker, or several markers but no plane through them. calibrate() and live() each test for them
// one by one, so a new alternative needs a branch in both.
struct NoMarkers {};
struct UnknownMarkers {
    std::vector<int> ids;
};
struct OneMarker {
    int id;
};
struct Unsolved {};
using Judgement = std::variant<UnknownMarkers, OneMarker, Reading, NoMarkers, Unsolved>;

QString joinIds(const std::vector<int>& ids) {
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

bool holds(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::optional<Reading> nominalReading(const std::vector<DetectedMarker>& markers,
                                      std::optional<SheetModel> model, const std::optional<QString>& serial) {
    if (!model) {
        std::vector<int> ids;
        for (const DetectedMarker& marker : markers)
            ids.push_back(marker.id);
        // Without a model from the caller the ids have to tell the board.
        model = SheetGeometry::modelFromIds(ids);
    }
    if (!model)
        return std::nullopt;
    const SheetGeometry& board = SheetGeometry::of(*model);
    std::vector<const DetectedMarker*> onBoard;
    for (const DetectedMarker& marker : markers)
        if (holds(board.idRange, marker.id))
            onBoard.push_back(&marker);
    // The whole board must be in view. With one marker hidden there is no nominal reading, and the
    // board is left to placedReading().
    if (onBoard.size() != board.idRange.size())
        return std::nullopt;

    std::vector<Correspondence> pairs;
    std::vector<int> ids;
    for (const DetectedMarker* marker : onBoard) {
        const std::vector<Point> printed = *board.markerCornersMm(marker->id);
        // Corner k of the detected marker is paired with corner k of the printed one, so both
        // lists must start at the same corner and run the same way round.
        for (size_t k = 0; k < 4; ++k)
            pairs.push_back({marker->corners[k], printed[k]});
        ids.push_back(marker->id);
    }
    std::sort(ids.begin(), ids.end());
    try {
        const Homography h = findHomography(pairs, 3);
        const double error = Geometry::reprojectionRmsPx(h, pairs);
        const double keystone = Geometry::keystonePct(h, board.boardMm);
        // The homography leads from picture to plane; its inverse locates the board's centre and
        // outline in the picture.
        const Homography inverse = Geometry::invertHomography(h);
        const double w = board.boardMm.width;
        const double ht = board.boardMm.height;
        const Point centre = Geometry::applyHomography(inverse, {w / 2, ht / 2});
        // Under perspective the pixels per millimetre change across the picture, so the scale is
        // tied to one point, the board's centre.
        const double scale = Geometry::pxPerMmFromHomography(h, centre);
        const std::vector<Point> outline =
            Geometry::applyHomographyAll(inverse, {{0, 0}, {w, 0}, {w, ht}, {0, ht}});
        // The gate does not stop the reading: its reasons travel along, and judge() weighs them.
        const SheetGateResult gate = evaluateSheetGate(board, ids, error, keystone);
        return Reading{RectifyRecipe(h, toString(*model), serial, QStringLiteral("nominal"), ids, error,
                                     keystone, scale),
                       outline, gate.reasons};
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No sheet reading from the markers:" << error.message();
        return std::nullopt;
    }
}

// A board's markers laid where the board prints them, when its layout fits their corners: they are
// not loose, and their places are known better than their own sides tell them (blur and noise bias a
// marker's corners, and so its side, far more than the distances between markers). A marker hidden
// under the object leaves the others on the board: three still fit the layout with corners to spare,
// so a misread id shows in the residual. Tiles or another board's markers beside it are placed on the
// plane the board holds.
std::optional<MarkerPlane::Solution> layoutSolution(const std::vector<DetectedMarker>& markers,
                                                    std::optional<SheetModel> model) {
    std::vector<int> ids;
    for (const DetectedMarker& marker : markers)
        ids.push_back(marker.id);
    if (!model)
        model = SheetGeometry::modelFromIds(ids);
    if (!model)
        return std::nullopt;
    const SheetGeometry& board = SheetGeometry::of(*model);
    std::vector<int> onBoard;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(onBoard),
                 [&](int id) { return holds(board.idRange, id); });
    // Sorting brings equal ids together, which adjacent_find needs to notice an id read twice.
    // Three markers give 12 point pairs, 24 equations for the 8 unknowns of a homography.
    std::sort(onBoard.begin(), onBoard.end());
    if (onBoard.size() < 3 || std::adjacent_find(onBoard.begin(), onBoard.end()) != onBoard.end())
        return std::nullopt;
    MarkerPlane::Solution solution;
    // Runs parallel to `markers`: an empty entry stands for one that is not on this board, so each
    // marker must add exactly one entry.
    std::vector<std::optional<MarkerPlane::RigidPose>> known;
    for (const DetectedMarker& marker : markers) {
        if (!holds(board.idRange, marker.id)) {
            known.emplace_back();
            continue;
        }
        const std::vector<Point> printed = *board.markerCornersMm(marker.id);
        for (size_t k = 0; k < 4; ++k)
            solution.correspondences.push_back({marker.corners[k], printed[k]});
        const Point centre = board.markerCentresMm.at(marker.id);
        // The angle is 0 because the plane's axes are the board's own, in which its markers are
        // printed upright.
        solution.placed.push_back({marker.id, board.markerSizeMm, centre.x, centre.y, 0});
        known.push_back(MarkerPlane::RigidPose{centre.x, centre.y, 0});
    }
    try {
        solution.homography = findHomography(solution.correspondences, 3);
        // Markers that no longer lie as printed, or a misread id, show up as a large residual and
        // end this attempt. The negated test also refuses NaN.
        if (!(Geometry::reprojectionRmsPx(solution.homography, solution.correspondences) <= 2))
            return std::nullopt;
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "The board's layout does not fit its markers:" << error.message();
        return std::nullopt;
    }
    // With no other markers present the board's fit is the full answer; otherwise it is the
    // starting plane for placing the rest.
    if (onBoard.size() == markers.size())
        return solution;
    return MarkerPlane::placeAround(markers, known, solution.homography);
}

// Tries the board's layout first and falls back to a free fit of at most 200 passes. The fallback
// also runs when the layout fits but the markers beside it could not be placed.
std::optional<MarkerPlane::Solution> placedSolution(const std::vector<DetectedMarker>& markers,
                                                    std::optional<SheetModel> model) {
    std::optional<MarkerPlane::Solution> solution = layoutSolution(markers, model);
    return solution ? solution : MarkerPlane::solve(markers, 200);
}

// Every id is printed once, on one tile or at one place of a board. Where the picture shows an id
// twice, one of them is a pattern of stones or grain that happens to carry its code: of each id's
// readings the one kept is the one with which all the markers lie best on one plane. The markers are
// returned unchanged when no id is read twice, when there are more ways of choosing than a few, or when
// no choice gives a plane.
std::vector<DetectedMarker> oneReadingOfEachId(const std::vector<DetectedMarker>& markers,
                                               std::optional<SheetModel> model) {
    std::vector<int> ids;
    for (const DetectedMarker& marker : markers)
        ids.push_back(marker.id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Equal counts mean that removing duplicates removed nothing, so no id was read twice.
    if (ids.size() == markers.size())
        return markers;
    // One group for each entry of `ids`, in the same order; lower_bound finds the exact group
    // because each marker's id is in the list. The pointers refer to `markers` and hold as long as
    // it does.
    std::vector<std::vector<const DetectedMarker*>> readings(ids.size());
    for (const DetectedMarker& marker : markers)
        readings[size_t(std::lower_bound(ids.begin(), ids.end(), marker.id) - ids.begin())].push_back(
            &marker);
    // The count of choices is checked as it grows, so that many ids read twice never overflow it.
    constexpr size_t mostChoices = 16;
    // Two ids read twice and one read three times make 2 · 2 · 3 = 12 choices, which are tried.
    // Four ids read twice make 16, still within the limit; a fifth makes 32, and the markers go
    // back unchanged.
    size_t choices = 1;
    for (const auto& ofOneId : readings) {
        choices *= ofOneId.size();
        if (choices > mostChoices)
            return markers;
    }
    std::vector<DetectedMarker> best;
    double bestError = INFINITY;
    for (size_t choice = 0; choice < choices; ++choice) {
        std::vector<DetectedMarker> chosen;
        // Treats the number of the choice as digits, one for each id, with the group's size as the
        // base. For groups of 2, 1 and 3 readings, choice 3 gives 3 % 2 = 1, then 1 % 1 = 0, then
        // 1 % 3 = 1: the second, first and second reading.
        size_t rest = choice;
        for (const auto& ofOneId : readings) {
            chosen.push_back(*ofOneId[rest % ofOneId.size()]);
            rest /= ofOneId.size();
        }
        const std::optional<MarkerPlane::Solution> solution = placedSolution(chosen, model);
        if (!solution)
            continue;
        try {
            const double error = Geometry::reprojectionRmsPx(solution->homography, solution->correspondences);
            // The strict comparison keeps the earlier choice on a tie and cannot be won by NaN.
            if (error < bestError) {
                best = std::move(chosen);
                bestError = error;
            }
        } catch (const Error& error) {
            qCDebug(logGeometry).noquote() << "No fit through one choice of the markers:" << error.message();
        }
    }
    return best.empty() ? markers : best;
}

// Takes its plane from placedSolution(), so the markers may be a partial board, loose tiles or a
// mix. It checks the fit by the same kind of figures as the nominal reading, but works them out
// over the box of the markers' corners instead of a board's area.
std::optional<Reading> placedReading(const std::vector<DetectedMarker>& markers,
                                     std::optional<SheetModel> model, const std::optional<QString>& serial) {
    const std::optional<MarkerPlane::Solution> solution = placedSolution(markers, model);
    if (!solution)
        return std::nullopt;
    const std::vector<Correspondence>& pairs = solution->correspondences;
    double keystone = 0;
    double error = 0;
    double scale = 0;
    try {
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        Point mean;
        for (const Correspondence& pair : pairs) {
            minX = std::min(minX, pair.sheetMm.x);
            maxX = std::max(maxX, pair.sheetMm.x);
            minY = std::min(minY, pair.sheetMm.y);
            maxY = std::max(maxY, pair.sheetMm.y);
            // Dividing each term by the count makes the sum the mean corner in the picture, the
            // point at which the scale is taken.
            mean.x += pair.imagePx.x / double(pairs.size());
            mean.y += pair.imagePx.y / double(pairs.size());
        }
        // The keystone measure gets only a width and a height, so the box must begin at the
        // origin. For x from −30 to 90 the shift adds 30 and the width is 120. Error and scale use
        // the unshifted homography, which is also the one stored in the recipe.
        const Homography shift = {1, 0, -minX, 0, 1, -minY, 0, 0, 1};
        keystone = Geometry::keystonePct(Geometry::composeHomographies(shift, solution->homography),
                                         maxX - minX, maxY - minY);
        error = Geometry::reprojectionRmsPx(solution->homography, pairs);
        scale = Geometry::pxPerMmFromHomography(solution->homography, mean);
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No fit through the marker corners:" << error.message();
        return std::nullopt;
    }

    QStringList reasons;
    // Both limits are checked, so a reading can carry two reasons. Written as negations, the tests
    // also refuse NaN.
    if (!(error <= 2))
        reasons << QStringLiteral("the markers do not agree with their printed sizes: ") +
                       Format::fixed(error, 2) + QStringLiteral(" px RMS exceeds 2 px");
    if (!(keystone <= 3))
        reasons << QStringLiteral("residual perspective ") + Format::fixed(keystone, 1) +
                       QStringLiteral("% exceeds 3%");

    std::vector<int> ids;
    for (const PlacedMarker& placed : solution->placed)
        ids.push_back(placed.id);
    // Sorted for the recipe only: `placedMarkers` keeps the solution's order, so the two lists
    // must be matched by id and not by index.
    std::sort(ids.begin(), ids.end());
    std::set<SheetModel> boards;
    bool anyTile = false;
    for (int id : ids) {
        anyTile = anyTile || Tiles::isTile(id);
        for (SheetModel candidate : allSheetModels())
            if (holds(SheetGeometry::of(candidate).idRange, id))
                boards.insert(candidate);
    }
    QString modelText = QString::fromLatin1(RectifyRecipe::placedMarkersModel);
    // A board is named only if the ids point to one board and no tile is among them. A board's
    // markers with one tile beside them therefore get the general model text.
    if (boards.size() == 1 && !anyTile)
        modelText = toString(model ? *model : *boards.begin());

    RectifyRecipe recipe(solution->homography, modelText, serial, QStringLiteral("placed"), ids, error,
                         keystone, scale);
    recipe.placedMarkers = solution->placed;
    std::vector<Point> corners;
    for (const Correspondence& pair : pairs)
        corners.push_back(pair.imagePx);
    // With no board edge to draw, the outline is the convex hull of the marker corners.
    return Reading{std::move(recipe), hull(corners), reasons};
}

// Each stage relies on the one before: unknown ids are dropped first, then repeated ids are
// settled, and only then are the readings made.
Judgement judge(const GrayImage& picture, std::optional<SheetModel> model,
                const std::optional<QString>& serial) {
    const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
    if (found.empty())
        return NoMarkers{};
    std::vector<DetectedMarker> usable;
    // Markers of unknown size are ignored as long as one usable marker remains; they are reported
    // only when there is nothing else.
    for (const DetectedMarker& marker : found)
        if (MarkerPlane::sizeMm(marker.id))
            usable.push_back(marker);
    if (usable.empty()) {
        std::vector<int> ids;
        for (const DetectedMarker& marker : found)
            ids.push_back(marker.id);
        std::sort(ids.begin(), ids.end());
        return UnknownMarkers{ids};
    }
    // Has to come before both readings, since each pairs a marker's corners with one place for its
    // id.
    usable = oneReadingOfEachId(usable, model);
    std::vector<Reading> candidates;
    std::optional<Reading> nominal = nominalReading(usable, model, serial);
    // Records that the first candidate is the nominal reading; the choices below depend on that
    // position.
    const bool nominalFirst = nominal.has_value();
    if (nominal)
        candidates.push_back(std::move(*nominal));
    if (std::optional<Reading> placed = placedReading(usable, model, serial))
        candidates.push_back(std::move(*placed));

    // Needs a list that is not empty. On equal errors the first one stays, which is the nominal
    // reading where there is one.
    auto smallestError = [](const std::vector<const Reading*>& readings) {
        const Reading* best = readings.front();
        for (const Reading* reading : readings)
            if (reading->recipe.reprojectionRmsPx < best->recipe.reprojectionRmsPx)
                best = reading;
        return *best;
    };
    // Both lists point into `candidates`, which must not grow from here on, or the pointers would
    // dangle.
    std::vector<const Reading*> passing;
    std::vector<const Reading*> all;
    for (const Reading& reading : candidates) {
        all.push_back(&reading);
        if (reading.reasons.isEmpty())
            passing.push_back(&reading);
    }
    // A board read at its printed positions keeps its true size; the placed reading fits every marker
    // on its own and so always shows the smaller error, but takes its scale from the markers' sides
    // alone, where a small bias of the corners is a bias of the whole scale.
    if (!passing.empty())
        return passing.front() == &candidates.front() && nominalFirst ? *passing.front()
                                                                      : smallestError(passing);
    // Refused either way, a whole board is judged by its printed layout: the placed reading's smaller
    // error is its freedom, not a truer plane.
    if (usable.size() >= 2)
        return all.empty()    ? Judgement(Unsolved{})
               : nominalFirst ? Judgement(candidates.front())
                              : Judgement(smallestError(all));
    // Exactly one marker is left at this point: an empty list was answered earlier, and two or
    // more just above.
    return OneMarker{usable.front().id};
}

} // namespace

// Yields a recipe only for a reading without reasons against it; every other judgement becomes a
// refusal with its text.
Outcome calibrate(const GrayImage& picture, std::optional<SheetModel> model, std::optional<QString> serial) {
    const Judgement judgement = judge(picture, model, serial);
    if (std::holds_alternative<NoMarkers>(judgement))
        return Refused{{QStringLiteral("no ArUco markers found in this image")}};
    if (const auto* unknown = std::get_if<UnknownMarkers>(&judgement))
        return Refused{{QStringLiteral("markers found (ids %1) but none belong to a TESSARIN board or tile")
                            .arg(joinIds(unknown->ids))}};
    if (const auto* one = std::get_if<OneMarker>(&judgement))
        return Refused{
            {QStringLiteral("only one marker found (id %1) — at least two are needed to read the plane")
                 .arg(one->id)}};
    if (std::holds_alternative<Unsolved>(judgement))
        return Refused{{QStringLiteral("homography estimation failed")}};
    // The four other alternatives have returned by now, so the variant must hold a Reading;
    // std::get would throw otherwise.
    const Reading& reading = std::get<Reading>(judgement);
    if (reading.reasons.isEmpty())
        return reading.recipe;
    return Refused{reading.reasons};
}

namespace {

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Limited to nominal readings, whose plane has the board's own origin and axes. The plane of a
// placed reading need not share them, so the printed position of the centre mark could land
// elsewhere in the picture.
std::optional<Point> centreOf(const RectifyRecipe& recipe) {
    const std::optional<SheetModel> board = recipe.sheetModel();
    if (recipe.geometrySource != QLatin1String("nominal") || !board)
        return std::nullopt;
    try {
        return Geometry::applyHomography(Geometry::invertHomography(recipe.homography),
                                         SheetGeometry::of(*board).centerMarkMm);
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No centre mark for the live reading:" << error.message();
        return std::nullopt;
    }
}

} // namespace

// Judges a frame without a model or serial, so the board is recognised from its ids alone. Red
// means that no known marker is in view, amber that something is seen but does not suffice, and
// green that calibrate() would accept the same picture on the same terms.
LiveVerdict live(const GrayImage& frame) {
    // At least 1, so that an empty frame does not lead to a division by zero below.
    const double w = std::max(1, frame.width);
    const double h = std::max(1, frame.height);
    const Judgement judgement = judge(frame, std::nullopt, std::nullopt);
    if (std::holds_alternative<NoMarkers>(judgement))
        return {SheetLevel::red, QStringLiteral("No board in view"), {}, {}, {}};
    if (std::holds_alternative<UnknownMarkers>(judgement))
        return {SheetLevel::red, QStringLiteral("Markers found, but not a TESSARIN board"), {}, {}, {}};
    if (std::holds_alternative<OneMarker>(judgement))
        return {SheetLevel::amber,
                QStringLiteral("Only one marker in view — bring a second into the frame"),
                {},
                {},
                {}};
    if (std::holds_alternative<Unsolved>(judgement))
        return {SheetLevel::amber, QStringLiteral("The markers could not be read as a plane"), {}, {}, {}};

    const Reading& reading = std::get<Reading>(judgement);
    const RectifyRecipe& recipe = reading.recipe;
    LiveVerdict verdict;
    if (reading.reasons.isEmpty()) {
        verdict.level = SheetLevel::green;
        verdict.text = QStringLiteral("Board rectified — ready");
    } else {
        verdict.level = SheetLevel::amber;
        // The reasons begin in lower case; joined into one line, they are shown as a sentence.
        verdict.text = capitalised(reading.reasons.join(QStringLiteral(" · ")));
    }
    verdict.detail = recipe.displayName() + QStringLiteral(" · ") +
                     Format::fixed(recipe.reprojectionRmsPx, 2) + QStringLiteral(" px RMS · ") +
                     Format::fixed(recipe.keystonePct, 1) + QStringLiteral("% keystone");
    std::vector<Point> outline;
    // Positions become fractions of the frame, independent of its resolution: x = 960 in a frame
    // 1920 wide gives 0.5. A board's corner outside the picture gives a value below 0 or above 1.
    for (const Point& p : reading.outline)
        outline.push_back({p.x / w, p.y / h});
    verdict.outline = std::move(outline);
    // The centre stays unset for placed readings and when the homography cannot be inverted; the
    // rest of the verdict stands without it.
    if (const std::optional<Point> centre = centreOf(recipe))
        verdict.centre = Point{centre->x / w, centre->y / h};
    return verdict;
}

std::vector<Point> hull(const std::vector<Point>& points) {
    return Geometry::convexHull(points);
}

} // namespace tessarin::SheetCalibration
