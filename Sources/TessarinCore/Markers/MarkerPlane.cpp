/*
 * Lays several square markers of known printed size onto one flat plane in millimetres, giving the
 * picture → plane homography and each marker's place in it. `solve` starts from the marker seen
 * largest, then alternates between fitting a rigid pose to each marker and refitting the
 * homography to those poses. `placeAround` starts from a given homography and keeps the poses
 * already known. Both finish in `fitInOrder`, which puts the held markers first, as `fitTogether`
 * requires, and returns the results to the markers' own order. An `Error` thrown on the way is
 * logged and becomes an empty result.
 */
#include "TessarinCore/Markers/MarkerPlane.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Geometry/SquareSystem.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarin::MarkerPlane {

namespace {

// Points into the caller's marker list, so it must not outlive that list; a `Solution` takes only
// copies of the id and corners.
struct Usable {
    const DetectedMarker* marker;
    double sizeMm;
};

// The corners run in the same order as `DetectedMarker::corners`, which lets index k pair the two:
// size 10 gives (-5, -5), (5, -5), (5, 5), (-5, 5).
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

// Where the marker's ideal square lies under its pose.
Point posed(const RigidPose& pose, Point corner) {
    // Rotation about the marker's centre comes first, then the shift: at 90° the corner (5, -5)
    // lands at (x + 5, y + 5).
    const double c = std::cos(pose.angle), s = std::sin(pose.angle);
    return {pose.x + c * corner.x - s * corner.y, pose.y + s * corner.x + c * corner.y};
}

// The homography and every marker's pose fitted together, by damped Gauss–Newton from the alternating
// solution. Alternating the two fits creeps along the directions the corners hold only weakly (the
// plane's perspective seen through a few small squares) and stops short there, which shows as a scale
// error away from the markers; the joint fit goes the whole way. The poses of the first `held` markers
// stay as given and hold the plane's frame in place.
void fitTogether(const std::vector<Usable>& usable, Homography& h, std::vector<RigidPose>& poses,
                 size_t held) {
    // Eight homography entries and x, y, angle for each marker not held: three markers with one
    // held make 8 + 3 · 2 = 14 unknowns against 24 residuals.
    const size_t free = 8 + 3 * (usable.size() - held);
    const auto unpack = [&](const std::vector<double>& p, Homography& hh, std::vector<RigidPose>& pp) {
        // Starting from a copy of `h` keeps what is not fitted, which fixes the homography's free
        // scale; copying `poses` likewise keeps the held ones.
        hh = h;
        for (size_t i = 0; i < 8; ++i)
            hh[i] = p[i];
        pp = poses;
        for (size_t m = held; m < usable.size(); ++m)
            pp[m] = {p[8 + 3 * (m - held)], p[9 + 3 * (m - held)], p[10 + 3 * (m - held)]};
    };
    // Two residuals per corner, in millimetres on the plane, in the same order on every call, so
    // that the differences below subtract like from like.
    const auto residuals = [&](const std::vector<double>& p) {
        Homography hh;
        std::vector<RigidPose> pp;
        unpack(p, hh, pp);
        std::vector<double> r;
        for (size_t m = 0; m < usable.size(); ++m) {
            const std::vector<Point> square = centredSquare(usable[m].sizeMm);
            for (size_t k = 0; k < 4; ++k) {
                const Point mapped = Geometry::applyHomography(hh, usable[m].marker->corners[k]);
                const Point ideal = posed(pp[m], square[k]);
                r.push_back(mapped.x - ideal.x);
                r.push_back(mapped.y - ideal.y);
            }
        }
        return r;
    };
    std::vector<double> p(free);
    for (size_t i = 0; i < 8; ++i)
        p[i] = h[i];
    for (size_t m = held; m < usable.size(); ++m) {
        p[8 + 3 * (m - held)] = poses[m].x;
        p[9 + 3 * (m - held)] = poses[m].y;
        p[10 + 3 * (m - held)] = poses[m].angle;
    }
    std::vector<double> r = residuals(p);
    const auto cost = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x * x;
        return sum;
    };
    double current = cost(r), damping = 1e-3;
    for (int round = 0; round < 30; ++round) {
        std::vector<std::vector<double>> jacobian(free);
        for (size_t i = 0; i < free; ++i) {
            // The step follows the unknown's own size, with a floor so that a zero still moves: a
            // place of 200 mm shifts by 0.0002 mm, a zero angle by 1e-9, a zero homography entry
            // by 1e-12.
            const double step = 1e-6 * std::max(std::abs(p[i]), i < 8 ? 1e-6 : 1e-3);
            std::vector<double> up = p, down = p;
            up[i] += step, down[i] -= step;
            const std::vector<double> a = residuals(up), b = residuals(down);
            jacobian[i].resize(r.size());
            for (size_t k = 0; k < r.size(); ++k)
                jacobian[i][k] = (a[k] - b[k]) / (2 * step);
        }
        std::vector<std::vector<double>> normal(free, std::vector<double>(free, 0));
        std::vector<double> gradient(free, 0);
        for (size_t i = 0; i < free; ++i) {
            for (size_t j = i; j < free; ++j) {
                double sum = 0;
                for (size_t k = 0; k < r.size(); ++k)
                    sum += jacobian[i][k] * jacobian[j][k];
                normal[i][j] = normal[j][i] = sum;
            }
            // The sign is already turned here, so the solved step is added to the unknowns, not
            // subtracted.
            for (size_t k = 0; k < r.size(); ++k)
                gradient[i] -= jacobian[i][k] * r[k];
        }
        bool improved = false;
        // Tries share one Jacobian, since `p` has not moved; only the damping grows, which
        // shortens the step and turns it towards steepest descent.
        for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
            std::vector<std::vector<double>> damped = normal;
            std::vector<double> step = gradient;
            // Scaling the diagonal, not adding a constant to it, damps each unknown in its own
            // units; homography entries, millimetres and radians differ widely in size.
            for (size_t i = 0; i < free; ++i)
                damped[i][i] *= 1 + damping;
            // `step` goes in as the right-hand side and comes out as the solution. `h` and `poses`
            // are written only at the very end, so this return leaves them as they were passed in.
            if (!Geometry::solveSquare(damped, step, 1e-300))
                return;
            std::vector<double> next = p;
            for (size_t i = 0; i < free; ++i)
                next[i] += step[i];
            const std::vector<double> nr = residuals(next);
            const double nextCost = cost(nr);
            if (nextCost < current) {
                // Must be worked out before `current` is replaced. The limit is relative for large
                // costs and absolute for small ones: at a cost of 0.5 a gain under 1.5e-12 ends
                // the fit.
                const bool settled = current - nextCost < 1e-12 * (1 + current);
                p = std::move(next), r = nr, current = nextCost;
                damping = std::max(damping / 10, 1e-9);
                improved = true;
                if (settled)
                    round = 30;
            } else {
                damping *= 10;
            }
        }
        // Eight refused tries have raised the damping by 1e8, and even so short a step does not
        // lower the cost.
        if (!improved)
            break;
    }
    unpack(p, h, poses);
}

