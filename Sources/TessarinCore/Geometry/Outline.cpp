/*
 * Builds simple outlines round a point cloud: its hull, its smallest rectangle, a box at a given
 * angle and an eight-sided cut of that box. Rectangles come from projecting the points on a turned
 * pair of axes and taking the extremes. Polygons are put in clockwise order before their first
 * corner is chosen, because reversing a polygon changes which corner comes first. The clipping
 * step relies on that clockwise order to know the interior side.
 */
#include "TessarinCore/Geometry/Outline.h"

#include "TessarinCore/Geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Outline {

namespace {

struct Extents {
    double alongMin, alongMax, acrossMin, acrossMax;
};

// Top-left means the smallest x + y; on a tie the earlier corner wins. The corners are only
// rotated, so their direction stays as it was.
std::vector<Point> startingTopLeft(const std::vector<Point>& polygon) {
    if (polygon.empty())
        return polygon;
    size_t start = 0;
    for (size_t i = 1; i < polygon.size(); ++i)
        if (polygon[i].x + polygon[i].y < polygon[start].x + polygon[start].y)
            start = i;
    std::vector<Point> turned(polygon.begin() + std::ptrdiff_t(start), polygon.end());
    turned.insert(turned.end(), polygon.begin(), polygon.begin() + std::ptrdiff_t(start));
    return turned;
}

std::vector<Point> clockwise(std::vector<Point> polygon) {
    if (polygon.size() < 3)
        return polygon;
    // Twice the signed area. With y downwards a positive sum is clockwise on screen: (0,0), (1,0),
    // (1,1) gives +1.
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    if (sum < 0)
        std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

// Coordinates of the points in axes turned by `angle`. No points leave the infinities in place, so
// callers must pass at least one.
Extents extents(const std::vector<Point>& points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    Extents e{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const Point& p : points) {
        const double along = p.x * c + p.y * s;
        const double across = p.y * c - p.x * s;
        e.alongMin = std::min(e.alongMin, along);
        e.alongMax = std::max(e.alongMax, along);
        e.acrossMin = std::min(e.acrossMin, across);
        e.acrossMax = std::max(e.acrossMax, across);
    }
    return e;
}

// One Sutherland-Hodgman step: keeps the part of the polygon on the interior side of a → b.
std::vector<Point> clip(const std::vector<Point>& polygon, Point a, Point b) {
    auto side = [&](Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    std::vector<Point> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& P = polygon[i];
        const Point& Q = polygon[(i + 1) % polygon.size()];
        const double sp = side(P);
        const double sq = side(Q);
        // A clockwise a → b has its interior where side is positive. The small tolerance keeps
        // corners that lie on the cutting line despite rounding.
        const bool pIn = sp >= -1e-9;
        const bool qIn = sq >= -1e-9;
        if (pIn)
            out.push_back(P);
        if (pIn != qIn) {
            // Share of the way from P to Q at which side reaches zero: 3 and −1 give t = 0.75. P
            // and Q are classed differently here, so the divisor is not zero.
            const double t = sp / (sp - sq);
            out.push_back({P.x + (Q.x - P.x) * t, P.y + (Q.y - P.y) * t});
        }
    }
    return out;
}

} // namespace

std::vector<Point> hull(const std::vector<Point>& points) {
    std::vector<Point> unique;
    for (const Point& p : points)
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(p);
    std::vector<Point> result = Geometry::convexHull(unique);
    return unique.size() < 3 ? result : startingTopLeft(result);
}

std::optional<Size> size(const std::vector<Point>& points) {
    const std::vector<Point> h = hull(points);
    if (h.size() < 2)
        return std::nullopt;
    std::optional<Extents> best;
    double bestArea = 0;
    double bestTheta = 0;
    // A smallest-area rectangle has a side along some hull edge, so trying the direction of each
    // edge is enough. The 1e-9 margin makes near ties keep the earlier edge, so rounding does not
    // flip the angle.
    for (size_t i = 0; i < h.size(); ++i) {
        const Point& a = h[i];
        const Point& b = h[(i + 1) % h.size()];
        if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-9)
            continue;
        const double theta = std::atan2(b.y - a.y, b.x - a.x);
        const Extents e = extents(h, theta);
        const double area = (e.alongMax - e.alongMin) * (e.acrossMax - e.acrossMin);
        if (!best || area < bestArea - 1e-9) {
            best = e;
            bestArea = area;
            bestTheta = theta;
        }
    }
    if (!best)
        return std::nullopt;
    const double along = best->alongMax - best->alongMin;
    const double across = best->acrossMax - best->acrossMin;
    if (!(std::max(along, across) > 0))
        return std::nullopt;
    // Turns to the longer side, then folds by half turns, since a side has no sense of direction:
    // an edge pointing left, theta = π, becomes 0, while −π/2 becomes π/2.
    double angle = across <= along ? bestTheta : bestTheta + M_PI / 2;
    while (angle <= -M_PI / 2)
        angle += M_PI;
    while (angle > M_PI / 2)
        angle -= M_PI;
    return Size{std::max(along, across), std::min(along, across), angle};
}

std::vector<Point> box(const std::vector<Point>& points, double angle) {
    const Extents e = extents(points, angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto back = [&](double u, double v) { return Point{c * u - s * v, s * u + c * v}; };
    return startingTopLeft(clockwise({back(e.alongMin, e.acrossMin), back(e.alongMax, e.acrossMin),
                                      back(e.alongMax, e.acrossMax), back(e.alongMin, e.acrossMax)}));
}

std::vector<Point> octagon(const std::vector<Point>& points, double angle) {
    std::vector<Point> shape = box(points, angle);
    const std::vector<Point> cutter = box(points, angle + M_PI / 4);
    for (size_t i = 0; i < 4; ++i)
        shape = clip(shape, cutter[i], cutter[(i + 1) % 4]);
    // Corners closer than half a pixel to one already kept are dropped. For a square's four
    // corners at angle 0 the turned box only touches them, so four corners remain rather than
    // eight.
    std::vector<Point> kept;
    for (const Point& p : shape) {
        const bool far = std::all_of(kept.begin(), kept.end(),
                                     [&](const Point& k) { return std::hypot(p.x - k.x, p.y - k.y) >= 0.5; });
        if (far)
            kept.push_back(p);
    }
    return startingTopLeft(clockwise(kept));
}

} // namespace tessarin::Outline
