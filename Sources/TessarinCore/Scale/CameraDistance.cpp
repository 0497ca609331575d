/*
 * Finds the camera's distance in millimetres by way of the magnification, the ratio of a length on
 * the sensor to the same length on the object.
 */
#include "TessarinCore/Scale/CameraDistance.h"

#include <cmath>

namespace tessarin::CameraDistance {

namespace {

bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

} // namespace

double fullFrameDiagonalMm() {
    static const double diagonal = std::sqrt(36.0 * 36.0 + 24.0 * 24.0);
    return diagonal;
}

std::optional<double> estimate(double focalLengthMm, double focal35mmMm, double pictureWidthPx,
                               double pictureHeightPx, double pxPerMm) {
    if (!positiveFinite(focalLengthMm) || !positiveFinite(focal35mmMm) || !positiveFinite(pxPerMm) ||
        !(pictureWidthPx > 0) || !(pictureHeightPx > 0))
        return std::nullopt;
    // The sensor diagonal (full frame shrunk by the crop factor) spans the picture's pixel diagonal.
    const double sensorDiagonalMm = focalLengthMm * fullFrameDiagonalMm() / focal35mmMm;
    // With both focal lengths 50, a picture of 3000 × 4000 px and 10 px/mm: 10 × 43.27 / 5000 ≈
    // 0.0865, giving about 628 mm.
    const double magnification = pxPerMm * sensorDiagonalMm / std::hypot(pictureWidthPx, pictureHeightPx);
    // An infinite picture side passes the checks above but brings this to zero.
    if (!positiveFinite(magnification))
        return std::nullopt;
    return focalLengthMm * (1 / magnification + 1);
}

} // namespace tessarin::CameraDistance
