#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// A stored measurement of an object as drawn on its preview.
struct MeasurementRow {
    qint64 id = 0;
    QString type; // "linear", "area", "polygon", "spline" or "angle"
    std::vector<Point> coords;
    double value = 0;
    QString unit; // "mm", "mm²", "°", "px" or "px²"

    bool operator==(const MeasurementRow&) const = default;
};

// The object's measurements, newest first, their values carried to the object's own plane.
std::vector<MeasurementRow> measurements(const Catalog& catalog, qint64 of);
// Measures the points under the object's best scale (board, else calibration) and stores them.
// Throws MeasureError::noSuchObject, and the geometry's errors (too few points, unknown type, a
// length or area without a scale) with nothing stored.
MeasurementRow saveMeasurement(const Catalog& catalog, qint64 objectId, const QString& type,
                               const std::vector<Point>& coords);
// Removes the replaced row and stores the new points in one transaction: both happen or neither.
MeasurementRow replaceMeasurement(const Catalog& catalog, qint64 objectId, qint64 replacedId,
                                  const QString& type, const std::vector<Point>& coords);
void deleteMeasurement(const Catalog& catalog, qint64 measurementId);

// Recomputes the value and unit of every stored measurement of the object under its current scale
// (board homography, else calibration, else pixels), inside the caller's write. Rows whose points or
// figures cannot be read are left as they are.
void remeasure(Connection& db, qint64 objectId);

} // namespace tessarin
