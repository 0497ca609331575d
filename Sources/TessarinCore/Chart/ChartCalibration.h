#pragma once

#include <optional>
#include <vector>

namespace tessarin {

// A tone correction in linear light: corrected = lift + gain × measured.
struct ToneCalibration {
    double gain = 1;
    double lift = 0;

    bool operator==(const ToneCalibration&) const = default;

    // Least-squares line through the (measured, nominal) levels taken to linear light; nothing for
    // fewer than two pairs, lists of different lengths or measured levels that are all equal.
    static std::optional<ToneCalibration> fit(const std::vector<double>& measured,
                                              const std::vector<double>& nominal);
    // A measured 8-bit level corrected, as an 8-bit level.
    double apply(double level) const;
    // RMS error in 8-bit levels of the corrected measured levels against the nominal ones; NaN for
    // empty lists or lists of different lengths.
    double residualRMS(const std::vector<double>& measured, const std::vector<double>& nominal) const;
};

// Per-channel multipliers, in linear light, that make a patch neutral at its mean level.
struct BalanceGains {
    double r = 1;
    double g = 1;
    double b = 1;

    bool operator==(const BalanceGains&) const = default;
};

namespace NeutralBalance {

// Nothing unless all three values are above 0.
std::optional<BalanceGains> gains(double r, double g, double b);

} // namespace NeutralBalance
} // namespace tessarin