// The joint fit over the markers taken in `order` (the `held` ones first, `poses` in that order), its
// plane, placements and corners written into the solution in the markers' own order.
void fitInOrder(const std::vector<Usable>& usable, const std::vector<size_t>& order,
                std::vector<RigidPose> poses, size_t held, Solution& solution) {
    // `poses[j]` belongs to `ordered[j]`, not to `usable[j]`; both lists must follow `order`.
    std::vector<Usable> ordered;
    for (size_t i : order)
        ordered.push_back(usable[i]);
    fitTogether(ordered, solution.homography, poses, held);
    solution.placed.resize(usable.size());
    solution.correspondences.resize(4 * usable.size());
    // Undoes the ordering: with `order` {2, 0, 1}, j = 0 fills `placed[2]` and correspondences 8
    // to 11. Angles turn from radians to degrees here.
    for (size_t j = 0; j < order.size(); ++j) {
        const Usable& u = ordered[j];
        solution.placed[order[j]] = {u.marker->id, u.sizeMm, poses[j].x, poses[j].y,
                                     poses[j].angle * 180 / M_PI};
        const std::vector<Point> square = centredSquare(u.sizeMm);
        for (size_t k = 0; k < 4; ++k)
            solution.correspondences[4 * order[j] + k] = {u.marker->corners[k], posed(poses[j], square[k])};
    }
}

} // namespace

// Sheets are asked before tiles, so an id in a sheet's range gets that sheet's marker size. An
// empty result makes `solve` skip the marker but makes `placeAround` give up.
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

