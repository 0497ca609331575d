/*
 * Splits the picture into square tiles and gives those the object covers a state and a median edge
 * blur in pixels. measure works out the coverage, erodes the mask so that the object's own outline
 * is not taken for detail, and hands rows of tiles to judgeTile in bands. judgeTile smooths a tile
 * twice, keeps the crests of its edges and solves their blur from the ratio of the two gradients.
 * Bands share the masks read-only, own their work buffers and copy finished rows into the map
 * under a lock.
 */
#include "TessarinCore/Assessment/Sharpness.h"

#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace tessarin::Sharpness {

namespace {

using State = FocusMap::State;

constexpr double minCoverage = 0.02;
constexpr int minEdgePixels = 12;
// 401 bins of 0.02 px reach from 0 to just past 8 px, which matches the blur variance limit of 64
// in judgeTile.
constexpr int bins = 401;
constexpr double binWidth = 0.02;

struct Scratch {
    Kernel fine = gaussian(0.5);
    Kernel coarse = gaussian(1.5);
    // The coarse kernel has 11 taps, so this is 5 + 1 = 6. The extra pixel lets the coarse
    // gradient at a tile's border use neighbours whose smoothing did not run into the buffer's
    // edge.
    int halo = int(coarse.taps.size() / 2) + 1;
};

const Scratch& scratch() {
    // Built once on first use and only read afterwards, so the bands can share it.
    static const Scratch shared;
    return shared;
}

// One pass of the erosion along a line: keeps a pixel only when no false pixel lies within the radius;
// positions outside the line count as false. Linear time through run lengths from both sides.
void erodeLine(std::vector<bool>& on, std::size_t start, std::size_t stride, int length, int radius,
               std::vector<int>& runBefore) {
    int run = 0;
    for (int k = 0; k < length; ++k) {
        run = on[start + k * stride] ? run + 1 : 0;
        runBefore[k] = run;
    }
    run = 0;
    for (int k = length - 1; k >= 0; --k) {
        const std::size_t i = start + k * stride;
        run = on[i] ? run + 1 : 0;
        on[i] = runBefore[k] > radius && run > radius;
    }
}

// Separable smoothing of a side × side plane, clamping sample positions to the plane.
void smooth(const std::vector<float>& source, std::vector<float>& temp, std::vector<float>& out, int side,
            const std::vector<float>& taps) {
    // Across into temp, then down into out, so temp must be a separate buffer from the other two.
    const int r = int(taps.size() / 2);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += taps[k + r] * source[y * side + std::clamp(x + k, 0, side - 1)];
            temp[y * side + x] = sum;
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += taps[k + r] * temp[std::clamp(y + k, 0, side - 1) * side + x];
            out[y * side + x] = sum;
        }
}

// Central differences, squared to avoid a root. p must lie at least one pixel inside the plane;
// nothing checks it. Neighbours of 10 and 20 across and equal ones down give 25.
float squaredGradient(const std::vector<float>& plane, int p, int side) {
    const float gx = (plane[p + 1] - plane[p - 1]) / 2;
    const float gy = (plane[p + side] - plane[p - side]) / 2;
    return gx * gx + gy * gy;
}

// Holds references and a span into data owned by measure and its caller, so it must not outlive
// that call.
struct TileJob {
    std::span<const std::uint8_t> luma;
    int width, height, rowBytes, tile;
    const std::vector<bool>& usableMask;
    const std::vector<int>& maskColumn;
    const std::vector<int>& maskRow;
    int maskWidth;

    bool usable(int x, int y) const {
        return usableMask[std::size_t(maskRow[y]) * maskWidth + maskColumn[x]];
    }
};

