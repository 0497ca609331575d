/*
 * Derives a screen's points per millimetre from its reported width alone, or gives none when the
 * numbers are implausible.
 */
#include "TessarinUI/Canvas/DisplayScale.h"

#include <QScreen>

namespace tessarin::DisplayScale {

std::optional<double> pointsPerMm(double widthPoints, double widthMm, double devicePixelRatio) {
    if (widthMm <= 1 || widthPoints <= 0)
        return std::nullopt;
    // 1920 points over 527 mm at ratio 1 is about 92.5 pixels per inch, so the result is 1920 /
    // 527 ≈ 3.64.
    const double pixelsPerInch = widthPoints * devicePixelRatio / (widthMm / 25.4);
    if (pixelsPerInch < 60 || pixelsPerInch > 600)
        return std::nullopt;
    return widthPoints / widthMm;
}

std::optional<double> pointsPerMm(const QScreen* screen) {
    if (!screen)
        return std::nullopt;
    return pointsPerMm(screen->geometry().width(), screen->physicalSize().width(),
                       screen->devicePixelRatio());
}

} // namespace tessarin::DisplayScale
