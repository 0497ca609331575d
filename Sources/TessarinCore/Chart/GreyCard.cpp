/*
 * Slides square windows of each requested size across the picture in half-window steps and samples
 * the pixels of each on a coarse grid. Windows that are too dark, too bright, uneven or coloured
 * drop out first; only survivors pay for the walk round their outline that measures the surround.
 * The lowest score over all sizes wins and is returned with the window's centre and mean colour.
 * The stop calculation at the end shares no state with the search and works on any three channel
 * levels.
 */
#include "TessarinCore/Chart/GreyCard.h"

#include "TessarinCore/Text/Format.h"

#include <algorithm>
#include <cmath>

namespace tessarin::GreyCard {

namespace {

// Luma in ten-thousandths of a level: whole numbers, so that equal pixels give exactly equal means
// and a plain patch exactly no spread.
qint64 lumaTimes10000(const unsigned char* p) {
    // The weights add up to 10000, so the largest value is 255 × 10000 = 2,550,000.
    return 2126 * qint64(p[0]) + 7152 * qint64(p[1]) + 722 * qint64(p[2]);
}

qint64 lumaAt(const Image& image, int x, int y) {
    return lumaTimes10000(reinterpret_cast<const unsigned char*>(image.data.constData()) +
                          4 * (std::size_t(y) * std::size_t(image.width) + std::size_t(x)));
}

// Mean luma of the outline f pixels outside the window, pixels off the picture skipped.
double ringLum(const Image& image, int x0, int y0, int s) {
    // About 15 % of the side but at least 2 pixels: side 40 gives 6, side 8 gives 2.
    const int f = std::max(2, int(Format::jsRound(s * 0.15)));
    // Below 12 the division would give 0 and the loops below would never advance.
    const int step = s <= 11 ? 1 : s / 12;
    qint64 sum = 0;
    qint64 n = 0;
    auto take = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            return;
        sum += lumaAt(image, x, y);
        ++n;
    };
    // With x0 = 100, s = 40 and f = 6 the window covers columns 100 to 139 and the outline stands
    // at 94 and 145.
    const int left = x0 - f, right = x0 + s + f - 1, top = y0 - f, bottom = y0 + s + f - 1;
    for (int x = left; x <= right; x += step) {
        take(x, top);
        take(x, bottom);
    }
    // The sides cover only the window's own rows, so the corners are not counted a second time.
    for (int y = y0; y <= y0 + s - 1; y += step) {
        take(left, y);
        take(right, y);
    }
    // A window that fills the picture has no outline pixel inside it; the 0 then simply earns no
    // bonus.
    return n == 0 ? 0 : double(sum) / double(n) / 10000;
}

} // namespace

std::optional<Hit> findGreyPatch(const Image& image, const std::vector<double>& windowSizesPx) {
    // The casts widen before multiplying, so the byte count of a large picture does not overflow
    // an int.
    if (image.width <= 0 || image.height <= 0 ||
        image.data.size() < 4 * qsizetype(image.width) * qsizetype(image.height))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data.constData());
    std::optional<Hit> best;
    for (const double size : windowSizesPx) {
        // Converting NaN or infinity to int is undefined, so such sizes are dropped before the
        // rounding.
        if (!std::isfinite(size))
            continue;
        const int s = int(std::floor(size + 0.5));
        // The minimum of 8 also keeps the stride at 4 or more, so both window loops move on.
        if (s < 8 || s > std::min(image.width, image.height))
            continue;
        const int step = s < 12 ? 1 : s / 12;
        const int stride = s / 2;
        for (int y0 = 0; y0 + s <= image.height; y0 += stride) {
            for (int x0 = 0; x0 + s <= image.width; x0 += stride) {
                // Whole-number sums stay exact: at most 23 × 23 samples of 2,550,000 squared come
                // to about 3.4e15, well inside 64 bits.
                qint64 n = 0, sr = 0, sg = 0, sb = 0, sy = 0, syy = 0;
                for (int j = 0; j < s; j += step)
                    for (int i = 0; i < s; i += step) {
                        const unsigned char* p = bytes + 4 * (std::size_t(y0 + j) * std::size_t(image.width) +
                                                              std::size_t(x0 + i));
                        const qint64 y = lumaTimes10000(p);
                        ++n;
                        sr += p[0];
                        sg += p[1];
                        sb += p[2];
                        sy += y;
                        syy += y * y;
                    }
                const double count = double(n);
                const double mean = double(sy) / count / 10000;
                // A black window must leave here, because the spread is divided by the mean below.
                if (!(mean > 0))
                    continue;
                const double meanSquare = double(syy) / count / 1e8;
                // For a flat patch, rounding can push the difference slightly below zero, and the
                // square root would then be NaN.
                const double cv = std::sqrt(std::max(meanSquare - mean * mean, 0.0)) / mean;
                if (cv > 0.2 || mean < 40 || mean > 215)
                    continue;
                const double r = double(sr) / count, g = double(sg) / count, b = double(sb) / count;
                double chroma = std::max({r, g, b}) - std::min({r, g, b});
                if (mean >= 1)
                    chroma /= mean;
                if (chroma > 0.4)
                    continue;
                const double lift = (ringLum(image, x0, y0, s) - mean) / 255;
                const double bonus = lift >= 0 ? std::min(lift, 0.3) : 0;
                // Mean 118, cv 0.02, chroma 0.04 and a surround 51 levels brighter give 0 + 0.03 +
                // 0.02 − 0.2 = −0.15, so scores may be negative.
                const double score = std::abs(mean - 118) / 255 * 0.4 + cv * 1.5 + chroma * 0.5 - bonus;
                // The strict comparison keeps the earlier window on a tie, which makes the order
                // of the sizes matter.
                if (!best || score < best->score)
                    best = Hit{x0 + s / 2.0,        y0 + s / 2.0,        std::floor(r + 0.5),
                               std::floor(g + 0.5), std::floor(b + 0.5), score};
            }
        }
    }
    return best;
}

std::optional<double> exposureStops(double r, double g, double b, double target) {
    const double m = (r + g + b) / 3 / 255;
    // Written as a negation so that a NaN mean also gives nothing.
    if (!(m > 0.02 && m < 0.99))
        return std::nullopt;
    // Positive when the card reads darker than the target: three channels at 59 give m ≈ 0.231 and
    // about +1 stop.
    return std::log2(target / m);
}

} // namespace tessarin::GreyCard
