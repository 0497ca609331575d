#include "TessarinCore/Chart/CalibratedDevelop.h"

#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Picture/PresentationContrast.h"

#include <array>
#include <cmath>

namespace tessarin::CalibratedDevelop {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Every pixel through matrix × rgb + bias.
LinearImage transformed(const LinearImage& picture, const Matrix& m, const std::array<double, 3>& bias) {
    LinearImage out = picture;
    float* p = out.pixels.data();
    const std::size_t count = out.pixels.size() / 3;
    for (std::size_t i = 0; i < count; ++i, p += 3) {
        const double r = p[0], g = p[1], b = p[2];
        for (int c = 0; c < 3; ++c)
            p[c] = float(m[c][0] * r + m[c][1] * g + m[c][2] * b + bias[c]);
    }
    return out;
}

LinearImage exposed(const LinearImage& picture, double stops) {
    if (std::abs(stops) < 0.0005)
        return picture;
    const double k = std::pow(2.0, stops);
    return transformed(picture, {{{k, 0, 0}, {0, k, 0}, {0, 0, k}}}, {0, 0, 0});
}

// The sRGB curve extended to values outside 0…1 by odd symmetry, as an extended-range pipeline does.
double encode(double linear) {
    const double a = std::abs(linear);
    const double e = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(e, linear);
}

double decode(double encoded) {
    const double a = std::abs(encoded);
    const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(l, encoded);
}

} // namespace

LinearImage apply(const ReferenceCard& card, const LinearImage& picture, std::optional<double> gain,
                  std::optional<double> lift) {
    const double g = gain.value_or(card.tone.gain);
    const double l = lift.value_or(card.tone.lift);
    const std::optional<ChartProfile> profile = card.activeProfile();
    if (profile && card.tone.gain > 0) {
        // The fitted profile already holds the balance; scale it to the wanted gain and lift.
        const double s = g / card.tone.gain;
        const double k = card.tone.lift == 0 ? 1 : l / card.tone.lift;
        Matrix m{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = s * profile->matrix.rows[r][c];
        return transformed(picture, m,
                           {k * profile->offset[0], k * profile->offset[1], k * profile->offset[2]});
    }
    return transformed(picture,
                       {{{g * card.balance.r, 0, 0}, {0, g * card.balance.g, 0}, {0, 0, g * card.balance.b}}},
                       {l, l, l});
}

LinearImage balanced(const LinearImage& picture, const Presentation& presentation) {
    if (presentation.whiteRed == 1 && presentation.whiteBlue == 1)
        return picture;
    return transformed(picture, {{{presentation.whiteRed, 0, 0}, {0, 1, 0}, {0, 0, presentation.whiteBlue}}},
                       {0, 0, 0});
}

LinearImage saturated(const LinearImage& picture, double amount) {
    if (std::abs(amount) <= 0.0005)
        return picture;
    const double s = 1 + amount;
    LinearImage out = picture;
    float* p = out.pixels.data();
    const std::size_t count = out.pixels.size() / 3;
    for (std::size_t i = 0; i < count; ++i, p += 3) {
        const double r = encode(p[0]), g = encode(p[1]), b = encode(p[2]);
        const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
        p[0] = float(decode(s * r + (1 - s) * luma));
        p[1] = float(decode(s * g + (1 - s) * luma));
        p[2] = float(decode(s * b + (1 - s) * luma));
    }
    return out;
}

LinearImage shown(const LinearImage& picture, const QString& originalPath,
                  const std::optional<ReferenceCard>& card, const Presentation& presentation) {
    LinearImage result;
    if (!card) {
        if (presentation.isChartTrue())
            return picture;
        result = exposed(picture, presentation.exposure);
    } else {
        const double gain =
            card->gainForExposure(ExposureValue::of(originalPath)) * std::pow(2.0, presentation.exposure);
        result = apply(*card, picture, gain, card->tone.lift * presentation.blackPoint);
    }
    result = balanced(result, presentation);
    result = saturated(result, presentation.saturation);
    return contrast(result, presentation.contrast);
}

} // namespace tessarin::CalibratedDevelop
