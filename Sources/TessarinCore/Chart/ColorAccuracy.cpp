/*
 * Scores measured chart squares against fixed reference colours. Data runs one way: 8-bit squares
 * are balanced and toned in linear light, metricsLinear() takes linear triples to L*a*b*, and
 * metrics() on L*a*b* compares them by index with deltaE2000(). A caller may enter at any of these
 * stages, but squares must be in chart order, because the last six references are treated as the
 * neutral row.
 */
#include "TessarinCore/Chart/ColorAccuracy.h"

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/ColorSpace/SRGB.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin::ColorAccuracy {

namespace {

constexpr Triple kWhiteD50 = {0.96422, 1.0, 0.82521};
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
constexpr double kPow25To7 = 6103515625.0;

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// Cube root with a straight line near black, where the root would be too steep. The branches meet
// at kEpsilon: the root gives 6/29, and the line gives (8 + 16) / 116, the same. Negative input
// takes the line.
double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

double labFInverse(double f) {
    // Testing the cube against kEpsilon picks the same branch labF() used, so the two undo each
    // other.
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116 * f - 16) / kKappa;
}

// Hue angle in degrees, 0 … 360; 0 when both components are 0.
double hueAngle(double a, double b) {
    if (a == 0 && b == 0)
        return 0;
    // atan2 gives -180° to 180°; negative angles move up a full turn, so -90° becomes 270°.
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

} // namespace

const std::vector<Triple>& colorChecker2005() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<Triple> references = {
        {37.99, 13.56, 14.06},   {65.71, 18.13, 17.81},   {49.93, -4.88, -21.93},  {43.14, -13.1, 21.91},
        {55.11, 8.84, -25.4},    {70.72, -33.4, -0.199},  {62.66, 36.07, 57.1},    {40.02, 10.41, -45.96},
        {51.12, 48.24, 16.25},   {30.33, 22.98, -21.59},  {72.53, -23.71, 57.26},  {71.94, 19.36, 67.86},
        {28.78, 14.18, -50.3},   {55.26, -38.34, 31.37},  {42.1, 53.38, 28.19},    {81.73, 4.04, 79.82},
        {51.94, 49.99, -14.57},  {51.04, -28.63, -28.64}, {96.54, -0.425, 1.186},  {81.26, -0.638, -0.335},
        {66.77, -0.734, -0.504}, {50.87, -0.153, -0.27},  {35.66, -0.421, -1.231}, {20.46, -0.079, -0.973},
    };
    return references;
}

