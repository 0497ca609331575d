/*
 * Fits a straight line from measured to nominal levels in linear light, applies it to a level and
 * measures the error left; a separate helper finds the gains that make a colour neutral.
 */
#include "TessarinCore/Chart/ChartCalibration.h"

#include "TessarinCore/ColorSpace/SRGB.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

std::optional<ToneCalibration> ToneCalibration::fit(const std::vector<double>& measured,
                                                    const std::vector<double>& nominal) {
    if (measured.size() != nominal.size() || measured.size() < 2)
        return std::nullopt;
    const double n = double(measured.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < measured.size(); ++i) {
        const double x = SRGB::toLinear(measured[i]);
        const double y = SRGB::toLinear(nominal[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    // The spread is zero when all measured levels are equal, which fixes no slope. Written as a
    // negation so that NaN is refused too.
    if (!(std::abs(d) > 1e-12))
        return std::nullopt;
    // Least squares: linear values 0.1 and 0.3 against 0.2 and 0.6 give 0.08 / 0.04 = 2, and a
    // lift of 0.
    const double gain = (n * sxy - sx * sy) / d;
    return ToneCalibration{gain, (sy - gain * sx) / n};
}

double ToneCalibration::apply(double level) const {
    return SRGB::toLevel(lift + gain * SRGB::toLinear(level));
}

double ToneCalibration::residualRMS(const std::vector<double>& measured,
                                    const std::vector<double>& nominal) const {
    if (measured.empty() || measured.size() != nominal.size())
        return std::nan("");
    double sum = 0;
    for (size_t i = 0; i < measured.size(); ++i) {
        // The error is taken in levels, not in the linear light of the fit.
        const double e = apply(measured[i]) - nominal[i];
        sum += e * e;
    }
    return std::sqrt(sum / double(measured.size()));
}

namespace NeutralBalance {

std::optional<BalanceGains> gains(double r, double g, double b) {
    if (!(r > 0 && g > 0 && b > 0))
        return std::nullopt;
    // Each channel is brought to the mean: 0.4, 0.5 and 0.6 give gains of 1.25, 1 and about 0.83.
    const double m = (r + g + b) / 3;
    return BalanceGains{m / r, m / g, m / b};
}

} // namespace NeutralBalance
} // namespace tessarin
