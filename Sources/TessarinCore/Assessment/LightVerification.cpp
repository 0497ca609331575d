/*
 * Finds the shadow a pin casts in a luminance picture, derives the light's direction, elevation,
 * softness and fill from it, and grades them against the targets in Gate. analyzeShadow looks for
 * the darkest direction around the pin base, walks along it to the shadow's edge, then fits that
 * edge with esfWidth on several parallel lines. Later steps rely on the direction and length found
 * earlier, so a step that finds nothing ends the analysis with a Failed and its message. Arguments
 * that make no sense throw a LightError instead. evaluateLightGate takes the finished measurement.
 */
#include "TessarinCore/Assessment/LightVerification.h"

#include "TessarinCore/Text/Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tessarin::LightVerification {

namespace {

constexpr double pi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * pi / 180;
}

using Sample = std::optional<double>;

// Holds the luminance by reference, so the vector must outlive it.
struct Picture {
    const std::vector<float>& luminance;
    int width;
    int height;
    double pxPerMm;
    Point base;

    // Goes r millimetres from the base along the angle, then side millimetres across it, and takes
    // the nearest pixel. Angles run from +x towards growing rows: with the base at (100, 100) and
    // 10 pixels per millimetre, r 2 at 90° is (100, 120), and side 1 moves that to (90, 120).
    Sample at(double r, double thetaDeg, double side = 0) const {
        const double t = radians(thetaDeg);
        const double x = Format::jsRound(base.x + pxPerMm * (r * std::cos(t) - side * std::sin(t)));
        const double y = Format::jsRound(base.y + pxPerMm * (r * std::sin(t) + side * std::cos(t)));
        // Must come before the conversion to an index, which is undefined for negative or
        // non-finite values.
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x >= width || y >= height)
            return std::nullopt;
        return double(luminance[std::size_t(y) * width + std::size_t(x)]);
    }

    // The samples from a to b (inclusive) in steps of `step` millimetres.
    std::vector<Sample> run(double a, double b, double step, double thetaDeg, double side = 0) const {
        std::vector<Sample> samples;
        // Multiplies instead of adding up the step, so rounding errors do not accumulate. Points
        // outside the picture stay in the list as empty samples, which lets callers tell a cut-off
        // line from a complete one. The step must be positive or the loop would not end.
        for (int k = 0;; ++k) {
            const double r = a + k * step;
            if (r > b)
                break;
            samples.push_back(at(r, thetaDeg, side));
        }
        return samples;
    }
};

std::vector<double> present(const std::vector<Sample>& samples) {
    std::vector<double> values;
    for (const Sample& s : samples)
        if (s)
            values.push_back(*s);
    std::sort(values.begin(), values.end());
    return values;
}

Sample median(const std::vector<Sample>& samples) {
    const std::vector<double> values = present(samples);
    if (values.empty())
        return std::nullopt;
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

Sample percentile(const std::vector<Sample>& samples, double q) {
    const std::vector<double> values = present(samples);
    if (values.empty())
        return std::nullopt;
    // The 25th percentile of ten values is index 2, the third smallest; the cap keeps q = 100 on
    // the last value.
    return values[std::min(values.size() - 1, std::size_t(std::floor(q / 100 * double(values.size()))))];
}

const QString& tooDark() {
    static const QString text = QStringLiteral("too dark to measure — raise the exposure");
    return text;
}
const QString& noShadow() {
    static const QString text = QStringLiteral("no shadow found (fill too high / no key light)");
    return text;
}
const QString& clipped() {
    static const QString text = QStringLiteral("shadow clipped by object — clear the pin area");
    return text;
}

struct Fit {
    double sse;
    double centre;
    double scale;
};

} // namespace

double elevationFromShadow(double pinHeightMm, double shadowLengthMm) {
    if (pinHeightMm <= 0 || shadowLengthMm <= 0)
        throw LightError(QStringLiteral("Pin height and shadow length must be positive"));
    // The pin and its shadow form a right angle, so a shadow as long as the pin means 45°.
    return std::atan(pinHeightMm / shadowLengthMm) * 180 / pi;
}

// The light travels pinHeight / sin(elevation) from the pin's tip to the ground, and its slant
// stretches the blur there by 1 / sin(elevation) again; undoing both gives the square. A 10 mm
// penumbra from a 10 mm pin at 45° gives about 0.5.
double sourceRatioFromPenumbra(double penumbraMm, double pinHeightMm, double elevationDeg) {
    if (penumbraMm <= 0 || pinHeightMm <= 0)
        throw LightError(QStringLiteral("Penumbra and pin height must be positive"));
    const double s = std::sin(radians(elevationDeg));
    return penumbraMm * s * s / pinHeightMm;
}

