/*
 * Sharpens the inside of a matted object and works out how much sharpening a picture needs. For
 * the automatic amount, the picture is reduced, the brightness profile across the object's outline
 * is built from distance fields, and the width of its rise is turned into a strength. Applying an
 * amount encodes the picture, blurs its luminance, and adds the difference back where the
 * softened, eroded matte allows. The functions share no state, and radius() links the two halves:
 * it sets both the blur and the rise that counts as sharp.
 */
#include "TessarinCore/Corrections/Sharpen.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Picture/LanczosReduction.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessarin::Sharpen {

// A shorter side of 3000 gives 1.8; below about 1667 pixels the floor of 1 applies.
double radius(int width, int height) {
    return std::max(0.0006 * std::min(width, height), 1.0);
}

namespace {

// The interior at the matte's own resolution, the inset given in pixels of a picture `width` wide.
Matte softInterior(const Matte& matte, int width, double inset) {
    // Carries the inset over to matte pixels: for a matte 1000 wide under a picture 4000 wide, an
    // inset of 12 becomes 3.
    const double toMatte = double(matte.width) / width;
    const double i = inset * toMatte;
    Matte threshold = matte;
    for (float& v : threshold.values)
        v = v > 0.5f ? 1.0f : 0.0f;
    Matte soft = threshold.eroded(int(std::lround(i))).blurred(std::max(0.25 * i, 0.5));
    // The blur leaves roughly one half on the eroded edge, so doubling and clamping restores 1
    // there and puts the whole fall-off in the band outside it. Multiplying by the threshold cuts
    // off whatever the blur spread beyond the object.
    for (std::size_t k = 0; k < soft.values.size(); ++k)
        soft.values[k] = std::clamp(2 * soft.values[k], 0.0f, 1.0f) * threshold.values[k];
    return soft;
}

} // namespace

Matte interior(const Matte& matte, int width, int height, double inset) {
    if (matte.isEmpty() || width <= 0 || height <= 0)
        return Matte{width, height,
                     std::vector<float>(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)))};
    // Worked at the matte's own resolution (the inset carried over to it), then laid over the picture.
    return softInterior(matte, width, inset).fitted(width, height);
}

LinearImage apply(LinearImage picture, const Matte& matte, double amount) {
    if (amount <= 0.0005 || matte.isEmpty() || picture.isEmpty())
        return picture;
    const int w = picture.width, h = picture.height;
    const double r = radius(w, h);
    // The interior stays at the matte's resolution and is laid over each pixel as it is read, as
    // fitting it would: at full size it alone would be a third of the picture.
    const Matte inside = softInterior(matte, w, 3 * r);
    const bool insideFits = inside.width == w && inside.height == h;
    const auto insideAt = [&](int x, int y) {
        return insideFits ? inside.at(x, y) : inside.sampled((x + 0.5) / w, (y + 0.5) / h);
    };
    const auto luminanceOf = [](const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; };
    // The luminance, blurred in place; the luminance itself is read again from the encoded pixels.
    Matte blur{w, h, std::vector<float>(std::size_t(w) * std::size_t(h))};
    // Encodes the pixels in place, so the second pass must follow to decode them. Each band writes
    // only its own rows of the picture and of the luminance, and the blur can start only once all
    // rows are filled.
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (std::size_t k = std::size_t(first) * std::size_t(w); k < std::size_t(last) * std::size_t(w);
             ++k) {
            float* p = &picture.pixels[3 * k];
            for (int c = 0; c < 3; ++c)
                p[c] = float(SRGB::encodeExtended(p[c]));
            blur.values[k] = luminanceOf(p);
        }
    });
    blur.blur(r / std::sqrt(3.0));
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t k = std::size_t(y) * std::size_t(w) + std::size_t(x);
                float* p = &picture.pixels[3 * k];
                // Computed before any channel changes, then added equally to all three. With
                // amount 0.5, luminance 0.6, blur 0.5 and a full interior, each encoded channel
                // rises by 0.05.
                const double detail = amount * (luminanceOf(p) - blur.values[k]) * insideAt(x, y);
                for (int c = 0; c < 3; ++c)
                    p[c] = float(SRGB::decodeExtended(p[c] + detail));
            }
    });
    return picture;
}

LinearImage workingSize(const LinearImage& picture) {
    const double f = double(workingLongest) / std::max(picture.width, picture.height);
    if (picture.isEmpty() || f >= 1)
        return picture;
    return lanczosReduced(picture, f);
}

