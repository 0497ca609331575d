/*
 * Judges one grey camera frame for the live view and converts verdicts into readings that do not
 * depend on frame size. evaluate goes from detected markers to a board model, then to a fitted
 * plane and the quality gate, and stops at the first step that fails with a red or amber status.
 * Its outline is in frame pixels, and SheetReading::of turns it into fractions.
 */
#include "TessarinCore/Markers/SheetLive.h"

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetCalibration.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <algorithm>

namespace tessarin {

namespace {

double aspect(int width, int height) {
    // The lower bound of 1 avoids a division by zero for a frame without height.
    return double(width) / double(std::max(1, height));
}

} // namespace

SheetStatus SheetStatus::noBoard() {
    return {SheetLevel::red, QStringLiteral("No board in view"), std::nullopt};
}

SheetReading SheetReading::of(const SheetStatus& status, int frameWidth, int frameHeight) {
    SheetReading reading{status.level, status.text, std::nullopt, aspect(frameWidth, frameHeight)};
    if (status.outline) {
        std::vector<Point> outline;
        // Pixels become fractions of the frame: x = 200 in a frame 800 wide gives 0.25.
        for (const Point& p : *status.outline)
            outline.push_back({p.x / frameWidth, p.y / frameHeight});
        reading.outline = std::move(outline);
    }
    return reading;
}

SheetReading SheetReading::of(const SheetCalibration::LiveVerdict& verdict, int frameWidth, int frameHeight) {
    // A LiveVerdict already carries its outline as fractions, so it is passed on without dividing
    // again.
    return {verdict.level, verdict.text, verdict.outline, aspect(frameWidth, frameHeight)};
}

SheetStatus SheetLive::evaluate(const GrayImage& frame) {
    const std::vector<DetectedMarker> found = ArucoDetector::detect(frame);
    if (found.empty())
        return SheetStatus::noBoard();
    std::vector<int> ids;
    for (const DetectedMarker& marker : found)
        ids.push_back(marker.id);
    const std::optional<SheetModel> model = SheetGeometry::modelFromIds(ids);
    if (!model)
        return {SheetLevel::red, QStringLiteral("Markers found, but not a TESSARIN board"), std::nullopt};
    const SheetGeometry& board = SheetGeometry::of(*model);

    std::vector<int> kept;
    std::vector<Correspondence> pairs;
    for (const DetectedMarker& marker : found) {
        // Tiles and markers of other boards have no printed place on this board, so they must stay
        // out of the fit.
        if (std::find(board.idRange.begin(), board.idRange.end(), marker.id) == board.idRange.end())
            continue;
        kept.push_back(marker.id);
        if (const std::optional<std::vector<Point>> printed = board.markerCornersMm(marker.id))
            for (size_t k = 0; k < 4; ++k)
                pairs.push_back({marker.corners[k], (*printed)[k]});
    }
    const SheetStatus failed{SheetLevel::amber, QStringLiteral("homography estimation failed"), std::nullopt};
    // A homography needs at least four point pairs. One marker supplies four, so a partly hidden
    // board can still get an outline, but the gate then keeps it amber.
    if (pairs.size() < 4)
        return failed;
    try {
        const Homography h = findHomography(pairs, 3.0);
        const double error = Geometry::reprojectionRmsPx(h, pairs);
        const double keystone = Geometry::keystonePct(h, board.boardMm);
        // The fit maps image points to board millimetres, so its inverse is needed to bring the
        // board's corners back into the picture.
        const Homography inverse = Geometry::invertHomography(h);
        const double w = board.boardMm.width, ht = board.boardMm.height;
        std::vector<Point> outline =
            Geometry::applyHomographyAll(inverse, {{0, 0}, {w, 0}, {w, ht}, {0, ht}});
        const SheetGateResult gate = evaluateSheetGate(board, kept, error, keystone);
        if (gate.passed)
            return {SheetLevel::green, QStringLiteral("Board rectified — ready"), std::move(outline)};
        return {SheetLevel::amber, gate.reasons.join(QStringLiteral(" · ")), std::move(outline)};
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No live board plane:" << error.message();
        return failed;
    }
}

} // namespace tessarin
