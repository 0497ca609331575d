#pragma once

#include <optional>

class QScreen;

namespace tessarin::DisplayScale {

// Screen points per millimetre of a screen that reports a believable physical size (60 to 600
// pixels per inch); none for no screen or one that does not.
std::optional<double> pointsPerMm(const QScreen* screen);
// The same rule over the numbers a screen reports.
std::optional<double> pointsPerMm(double widthPoints, double widthMm, double devicePixelRatio);

} // namespace tessarin::DisplayScale
