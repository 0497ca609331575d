/*
 * Plane geometry for measuring on pictures: homographies stored as nine numbers row by row,
 * lengths, areas and angles of point lists, and the choice of formula by a measurement's type
 * name. A homography is taken to lead from image pixels to sheet millimetres, so functions that
 * compare in pixels invert it first. Lengths are found in pixels and divided by the pixels per
 * millimetre, areas by its square. Points already mapped to the sheet go through the same formulas
 * with a scale of 1.
 */
#include "TessarinCore/Geometry/Geometry.h"

#include "TessarinCore/Geometry/GeometryError.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Geometry {

namespace {

constexpr double kTiny = 1e-12;

// Has to run before any element is read; a matrix of another size is reported as singular.
void requireNine(const Homography& h) {
    if (h.size() != 9)
        throw GeometryError(GeometryError::Case::singularHomography);
}

double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

} // namespace

Point applyHomography(const Homography& h, Point p) {
    requireNine(h);
    // The perspective divisor. Where it is zero the point lies on the line that the homography
    // sends to infinity, and the divisions below would have no finite result.
    const double w = h[6] * p.x + h[7] * p.y + h[8];
    if (std::abs(w) < kTiny)
        throw GeometryError(GeometryError::Case::mapsToInfinity);
    return {(h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w};
}

std::vector<Point> applyHomographyAll(const Homography& h, const std::vector<Point>& points) {
    std::vector<Point> mapped;
    mapped.reserve(points.size());
    for (const Point& p : points)
        mapped.push_back(applyHomography(h, p));
    return mapped;
}

Homography invertHomography(const Homography& h) {
    requireNine(h);
    const double det = h[0] * (h[4] * h[8] - h[5] * h[7]) + h[3] * (h[2] * h[7] - h[1] * h[8]) +
                       h[6] * (h[1] * h[5] - h[2] * h[4]);
    if (!std::isfinite(det) || std::abs(det) < kTiny)
        throw GeometryError(GeometryError::Case::singularHomography);
    // The adjugate divided by the determinant. The last element need not be 1, which does no harm
    // because applyHomography divides by w.
    return {(h[4] * h[8] - h[5] * h[7]) / det, (h[2] * h[7] - h[1] * h[8]) / det,
            (h[1] * h[5] - h[2] * h[4]) / det, (h[5] * h[6] - h[3] * h[8]) / det,
            (h[0] * h[8] - h[2] * h[6]) / det, (h[2] * h[3] - h[0] * h[5]) / det,
            (h[3] * h[7] - h[4] * h[6]) / det, (h[1] * h[6] - h[0] * h[7]) / det,
            (h[0] * h[4] - h[1] * h[3]) / det};
}

Homography composeHomographies(const Homography& a, const Homography& b) {
    // Mapping a point by the product equals mapping it by b first and by a second, so the order of
    // the arguments matters.
    Homography product(9, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                product[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return product;
}

double reprojectionRmsPx(const Homography& h, const std::vector<Correspondence>& pairs) {
    // No pairs count as no error, and the homography is then not checked at all.
    if (pairs.empty())
        return 0;
    const Homography inverse = invertHomography(h);
    double sum = 0;
    for (const Correspondence& pair : pairs) {
        // The sheet point is carried back into the picture, so the error is in image pixels.
        // Distances of 3 and 4 give the root of (9 + 16) / 2, about 3.54.
        const Point back = applyHomography(inverse, pair.sheetMm);
        const double d = pixelDistance(back, pair.imagePx);
        sum += d * d;
    }
    return std::sqrt(sum / double(pairs.size()));
}

double keystonePct(const Homography& h, double sheetWMm, double sheetHMm) {
    // The sheet's corners are carried into the picture, where opposite sides would be equally long
    // without perspective. A top of 110 pixels over a bottom of 100, with equal left and right
    // sides, gives 10; swapped, about 9.1, since the ratio is always top to bottom and left to
    // right.
    const Homography inverse = invertHomography(h);
    const Point p0 = applyHomography(inverse, {0, 0});
    const Point p1 = applyHomography(inverse, {sheetWMm, 0});
    const Point p2 = applyHomography(inverse, {sheetWMm, sheetHMm});
    const Point p3 = applyHomography(inverse, {0, sheetHMm});
    const double top = pixelDistance(p1, p0);
    const double bottom = pixelDistance(p2, p3);
    const double left = pixelDistance(p3, p0);
    const double right = pixelDistance(p2, p1);
    // A side without length would make the ratios meaningless or divide by zero.
    if (std::min({top, bottom, left, right}) <= 0)
        return 100;
    return 100 * std::max(std::abs(top / bottom - 1), std::abs(left / right - 1));
}

double pxPerMmFromHomography(const Homography& h, Point at) {
    requireNine(h);
    const double w = h[6] * at.x + h[7] * at.y + h[8];
    if (std::abs(w) < kTiny)
        throw GeometryError(GeometryError::Case::mapsToInfinity);
    // X and Y are the mapped coordinates before the division by w, as the quotient rule below
    // needs them.
    const double X = h[0] * at.x + h[1] * at.y + h[2];
    const double Y = h[3] * at.x + h[4] * at.y + h[5];
    const double w2 = w * w;
    const double dXdx = (h[0] * w - h[6] * X) / w2;
    const double dXdy = (h[1] * w - h[7] * X) / w2;
    const double dYdx = (h[3] * w - h[6] * Y) / w2;
    const double dYdy = (h[4] * w - h[7] * Y) / w2;
    // Square millimetres covered by one square pixel at this point; under perspective it differs
    // from place to place. At 0.1 mm per pixel it is 0.01, and 1 / 0.1 gives 10 pixels per
    // millimetre.
    const double jacobian = std::abs(dXdx * dYdy - dXdy * dYdx);
    if (!std::isfinite(jacobian) || jacobian < 1e-18)
        throw GeometryError(GeometryError::Case::degenerateScale);
    return 1 / std::sqrt(jacobian);
}

double pixelsPerMm(double refPixelLength, double refRealMm) {
    // Written as a negated comparison so that not-a-number is refused too.
    if (!(refRealMm > 0) || !std::isfinite(refRealMm))
        throw GeometryError(GeometryError::Case::nonPositiveReference, QStringLiteral("real length"));
    if (!(refPixelLength > 0) || !std::isfinite(refPixelLength))
        throw GeometryError(GeometryError::Case::nonPositiveReference, QStringLiteral("pixel length"));
    const double scale = refPixelLength / refRealMm;
    // Two valid lengths can still overflow to infinity or underflow to zero when divided.
    if (!(scale > 0) || !std::isfinite(scale))
        throw GeometryError(GeometryError::Case::degenerateScale);
    return scale;
}

double pixelDistance(Point a, Point b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double linearMm(Point a, Point b, double pxPerMm) {
    return pixelDistance(a, b) / pxPerMm;
}

double polylineMm(const std::vector<Point>& points, double pxPerMm) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += pixelDistance(points[i - 1], points[i]);
    return length / pxPerMm;
}

// Compares every pair of points, so the time grows with the square of their number; fewer than two
// points give 0.
double maxChordMm(const std::vector<Point>& points, double pxPerMm) {
    double longest = 0;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            longest = std::max(longest, pixelDistance(points[i], points[j]));
    return longest / pxPerMm;
}

double polygonAreaPx2(const std::vector<Point>& points) {
    if (points.size() < 3)
        return 0;
    // The shoelace sum is twice the area, its sign depending on the direction of the outline. A 4
    // by 3 rectangle sums to 24 or -24 and gives 12 either way.
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum) / 2;
}

double areaMm2(const std::vector<Point>& points, double pxPerMm) {
    return polygonAreaPx2(points) / (pxPerMm * pxPerMm);
}

double angleDegrees(Point a, Point b, Point c) {
    const Point u = minus(a, b);
    const Point v = minus(c, b);
    // The angle at b, from 0 to 180 whichever way it opens, because the cross product loses its
    // sign. When a or c coincides with b both arguments are zero and the result is 0.
    return std::atan2(std::abs(cross(u, v)), u.x * v.x + u.y * v.y) * 180 / M_PI;
}

// The corners must be in order around the shape, since p0 is joined to p2 and p1 to p3. For a
// square from (0,0) to (2,2), den is 8 and t is 4 / 8, which gives (1,1). Parallel diagonals have
// no single crossing, so the mean of the corners is returned.
Point diagonalIntersection(Point p0, Point p1, Point p2, Point p3) {
    const Point d1 = minus(p2, p0);
    const Point d2 = minus(p3, p1);
    const double den = cross(d1, d2);
    if (std::abs(den) < kTiny)
        return {(p0.x + p1.x + p2.x + p3.x) / 4, (p0.y + p1.y + p2.y + p3.y) / 4};
    const double t = cross(minus(p1, p0), d2) / den;
    return {p0.x + t * d1.x, p0.y + t * d1.y};
}

std::vector<Point> sampleClosedSpline(const std::vector<Point>& points, int perSeg) {
    const size_t n = points.size();
    if (n <= 2)
        return points;
    std::vector<Point> samples;
    samples.reserve(n * size_t(std::max(perSeg, 0)));
    for (size_t i = 0; i < n; ++i) {
        // Neighbours wrap around to close the curve; n is added before subtracting 1 because the
        // index is unsigned.
        const Point& P0 = points[(i + n - 1) % n];
        const Point& P1 = points[i];
        const Point& P2 = points[(i + 1) % n];
        const Point& P3 = points[(i + 2) % n];
        for (int j = 0; j < perSeg; ++j) {
            // t runs from 0 up to but not including 1, as the next segment begins with that point.
            // At t = 0 the blend is P1 itself, so the curve passes through the given points, and
            // three points at perSeg 16 give 48 samples.
            const double t = double(j) / perSeg;
            const double t2 = t * t;
            const double t3 = t2 * t;
            auto blend = [&](double v0, double v1, double v2, double v3) {
                return 0.5 * (2 * v1 + (v2 - v0) * t + (2 * v0 - 5 * v1 + 4 * v2 - v3) * t2 +
                              (3 * v1 - v0 - 3 * v2 + v3) * t3);
            };
            samples.push_back({blend(P0.x, P1.x, P2.x, P3.x), blend(P0.y, P1.y, P2.y, P3.y)});
        }
    }
    return samples;
}

MeasurementResult computeMeasurement(const QString& type, const std::vector<Point>& points,
                                     std::optional<double> pxPerMm) {
    struct Kind {
        const char* type;
        size_t needs;
        const char* complaint;
    };
    static const Kind kinds[] = {
        {"linear", 2, "Linear measurement needs two points"},
        {"area", 3, "Area measurement needs at least three points"},
        {"polygon", 3, "Polygon measurement needs at least three points"},
        {"spline", 3, "Spline measurement needs at least three points"},
        {"angle", 3, "Angle measurement needs three points"},
    };
    const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                   [&](const Kind& k) { return type == QLatin1String(k.type); });
    if (kind == std::end(kinds))
        throw MeasurementError(MeasurementError::Case::unknownType, type);
    if (points.size() < kind->needs)
        throw MeasurementError(MeasurementError::Case::tooFewPoints, QString::fromUtf8(kind->complaint));
    // An angle needs no scale, so it is answered before the check for one; points after the third
    // are ignored.
    if (type == QLatin1String("angle"))
        return {angleDegrees(points[0], points[1], points[2]), QStringLiteral("°")};
    if (!pxPerMm)
        throw MeasurementError(MeasurementError::Case::notMetric);
    if (type == QLatin1String("linear"))
        return {polylineMm(points, *pxPerMm), QStringLiteral("mm")};
    if (type == QLatin1String("area"))
        return {areaMm2(points, *pxPerMm), QStringLiteral("mm²")};
    // A polygon is reported as the longest distance between two of its points, not as an area.
    if (type == QLatin1String("polygon"))
        return {maxChordMm(points, *pxPerMm), QStringLiteral("mm")};
    // Only the spline is left, as the table has refused other names; a type added there without a
    // branch above would end up here. The longest distance is taken over the sampled curve, which
    // can bulge beyond the given points.
    return {maxChordMm(sampleClosedSpline(points, 16), *pxPerMm), QStringLiteral("mm")};
}

MeasurementResult computeMeasurementRectified(const QString& type, const std::vector<Point>& points,
                                              const Homography& h) {
    // The mapped points are in millimetres, hence the scale of 1. Angles are taken on the sheet as
    // well, free of the picture's perspective.
    return computeMeasurement(type, applyHomographyAll(h, points), 1.0);
}

std::vector<Point> convexHull(const std::vector<Point>& points) {
    std::vector<Point> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (sorted.size() <= 2)
        return sorted;
    auto cross = [](Point o, Point a, Point b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    auto chain = [&](auto begin, auto end) {
        std::vector<Point> c;
        for (auto it = begin; it != end; ++it) {
            // Drops the last point unless it makes a strict turn, which also removes points along
            // a straight edge: of (0,0), (1,0), (2,0) the middle one has a cross product of 0 and
            // goes.
            while (c.size() >= 2 && cross(c[c.size() - 2], c.back(), *it) <= 0)
                c.pop_back();
            c.push_back(*it);
        }
        // Each chain ends where the other begins, so its last point is left out to keep the joined
        // hull from naming it twice.
        c.pop_back();
        return c;
    };
    std::vector<Point> result = chain(sorted.begin(), sorted.end());
    const std::vector<Point> upper = chain(sorted.rbegin(), sorted.rend());
    result.insert(result.end(), upper.begin(), upper.end());
    return result;
}

} // namespace tessarin::Geometry
