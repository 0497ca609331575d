#include "TessarinCore/Markers/BorderProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tessarin::BorderProfile {

namespace {

// A sensor's pixels alone spread an edge by more than this.
constexpr double leastBlur = 0.2;
// The steps settle in three to five; more mean a profile the model does not describe.
constexpr int iterations = 12;

// The model light = c0 · a + c1 · b + c2, with a the share of the paper beyond the outer edge and b
// the share of paper and border together beyond the inner one: c0 is paper less ink, c1 ink less the
// inner cells, c2 the inner cells. Linear in c; the edge and the blur are found by Gauss–Newton steps.
struct Evaluation {
    std::array<double, 3> c{};
    double squares = INFINITY;
    // The normal equations of the step in (edge, blur) and their right-hand side.
    std::array<double, 3> jtj{}; // [0][0], [0][1], [1][1]
    std::array<double, 2> jtr{};
};

// Solves the n × n system m · x = v (n ≤ 3) by elimination; false when it is singular.
bool solve(int n, std::array<std::array<double, 4>, 3> m, std::array<double, 3>& x) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::abs(m[size_t(row)][size_t(col)]) > std::abs(m[size_t(pivot)][size_t(col)]))
                pivot = row;
        if (std::abs(m[size_t(pivot)][size_t(col)]) < 1e-12)
            return false;
        std::swap(m[size_t(col)], m[size_t(pivot)]);
        for (int row = col + 1; row < n; ++row) {
            const double f = m[size_t(row)][size_t(col)] / m[size_t(col)][size_t(col)];
            for (int k = col; k < n; ++k)
                m[size_t(row)][size_t(k)] -= f * m[size_t(col)][size_t(k)];
            m[size_t(row)][3] -= f * m[size_t(col)][3];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double s = m[size_t(row)][3];
        for (int k = row + 1; k < n; ++k)
            s -= m[size_t(row)][size_t(k)] * x[size_t(k)];
        x[size_t(row)] = s / m[size_t(row)][size_t(row)];
    }
    return true;
}

// The share of light from beyond an edge `t` blurs away, and its change with the edge's place; past
// seven blurs they are one or nothing and no change, to within a millionth of a millionth.
void share(double t, double blur, double& value, double& change) {
    constexpr double invSqrt2 = 0.70710678118654752;
    constexpr double invSqrt2Pi = 0.39894228040143268;
    if (std::abs(t) > 7) {
        value = t > 0 ? 1 : 0;
        change = 0;
        return;
    }
    value = 0.5 * std::erfc(-t * invSqrt2);
    change = invSqrt2Pi * std::exp(-0.5 * t * t) / blur;
}

class Profile {
public:
    Profile(std::span<const double> light, double first, double step, double borderWidth)
        : light_(light), first_(first), step_(step), width_(borderWidth), a_(light.size()), b_(light.size()),
          da_(light.size()), db_(light.size()) {}

