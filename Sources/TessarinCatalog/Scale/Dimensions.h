#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// A box in picture pixels.
struct PixelBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // The box round the points, at least 1 × 1; (0, 0, 1, 1) for none.
    static PixelBox extentOf(const std::vector<Point>& points);
    bool operator==(const PixelBox&) const = default;
};

// How an object's extent is found and drawn.
enum class ObjectShape { box, outline };

QString toString(ObjectShape shape);
std::optional<ObjectShape> objectShapeFromString(const QString& text);

// An object's automatic measurement as read: the extent in picture pixels and, with a scale, its
// sizes in millimetres on the object's own plane, rounded to hundredths.
struct AutoDims {
    PixelBox bbox;
    double imgW = 0;
    double imgH = 0;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    std::optional<double> areaMm2;
    bool metric = false;
    bool manual = false;
    // 3 to 8 corners of a turned box or an outline.
    std::optional<std::vector<Point>> quad;
    ObjectShape shape = ObjectShape::box;
    // Longer and shorter side of the smallest rectangle round the corners.
    std::optional<double> lengthMm;
    std::optional<double> breadthMm;

    // The quad when it holds 3 to 8 points, else the box's corners clockwise from the top left.
    std::vector<Point> corners() const;
    // A hand-adjusted copy: the millimetres are unknown until the measurement is read again.
    AutoDims adjusted(const PixelBox& box, const std::optional<std::vector<Point>>& quad) const;
    bool operator==(const AutoDims&) const = default;
};

// An object's size in millimetres, the shorter side first.
struct ObjectSizeMm {
    double widthMm = 0;
    double heightMm = 0;

    bool operator==(const ObjectSizeMm&) const = default;
};

// The sides in pixels of the box a scale was set from: its corners, or, as earlier scales kept it,
// the two ends of an upright box's diagonal. None for fewer than two points or a flat box.
struct BoxSidesPx {
    double length = 0;
    double width = 0;
};
std::optional<BoxSidesPx> calibrationBoxSides(const std::vector<Point>& coords);

// None when the object has no readable measurement; stored JSON that does not read is never an error.
std::optional<AutoDims> autoDims(const Catalog& catalog, qint64 of);
// The measured outline's sides, else the scale's own box, else the measured box's sides.
std::optional<ObjectSizeMm> objectSizeMm(const Catalog& catalog, qint64 of);
// Picture points in millimetres on the object's plane; none without a scale or board.
std::optional<std::vector<Point>> millimetres(const Catalog& catalog, qint64 of,
                                              const std::vector<Point>& points);

// The same inside a transaction the caller holds.
std::optional<std::vector<Point>> millimetres(Connection& db, qint64 of, const std::vector<Point>& points);
// Millimetres on the scale's plane, before the object factor: through the board when the object is
// metric and has a usable homography, else through its calibration.
std::optional<std::vector<Point>> rawMillimetres(Connection& db, qint64 of, const std::vector<Point>& points);

} // namespace tessarin
