/*
 * Finds the speck under a click and a clean place nearby to clone from. The search first outlines
 * the speck by how far it departs from the background of a small window, then tries source
 * positions on circles around it and keeps the best score. Both stages copy a window of the
 * picture first and measure only in that copy. A stage that cannot give a trustworthy answer
 * returns nothing: without an outline the brush disc is used, without a source there is no spot.
 */
#include "TessarinCore/Corrections/DustRemoval.h"

#include "TessarinCore/Picture/LinearImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>

namespace tessarin::DustRemoval {

namespace {

using Color = std::array<double, 3>;

// Weights for linear red, green and blue that add up to 1, so a grey keeps its own value.
double luminance(const Color& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// Whole pixels around a rectangle with fractional edges, cut to the picture.
struct Window {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<float> pixels;

    static Window around(const LinearImage& picture, double left, double top, double side) {
        // Sets the bounds only; the pixels stay empty until read succeeds. A rectangle beyond the
        // picture gives a width or height of zero or less, so callers check the size first.
        Window window;
        window.x = std::max(0, int(std::floor(left)));
        window.y = std::max(0, int(std::floor(top)));
        window.width = std::min(picture.width, int(std::ceil(left + side))) - window.x;
        window.height = std::min(picture.height, int(std::ceil(top + side))) - window.y;
        return window;
    }
    bool read(const LinearImage& picture) {
        auto read = DustRemoval::pixels(picture, x, y, width, height);
        if (!read)
            return false;
        pixels = std::move(*read);
        return true;
    }
    Color at(int column, int row) const {
        const float* p = &pixels[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel under the picture point (X, Y); none outside the window.
    std::optional<Color> sample(double X, double Y) const {
        // Floors before converting to an integer, because a plain conversion rounds towards zero
        // and would take -0.4 for column 0.
        const double column = std::floor(X - x), row = std::floor(Y - y);
        if (column < 0 || row < 0 || column >= width || row >= height)
            return std::nullopt;
        return at(int(column), int(row));
    }
};

struct Offset {
    double dx;
    double dy;
};

// 48 directions at three distances, 144 points in all, lying outside the disc of radius r so that
// they see the surroundings and not the speck.
std::vector<Offset> ringOffsets(double r) {
    std::vector<Offset> offsets;
    for (int i = 0; i < 48; ++i) {
        const double a = i / 48.0 * 2 * std::numbers::pi;
        for (double scale : {1.15, 1.4, 1.7})
            offsets.push_back({std::cos(a) * r * scale, std::sin(a) * r * scale});
    }
    return offsets;
}

// 49 points inside the disc: 24 directions at two distances, and the centre.
std::vector<Offset> discOffsets(double r) {
    std::vector<Offset> offsets;
    for (int j = 0; j < 24; ++j) {
        const double b = j / 24.0 * 2 * std::numbers::pi;
        for (double scale : {0.3, 0.7})
            offsets.push_back({std::cos(b) * r * scale, std::sin(b) * r * scale});
    }
    offsets.push_back({0, 0});
    return offsets;
}

// Every sample of the pattern around (cx, cy); none when one falls outside the window.
std::optional<std::vector<Color>> samples(const Window& window, double cx, double cy,
                                          const std::vector<Offset>& offsets) {
    std::vector<Color> found;
    found.reserve(offsets.size());
    for (const Offset& o : offsets) {
        const auto color = window.sample(cx + o.dx, cy + o.dy);
        // One missing point rejects the whole pattern. This keeps equal indexes at equal offsets,
        // which the comparison of two rings in spot depends on.
        if (!color)
            return std::nullopt;
        found.push_back(*color);
    }
    return found;
}

// Needs at least one colour, as it divides by their number.
Color mean(const std::vector<Color>& colors) {
    Color sum{0, 0, 0};
    for (const Color& c : colors)
        for (int k = 0; k < 3; ++k)
            sum[k] += c[k];
    for (double& v : sum)
        v /= double(colors.size());
    return sum;
}

// Weighs the signed channel differences before taking the absolute value, so a change of hue that
// leaves the brightness alike counts for little.
double luminanceDeviation(const Color& c, const Color& around) {
    return std::abs(0.2126 * (c[0] - around[0]) + 0.7152 * (c[1] - around[1]) + 0.0722 * (c[2] - around[2]));
}

} // namespace

std::optional<std::vector<float>> pixels(const LinearImage& picture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // Starting from zeros means that the pixels skipped below, outside the picture, keep an alpha
    // of 0 as well.
    std::vector<float> out(std::size_t(width) * std::size_t(height) * 4, 0.0f);
    for (int j = 0; j < height; ++j) {
        const int row = y + j;
        if (row < 0 || row >= picture.height)
            continue;
        for (int i = 0; i < width; ++i) {
            const int column = x + i;
            if (column < 0 || column >= picture.width)
                continue;
            const float* source =
                &picture.pixels[(std::size_t(row) * std::size_t(picture.width) + std::size_t(column)) * 3];
            float* target = &out[(std::size_t(j) * std::size_t(width) + std::size_t(i)) * 4];
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            target[3] = 1.0f;
        }
    }
    return out;
}

std::optional<DustCrumb> outlineCrumb(const LinearImage& picture, double px, double py, double halfWindow) {
    const double c = halfWindow;
    Window window = Window::around(picture, px - c, py - c, 2 * c);
    if (window.width <= 8 || window.height <= 8 || !window.read(picture))
        return std::nullopt;
    const int w = window.width, h = window.height;
    // The click in the window's own coordinates. It need not be the middle, since the window may
    // have been cut at the picture's edge.
    const double o = px - window.x, t = py - window.y;

    // Pixels farther than three quarters of the half window from the click stand for the
    // background. Near a corner of the picture fewer of them remain.
    std::array<std::vector<double>, 3> background;
    std::vector<std::pair<int, int>> backgroundPixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (std::hypot(i - o, j - t) > 0.75 * c) {
                const Color color = window.at(i, j);
                for (int k = 0; k < 3; ++k)
                    background[k].push_back(color[k]);
                backgroundPixels.push_back({i, j});
            }
    const std::size_t n = backgroundPixels.size();
    // Too few pixels for a median and a noise level that mean anything.
    if (n <= 20)
        return std::nullopt;
    Color median{};
    for (int k = 0; k < 3; ++k) {
        // Each channel is partly sorted on its own, so the three lists no longer line up by pixel
        // afterwards. The positions are kept separately for the second pass.
        std::nth_element(background[k].begin(), background[k].begin() + n / 2, background[k].end());
        median[k] = background[k][n / 2];
    }
    // Differences are measured relative to the background's brightness; the floor keeps a nearly
    // black background from blowing them up.
    const double scale = std::max(luminance(median), 0.02);
    std::vector<double> difference(std::size_t(w) * std::size_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const Color color = window.at(i, j);
            // The largest of the three channels decides, so a speck that differs in one colour
            // only is still noticed, whether it is darker or lighter.
            double largest = 0;
            for (int k = 0; k < 3; ++k)
                largest = std::max(largest, std::abs(color[k] - median[k]));
            difference[std::size_t(j) * w + i] = largest / scale;
        }
    std::vector<double> backgroundDifferences;
    backgroundDifferences.reserve(n);
    for (const auto& [i, j] : backgroundPixels)
        backgroundDifferences.push_back(difference[std::size_t(j) * w + i]);
    // The level that about 95 in 100 background pixels stay within: with 200 of them, index 190 in
    // sorted order. The few above it, such as other specks, do not raise the noise.
    std::nth_element(backgroundDifferences.begin(), backgroundDifferences.begin() + n * 95 / 100,
                     backgroundDifferences.end());
    const double noise = backgroundDifferences[n * 95 / 100];

    const int O = int(o), T = int(t);
    // A noise of 0.05 asks for more than 0.09 to start a speck, while a very smooth background
    // still asks for more than 0.03.
    const double seedLevel = std::max(1.8 * noise, 0.03);
    std::optional<std::pair<int, int>> seed;
    double seedDistance = 0;
    // Looks up to 10 pixels each way and takes the nearest pixel that stands out, so the click
    // need not hit the speck exactly.
    for (int j = std::max(0, T - 10); j <= std::min(T + 10, h - 1); ++j)
        for (int i = std::max(0, O - 10); i <= std::min(O + 10, w - 1); ++i) {
            if (difference[std::size_t(j) * w + i] <= seedLevel)
                continue;
            const double distance = std::hypot(i - o, j - t);
            if (!seed || distance < seedDistance) {
                seed = {i, j};
                seedDistance = distance;
            }
        }
    if (!seed)
        return std::nullopt;

    // Lower than the seed level, so the region can spread into the speck's softer rim without
    // being able to start in mere noise.
    const double growLevel = std::max(1.2 * noise, 0.02);
    std::vector<char> taken(difference.size(), 0);
    std::vector<std::pair<int, int>> region;
    std::deque<std::pair<int, int>> queue{*seed};
    // Pixels are marked when they are queued, not when they are taken out, so none enters the
    // queue twice.
    taken[std::size_t(seed->second) * w + seed->first] = 1;
    while (!queue.empty()) {
        const auto [i, j] = queue.front();
        queue.pop_front();
        // Comes before the neighbours are visited, and so also guarantees that all eight of them
        // lie inside the window.
        if (i == 0 || j == 0 || i == w - 1 || j == h - 1)
            return std::nullopt; // part of something larger than the window
        region.push_back({i, j});
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const std::size_t index = std::size_t(j + dj) * w + (i + di);
                if ((di || dj) && !taken[index] && difference[index] > growLevel) {
                    taken[index] = 1;
                    queue.push_back({i + di, j + dj});
                }
            }
    }
    double meanColumn = 0, meanRow = 0;
    for (const auto& [i, j] : region) {
        meanColumn += i;
        meanRow += j;
    }
    meanColumn /= double(region.size());
    meanRow /= double(region.size());
    double farthest = 0;
    for (const auto& [i, j] : region)
        farthest = std::max(farthest, std::hypot(i - meanColumn, j - meanRow));
    // The half moves from pixel indexes to pixel centres. Healing is full only within 0.7 of the
    // radius, so dividing by 0.7 puts the whole speck and a margin of 1.5 pixels there: a farthest
    // pixel at 2 gives a radius of 5.
    return DustCrumb{meanColumn + window.x + 0.5, meanRow + window.y + 0.5, (farthest + 1.5) / 0.7};
}

std::optional<DustSpot> spot(double x, double y, const LinearImage& picture, double radius,
                             const std::vector<DustSpot>& avoiding) {
    if (picture.isEmpty())
        return std::nullopt;
    const double W = picture.width, H = picture.height;
    const double px = x * W, py = y * H;
    // The brush disc, at least 2 pixels in radius, holds unless an outline replaces centre and
    // radius together.
    double cx = px, cy = py, r = std::max(radius * W, 2.0);
    // The half window is a fortieth of the width but at least 24 pixels: 100 for a picture 4000
    // wide.
    if (const auto crumb = outlineCrumb(picture, px, py, std::max(0.025 * W, 24.0))) {
        cx = crumb->x;
        cy = crumb->y;
        r = crumb->r;
    }

    // Reaches the farthest source, 5 radii away, plus its ring of 1.7 radii, with 2 pixels to
    // spare for rounding.
    const double s = 6.7 * r + 2;
    Window window = Window::around(picture, cx - s, cy - s, 2 * s);
    if (window.width <= 4 || window.height <= 4 || !window.read(picture))
        return std::nullopt;
    const std::vector<Offset> ring = ringOffsets(r), disc = discOffsets(r);
    const auto here = samples(window, cx, cy, ring);
    // The ring around the speck runs out of the picture, so there is nothing complete to compare
    // sources with.
    if (!here)
        return std::nullopt;
    const Color m = mean(*here);
    const double lum = std::max(luminance(m), 0.02);
    const double M = double(ring.size());

    std::optional<DustSpot> best;
    double bestScore = 0;
    for (double d : {2.4, 3.2, 4.2, 5.0})
        for (int k = 0; k < 24; ++k) {
            const double a = k / 24.0 * 2 * std::numbers::pi;
            const double nx = cx + r * d * std::cos(a), ny = cy + r * d * std::sin(a);
            // Only sources whose whole ring fits in the picture are tried.
            if (nx - 1.7 * r < 0 || ny - 1.7 * r < 0 || nx + 1.7 * r >= W || ny + 1.7 * r >= H)
                continue;
            // A source must not touch the discs of the given spots, or the speck in one of them
            // could be cloned. Their radii are fractions of the width, as in heal.
            const bool overlaps = std::any_of(avoiding.begin(), avoiding.end(), [&](const DustSpot& o) {
                return std::hypot(nx - o.x * W, ny - o.y * H) < r + o.r * W;
            });
            if (overlaps)
                continue;
            const auto there = samples(window, nx, ny, ring);
            if (!there)
                continue;
            const Color n = mean(*there);
            double texture = 0;
            std::vector<double> spread;
            spread.reserve(there->size());
            for (std::size_t i = 0; i < there->size(); ++i) {
                for (int c = 0; c < 3; ++c) {
                    // Each ring's own mean is taken out first, so this compares texture alone; the
                    // difference in overall colour is scored separately and made up by the bias.
                    const double e = ((*there)[i][c] - n[c]) - ((*here)[i][c] - m[c]);
                    texture += e * e;
                }
                spread.push_back(luminanceDeviation((*there)[i], n));
            }
            // With 144 samples this is index 129 in sorted order, so a few odd pixels in the ring
            // do not set the measure of its normal variation.
            const std::size_t percentile = spread.size() * 9 / 10;
            std::nth_element(spread.begin(), spread.begin() + percentile, spread.end());
            const double P = spread[percentile];
            double Q = 0;
            for (const Offset& o : disc)
                if (const auto color = window.sample(nx + o.dx, ny + o.dy))
                    Q = std::max(Q, luminanceDeviation(*color, n));
            // The disc may vary somewhat more than its ring does. The second limit keeps very even
            // areas from being turned down over tiny differences.
            if (Q > std::max(1.6 * P, 0.06 * lum))
                continue; // a speck or an edge in the source disc
            const double C =
                (std::abs(n[0] - m[0]) + std::abs(n[1] - m[1]) + std::abs(n[2] - m[2])) / (3 * lum);
            // Lower is better. Distance alone adds 0.048 at 2.4 radii and 0.1 at 5, enough to
            // favour the nearer of two similar sources. Dividing by the squared brightness and the
            // number of samples keeps the texture term comparable between dark and light areas and
            // independent of the pattern's size.
            const double score = 0.02 * d + 2 * C * C + texture / (lum * lum * M);
            if (!best || score < bestScore) {
                bestScore = score;
                // The bias is the surroundings' mean minus the source's: 0.5 against 0.45 gives
                // 0.05, which heal adds so that the patch matches its new place. Both x values and
                // the radius are divided by the width, the y values by the height.
                best = DustSpot{cx / W, cy / H, r / W, nx / W, ny / H, m[0] - n[0], m[1] - n[1], m[2] - n[2]};
            }
        }
    // Stays empty when every candidate was turned down.
    return best;
}

} // namespace tessarin::DustRemoval
