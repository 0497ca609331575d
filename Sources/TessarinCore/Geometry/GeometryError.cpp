/*
 * Each exception's text is built from its case and a detail string and handed to the base Error,
 * while the case and the detail are also stored, so callers can tell failures apart without
 * parsing the text.
 */
#include "TessarinCore/Geometry/GeometryError.h"

namespace tessarin {

namespace {

QString geometryMessage(GeometryError::Case kind, const QString& which) {
    switch (kind) {
    case GeometryError::Case::nonPositiveReference:
        return QStringLiteral("the reference %1 must be positive").arg(which);
    case GeometryError::Case::mapsToInfinity:
        return QStringLiteral("the point maps to infinity");
    case GeometryError::Case::singularHomography:
        return QStringLiteral("the homography is singular");
    case GeometryError::Case::degenerateScale:
        return QStringLiteral("the scale is degenerate");
    }
    return {};
}

QString measurementMessage(MeasurementError::Case kind, const QString& payload) {
    switch (kind) {
    case MeasurementError::Case::tooFewPoints:
        return payload;
    case MeasurementError::Case::unknownType:
        return QStringLiteral("unknown measurement type %1").arg(payload);
    case MeasurementError::Case::notMetric:
        return QStringLiteral("no scale is known for this picture");
    }
    return {};
}

} // namespace

// The base is initialised before the members, so the message is formed while `which` still holds
// its text; the move into which_ comes after.
GeometryError::GeometryError(Case kind, QString which)
    : Error(geometryMessage(kind, which)), kind_(kind), which_(std::move(which)) {}

MeasurementError::MeasurementError(Case kind, QString payload)
    : Error(measurementMessage(kind, payload)), kind_(kind), payload_(std::move(payload)) {}

} // namespace tessarin
