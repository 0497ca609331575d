#pragma once

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Homography.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// How an object's preview points become millimetres on its own plane. One place decides between the
// board and the calibration, so that a line reads one length on the stage, in the panel, in the
// saved entry and in every export.
struct PlaneScale {
    std::optional<Homography> board; // preview px → board mm, for an object made metric by its board
    std::optional<double> pxPerMm;   // the latest valid calibration, used without a board
    double factor = 1;               // scale plane → object plane

    bool operator==(const PlaneScale&) const = default;

    // On the scale's plane, as stored: mm, mm² or degrees; px or px² without a scale. Throws
    // MeasurementError for an unknown type or too few points.
    MeasurementResult stored(const QString& type, const std::vector<Point>& px) const;
    // On the object's plane, as shown; none without a scale (an angle needs none).
    std::optional<double> shown(const QString& type, const std::vector<Point>& px) const;
    // The points' extent along the scale plane's axes, on the object's plane; none without a scale.
    std::optional<std::pair<double, double>> extentMm(const std::vector<Point>& px) const;
    // Preview pixels per millimetre of the object's plane at a preview point: the board's local scale
    // there, else the calibration's; none without a scale.
    std::optional<double> pxPerMmAt(Point px) const;
};

PlaneScale planeScale(Connection& db, qint64 objectId);
PlaneScale planeScale(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
