#include "TessarinCore/Chart/ChartCalibration.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace SRGB {

double toLinear(double level) {
    if (!(level >= 0))
        return 0;
    if (level >= 255)
        return 1;
    const double v = level / 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double toLevel(double linear) {
    const double v = std::isnan(linear) ? 0 : std::clamp(linear, 0.0, 1.0);
    return v <= 0.0031308 ? 255 * 12.92 * v : 255 * (1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

} // namespace SRGB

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
    if (!(std::abs(d) > 1e-12))
        return std::nullopt;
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
        const double e = apply(measured[i]) - nominal[i];
        sum += e * e;
    }
    return std::sqrt(sum / double(measured.size()));
}

namespace NeutralBalance {

std::optional<BalanceGains> gains(double r, double g, double b) {
    if (!(r > 0 && g > 0 && b > 0))
        return std::nullopt;
    const double m = (r + g + b) / 3;
    return BalanceGains{m / r, m / g, m / b};
}

} // namespace NeutralBalance
} // namespace tessarin
