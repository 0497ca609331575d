#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// An object's scale from a known length on its preview: `refPixelLength` pixels are `refRealMm`.
struct Calibration {
    double pxPerMm = 0;
    QString refType;
    double refPixelLength = 0;
    double refRealMm = 0;
    std::optional<std::vector<Point>> refCoords;
    bool isMetricValid = true;

    bool operator==(const Calibration&) const = default;
};

// A scale or measurement that cannot be stored. It has no sentence of its own: callers show the
// case name.
class MeasureError : public Error {
public:
    enum class Case { noSuchObject, referenceTooShort, noLength, implausibleScale };

    explicit MeasureError(Case kind);
    Case kind() const noexcept { return kind_; }
    bool operator==(const MeasureError& other) const { return kind_ == other.kind_; }

private:
    Case kind_;
};

// The scales that may be stored, in millimetres per pixel, both ends included.
inline constexpr std::pair<double, double> plausibleMmPerPixel{0.0001, 10};

// The object's latest calibration row; none when it has none.
std::optional<Calibration> calibration(const Catalog& catalog, qint64 of);
// Replaces the object's calibration, ends any board link and recomputes its measurements, in one
// write. Throws GeometryError for a reference that is not positive, MeasureError::implausibleScale
// outside 0.0001 … 10 mm per pixel.
Calibration saveCalibration(const Catalog& catalog, qint64 objectId, double refPixelLength, double refRealMm,
                            const std::optional<std::vector<Point>>& refCoords, const QString& refType,
                            bool isMetricValid);
// Removes the object's scale and board link, in one write.
void clearCalibration(const Catalog& catalog, qint64 objectId);
// The same inside a write the caller holds.
void clearCalibration(Connection& db, qint64 objectId);

// Puts back an earlier scale, or clears it exactly as clearCalibration does when given none.
void restoreCalibration(const Catalog& catalog, qint64 objectId,
                        const std::optional<Calibration>& calibration);

} // namespace tessarin
