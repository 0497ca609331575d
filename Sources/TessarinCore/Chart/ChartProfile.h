#pragma once

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ColorMetrics.h"
#include "TessarinCore/Chart/Mat3.h"

#include <array>
#include <optional>
#include <vector>

class QJsonObject;

namespace tessarin {

// A colour profile fitted to one photograph of the 24-square chart: camera linear RGB → linear sRGB
// as matrix × v + offset.
struct ChartProfile {
    // Weight of each neutral square (18 … 23) in the fit; the others weigh 1.
    static constexpr double greyWeight = 4;

    Mat3 matrix = Mat3::identity();
    Triple offset{};
    // The camera linear RGB means of the 24 squares the profile was fitted to, in square order.
    std::vector<Triple> squares;

    bool operator==(const ChartProfile&) const = default;

    Triple apply(const Triple& camera) const;
    // The metrics of the profile on its own squares; nothing unless it holds 24.
    std::optional<Standards::ColorMetrics> metrics() const;

    // Where a fit may also start from: white-balance gains (already times the tone gain) and a lift.
    struct Start {
        BalanceGains balance;
        double lift = 0;
    };
    // Weighted least squares, then a Nelder-Mead search on the weighted mean CIEDE2000 against the
    // reference colours. Nothing unless 24 finite squares and at least one start.
    static std::optional<ChartProfile> fit(const std::vector<Triple>& squares,
                                           const std::optional<Start>& start = std::nullopt);
    // The 12 parameters (matrix rows, then offset) of the weighted least-squares fit, or nothing.
    static std::optional<std::array<double, 12>> leastSquares(const std::vector<Triple>& measured,
                                                              const std::vector<Triple>& targets);
    using Matrix4 = std::array<std::array<double, 4>, 4>;
    using Matrix4x3 = std::array<std::array<double, 3>, 4>;
    // X with A X = B by Gauss-Jordan elimination with partial pivoting; nothing when singular.
    static std::optional<Matrix4x3> solve4(Matrix4 A, Matrix4x3 B);
    // The weighted mean CIEDE2000 of the corrected squares: the quantity the fit minimises.
    static double objective(const std::vector<double>& parameters, const std::vector<Triple>& squares);

    // {"matrix": {"rows": …}, "offset": [3], "squares": [[3] …]}
    QJsonObject toJson() const;
    // Throws Json::DecodeError when a key is missing or a value has the wrong shape.
    static ChartProfile fromJson(const QJsonObject& json);
};

} // namespace tessarin