// The tile's state and median blur.
std::pair<State, double> judgeTile(const TileJob& job, int x0, int x1, int y0, int y1,
                                   std::vector<float>& source, std::vector<float>& temp,
                                   std::vector<float>& fine, std::vector<float>& coarse,
                                   std::array<int, bins>& histogram) {
    const Scratch& k = scratch();
    const int h = k.halo;
    const int side = job.tile + 2 * h;
    bool anyUsable = false;
    // A tile with nothing usable is turned away before the costly smoothing.
    for (int y = y0; y < y1 && !anyUsable; ++y)
        for (int x = x0; x < x1 && !anyUsable; ++x)
            anyUsable = job.usable(x, y);
    if (!anyUsable)
        return {State::notJudgeable, std::nan("")};

    for (int by = 0; by < side; ++by) {
        // The halo is filled from neighbouring tiles, so a tile's border makes no false edge; only
        // beyond the picture are pixels repeated.
        const int y = std::clamp(y0 - h + by, 0, job.height - 1);
        for (int bx = 0; bx < side; ++bx) {
            const int x = std::clamp(x0 - h + bx, 0, job.width - 1);
            source[by * side + bx] = job.luma[std::size_t(y) * job.rowBytes + x];
        }
    }
    smooth(source, temp, fine, side, k.fine.taps);
    smooth(source, temp, coarse, side, k.coarse.taps);

    // Variances add when Gaussian blurs are chained. A central difference averages the slope over
    // a width of 2 pixels, which adds 2²/12 = 1/3. That makes a about 0.55 and b about 2.58.
    const double a = k.fine.variance + 1.0 / 3;
    const double b = k.coarse.variance + 1.0 / 3;
    histogram.fill(0);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!job.usable(x, y))
                continue;
            const int p = (y - y0 + h) * side + (x - x0 + h);
            const float gx = (fine[p + 1] - fine[p - 1]) / 2;
            const float gy = (fine[p + side] - fine[p - side]) / 2;
            const float g = gx * gx + gy * gy;
            if (g < 4)
                continue;
            int d;
            // 0.4142 is tan 22.5°, so the gradient is sorted into across, down or one of the two
            // diagonals, and d is the index step to the neighbour along it.
            if (std::abs(gy) <= 0.4142f * std::abs(gx))
                d = 1;
            else if (std::abs(gx) <= 0.4142f * std::abs(gy))
                d = side;
            else
                d = (gx > 0) != (gy > 0) ? side - 1 : side + 1;
            // Keeps the crest of an edge. Strict on one side and not on the other, so two equal
            // neighbours on a crest count once, not twice or not at all.
            if (!(squaredGradient(fine, p - d, side) < g && squaredGradient(fine, p + d, side) <= g))
                continue;
            const float gc = squaredGradient(coarse, p, side);
            if (!(gc > 0))
                continue;
            const float q = g / gc;
            if (!(q > 1))
                continue;
            // For an edge of blur variance k the squared gradients go as 1/(k + a) and 1/(k + b),
            // so q = (k + b)/(k + a), solved here for k. With q = 2, k is about 2.58 − 1.10 =
            // 1.48, a blur of 1.22 px. A negative result means sharper than the model allows and
            // counts as 0.
            const double kBlur = std::max(0.0, (b - a * double(q)) / (double(q) - 1));
            if (kBlur > 64)
                continue;
            // Peak slope times width times √(2π) is the height of a Gaussian edge, so faint steps
            // below 24 levels are dropped. With k = 1.48 a slope of 5 gives about 18 and is
            // dropped; 7 gives about 25 and stays.
            if (std::sqrt(double(g)) * std::sqrt(a + kBlur) * 2.5066282746310002 < 24)
                continue;
            ++histogram[std::min(int(std::floor(std::sqrt(kBlur) / binWidth)), bins - 1)];
            ++n;
        }
    if (n < minEdgePixels)
        return {State::notJudgeable, std::nan("")};
    double blur = 8.0;
    int sum = 0;
    for (int bin = 0; bin < bins; ++bin) {
        sum += histogram[bin];
        // The first bin that brings the count to half or more holds the median, and its centre is
        // reported. With a limit of 1.4 px, bin 69 (1.39) is in focus and bin 70 (1.41) is not.
        if (2 * sum >= n) {
            blur = (bin + 0.5) * binWidth;
            break;
        }
    }
    return {blur <= inFocusMaxBlurPx ? State::inFocus : State::outOfFocus, blur};
}

} // namespace

Kernel gaussian(double sigma) {
    // A single tap of 1 leaves the picture as it is.
    if (sigma <= 0)
        return {{1.0f}, 0};
    const int r = int(std::ceil(3 * sigma));
    std::vector<double> w;
    double sum = 0;
    double moment = 0;
    for (int x = -r; x <= r; ++x) {
        w.push_back(std::exp(-double(x * x) / (2 * sigma * sigma)));
        sum += w.back();
        moment += w.back() * x * x;
    }
    Kernel kernel;
    // The variance of the sampled, cut-off taps, not sigma²: about 0.215 instead of 0.25 for sigma
    // 0.5. judgeTile needs the value that belongs to the taps it really applies.
    kernel.variance = moment / sum;
    for (double value : w)
        kernel.taps.push_back(float(value / sum));
    return kernel;
}

int tileSide(int width, int height) {
    // One hundredth of the longer side, within limits: 6000 px gives 60, 2000 px gives 32 and
    // 20000 px gives 160.
    const double side = std::round(std::max(width, height) / 100.0);
    return std::clamp(int(side), 32, 160);
}

std::vector<bool> eroded(const Mask& mask, int byX, int byY) {
    std::vector<bool> on(std::size_t(mask.width) * mask.height);
    // If alpha is shorter than the stated size, the remaining pixels stay off the object.
    for (std::size_t i = 0; i < on.size() && i < mask.alpha.size(); ++i)
        on[i] = mask.alpha[i] >= 128;
    std::vector<int> before(std::max(mask.width, mask.height));
    // Across, then down, which together erode by a rectangle. A radius of 0 skips that direction,
    // so pixels at those borders are then kept.
    if (byX > 0)
        for (int row = 0; row < mask.height; ++row)
            erodeLine(on, std::size_t(row) * mask.width, 1, mask.width, byX, before);
    if (byY > 0)
        for (int column = 0; column < mask.width; ++column)
            erodeLine(on, column, mask.width, mask.height, byY, before);
    return on;
}