// The least-squares rotation and shift that carry `b` onto `a`, without any scaling, so a marker
// keeps its true size. The lists must be equally long and not empty, as the centroids divide by
// the count.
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
        // Sums of cross and dot products about the centroids: for b = (1, 0) and a = (0, 1), S = 1
        // and C = 0, which gives 90°.
        S += apy * bpx - apx * bpy;
        C += apx * bpx + apy * bpy;
    }
    const double angle = std::atan2(S, C);
    // The shift takes the turned centroid of `b` to that of `a`; for a centred square it is simply
    // the centroid of `a`.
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

    // Corner errors weigh least on the marker seen largest, so it sets the first plane; on a tie
    // the earlier one stays. The pointer holds only while `usable` does not grow.
    const Usable* reference = &usable.front();
    for (const Usable& u : usable)
        if (meanSidePx(*u.marker) > meanSidePx(*reference->marker))
            reference = &u;

    constexpr double kEveryPair = std::numeric_limits<double>::infinity();
    try {
        // Four corner pairs give eight equations, just enough for a homography, with the plane's
        // origin at the reference marker's centre.
        std::vector<Correspondence> first;
        const std::vector<Point> referenceSquare = centredSquare(reference->sizeMm);
        for (size_t k = 0; k < 4; ++k)
            first.push_back({reference->marker->corners[k], referenceSquare[k]});
        Solution solution{findHomography(first, kEveryPair), {}, {}};

        // With no iterations the first homography is returned without placements, because the
        // joint fit needs a pose for every usable marker.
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
            // The first pass has nothing to compare with, so the earliest stop is after the
            // second, once no ideal corner has moved by 1e-7 mm or more.
            if (solution.correspondences.size() == pairs.size()) {
                double largest = 0;
                for (size_t i = 0; i < pairs.size(); ++i)
                    largest = std::max(largest, Geometry::pixelDistance(pairs[i].sheetMm,
                                                                        solution.correspondences[i].sheetMm));
                converged = largest < 1e-7;
            }
            // Has to follow the comparison, which reads both the old correspondences and `pairs`,
            // emptied by the move.
            solution = {next, std::move(placed), std::move(pairs)};
            if (converged)
                break;
        }
        // Fitted together from where the alternation stopped; the reference marker leads.
        if (solution.placed.size() != usable.size())
            return solution;
        std::vector<size_t> order{size_t(reference - usable.data())};
        for (size_t i = 0; i < usable.size(); ++i)
            if (i != order.front())
                order.push_back(i);
        std::vector<RigidPose> poses;
        for (size_t i : order) {
            const PlacedMarker& placed = solution.placed[i];
            poses.push_back({placed.x, placed.y, placed.angleDeg * M_PI / 180});
        }
        // Holding one marker is enough to stop the whole plane from sliding or turning freely
        // during the joint fit.
        fitInOrder(usable, order, std::move(poses), 1, solution);
        return solution;
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No marker plane:" << error.message();
        return std::nullopt;
    }
}

// `known` runs parallel to `markers`, and `homography` should already map into the frame of the
// known poses, since the other markers' starting poses are read through it.
std::optional<Solution> placeAround(const std::vector<DetectedMarker>& markers,
                                    const std::vector<std::optional<RigidPose>>& known,
                                    Homography homography) {
    if (known.size() != markers.size())
        return std::nullopt;
    std::vector<Usable> usable;
    for (const DetectedMarker& marker : markers) {
        const std::optional<double> size = sizeMm(marker.id);
        // Skipping a marker would break the match between `known`, `usable` and `markers`, which
        // share one index.
        if (!size)
            return std::nullopt;
        usable.push_back({&marker, *size});
    }
    // The known markers first: they are the ones the joint fit holds.
    std::vector<size_t> order;
    for (size_t i = 0; i < markers.size(); ++i)
        if (known[i])
            order.push_back(i);
    const size_t held = order.size();
    for (size_t i = 0; i < markers.size(); ++i)
        if (!known[i])
            order.push_back(i);
    // With no held marker, shifting or turning the plane together with all poses would leave the
    // residuals unchanged, and the frame would be undetermined.
    if (held == 0)
        return std::nullopt;
    try {
        std::vector<RigidPose> poses;
        for (size_t i : order) {
            const DetectedMarker& marker = markers[i];
            poses.push_back(known[i]
                                ? *known[i]
                                : rigidFit(Geometry::applyHomographyAll(
                                               homography, {marker.corners.begin(), marker.corners.end()}),
                                           centredSquare(usable[i].sizeMm)));
        }
        Solution solution{homography, {}, {}};
        fitInOrder(usable, order, std::move(poses), held, solution);
        return solution;
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No plane round the known markers:" << error.message();
        return std::nullopt;
    }
}

} // namespace tessarin::MarkerPlane