Triple labD50(const Triple& linear) {
    // Values are taken relative to the D50 white, so linear (1, 1, 1) comes out near L* 100 with
    // a* and b* near 0.
    const Triple xyz = ColorMatrix::linearSRGBToXYZD50() * linear;
    const double fx = labF(xyz[0] / kWhiteD50[0]);
    const double fy = labF(xyz[1] / kWhiteD50[1]);
    const double fz = labF(xyz[2] / kWhiteD50[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Triple linearSRGB(const Triple& lab) {
    // Undoes labD50() from the lightness outwards, since fx and fz are offsets from fy. L* 50
    // gives fy = 66 / 116, about 0.569, and a relative Y of about 0.184.
    const double fy = (lab[0] + 16) / 116;
    const double fx = fy + lab[1] / 500;
    const double fz = fy - lab[2] / 200;
    const Triple xyz = {labFInverse(fx) * kWhiteD50[0], labFInverse(fy) * kWhiteD50[1],
                        labFInverse(fz) * kWhiteD50[2]};
    return ColorMatrix::xyzD50ToLinearSRGB() * xyz;
}

double deltaE2000(const Triple& lab1, const Triple& lab2) {
    const auto [L1, a1, b1] = lab1;
    const auto [L2, a2, b2] = lab2;
    const double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double meanC7 = std::pow(meanC, 7);
    // Stretches a* for weak colours: G is 0.5 at zero chroma, about 0.15 at a mean chroma of 25
    // and close to 0 for vivid colours.
    const double G = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + kPow25To7)));
    const double a1p = (1 + G) * a1;
    const double a2p = (1 + G) * a2;
    const double C1p = std::hypot(a1p, b1);
    const double C2p = std::hypot(a2p, b2);
    const double h1p = hueAngle(a1p, b1);
    const double h2p = hueAngle(a2p, b2);

    const double dLp = L2 - L1;
    const double dCp = C2p - C1p;
    double dhp = 0;
    // Hue means nothing for a colour without chroma, so the difference then stays 0. Otherwise it
    // goes the short way round: from 350° to 10° is -340°, which becomes 20°.
    if (C1p * C2p != 0) {
        dhp = h2p - h1p;
        if (dhp > 180)
            dhp -= 360;
        else if (dhp < -180)
            dhp += 360;
    }
    // A distance rather than an angle, so that it adds up with lightness and chroma: 20° apart at
    // chroma 30 gives 2 · 30 · sin 10°, about 10.4.
    const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(radians(dhp / 2));

    const double meanL = (L1 + L2) / 2;
    const double meanCp = (C1p + C2p) / 2;
    // Without chroma on one side its hue is 0, so the sum is simply the other hue. Otherwise the
    // mean must lie on the shorter arc: 350° and 30° average to 190°, corrected to 10°; 300° and
    // 20° give 160°, corrected to 340°.
    double meanH = h1p + h2p;
    if (C1p * C2p != 0) {
        meanH = (h1p + h2p) / 2;
        if (std::abs(h1p - h2p) > 180)
            meanH += h1p + h2p < 360 ? 180 : -180;
    }
    const double T = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                     0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    // Peaks at hue 275°, in the blues, and fades quickly on both sides. Through RT it links the
    // chroma and hue terms there, and RC keeps that link weak for dull colours.
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanCp7 = std::pow(meanCp, 7);
    const double RC = 2 * std::sqrt(meanCp7 / (meanCp7 + kPow25To7));
    const double l50 = (meanL - 50) * (meanL - 50);
    // SL is 1 at mean lightness 50 and grows towards black and white, so equal steps in lightness
    // weigh less there.
    const double SL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double SC = 1 + 0.045 * meanCp;
    const double SH = 1 + 0.015 * meanCp * T;
    const double RT = -std::sin(radians(2 * dTheta)) * RC;
    const double l = dLp / SL;
    const double c = dCp / SC;
    const double h = dHp / SH;
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

double percentile(const std::vector<double>& v, double p) {
    if (v.empty())
        return 0;
    // Needs p from 0 to 1. For 24 values and p = 0.9, x is 20.7: the result lies 0.7 of the way
    // from v[20] to v[21]. Capping j keeps p = 1 inside the list.
    const double x = p * double(v.size() - 1);
    const size_t i = size_t(std::floor(x));
    const size_t j = std::min(i + 1, v.size() - 1);
    return v[i] + (x - double(i)) * (v[j] - v[i]);
}

Standards::ColorMetrics metrics(const std::vector<Triple>& lab) {
    const std::vector<Triple>& references = colorChecker2005();
    const size_t n = std::min(lab.size(), references.size());
    std::vector<double> differences;
    differences.reserve(n);
    Standards::ColorMetrics result;
    for (size_t i = 0; i < n; ++i) {
        differences.push_back(deltaE2000(lab[i], references[i]));
        if (i >= 18) {
            // With the reference lightness put in, only the colour cast of a grey is left to
            // measure. Lightness is tracked apart in toneDeltaL; both keep the worst of the
            // neutral squares.
            const Triple sameLightness = {references[i][0], lab[i][1], lab[i][2]};
            result.whiteBalance = std::max(result.whiteBalance, deltaE2000(sameLightness, references[i]));
            result.toneDeltaL = std::max(result.toneDeltaL, std::abs(lab[i][0] - references[i][0]));
        }
    }
    // Leaves before the division by n and before back() on an empty list.
    if (n == 0)
        return result;
    double sum = 0;
    for (double d : differences)
        sum += d;
    result.meanDE2000 = sum / double(n);
    // Both percentile() and back() rely on ascending order.
    std::sort(differences.begin(), differences.end());
    result.p90DE2000 = percentile(differences, 0.9);
    result.maxDE2000 = differences.back();
    return result;
}

std::optional<Standards::ColorMetrics> metricsLinear(const std::vector<Triple>& linear) {
    if (linear.size() != 24)
        return std::nullopt;
    std::vector<Triple> lab;
    lab.reserve(linear.size());
    for (const Triple& v : linear)
        lab.push_back(labD50(v));
    return metrics(lab);
}

std::optional<Standards::ColorMetrics> metrics(const std::vector<Triple>& squares,
                                               const BalanceGains& balance, double gain, double lift) {
    if (squares.size() != 24)
        return std::nullopt;
    const Triple gains = {balance.r, balance.g, balance.b};
    std::vector<Triple> linear;
    linear.reserve(squares.size());
    for (const Triple& square : squares) {
        Triple v;
        // Balance comes first, then the tone line, both on linear values. A balanced value of 0.5
        // with gain 1.1 and lift 0.01 gives 0.56. Nothing is clamped, so results above 1 or below
        // 0 go on to the metrics as they are.
        for (int c = 0; c < 3; ++c)
            v[c] = lift + gain * (gains[c] * SRGB::toLinear(square[c]));
        linear.push_back(v);
    }
    return metricsLinear(linear);
}

} // namespace tessarin::ColorAccuracy
