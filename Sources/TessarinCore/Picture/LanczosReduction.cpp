/*
 * Shrinks a three-channel float picture in two passes, first across and then down, through an
 * intermediate that has the target width but still the source height. Weights depend only on the
 * position along one axis, so they are worked out once per target column and row and shared by all
 * bands. Each band writes only its own rows of the output.
 */
#include "TessarinCore/Picture/LanczosReduction.h"

#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tessarin {

namespace {

constexpr double lobes = 3;

// Equals 1 at the centre and crosses zero at the other whole numbers; zero is handled apart
// because the formula would divide 0 by 0.
double lanczos(double x) {
    if (x == 0)
        return 1;
    if (std::abs(x) >= lobes)
        return 0;
    const double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

// For each target sample along one axis: the first source index and the normalised weights.
struct Taps {
    // Can be negative, and the taps can run past the far edge; the passes clamp each index as they
    // read.
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

Taps tapsFor(int targetCount, double scale) {
    Taps taps;
    taps.first.resize(std::size_t(targetCount));
    taps.weights.resize(std::size_t(targetCount));
    const double reach = lobes / scale;
    for (int t = 0; t < targetCount; ++t) {
        // Pixel centres lie at half positions: at a scale of 0.5, target 0 is centred on 0.5,
        // midway between source pixels 0 and 1.
        const double centre = (t + 0.5) / scale - 0.5;
        // Takes the whole indices strictly inside the reach, since the weight at its ends is zero.
        // With centre 0.5 and reach 6 that is -5 to 6, twelve taps.
        const int from = int(std::floor(centre - reach)) + 1;
        const int to = int(std::ceil(centre + reach)) - 1;
        std::vector<double>& w = taps.weights[std::size_t(t)];
        double sum = 0;
        for (int s = from; s <= to; ++s) {
            w.push_back(lanczos((s - centre) * scale));
            sum += w.back();
        }
        // Sampled weights do not sum exactly to 1; dividing by their sum keeps a flat area at its
        // own value.
        for (double& each : w)
            each /= sum;
        taps.first[std::size_t(t)] = from;
    }
    return taps;
}

} // namespace

LinearImage lanczosReduced(const LinearImage& picture, double scale) {
    // Written as negated comparisons so that a NaN scale also returns the picture unchanged.
    if (picture.isEmpty() || !(scale < 1) || !(scale > 0))
        return picture;
    const int w = std::max(1, int(std::floor(scale * picture.width)));
    const int h = std::max(1, int(std::floor(scale * picture.height)));
    const Taps across = tapsFor(w, scale);
    const Taps down = tapsFor(h, scale);

    // Across first: every source row brought to the target width.
    LinearImage rows{w, picture.height, LinearPixels(std::size_t(w) * std::size_t(picture.height) * 3)};
    inRowBands(picture.height, std::size_t(picture.width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const float* source = picture.pixels.data() + std::size_t(y) * std::size_t(picture.width) * 3;
            float* target = rows.pixels.data() + std::size_t(y) * std::size_t(w) * 3;
            for (int x = 0; x < w; ++x) {
                double sum[3] = {0, 0, 0};
                const std::vector<double>& weights = across.weights[std::size_t(x)];
                for (std::size_t k = 0; k < weights.size(); ++k) {
                    // Indices outside the row repeat its edge pixel, so taps -5 to -1 all read
                    // pixel 0.
                    const int s = std::clamp(across.first[std::size_t(x)] + int(k), 0, picture.width - 1);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weights[k] * source[std::size_t(s) * 3 + std::size_t(c)];
                }
                for (int c = 0; c < 3; ++c)
                    target[std::size_t(x) * 3 + std::size_t(c)] = float(sum[c]);
            }
        }
    });

    LinearImage out{w, h, LinearPixels(std::size_t(w) * std::size_t(h) * 3)};
    // This pass reads rows beyond its own band, so the intermediate must be complete before it
    // starts. The cost figure follows the source rows read per target row, 12 at a scale of 0.5.
    inRowBands(h, std::size_t(w) * std::size_t(std::ceil(2 * lobes / scale)), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            float* target = out.pixels.data() + std::size_t(y) * std::size_t(w) * 3;
            const std::vector<double>& weights = down.weights[std::size_t(y)];
            for (int x = 0; x < w; ++x) {
                double sum[3] = {0, 0, 0};
                for (std::size_t k = 0; k < weights.size(); ++k) {
                    const int s = std::clamp(down.first[std::size_t(y)] + int(k), 0, picture.height - 1);
                    const float* source =
                        rows.pixels.data() + (std::size_t(s) * std::size_t(w) + std::size_t(x)) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weights[k] * source[c];
                }
                // The filter's negative lobes can carry a sum outside the source's range next to a
                // hard edge; it is stored unclamped.
                for (int c = 0; c < 3; ++c)
                    target[std::size_t(x) * 3 + std::size_t(c)] = float(sum[c]);
            }
        }
    });
    return out;
}

} // namespace tessarin
