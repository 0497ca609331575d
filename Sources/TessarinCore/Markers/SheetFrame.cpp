/*
 * Turns camera frames into small grey images for marker detection, and draws synthetic board views
 * in the same grey format. Drawing works backwards: render inverts the homography once, maps
 * sample points of each pixel into board millimetres and asks shade for the brightness there. The
 * two jobs share no state, and both report unusable input as an empty optional.
 */
#include "TessarinCore/Markers/SheetFrame.h"

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDictionary.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <QImage>
#include <cmath>

namespace tessarin {

std::optional<GrayImage> SheetFrame::gray(const QImage& frame, int width) {
    if (!(frame.width() > 1 && frame.height() > 1) || width <= 0)
        return std::nullopt;
    // One scale serves both sides, so proportions are kept: 1600 by 1200 at width 800 gives scale
    // 0.5 and 600 rows. A very wide, flat frame can floor to zero rows, which the check below
    // turns into no result.
    const double scale = double(width) / frame.width();
    const int w = int(std::floor(frame.width() * scale));
    const int h = int(std::floor(frame.height() * scale));
    if (w <= 0 || h <= 0)
        return std::nullopt;
    // This format fixes the bytes in memory as red, green, blue, filler on every platform; the
    // indexing and the grey weights below depend on that order.
    const QImage scaled = frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBX8888);
    std::vector<std::uint8_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = scaled.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar* p = row + 4 * x;
            const long grey = std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            pixels[size_t(y) * size_t(w) + size_t(x)] = std::uint8_t(std::min(255L, grey));
        }
    }
    return GrayImage(w, h, std::move(pixels));
}

namespace {

constexpr double surroundGrey = 118;

// Markers are tested in list order, so where two overlap the first one covering the point decides.
double shade(const SheetGeometry& board, const std::vector<PlacedMarker>& markers, Point mm) {
    if (!(mm.x >= 0 && mm.y >= 0 && mm.x <= board.boardMm.width && mm.y <= board.boardMm.height))
        return surroundGrey;
    for (const PlacedMarker& marker : markers) {
        const double a = marker.angleDeg * M_PI / 180;
        const double dx = mm.x - marker.x, dy = mm.y - marker.y;
        // Turns the offset back by the marker's angle, so u and v run from 0 to 1 across its own
        // square. For a 70 mm marker centred at 60 with angle 0, x = 25 gives u = 0.5 - 35 / 70 =
        // 0.
        const double u = 0.5 + (std::cos(a) * dx + std::sin(a) * dy) / marker.sizeMm;
        const double v = 0.5 + (-std::sin(a) * dx + std::cos(a) * dy) / marker.sizeMm;
        if (!(u >= 0 && u < 1 && v >= 0 && v < 1))
            continue;
        const int c = int(std::floor(6 * u)), r = int(std::floor(6 * v));
        if (r == 0 || c == 0 || r == 5 || c == 5)
            return 0;
        // An id outside the dictionary has no pattern: it is drawn as a black square.
        if (marker.id < 0 || marker.id >= ArucoDictionary::kMarkerCount)
            return 0;
        const std::uint16_t word = ArucoDictionary::codes()[size_t(marker.id)][0];
        // The inner 4 by 4 cells are read row by row from the highest bit: r = 1, c = 1 takes bit
        // 15 and r = 4, c = 4 takes bit 0. A set bit is white.
        return (word >> (15 - ((r - 1) * 4 + (c - 1)))) & 1 ? 255 : 0;
    }
    return 255;
}

} // namespace

std::optional<GrayImage> SheetArt::render(SheetModel model, int width, int height,
                                          const Homography& imageFromMm,
                                          const std::optional<std::vector<PlacedMarker>>& markers) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const SheetGeometry& board = SheetGeometry::of(model);
    Homography toMm;
    try {
        toMm = Geometry::invertHomography(imageFromMm);
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No synthetic board view:" << error.message();
        return std::nullopt;
    }
    std::vector<PlacedMarker> placed;
    // A given but empty list draws a board without markers; only a missing list falls back to the
    // printed layout.
    if (markers) {
        placed = *markers;
    } else {
        for (int id : board.idRange)
            if (const auto centre = board.markerCentresMm.find(id); centre != board.markerCentresMm.end())
                placed.push_back({id, board.markerSizeMm, centre->second.x, centre->second.y, 0});
    }
    // Thirds around the pixel centre put the samples in the middle of a 3 by 3 split of the pixel,
    // which softens marker edges: six white and three black samples give 1530 / 9 = 170.
    const double offsets[3] = {-1.0 / 3, 0, 1.0 / 3};
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height));
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            double sum = 0;
            for (double dy : offsets) {
                for (double dx : offsets) {
                    const double x = j + 0.5 + dx, y = i + 0.5 + dy;
                    const double w = toMm[6] * x + toMm[7] * y + toMm[8];
                    if (std::abs(w) < 1e-12)
                        continue;
                    sum += shade(board, placed,
                                 {(toMm[0] * x + toMm[1] * y + toMm[2]) / w,
                                  (toMm[3] * x + toMm[4] * y + toMm[5]) / w});
                }
            }
            pixels[size_t(i) * size_t(width) + size_t(j)] = std::uint8_t(std::lround(sum / 9));
        }
    }
    return GrayImage(width, height, std::move(pixels));
}

} // namespace tessarin
