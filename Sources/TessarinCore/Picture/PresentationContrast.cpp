/*
 * Bends a linear picture's tones along a curve defined on sRGB-encoded values. ContrastCurve
 * samples the spline once into a table that leads from encoded value to linear light, so a channel
 * value costs one encoding and one interpolated lookup. contrastCurve() evaluates the spline
 * directly; its five points must stay equal to those in the constructor, or drawn curve and
 * picture would differ.
 */
#include "TessarinCore/Picture/PresentationContrast.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarin::CalibratedDevelop {

namespace {

// A natural cubic spline through five points at x = 0, 0.25, 0.5, 0.75, 1.
class Spline {
public:
    explicit Spline(const std::array<double, 5>& y) : y_(y) {
        // Second derivatives with natural ends, solved by the tridiagonal algorithm for equal spacing.
        const double h = 0.25;
        // For amount 1 the right-hand sides are 23.04, 0 and −23.04, which give second derivatives
        // 5.76, 0 and −5.76.
        std::array<double, 5> c{}, d{};
        std::array<double, 5> rhs{};
        for (int i = 1; i < 4; ++i)
            rhs[i] = 6 * (y[i + 1] - 2 * y[i] + y[i - 1]) / (h * h);
        // Diagonal 4, off-diagonals 1.
        c[1] = 1.0 / 4;
        d[1] = rhs[1] / 4;
        for (int i = 2; i < 4; ++i) {
            const double m = 4 - c[i - 1];
            c[i] = 1 / m;
            d[i] = (rhs[i] - d[i - 1]) / m;
        }
        m_[4] = 0;
        m_[0] = 0;
        m_[3] = d[3];
        for (int i = 2; i >= 1; --i)
            m_[i] = d[i] - c[i] * m_[i + 1];
    }

    double operator()(double x) const {
        const double h = 0.25;
        // At x = 1 the division gives 4; the clamp keeps it in the last span, so that i + 1 stays
        // a valid index.
        const int i = std::clamp(int(x / h), 0, 3);
        const double a = (h * (i + 1) - x) / h;
        const double b = (x - h * i) / h;
        return a * y_[i] + b * y_[i + 1] +
               ((a * a * a - a) * m_[i] + (b * b * b - b) * m_[i + 1]) * h * h / 6;
    }

private:
    std::array<double, 5> y_;
    std::array<double, 5> m_{};
};

} // namespace

double contrastCurve(double encoded, double amount) {
    const Spline spline({0, 0.25 - 0.12 * amount, 0.5, 0.75 + 0.12 * amount, 1});
    return std::clamp(spline(std::clamp(encoded, 0.0, 1.0)), 0.0, 1.0);
}

LinearImage contrast(LinearImage picture, double amount) {
    return ContrastCurve(amount)(std::move(picture));
}

ContrastCurve::ContrastCurve(double amount) : flat_(std::abs(amount) <= 0.0005) {
    if (flat_)
        return;
    const Spline spline({0, 0.25 - 0.12 * amount, 0.5, 0.75 + 0.12 * amount, 1});
    for (int i = 0; i <= steps; ++i) {
        const double encoded = double(i) / steps;
        table_[size_t(i)] = float(SRGB::toLinear(std::clamp(spline(encoded), 0.0, 1.0) * 255));
    }
}

LinearImage ContrastCurve::operator()(LinearImage picture) const {
    // The table was left at zero, so these pixels must not reach the lookup. Their values are not
    // clamped either.
    if (flat_)
        return picture;
    for (float& v : picture.pixels) {
        const double encoded = SRGB::toLevel(std::clamp(double(v), 0.0, 1.0)) / 255;
        const double at = encoded * steps;
        // Stopping at steps - 1 leaves a following entry to blend with: for value 1, t becomes 1
        // and selects the last entry.
        const int low = std::clamp(int(at), 0, steps - 1);
        const double t = at - low;
        v = float(table_[size_t(low)] * (1 - t) + table_[size_t(low) + 1] * t);
    }
    return picture;
}

} // namespace tessarin::CalibratedDevelop