    Evaluation evaluate(double edge, double blur) {
        const size_t n = light_.size();
        double bLow = 1, bHigh = 0;
        for (size_t j = 0; j < n; ++j) {
            const double u = first_ + step_ * double(j);
            const double ta = (edge - u) / blur, tb = (edge + width_ - u) / blur;
            share(ta, blur, a_[j], da_[j]);
            share(tb, blur, b_[j], db_[j]);
            bLow = std::min(bLow, b_[j]);
            bHigh = std::max(bHigh, b_[j]);
        }
        // When the inner edge lies beyond the samples' reach its share is one throughout and says
        // nothing: the profile is a single step.
        const bool inner = bHigh - bLow > 1e-3;
        Evaluation out;
        const size_t count = inner ? 3 : 2;
        const auto column = [&](size_t j) {
            return inner ? std::array<double, 3>{a_[j], b_[j], 1.0} : std::array<double, 3>{a_[j], 1.0, 0.0};
        };
        std::array<std::array<double, 4>, 3> normal{};
        for (size_t j = 0; j < n; ++j) {
            const std::array<double, 3> col = column(j);
            for (size_t r = 0; r < count; ++r) {
                for (size_t k = 0; k < count; ++k)
                    normal[r][k] += col[r] * col[k];
                normal[r][3] += col[r] * light_[j];
            }
        }
        std::array<double, 3> c{};
        if (!solve(int(count), normal, c))
            return out;
        out.c = inner ? c : std::array<double, 3>{c[0], 0.0, c[1]};
        // The residual's change with the edge and with the blur: the model's change with the levels
        // held, less the share the levels' own fit takes up (the part along the model's columns).
        out.squares = 0;
        std::array<std::array<double, 3>, 2> along{};
        for (size_t j = 0; j < n; ++j) {
            const double u = first_ + step_ * double(j);
            const double r = light_[j] - (out.c[0] * a_[j] + out.c[1] * b_[j] + out.c[2]);
            const double je = -(out.c[0] * da_[j] + out.c[1] * db_[j]);
            const double js =
                (out.c[0] * da_[j] * (edge - u) + out.c[1] * db_[j] * (edge + width_ - u)) / blur;
            const std::array<double, 3> col = column(j);
            for (size_t k = 0; k < count; ++k) {
                along[0][k] += col[k] * je;
                along[1][k] += col[k] * js;
            }
            out.squares += r * r;
            out.jtj[0] += je * je;
            out.jtj[1] += je * js;
            out.jtj[2] += js * js;
            out.jtr[0] += je * r;
            out.jtr[1] += js * r;
        }
        std::array<std::array<double, 3>, 2> taken{};
        for (size_t q = 0; q < 2; ++q) {
            for (size_t k = 0; k < count; ++k)
                normal[k][3] = along[q][k];
            if (!solve(int(count), normal, taken[q]))
                return Evaluation{};
        }
        const auto dot = [count](const std::array<double, 3>& x, const std::array<double, 3>& y) {
            double sum = 0;
            for (size_t k = 0; k < count; ++k)
                sum += x[k] * y[k];
            return sum;
        };
        out.jtj[0] -= dot(along[0], taken[0]);
        out.jtj[1] -= dot(along[0], taken[1]);
        out.jtj[2] -= dot(along[1], taken[1]);
        return out;
    }

private:
    std::span<const double> light_;
    double first_;
    double step_;
    double width_;
    std::vector<double> a_, b_, da_, db_;
};

} // namespace

std::optional<Fit> fit(std::span<const double> light, double first, double step, double borderWidth,
                       double edgeGuess, std::optional<double> blur) {
    if (light.size() < 6 || !(step > 0) || !(borderWidth > 0))
        return std::nullopt;
    const double span = step * double(light.size() - 1);
    // A blur wider than this leaves the profile no stretch where paper or ink stands alone.
    const double mostBlur = span / 4;
    Profile profile(light, first, step, borderWidth);
    double edge = edgeGuess;
    double sigma = blur.value_or(1.0);
    Evaluation current = profile.evaluate(edge, sigma);
    double damping = 1e-3;
    for (int i = 0; i < iterations && std::isfinite(current.squares); ++i) {
        // Levenberg–Marquardt: a step that does not lower the squares is taken again shorter.
        const double a = current.jtj[0] * (1 + damping), b = current.jtj[1],
                     d = current.jtj[2] * (1 + damping);
        double stepEdge = 0, stepBlur = 0;
        if (blur) {
            if (!(a > 0))
                break;
            stepEdge = -current.jtr[0] / a;
        } else {
            const double det = a * d - b * b;
            if (!(std::abs(det) > 0))
                break;
            stepEdge = -(d * current.jtr[0] - b * current.jtr[1]) / det;
            stepBlur = -(a * current.jtr[1] - b * current.jtr[0]) / det;
        }
        stepEdge = std::clamp(stepEdge, -0.5, 0.5);
        const double nextBlur = std::clamp(sigma + std::clamp(stepBlur, -0.5, 0.5), leastBlur, mostBlur);
        // A step of a thousandth of a pixel changes nothing that is measured: the fit has settled.
        const bool settled = std::abs(stepEdge) < 1e-3 && std::abs(nextBlur - sigma) < 1e-3;
        const Evaluation next = profile.evaluate(edge + stepEdge, nextBlur);
        if (next.squares <= current.squares) {
            edge += stepEdge;
            sigma = nextBlur;
            current = next;
            damping = std::max(damping / 10, 1e-6);
        } else {
            damping *= 10;
        }
        if (settled || damping > 1e6)
            break;
    }
    if (!std::isfinite(current.squares) || std::abs(edge - edgeGuess) > 1)
        return std::nullopt;
    const double ink = current.c[1] + current.c[2];
    return Fit{edge, sigma, current.c[0] + ink, ink};
}

} // namespace tessarin::BorderProfile
