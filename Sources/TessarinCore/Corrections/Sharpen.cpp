#include "TessarinCore/Corrections/Sharpen.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Sharpen {

double radius(int width, int height) {
    return std::max(0.0006 * std::min(width, height), 1.0);
}

Matte interior(const Matte& matte, int width, int height, double inset) {
    if (matte.isEmpty() || width <= 0 || height <= 0)
        return Matte{width, height,
                     std::vector<float>(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)))};
    // Worked at the matte's own resolution (the inset carried over to it), then laid over the picture.
    const double toMatte = double(matte.width) / width;
    const double i = inset * toMatte;
    Matte threshold = matte;
    for (float& v : threshold.values)
        v = v > 0.5f ? 1.0f : 0.0f;
    Matte soft = threshold.eroded(int(std::lround(i))).blurred(std::max(0.25 * i, 0.5));
    for (std::size_t k = 0; k < soft.values.size(); ++k)
        soft.values[k] = std::clamp(2 * soft.values[k], 0.0f, 1.0f) * threshold.values[k];
    return soft.fitted(width, height);
}

LinearImage apply(LinearImage picture, const Matte& matte, double amount) {
    if (amount <= 0.0005 || matte.isEmpty() || picture.isEmpty())
        return picture;
    const int w = picture.width, h = picture.height;
    const double r = radius(w, h);
    const Matte inside = interior(matte, w, h, 3 * r);
    Matte luminance{w, h, std::vector<float>(std::size_t(w) * std::size_t(h))};
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (std::size_t k = std::size_t(first) * std::size_t(w); k < std::size_t(last) * std::size_t(w);
             ++k) {
            float* p = &picture.pixels[3 * k];
            for (int c = 0; c < 3; ++c)
                p[c] = float(SRGB::encodeExtended(p[c]));
            luminance.values[k] = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        }
    });
    const Matte blur = luminance.blurred(r / std::sqrt(3.0));
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (std::size_t k = std::size_t(first) * std::size_t(w); k < std::size_t(last) * std::size_t(w);
             ++k) {
            const double detail = amount * (luminance.values[k] - blur.values[k]) * inside.values[k];
            float* p = &picture.pixels[3 * k];
            for (int c = 0; c < 3; ++c)
                p[c] = float(SRGB::decodeExtended(p[c] + detail));
        }
    });
    return picture;
}

} // namespace tessarin::Sharpen