Mask Mask::takenIn(int radius) const {
    const std::vector<bool> kept = eroded(*this, radius, radius);
    Mask result{{}, width, height};
    result.alpha.reserve(kept.size());
    for (bool on : kept)
        result.alpha.push_back(on ? 255 : 0);
    return result;
}

std::optional<FocusMap> measure(std::span<const std::uint8_t> luma, int width, int height, int rowBytes,
                                const Mask& mask) {
    const int mw = mask.width;
    const int mh = mask.height;
    // The last row needs only its pixels, not the full stride, so a buffer without trailing
    // padding is accepted.
    if (width < 9 || height < 9 || rowBytes < width ||
        luma.size() < std::size_t(rowBytes) * (height - 1) + std::size_t(width) || mw < 1 || mh < 1 ||
        mask.alpha.size() < std::size_t(mw) * mh)
        return std::nullopt;

    FocusMap map;
    map.width = width;
    map.height = height;
    map.tileSide = tileSide(width, height);
    const int t = map.tileSide;
    // Rounded up, so the last column and row may hold narrower tiles: 100 px in tiles of 32 makes
    // 4 columns, the last 4 px wide.
    map.columns = (width + t - 1) / t;
    map.rows = (height + t - 1) / t;
    const std::size_t tiles = std::size_t(map.columns) * map.rows;

    std::vector<int> all(tiles, 0);
    std::vector<int> onObject(tiles, 0);
    for (int i = 0; i < mh; ++i)
        for (int j = 0; j < mw; ++j) {
            // The centre of the mask cell in picture pixels, as the mask may have another size
            // than the picture.
            const double x = (j + 0.5) * width / mw;
            const double y = (i + 0.5) * height / mh;
            const int column = std::min(int(std::floor(x)) / t, map.columns - 1);
            const int row = std::min(int(std::floor(y)) / t, map.rows - 1);
            const std::size_t tile = std::size_t(row) * map.columns + column;
            ++all[tile];
            onObject[tile] += mask.alpha[std::size_t(i) * mw + j] >= 128;
        }
    map.coverage.resize(tiles);
    bool anyCovered = false;
    for (std::size_t i = 0; i < tiles; ++i) {
        // With a mask coarser than the tiles, a tile may receive no cell centre and then counts as
        // uncovered.
        map.coverage[i] = all[i] > 0 ? double(onObject[i]) / all[i] : 0;
        anyCovered = anyCovered || map.coverage[i] >= minCoverage;
    }
    if (!anyCovered)
        return std::nullopt;

    const double sx = double(width) / mw;
    const double sy = double(height) / mh;
    // The margin is two mask cells or 6 px, whichever is more, then turned into cells for each
    // axis. At 6 px per cell it is 12 px or 2 cells; at 1 px per cell it is 6 cells.
    const double radius = std::max(2 * std::max(sx, sy), 6.0);
    const std::vector<bool> usable = eroded(mask, int(std::ceil(radius / sx)), int(std::ceil(radius / sy)));
    std::vector<int> maskColumn(width);
    std::vector<int> maskRow(height);
    for (int x = 0; x < width; ++x)
        maskColumn[x] = std::min(mw - 1, int(std::floor(x / sx)));
    for (int y = 0; y < height; ++y)
        maskRow[y] = std::min(mh - 1, int(std::floor(y / sy)));

    // Tiles skipped for low coverage keep these values.
    map.states.assign(tiles, State::offObject);
    map.blur.assign(tiles, std::nan(""));
    const TileJob job{luma, width, height, rowBytes, t, usable, maskColumn, maskRow, mw};
    std::mutex lock;
    inRowBands(map.rows, std::size_t(width) * t, [&](int first, int last) {
        const int side = t + 2 * scratch().halo;
        std::vector<float> source(side * side), temp(side * side), fine(side * side), coarse(side * side);
        std::array<int, bins> histogram{};
        for (int row = first; row < last; ++row) {
            std::vector<State> states(map.columns, State::offObject);
            std::vector<double> blurs(map.columns, std::nan(""));
            for (int column = 0; column < map.columns; ++column) {
                if (map.coverage[std::size_t(row) * map.columns + column] < minCoverage)
                    continue;
                const int x0 = column * t;
                const int y0 = row * t;
                std::tie(states[column], blurs[column]) =
                    judgeTile(job, x0, std::min(x0 + t, width), y0, std::min(y0 + t, height), source, temp,
                              fine, coarse, histogram);
            }
            // Held just while a finished row is copied; the judging runs outside the lock.
            // Coverage needs no lock because it is complete before the bands start.
            const std::lock_guard guard(lock);
            std::copy(states.begin(), states.end(), map.states.begin() + std::ptrdiff_t(row) * map.columns);
            std::copy(blurs.begin(), blurs.end(), map.blur.begin() + std::ptrdiff_t(row) * map.columns);
        }
    });
    return map;
}

std::optional<FocusMap> measure(std::span<const std::uint8_t> luma, int width, int height, const Mask& mask) {
    return measure(luma, width, height, width, mask);
}

} // namespace tessarin::Sharpness
