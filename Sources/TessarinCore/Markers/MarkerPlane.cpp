#include "TessarinCore/Markers/MarkerPlane.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarin::MarkerPlane {

namespace {

struct Usable {
    const DetectedMarker* marker;
    double sizeMm;
};

std::vector<Point> centredSquare(double size) {
    const double h = size / 2;
    return {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
}

double meanSidePx(const DetectedMarker& marker) {
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += Geometry::pixelDistance(marker.corners[size_t(i)], marker.corners[size_t((i + 1) % 4)]);
    return sum / 4;
}

} // namespace

std::optional<double> sizeMm(int id) {
    for (SheetModel model : allSheetModels()) {
        const SheetGeometry& board = SheetGeometry::of(model);
        if (std::find(board.idRange.begin(), board.idRange.end(), id) != board.idRange.end())
            return board.markerSizeMm;
    }
    if (Tiles::isTile(id))
        return Tiles::nominalSizeMm(id);
    return std::nullopt;
}

RigidPose rigidFit(const std::vector<Point>& a, const std::vector<Point>& b) {
    const double n = double(a.size());
    double ax = 0, ay = 0, bx = 0, by = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ax += a[i].x;
        ay += a[i].y;
        bx += b[i].x;
        by += b[i].y;
    }
    ax /= n;
    ay /= n;
    bx /= n;
    by /= n;
    double S = 0;
    double C = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double apx = a[i].x - ax, apy = a[i].y - ay;
        const double bpx = b[i].x - bx, bpy = b[i].y - by;
        S += apy * bpx - apx * bpy;
        C += apx * bpx + apy * bpy;
    }
    const double angle = std::atan2(S, C);
    return {ax - (bx * std::cos(angle) - by * std::sin(angle)),
            ay - (bx * std::sin(angle) + by * std::cos(angle)), angle};
}

std::optional<Solution> solve(const std::vector<DetectedMarker>& markers, int iterations) {
    std::vector<Usable> usable;
    for (const DetectedMarker& marker : markers)
        if (const std::optional<double> size = sizeMm(marker.id))
            usable.push_back({&marker, *size});
    if (usable.size() < 2)
        return std::nullopt;

    const Usable* reference = &usable.front();
    for (const Usable& u : usable)
        if (meanSidePx(*u.marker) > meanSidePx(*reference->marker))
            reference = &u;

    constexpr double kEveryPair = std::numeric_limits<double>::infinity();
    try {
        std::vector<Correspondence> first;
        const std::vector<Point> referenceSquare = centredSquare(reference->sizeMm);
        for (size_t k = 0; k < 4; ++k)
            first.push_back({reference->marker->corners[k], referenceSquare[k]});
        Solution solution{findHomography(first, kEveryPair), {}, {}};

        for (int pass = 0; pass < iterations; ++pass) {
            std::vector<PlacedMarker> placed;
            std::vector<Correspondence> pairs;
            for (const Usable& u : usable) {
                const std::vector<Point> square = centredSquare(u.sizeMm);
                const std::vector<Point> mapped = Geometry::applyHomographyAll(
                    solution.homography, {u.marker->corners.begin(), u.marker->corners.end()});
                const RigidPose pose = rigidFit(mapped, square);
                const double c = std::cos(pose.angle);
                const double s = std::sin(pose.angle);
                for (size_t k = 0; k < 4; ++k) {
                    const Point ideal = {pose.x + c * square[k].x - s * square[k].y,
                                         pose.y + s * square[k].x + c * square[k].y};
                    pairs.push_back({u.marker->corners[k], ideal});
                }
                placed.push_back({u.marker->id, u.sizeMm, pose.x, pose.y, pose.angle * 180 / M_PI});
            }
            const Homography next = findHomography(pairs, kEveryPair);

            bool converged = false;
            if (solution.correspondences.size() == pairs.size()) {
                double largest = 0;
                for (size_t i = 0; i < pairs.size(); ++i)
                    largest = std::max(largest, Geometry::pixelDistance(pairs[i].sheetMm,
                                                                        solution.correspondences[i].sheetMm));
                converged = largest < 1e-7;
            }
            solution = {next, std::move(placed), std::move(pairs)};
            if (converged)
                break;
        }
        return solution;
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No marker plane:" << error.message();
        return std::nullopt;
    }
}

} // namespace tessarin::MarkerPlane
