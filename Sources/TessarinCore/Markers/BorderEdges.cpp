#include "TessarinCore/Markers/BorderEdges.h"

#include "TessarinCore/Geometry/SquareSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tessarin::BorderEdges {

namespace {

constexpr size_t unknowns = 8;

} // namespace

std::optional<std::array<Point, 4>> corners(const std::vector<EdgePoint>& points,
                                            const std::array<Point, 4>& outline) {
    std::set<double> linesX, linesY;
    for (const EdgePoint& p : points)
        (p.acrossX ? linesX : linesY).insert(p.at);
    if (linesX.size() < 2 || linesY.size() < 2)
        return std::nullopt;
    // Pixels taken about the outline's centre in cells of it, the grid about its middle: the equations'
    // terms are then of one size.
    Point centre;
    double side = 0;
    for (size_t i = 0; i < 4; ++i) {
        centre.x += outline[i].x / 4;
        centre.y += outline[i].y / 4;
        side += std::hypot(outline[(i + 1) % 4].x - outline[i].x, outline[(i + 1) % 4].y - outline[i].y) / 4;
    }
    const double cell = side / 6;
    if (!(cell > 0))
        return std::nullopt;
    // The picture → grid homography g, each point's grid coordinate linear in it once multiplied by the
    // point's projective depth; weighted by that depth of the previous round, the sums are the squares
    // of the points' distances from their lines, in cells.
    std::array<double, unknowns> g{1 / cell, 0, 0, 0, 1 / cell, 0, 0, 0};
    for (int round = 0; round < 2; ++round) {
        std::vector<std::vector<double>> normal(unknowns, std::vector<double>(unknowns));
        std::vector<double> sums(unknowns);
        for (const EdgePoint& p : points) {
            const double x = (p.px.x - centre.x) / cell, y = (p.px.y - centre.y) / cell, t = p.at - 3;
            const double depth = round == 0 ? 1 : g[6] * x + g[7] * y + 1;
            const double weight = 1 / (depth * depth);
            std::array<double, unknowns> row{};
            const size_t first = p.acrossX ? 0 : 3;
            row[first] = x;
            row[first + 1] = y;
            row[first + 2] = 1;
            row[6] = -t * x;
            row[7] = -t * y;
            for (size_t r = 0; r < unknowns; ++r) {
                if (row[r] == 0)
                    continue;
                for (size_t k = 0; k < unknowns; ++k)
                    normal[r][k] += weight * row[r] * row[k];
                sums[r] += weight * row[r] * t;
            }
        }
        if (!Geometry::solveSquare(normal, sums, 1e-12))
            return std::nullopt;
        std::copy(sums.begin(), sums.end(), g.begin());
    }
    // The grid's corners back in the picture through g's inverse (its adjugate: the scale cancels).
    const double a = g[0], b = g[1], c = g[2], d = g[3], e = g[4], f = g[5], h = g[6], i = g[7], k = 1;
    const std::array<double, 9> inverse = {e * k - f * i, c * i - b * k, b * f - c * e,
                                           f * h - d * k, a * k - c * h, c * d - a * f,
                                           d * i - e * h, b * h - a * i, a * e - b * d};
    std::array<Point, 4> found;
    const std::array<Point, 4> gridCorners = {Point{-3, -3}, Point{3, -3}, Point{3, 3}, Point{-3, 3}};
    for (size_t j = 0; j < 4; ++j) {
        const Point q = gridCorners[j];
        const double w = inverse[6] * q.x + inverse[7] * q.y + inverse[8];
        if (!(std::abs(w) > 1e-12))
            return std::nullopt;
        found[j] = {centre.x + cell * (inverse[0] * q.x + inverse[1] * q.y + inverse[2]) / w,
                    centre.y + cell * (inverse[3] * q.x + inverse[4] * q.y + inverse[5]) / w};
        if (!(std::hypot(found[j].x - outline[j].x, found[j].y - outline[j].y) < 0.5))
            return std::nullopt;
    }
    return found;
}

} // namespace tessarin::BorderEdges
