#pragma once

#include <optional>

// How far the camera stood from the object, estimated from the lens data and the picture's scale.
namespace tessarin::CameraDistance {

// √(36² + 24²): the diagonal of a full 35 mm frame.
double fullFrameDiagonalMm();

// The object distance of a thin lens at the magnification the scale gives; none when an input is
// not positive and finite.
std::optional<double> estimate(double focalLengthMm, double focal35mmMm, double pictureWidthPx,
                               double pictureHeightPx, double pxPerMm);

} // namespace tessarin::CameraDistance
