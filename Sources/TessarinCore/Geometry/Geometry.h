#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The value and unit of a drawn measurement.
struct MeasurementResult {
    double value = 0;
    QString unit;

    bool operator==(const MeasurementResult&) const = default;
};

// Plane geometry: homographies, scale, keystone and the measurements drawn on a picture.
// Pure functions; failures throw GeometryError or MeasurementError.
namespace Geometry {

Point applyHomography(const Homography& h, Point p);
// Maps every point in order; the first failure fails the whole call.
std::vector<Point> applyHomographyAll(const Homography& h, const std::vector<Point>& points);
Homography invertHomography(const Homography& h);
// A·B: maps first through B, then through A. Both must hold at least 9 values.
Homography composeHomographies(const Homography& a, const Homography& b);

// RMS distance, in pixels, between each pair's picture point and its plane point mapped back through
// the inverse of `h` (pixels → mm). 0 for no pairs.
double reprojectionRmsPx(const Homography& h, const std::vector<Correspondence>& pairs);
// Relative difference of opposite sides of the board as seen in the picture, percent.
double keystonePct(const Homography& h, double sheetWMm, double sheetHMm);
inline double keystonePct(const Homography& h, Size boardMm) {
    return keystonePct(h, boardMm.width, boardMm.height);
}
// Local pixels per millimetre at a picture point of a pixels → mm homography.
double pxPerMmFromHomography(const Homography& h, Point at);
double pixelsPerMm(double refPixelLength, double refRealMm);

double pixelDistance(Point a, Point b);
double linearMm(Point a, Point b, double pxPerMm);
double polylineMm(const std::vector<Point>& points, double pxPerMm);
double maxChordMm(const std::vector<Point>& points, double pxPerMm);
double polygonAreaPx2(const std::vector<Point>& points);
double areaMm2(const std::vector<Point>& points, double pxPerMm);
// Unsigned angle at b between a and c, degrees 0 … 180.
// Convex hull by the monotone chain, clockwise on screen, starting at the point of smallest x (then
// smallest y); points on an edge between two corners are left out.
std::vector<Point> convexHull(const std::vector<Point>& points);

double angleDegrees(Point a, Point b, Point c);
Point diagonalIntersection(Point p0, Point p1, Point p2, Point p3);
// Uniform Catmull-Rom points of the closed spline through `points`, perSeg per segment.
std::vector<Point> sampleClosedSpline(const std::vector<Point>& points, int perSeg);

// type is one of "linear", "area", "polygon", "spline", "angle".
MeasurementResult computeMeasurement(const QString& type, const std::vector<Point>& points,
                                     std::optional<double> pxPerMm);
// Maps the points through `h` (pixels → mm) first, so lengths and areas come out in plane mm.
MeasurementResult computeMeasurementRectified(const QString& type, const std::vector<Point>& points,
                                              const Homography& h);

} // namespace Geometry
} // namespace tessarin
