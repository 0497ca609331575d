#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A homography or a scale that cannot be used.
class GeometryError : public Error {
public:
    enum class Case { nonPositiveReference, mapsToInfinity, singularHomography, degenerateScale };

    explicit GeometryError(Case kind, QString which = {});
    Case kind() const noexcept { return kind_; }
    // For nonPositiveReference: "pixel length" or "real length".
    const QString& which() const noexcept { return which_; }
    bool operator==(const GeometryError& other) const {
        return kind_ == other.kind_ && which_ == other.which_;
    }

private:
    Case kind_;
    QString which_;
};

// A measurement that cannot be computed from its points.
class MeasurementError : public Error {
public:
    enum class Case { tooFewPoints, unknownType, notMetric };

    // The payload is the complaint text for tooFewPoints and the type text for unknownType.
    explicit MeasurementError(Case kind, QString payload = {});
    Case kind() const noexcept { return kind_; }
    const QString& payload() const noexcept { return payload_; }
    bool operator==(const MeasurementError& other) const {
        return kind_ == other.kind_ && payload_ == other.payload_;
    }

private:
    Case kind_;
    QString payload_;
};

} // namespace tessarin