namespace {

// The one-dimensional squared distance transform of Felzenszwalb and Huttenlocher over `count`
// values read and written through the accessors.
template <typename Get, typename Set> void sharpenDistancePass(int count, Get get, Set set) {
    if (count <= 0)
        return;
    // A copy is needed because the accessors may read and write the same storage, and results are
    // written while earlier inputs are still in use.
    std::vector<double> f(static_cast<std::size_t>(count));
    std::vector<int> hull(static_cast<std::size_t>(count));
    std::vector<double> bounds(static_cast<std::size_t>(count) + 1);
    for (int q = 0; q < count; ++q)
        f[std::size_t(q)] = get(q);
    const double inf = std::numeric_limits<double>::infinity();
    // Where the parabolas rooted at q and p cross: with both values 0, roots 4 and 0 meet at 2.
    // The inputs must be finite, since infinity minus infinity would give no usable crossing.
    const auto meet = [&](int q, int p) {
        return ((f[std::size_t(q)] + double(q) * q) - (f[std::size_t(p)] + double(p) * p)) / (2.0 * (q - p));
    };
    std::size_t k = 0;
    hull[0] = 0;
    bounds[0] = -inf;
    bounds[1] = inf;
    for (int q = 1; q < count; ++q) {
        double s = meet(q, hull[k]);
        // Drops parabolas that the new one hides completely. The first bound of minus infinity
        // stops this before k passes 0.
        while (s <= bounds[k]) {
            --k;
            s = meet(q, hull[k]);
        }
        ++k;
        hull[k] = q;
        bounds[k] = s;
        bounds[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < count; ++q) {
        // Positions only increase, so k never has to go back; the last bound of infinity ends the
        // search.
        while (bounds[k + 1] < q)
            ++k;
        const int p = hull[k];
        set(q, double(q - p) * (q - p) + f[std::size_t(p)]);
    }
}

// Needs at least one value. An even count gives the upper of the two middle values: 3 for 1, 2, 3,
// 4.
double sharpenMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

std::vector<double> distanceField(const std::vector<bool>& mask, int width, int height) {
    // Larger than any squared distance within the picture yet finite, as the passes require. A
    // value still this large at the end therefore means the mask has no true pixel.
    const double far = double(width + height) * double(width + height);
    std::vector<double> d(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        d[i] = mask[i] ? 0 : far;
    const auto at = [&](int x, int y) -> double& {
        return d[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    // Columns first, then rows over their results: 3 across and 4 down adds up to 9 + 16 = 25. The
    // root is taken only after both passes, because they work on squares.
    for (int x = 0; x < width; ++x)
        sharpenDistancePass(
            height, [&](int y) { return at(x, y); }, [&](int y, double v) { at(x, y) = v; });
    for (int y = 0; y < height; ++y)
        sharpenDistancePass(
            width, [&](int x) { return at(x, y); }, [&](int x, double v) { at(x, y) = v; });
    for (double& v : d)
        v = v >= far ? std::numeric_limits<double>::infinity() : std::sqrt(v);
    return d;
}

std::optional<double> edgeRise(const LinearImage& picture, const Matte& matte) {
    const int w = picture.width, h = picture.height;
    if (w < 17 || h < 17 || matte.isEmpty())
        return std::nullopt;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    const std::vector<unsigned char> srgb = picture.srgb8();
    const Matte fitted = matte.fitted(w, h);
    std::vector<bool> inside(n), outside(n);
    std::vector<double> lum(n);
    for (std::size_t i = 0; i < n; ++i) {
        inside[i] = fitted.values[i] >= 0.5f;
        outside[i] = !inside[i];
        lum[i] = 0.2126 * srgb[3 * i] + 0.7152 * srgb[3 * i + 1] + 0.0722 * srgb[3 * i + 2];
    }
    const std::vector<double> dIn = distanceField(inside, w, h);   // how far outside pixels lie
    const std::vector<double> dOut = distanceField(outside, w, h); // how deep inside pixels lie
    std::vector<double> objectBand, groundBand;
    for (std::size_t i = 0; i < n; ++i) {
        // Typical brightness is taken 12 to 18 pixels from the edge, clear of the transition being
        // measured.
        if (inside[i] && dOut[i] >= 12 && dOut[i] <= 18)
            objectBand.push_back(lum[i]);
        if (!inside[i] && dIn[i] >= 12 && dIn[i] <= 18)
            groundBand.push_back(lum[i]);
    }
    if (objectBand.empty() || groundBand.empty())
        return std::nullopt;
    const double tObj = sharpenMedian(objectBand), tBg = sharpenMedian(groundBand);
    const double mid = (tObj + tBg) / 2;
    // The object as the picture itself draws it near the matte's edge.
    std::vector<bool> f(n), notF(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double edge = inside[i] ? dOut[i] : dIn[i];
        // Within 10 pixels of the matte's edge, brightness decides which side a pixel is on;
        // farther away the matte does. With medians 200 for the object and 80 for the ground,
        // pixels above 140 count as object.
        f[i] = edge <= 10 ? (tObj < tBg ? lum[i] < mid : lum[i] > mid) : inside[i];
        notF[i] = !f[i];
    }
    const std::vector<double> fIn = distanceField(f, w, h), fOut = distanceField(notF, w, h);
    double cx = 0, cy = 0;
    std::size_t count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (f[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                cx += x, cy += y, ++count;
    if (count == 0)
        return std::nullopt;
    cx /= double(count);
    cy /= double(count);
    std::array<double, 25> sum{};
    std::array<int, 25> counted{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            // Signed distance to the redrawn outline, negative inside the object and positive
            // outside.
            const double s = f[i] ? -fOut[i] : fIn[i];
            if (std::abs(s) > 6)
                continue;
            // The angle is 0 straight up and grows clockwise, so up-left is -π/4. Pixels within
            // 60° of it are kept, with the shorter way round the circle taken as the difference.
            const double phi = std::atan2(x - cx, -(y - cy));
            const double g = std::abs(phi + std::numbers::pi / 4);
            if (std::min(g, 2 * std::numbers::pi - g) >= std::numbers::pi / 3)
                continue;
            // Half-pixel bins: -6 falls in bin 0 and 6 in bin 24. No pixel lies nearer than 1 to
            // the other side, so bins 11 to 13 stay empty here and are filled by interpolation
            // below.
            const int bin = int(std::round((s + 6) * 2));
            sum[std::size_t(bin)] += lum[i];
            ++counted[std::size_t(bin)];
        }
    std::array<std::optional<double>, 25> v;
    int filled = 0;
    for (std::size_t b = 0; b < 25; ++b)
        if (counted[b] >= 4) {
            v[b] = sum[b] / counted[b];
            ++filled;
        }
    // Both end bins are required: they give the object and ground levels and bound every gap that
    // is filled in.
    if (filled < 15 || !v[0] || !v[24])
        return std::nullopt;
    for (int i = 1; i <= 23; ++i) {
        if (v[std::size_t(i)])
            continue;
        int j = i + 1;
        while (j < 24 && !v[std::size_t(j)])
            ++j;
        // The left neighbour is always filled by now, so a gap closes in even steps: between 100
        // in bin 10 and 180 in bin 14 come 120, 140 and 160.
        v[std::size_t(i)] =
            *v[std::size_t(i) - 1] + (*v[std::size_t(j)] - *v[std::size_t(i) - 1]) / (j - i + 1);
    }
    const double lo = *v[0], delta = *v[24] - lo;
    if (std::abs(delta) < 25)
        return std::nullopt;
    // Finds the first crossing going outward, on a rising or falling profile, and converts it to
    // pixels. A level halfway between bins 11 and 12 gives -0.25. Flat pairs are skipped, as they
    // would divide by 0.
    const auto crossing = [&](double level) -> std::optional<double> {
        for (std::size_t j = 0; j < 24; ++j) {
            const double a = *v[j], b = *v[j + 1];
            if (a != b && std::min(a, b) <= level && level <= std::max(a, b))
                return ((level - a) / (b - a) + double(j)) * 0.5 - 6;
        }
        return std::nullopt;
    };
    const std::optional<double> x10 = crossing(lo + 0.1 * delta), x90 = crossing(lo + 0.9 * delta);
    if (!x10 || !x90)
        return std::nullopt;
    return std::abs(*x90 - *x10);
}

double autoAmount(std::optional<double> rise, double radius) {
    if (!rise)
        return 0;
    double threshold = sharpRise * radius;
    if (radius < 0.001) {
        // radius() never returns less than 1, so this floor matters only to callers passing a
        // radius of their own. The negated test also returns 0 for a rise that is not a number.
        if (!(*rise > 0.003))
            return 0;
        threshold = 0.003;
    }
    if (*rise <= threshold)
        return 0;
    // A rise of 4.5 at radius 1 is 1.5 times the threshold and gives about 0.66; the cap of 1.2 is
    // reached at about 1.91 times.
    return std::clamp((*rise / threshold - 1) * 0.9625 / 0.7333333333333334, 0.0, 1.2);
}

// Rise and radius must both come from the reduced picture, so that they are in the same pixels.
// The matte needs no reducing, since edgeRise fits it itself.
double automatic(const LinearImage& picture, const Matte& matte) {
    const LinearImage working = workingSize(picture);
    return autoAmount(edgeRise(working, matte), radius(working.width, working.height));
}

} // namespace tessarin::Sharpen
