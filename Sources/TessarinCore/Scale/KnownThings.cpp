/*
 * Places a board's markers, paper and free interior in a picture's pixels, from a reading made on
 * a smaller or larger preview of it. Positions in millimetres go back through the inverted
 * homography to preview pixels, then by one factor to the picture's. The same scaling carries a
 * finished set of things to another size of the picture.
 */
#include "TessarinCore/Scale/KnownThings.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <cmath>

namespace tessarin {

namespace {

// Corners run from (-h, -h) round by (h, -h), turned about the centre: centre (10, 10), side 4 and
// 90 degrees put the first at (12, 8).
std::array<Point, 4> square(Point centre, double side, double angleDeg) {
    const double a = angleDeg * M_PI / 180, c = std::cos(a), s = std::sin(a), h = side / 2;
    const Point local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    std::array<Point, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = {centre.x + c * local[i].x - s * local[i].y, centre.y + s * local[i].x + c * local[i].y};
    return out;
}

// The factor applies after the homography, whose result is still in preview pixels.
std::array<Point, 4> mapped(const Homography& h, const std::array<Point, 4>& quad, double factor) {
    std::array<Point, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const Point p = Geometry::applyHomography(h, quad[i]);
        out[i] = {p.x * factor, p.y * factor};
    }
    return out;
}

std::array<Point, 4> scaledQuad(const std::array<Point, 4>& quad, double factor) {
    std::array<Point, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = {quad[i].x * factor, quad[i].y * factor};
    return out;
}

} // namespace

// Starts from a copy, so marker ids carry over and what is unset stays unset.
KnownThings KnownThings::scaled(double factor) const {
    KnownThings out = *this;
    for (DetectedMarker& marker : out.markers)
        marker.corners = scaledQuad(marker.corners, factor);
    if (out.board)
        out.board = scaledQuad(*out.board, factor);
    if (out.boardInterior)
        out.boardInterior = scaledQuad(*out.boardInterior, factor);
    if (out.chart)
        for (Point& p : *out.chart)
            p = {p.x * factor, p.y * factor};
    return out;
}

KnownThings knownFrom(const RectifyRecipe& board, int previewWidth, int previewHeight, int width,
                      int height) {
    if (previewWidth <= 0 || previewHeight <= 0 || board.homography.size() != 9)
        return {};
    const double sx = double(width) / previewWidth, sy = double(height) / previewHeight;
    // One factor serves both axes, so they must agree within 1%: 1000×750 to 4000×3000 gives 4 and
    // 4, but to 4000×2900 gives 4 and 3.87, and nothing is returned. With both factors zero, 0 >=
    // 0 also returns here.
    if (std::abs(sx - sy) >= 0.01 * std::max(sx, sy))
        return {};
    KnownThings known;
    try {
        const Homography toPicture = Geometry::invertHomography(board.homography);
        // Markers placed one by one take precedence over a sheet model, and leave the board and
        // its interior unset.
        if (board.placedMarkers) {
            for (const PlacedMarker& marker : *board.placedMarkers)
                known.markers.push_back(
                    {marker.id,
                     mapped(toPicture, square({marker.x, marker.y}, marker.sizeMm, marker.angleDeg), sx)});
        } else if (const std::optional<SheetModel> model = board.sheetModel()) {
            const SheetGeometry& g = SheetGeometry::of(*model);
            for (int id : g.idRange)
                known.markers.push_back(
                    {id, mapped(toPicture, square(g.markerCentresMm.at(id), g.markerSizeMm, 0), sx)});
            known.board = mapped(toPicture,
                                 {Point{0, 0}, Point{g.boardMm.width, 0},
                                  Point{g.boardMm.width, g.boardMm.height}, Point{0, g.boardMm.height}},
                                 sx);
            // The interior is scaled without the homography, and left unset unless it has four
            // corners.
            if (const std::optional<std::vector<Point>> interior = board.interiorPx();
                interior && interior->size() == 4)
                known.boardInterior =
                    scaledQuad({(*interior)[0], (*interior)[1], (*interior)[2], (*interior)[3]}, sx);
        }
    } catch (const std::exception& error) {
        // Markers already added are discarded too, so a caller gets no half-filled result.
        qCDebug(logGeometry) << "The board's known things could not be placed:" << error.what();
        return {};
    }
    return known;
}

} // namespace tessarin