double fillRatio(double lit, double umbra) {
    if (umbra <= 0)
        throw LightError(QStringLiteral("Umbra luminance must be positive"));
    return lit / umbra;
}

double angularDiffDeg(double a, double b) {
    // Works across the 0° line: for 350 and 10 the difference is 340, which is turned into 20. The
    // result lies between 0 and 180.
    const double d = std::fmod(std::abs(std::fmod(a - b, 360.0) + 360), 360.0);
    return d > 180 ? 360 - d : d;
}

// Takes the 0 to 255 scale, not 0 to 1: 128 gives about 0.216. NaN counts as black.
double srgbToLinear(double value) {
    if (std::isnan(value) || value < 0)
        return 0;
    if (value >= 255)
        return 1;
    const double c = value / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Fits a smooth S-shaped step to the profile and returns its width in millimetres with the
// goodness of fit. pxPerMm here means samples per millimetre of the profile, which need not be the
// picture's resolution.
EsfFit esfWidth(const std::vector<double>& input, double pxPerMm) {
    const int n = int(input.size());
    if (n < 8)
        throw LightError(QStringLiteral("Profile too short for an edge fit"));
    if (!(pxPerMm > 0))
        throw LightError(QStringLiteral("pxPerMm must be positive"));
    std::vector<double> y = input;
    // The mean of the first and last quarter stands for the level on either side of the edge; the
    // minimum of eight samples puts at least two in each.
    const int q = n / 4;
    double head = 0;
    double tail = 0;
    for (int i = 0; i < q; ++i) {
        head += y[i];
        tail += y[n - q + i];
    }
    head /= q;
    tail /= q;
    double contrast;
    double low;
    if (tail < head) {
        contrast = head - tail;
        low = tail;
        // A falling edge is turned round so that the search below deals with rising ones alone;
        // the width is the same either way.
        std::reverse(y.begin(), y.end());
    } else {
        contrast = tail - head;
        low = head;
    }
    // A flat profile has no edge to fit. The zero width makes analyzeShadow leave the profile out.
    if (contrast <= 1e-9)
        return {0, 0};

    const double mid = (head + tail) / 2;
    double x0 = n / 2;
    for (int i = 0; i + 1 < n; ++i)
        if (y[i] <= mid && mid <= y[i + 1]) {
            double divisor = y[i + 1] - y[i];
            if (divisor == 0 || std::isnan(divisor))
                divisor = 1;
            // Interpolates between the two samples around the middle level: with mid 5 between 2
            // at index 10 and 6 at index 11, x0 is 10.75. If no pair encloses it, the centre of
            // the profile remains the start.
            x0 = i + (mid - y[i]) / divisor;
            break;
        }

    // For a given centre and scale, the best offset a and height b follow directly from least
    // squares, so only two values have to be searched. When the weights are nearly all alike, d is
    // close to zero and the levels estimated from the ends are used instead.
    auto sse = [&](double c, double s) {
        std::vector<double> w(n);
        double sw = 0, sww = 0, sy = 0, syw = 0;
        for (int j = 0; j < n; ++j) {
            w[j] = 1 / (1 + std::exp(-(j - c) / s));
            sw += w[j];
            sww += w[j] * w[j];
            sy += y[j];
            syw += y[j] * w[j];
        }
        const double d = n * sww - sw * sw;
        double a = low;
        double b = contrast;
        if (std::abs(d) > 1e-12) {
            b = (n * syw - sy * sw) / d;
            a = (sy - b * sw) / n;
        }
        double sum = 0;
        for (int j = 0; j < n; ++j)
            sum += std::pow(y[j] - a - b * w[j], 2);
        return sum;
    };
    Fit best{std::numeric_limits<double>::infinity(), x0, 1};
    auto tryFit = [&](double c, double s) {
        const double e = sse(c, s);
        // An error that came out as NaN fails this comparison and so never becomes the best fit.
        if (e < best.sse) {
            best = {e, c, s};
            return true;
        }
        return false;
    };
    // A coarse grid first, with scales growing by 30 % up to half the profile, so that the
    // refinement starts near the best fit and not in a poor local one.
    for (double s = 0.25; s <= n / 2.0; s *= 1.3)
        for (double dc : {-2.0, -1.0, 0.0, 1.0, 2.0})
            tryFit(x0 + dc, s);
    for (int pass = 0; pass < 24; ++pass) {
        const Fit start = best;
        bool changed = false;
        // tryFit stands before the || on purpose: the other way round, one success would skip the
        // remaining tries. Each pass tries a scale 7 % smaller, then one 7.5 % larger around the
        // centre found so far, and the search ends with the first pass that improves nothing.
        for (double dc : {-0.3, 0.0, 0.3})
            changed = tryFit(start.centre + dc, 0.93 * start.scale) || changed;
        const double c1 = best.centre;
        for (double dc : {-0.3, 0.0, 0.3})
            changed = tryFit(c1 + dc, 1.075 * start.scale) || changed;
        if (!changed)
            break;
    }

    double mean = 0;
    for (double v : y)
        mean += v;
    mean /= n;
    double sst = 0;
    for (double v : y)
        sst += (v - mean) * (v - mean);
    // The share of the profile's variation the fit explains, held at 0 when it does worse than the
    // plain mean.
    double r2 = sst > 0 ? 1 - best.sse / sst : 0;
    if (r2 < 0)
        r2 = 0;
    return {best.scale * logistic10to90 / pxPerMm, r2};
}

Shadow analyzeShadow(const std::vector<float>& luminance, int width, int height, double pxPerMm,
                     Point pinBase, double pinHeightMm) {
    if (!(pxPerMm > 0))
        throw LightError(QStringLiteral("pxPerMm must be positive"));
    // Picture::at checks points against width and height only, so the vector has to cover them.
    if (width <= 0 || height <= 0 || luminance.size() < std::size_t(width) * std::size_t(height))
        throw LightError(QStringLiteral("Luminance picture smaller than its width and height"));
    const Picture picture{luminance, width, height, pxPerMm, pinBase};
    const double h = pinHeightMm;
    const double pixel = 1 / pxPerMm;

    std::array<Sample, 360> radial;
    // The range starts away from the base to keep the pin's foot out: for a 10 mm pin it runs from
    // 2.5 to 9 mm. Most distances below are multiples of the pin height in the same way.
    for (int theta = 0; theta < 360; ++theta)
        radial[theta] = median(picture.run(0.25 * h, 0.9 * h, pixel, theta));
    std::array<Sample, 360> smoothed;
    for (int theta = 0; theta < 360; ++theta) {
        double sum = 0;
        bool complete = true;
        for (int k = -4; k <= 4 && complete; ++k) {
            // Wraps round, so direction 0 is averaged with 356 to 4. One empty direction leaves
            // the nine averages that include it empty.
            const Sample& value = radial[(theta + k + 360) % 360];
            complete = value.has_value();
            sum += value.value_or(0);
        }
        if (complete)
            smoothed[theta] = sum / 9;
    }
    std::optional<double> lowest, highest;
    for (const Sample& value : smoothed)
        if (value) {
            lowest = std::min(lowest.value_or(*value), *value);
            highest = std::max(highest.value_or(*value), *value);
        }
    if (!highest || *highest <= 0.02)
        return Failed{tooDark()};
    double sumSin = 0, sumCos = 0;
    // Averages the directions in the darkest tenth of the range as vectors, because plain degrees
    // fail at the wrap: 359 and 1 should give 0, not 180.
    for (int theta = 0; theta < 360; ++theta)
        if (smoothed[theta] && *smoothed[theta] <= *lowest + 0.1 * (*highest - *lowest)) {
            sumSin += std::sin(radians(theta));
            sumCos += std::cos(radians(theta));
        }
    const double alpha = std::fmod(Format::jsRound(std::atan2(sumSin, sumCos) * 180 / pi) + 360, 360.0);
    if ((*highest - *lowest) / *highest < 0.15)
        return Failed{noShadow()};

    const Sample umbra = median(picture.run(0.2 * h, 0.55 * h, 0.5 * pixel, alpha));
    std::vector<Sample> ring;
    for (int k = 0; k <= 12; ++k) {
        // Lit paper is sampled in the 120° sector opposite the shadow, out beyond the pin's
        // height: for alpha 315 the directions run from 75 to 195.
        const auto samples = picture.run(1.4 * h, 2.2 * h, 2 * pixel, std::fmod(alpha + 120 + 10 * k, 360.0));
        ring.insert(ring.end(), samples.begin(), samples.end());
    }
    const Sample lit = median(ring);
    if (!umbra || !lit)
        return Failed{QStringLiteral("pin area leaves the rectified frame — recentre the board")};
    if (*umbra > 0.8 * *lit)
        return Failed{noShadow()};

    const double crossing = (*umbra + *lit) / 2;
    const double step = 0.5 * pixel;
    Sample previous = picture.at(0.3 * h, alpha);
    std::optional<double> length;
    // Walks outwards in half-pixel steps to where the luminance rises through the midpoint of
    // umbra and lit. The limit of three pin heights means that light lower than about 18° gives no
    // length and is reported as clipped.
    for (int k = 1;; ++k) {
        const double d = 0.3 * h + k * step;
        if (d > 3 * h)
            break;
        const Sample next = picture.at(d, alpha);
        if (!next || !previous)
            return Failed{clipped()};
        if (*previous <= crossing && crossing <= *next) {
            const double rise = *next - *previous == 0 ? 1 : *next - *previous;
            // Places the edge between the two samples: with step 0.05, d 10, crossing 0.3 and
            // samples 0.28 and 0.32, the length is 9.975.
            length = (d - step) + step * (crossing - *previous) / rise;
            break;
        }
        previous = next;
    }
    if (!length || std::isnan(*length))
        return Failed{clipped()};
    const double u = *length;
    const double elevation = elevationFromShadow(h, u);

    // Half the length of the profiles, centred on the shadow's edge. A 10 mm pin with a 10 mm
    // shadow gets 8, so each runs from 2 to 18 mm; esfWidth needs 1.75 mm in all to get its eight
    // samples.
    const double half = std::max(1.6 * h, 0.9 * u) / 2;
    std::vector<double> widths;
    int tried = 0;
    // Nine parallel lines, from 3.2 mm on one side of the shadow's axis to 3.2 mm on the other.
    // They are sampled every 0.25 mm, hence the 4 samples per millimetre given to esfWidth.
    for (int k = -4; k <= 4; ++k) {
        std::vector<double> profile;
        bool complete = true;
        for (const Sample& s : picture.run(u - half, u + half, 0.25, alpha, 0.8 * k)) {
            complete = complete && s.has_value();
            profile.push_back(s.value_or(0));
        }
        // A line that leaves the picture is dropped, since the zeros filled in for its missing
        // samples would look like shadow.
        if (!complete)
            continue;
        ++tried;
        const EsfFit fit = esfWidth(profile, 4);
        if (fit.r2 >= Gate::minEsfR2 && fit.widthMm > 0)
            widths.push_back(fit.widthMm);
    }
    // With more than three complete lines the fit itself is to blame; with fewer, too much of the
    // shadow's edge lay outside the picture.
    if (int(widths.size()) < Gate::minEsfProfiles)
        return Failed{tried > 3 ? QStringLiteral("penumbra fit unreliable (R² < ") +
                                      Format::trim(Gate::minEsfR2) + ")"
                                : clipped()};
    std::sort(widths.begin(), widths.end());
    const double penumbra = widths[widths.size() / 2];

    std::vector<Sample> shadowSamples, litSamples;
    for (double side : {-1.0, 0.0, 1.0}) {
        const auto inShadow = picture.run(0.1 * u, 0.35 * u, step, alpha, side);
        const auto inLight = picture.run(0.1 * u, 0.35 * u, step, std::fmod(alpha + 180, 360.0), side);
        shadowSamples.insert(shadowSamples.end(), inShadow.begin(), inShadow.end());
        litSamples.insert(litSamples.end(), inLight.begin(), inLight.end());
    }
    const Sample umbraLevel = percentile(shadowSamples, 25);
    const Sample litLevel = median(litSamples);
    // A zero umbra must end here, as the fill ratio below divides by it.
    if (!umbraLevel || !litLevel || *umbraLevel <= 0)
        return Failed{tooDark()};
    // The outer fmod turns the 360 that an alpha of 0 would give into 0.
    return Measured{std::fmod(360 - alpha, 360.0), elevation, u, penumbra, int(widths.size()),
                    *litLevel / *umbraLevel};
}

// Each test asks whether a value lies within its tolerance, so a NaN fails it. The penumbra's
// target is the pin height itself, with a tolerance in percent of it.
GateResult evaluateLightGate(const Measurement& m) {
    GateResult result;
    result.az = angularDiffDeg(m.azimuthDeg, Gate::azimuthTargetDeg) <= Gate::azimuthTolDeg;
    result.elev = std::abs(m.elevationDeg - Gate::elevationTargetDeg) <= Gate::elevationTolDeg;
    result.penumbra = std::abs(m.penumbraMm - m.pinHeightMm) <= Gate::penumbraTolPct / 100 * m.pinHeightMm;
    result.fill = std::abs(m.fillRatio - Gate::fillTarget) <= Gate::fillTol;
    // The sentences spell out targets and tolerances as text while the tests above use the Gate
    // constants, so a changed constant needs its sentence changed too.
    if (!result.az)
        result.reasons << "light direction " + Format::fixed(m.azimuthDeg, 0) + "° is off target 315° (±5°)";
    if (!result.elev)
        result.reasons << "elevation " + Format::fixed(m.elevationDeg, 1) + "° is off target 45° (±2°)";
    if (!result.penumbra)
        result.reasons << "shadow-edge softness " + Format::fixed(m.penumbraMm, 1) + " mm is off target " +
                              Format::trim(m.pinHeightMm) + " mm (±15%)";
    if (!result.fill)
        result.reasons << "fill ratio " + Format::fixed(m.fillRatio, 2) + ":1 is off target 3:1 (±0.3)";
    result.overall = result.az && result.elev && result.penumbra && result.fill;
    return result;
}

} // namespace tessarin::LightVerification
