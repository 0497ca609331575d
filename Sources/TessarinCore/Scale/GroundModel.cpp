#include "TessarinCore/Scale/GroundModel.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tessarin {

namespace {

constexpr int blockSide = 16;
constexpr double epsilon = 0.004, lightOffset = 0.002;
// All but this share of the ground's pixels lie within this many of its spreads.
constexpr double tailShare = 0.99, tailSpreads = 3;
// However grained, a ground's spread is not widened past this many times its usual one.
constexpr double mostWidened = 6;

// The `k`th smallest of `values`, which it reorders. A selection whose partitions move the values
// without branching on them: the values come in no order, so a branch on each would be mispredicted
// half the time, and the blocks' medians are most of a ground model's fitting.
template <typename T> T kthSmallest(std::vector<T>& values, size_t k) {
    size_t low = 0, high = values.size();
    while (high - low > 16) {
        const T a = values[low], b = values[low + (high - low) / 2], c = values[high - 1];
        const T pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        // Below the pivot first, then equal to it: a level repeated all over a flat block still
        // narrows the range.
        size_t below = low;
        for (size_t i = low; i < high; ++i) {
            const T v = values[i];
            values[i] = values[below];
            values[below] = v;
            below += v < pivot;
        }
        if (k < below) {
            high = below;
            continue;
        }
        size_t equal = below;
        for (size_t i = below; i < high; ++i) {
            const T v = values[i];
            values[i] = values[equal];
            values[equal] = v;
            equal += !(pivot < v);
        }
        if (k < equal)
            return pivot;
        low = equal;
    }
    std::sort(values.begin() + std::ptrdiff_t(low), values.begin() + std::ptrdiff_t(high));
    return values[k];
}

// The median of `values`, which it reorders.
template <typename T> double medianInPlace(std::vector<T>& values) {
    if (values.empty())
        return 0;
    return kthSmallest(values, values.size() / 2);
}

double median(std::vector<double> values) {
    return medianInPlace(values);
}

// How far `values` lie from their median, in a copy of them: the copy the median reorders, as the
// order of the deviations does not matter.
std::vector<double> deviations(const std::vector<double>& values) {
    std::vector<double> away = values;
    const double centre = medianInPlace(away);
    for (double& v : away)
        v = std::abs(v - centre);
    return away;
}

// A ground's own streaks, grains and noise blotches are rarer than its usual pixels but no less its
// own: the spread is widened until all but the rarest of its pixels lie within a few of it.
double tailSpread(const std::vector<double>& values) {
    if (values.empty())
        return 0;
    std::vector<double> away = deviations(values);
    return kthSmallest(away, size_t(double(away.size() - 1) * tailShare)) / tailSpreads;
}

// Weighted least squares by the normal equations; false when they are singular.
template <size_t N>
bool solve(const std::vector<std::array<double, 2>>& at, const std::vector<double>& values,
           const std::vector<double>& weights, std::array<double, N>& out) {
    double a[N][N + 1] = {};
    for (size_t k = 0; k < values.size(); ++k) {
        if (weights[k] <= 0)
            continue;
        const std::array<double, N> b = GroundSurface::basis<N>(at[k][0], at[k][1]);
        for (size_t i = 0; i < N; ++i) {
            for (size_t j = 0; j < N; ++j)
                a[i][j] += weights[k] * b[i] * b[j];
            a[i][N] += weights[k] * b[i] * values[k];
        }
    }
    for (size_t col = 0; col < N; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < N; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        if (std::abs(a[pivot][col]) < 1e-12)
            return false;
        std::swap(a[col], a[pivot]);
        for (size_t r = 0; r < N; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col] / a[col][col];
            for (size_t c = col; c <= N; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (size_t i = 0; i < N; ++i)
        out[i] = a[i][N] / a[i][i];
    return true;
}

// Tukey's biweight of each value's distance from the values' median. Measured from the median, not
// from zero: on an even ground an object drags the whole fit off, leaving every ground block the same
// small residual, which must weigh fully rather than nothing.
void biweights(const std::vector<double>& values, std::vector<double>& weights) {
    const double centre = median(values);
    const double scale = std::max(GroundModel::spreadOf(values), 1e-4) * 4.685;
    weights.resize(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        const double u = (values[k] - centre) / scale;
        weights[k] = std::abs(u) < 1 ? (1 - u * u) * (1 - u * u) : 0;
    }
}

// Iteratively reweighted with Tukey's biweight, starting from the values' own spread so that a large
// object does not pull the first fit; the weights left say which blocks are ground.
template <size_t N>
bool robustFit(const std::vector<std::array<double, 2>>& at, const std::vector<double>& values,
               std::array<double, N>& out, std::vector<double>& weights) {
    biweights(values, weights);
    for (int round = 0; round < 6; ++round) {
        if (!solve<N>(at, values, weights, out))
            return false;
        std::vector<double> residuals;
        for (size_t k = 0; k < values.size(); ++k)
            residuals.push_back(values[k] - GroundSurface::at<N>(out, at[k][0], at[k][1]));
        biweights(residuals, weights);
    }
    return true;
}

// The features of the pixels of the block at (`bx`, `by`) that lie within `zone`, row by row; a row
// wholly within it is taken at once.
void blockFeatures(const GroundFeatures& f, const cv::Mat& zone, int bx, int by, std::vector<float>& l,
                   std::vector<float>& r, std::vector<float>& b, std::vector<float>& t) {
    const std::array<std::pair<const cv::Mat*, std::vector<float>*>, 4> taken{
        {{&f.luminance, &l}, {&f.red, &r}, {&f.blue, &b}, {&f.texture, &t}}};
    for (int y = by; y < by + blockSide; ++y) {
        const std::uint8_t* within = zone.ptr<std::uint8_t>(y) + bx;
        const bool whole = std::memchr(within, 0, blockSide) == nullptr;
        for (const auto& [feature, values] : taken) {
            const float* row = feature->ptr<float>(y) + bx;
            if (whole)
                values->insert(values->end(), row, row + blockSide);
            else
                for (int x = 0; x < blockSide; ++x)
                    if (within[x])
                        values->push_back(row[x]);
        }
    }
}

} // namespace

double GroundModel::spreadOf(const std::vector<double>& values) {
    std::vector<double> away = deviations(values);
    return 1.4826 * medianInPlace(away);
}

GroundFeatures GroundFeatures::of(const cv::Mat& linear) {
    GroundFeatures f;
    std::vector<cv::Mat> channels;
    cv::split(linear, channels);
    cv::Mat y = 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2];
    cv::log(y + lightOffset, f.luminance);
    cv::Mat r, g, b;
    cv::log(channels[0] + epsilon, r);
    cv::log(channels[1] + epsilon, g);
    cv::log(channels[2] + epsilon, b);
    cv::blur(r - g, f.red, {3, 3});
    cv::blur(b - g, f.blue, {3, 3});
    cv::Mat smooth;
    cv::GaussianBlur(f.luminance, smooth, {0, 0}, 1.0);
    cv::blur(cv::abs(f.luminance - smooth), f.texture, {5, 5});
    return f;
}

std::optional<GroundModel> GroundModel::fit(const GroundFeatures& features, const cv::Mat& zone) {
    GroundModel model;
    model.width = zone.cols;
    model.height = zone.rows;
    std::vector<std::array<double, 2>> at;
    std::vector<double> lum, red, blue, tex;
    std::vector<std::array<int, 2>> blocks;
    // The features' own precision: their medians are the same, found faster.
    std::vector<float> l, r, b, t;
    for (int by = 0; by + blockSide <= zone.rows; by += blockSide)
        for (int bx = 0; bx + blockSide <= zone.cols; bx += blockSide) {
            l.clear(), r.clear(), b.clear(), t.clear();
            blockFeatures(features, zone, bx, by, l, r, b, t);
            if (l.size() < size_t(0.7 * blockSide * blockSide))
                continue;
            at.push_back(
                {2.0 * (bx + blockSide / 2.0) / zone.cols - 1, 2.0 * (by + blockSide / 2.0) / zone.rows - 1});
            lum.push_back(medianInPlace(l));
            red.push_back(medianInPlace(r));
            blue.push_back(medianInPlace(b));
            tex.push_back(medianInPlace(t));
            blocks.push_back({bx, by});
        }
    if (at.size() < 12)
        return std::nullopt;
    std::vector<double> wl, wr, wb;
    if (!robustFit<6>(at, lum, model.luminance, wl) || !robustFit<3>(at, red, model.red, wr) ||
        !robustFit<3>(at, blue, model.blue, wb))
        return std::nullopt;
    // Blocks of ground whose every neighbour is ground too: a block at the object's edge is ground by
    // its median, yet some of its pixels are the object's.
    const int columns = zone.cols / blockSide;
    cv::Mat isGround = cv::Mat::zeros(zone.rows / blockSide + 2, columns + 2, CV_8U);
    for (size_t k = 0; k < at.size(); ++k)
        if (wl[k] > 0 && wr[k] > 0 && wb[k] > 0)
            isGround.at<std::uint8_t>(blocks[k][1] / blockSide + 1, blocks[k][0] / blockSide + 1) = 255;
    cv::Mat inland;
    cv::erode(isGround, inland, cv::Mat::ones(3, 3, CV_8U), {-1, -1}, 1, cv::BORDER_CONSTANT,
              cv::Scalar(255));
    std::vector<double> groundTexture, lres, cres, lInland, cInland;
    for (size_t k = 0; k < at.size(); ++k) {
        if (wl[k] <= 0 || wr[k] <= 0 || wb[k] <= 0)
            continue;
        groundTexture.push_back(tex[k]);
        const auto [bx, by] = blocks[k];
        const bool awayFromOthers = inland.at<std::uint8_t>(by / blockSide + 1, bx / blockSide + 1) != 0;
        for (int y = by; y < by + blockSide; y += 2)
            for (int x = bx; x < bx + blockSide; x += 2)
                if (zone.at<std::uint8_t>(y, x)) {
                    const double l = features.luminance.at<float>(y, x) - model.luminanceAt(x, y);
                    const double r = features.red.at<float>(y, x) - model.redAt(x, y);
                    const double b = features.blue.at<float>(y, x) - model.blueAt(x, y);
                    lres.push_back(l);
                    cres.push_back(r);
                    cres.push_back(b);
                    if (awayFromOthers) {
                        lInland.push_back(l);
                        cInland.push_back(r);
                        cInland.push_back(b);
                    }
                }
    }
    if (groundTexture.size() < 6)
        return std::nullopt;
    model.texture = median(groundTexture);
    model.textureSpread = std::max(spreadOf(groundTexture), 0.1 * model.texture + 0.002);
    // The cap is taken from no less than the least spread: a JPEG's chroma, flat over most of its
    // blocks, leaves a usual spread of almost nothing however blotched the ground is.
    const double usualLight = std::max(spreadOf(lres), leastLightSpread),
                 usualHue = std::max(spreadOf(cres), leastHueSpread);
    model.luminanceSpread = std::max(usualLight, std::min(tailSpread(lInland), mostWidened * usualLight));
    model.chromaSpread = std::max(usualHue, std::min(tailSpread(cInland), mostWidened * usualHue));
    return model;
}

void GroundModel::alongRow(int y, int from, int to, double* light, double* red, double* blue) const {
    const std::array<double, 6> l = luminance;
    const std::array<double, 3> r = this->red, b = this->blue;
    const double v = 2.0 * (y + 0.5) / height - 1;
    // Summed in GroundSurface::at's order, term by term from the first.
    const double lightFirst = 0.0 + l[0] * 1.0, lightDown = l[2] * v, lightDownSquared = l[5] * (v * v);
    const double redFirst = 0.0 + r[0] * 1.0, redDown = r[2] * v;
    const double blueFirst = 0.0 + b[0] * 1.0, blueDown = b[2] * v;
    for (int x = from; x < to; ++x) {
        const double u = 2.0 * (x + 0.5) / width - 1;
        light[x - from] =
            lightFirst + l[1] * u + lightDown + l[3] * (u * u) + l[4] * (u * v) + lightDownSquared;
        red[x - from] = redFirst + r[1] * u + redDown;
        blue[x - from] = blueFirst + b[1] * u + blueDown;
    }
}

cv::Vec3d GroundModel::colourAt(int x, int y) const {
    return colourFrom(luminanceAt(x, y), redAt(x, y), blueAt(x, y));
}

cv::Vec3d GroundModel::colourFrom(double logLight, double logRed, double logBlue) {
    // The features' logs are offset a little from zero; undone here.
    const double light = std::exp(logLight) - lightOffset;
    const double r = std::exp(logRed), b = std::exp(logBlue);
    const double green = std::max(0.0, (light + epsilon * (0.2126 * (1 - r) + 0.0722 * (1 - b))) /
                                           (0.2126 * r + 0.7152 + 0.0722 * b));
    return {r * (green + epsilon) - epsilon, green, b * (green + epsilon) - epsilon};
}

} // namespace tessarin
