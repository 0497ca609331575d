#pragma once

#include <array>
#include <optional>

class QJsonObject;

namespace tessarin {

// Three reals: a colour in linear light, an L*a*b* value or an XYZ triple, by context.
using Triple = std::array<double, 3>;

// A 3 × 3 matrix of reals, row-major, applied to column vectors.
struct Mat3 {
    std::array<Triple, 3> rows{};

    bool operator==(const Mat3&) const = default;

    static Mat3 identity();

    Mat3 operator*(const Mat3& other) const;
    Triple operator*(const Triple& v) const;
    Triple column(int index) const;
    // By cofactors; nothing when |det| ≤ 1e-12.
    std::optional<Mat3> inverse() const;

    // {"rows": [[…], […], […]]}
    QJsonObject toJson() const;
    // Throws Json::DecodeError unless "rows" holds three rows of three numbers.
    static Mat3 fromJson(const QJsonObject& json);
};

// The colour matrices of the sRGB primaries, made once.
namespace ColorMatrix {

// Linear sRGB to XYZ with the D65 white.
const Mat3& linearSRGBToXYZ();
// Bradford chromatic adaptation from D65 to D50.
const Mat3& bradfordD65ToD50();
const Mat3& linearSRGBToXYZD50();
const Mat3& xyzD50ToLinearSRGB();

} // namespace ColorMatrix
} // namespace tessarin
