#include "TessarinCore/Scale/SmoothRegions.h"

#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/Quantiles.h"
#include "TessarinCore/Scale/ValuesWhere.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin::SmoothRegions {

namespace {

// Log light varies by this much from noise and fine grain even on a smooth surface.
constexpr double leastVariation = 0.01;
// The rim of a smooth region keeps to its own light within this many of its spreads, and at least
// this much log light: the relief of an object's edge shades it.
constexpr double rimSpreads = 3, leastLightStep = 0.3, leastHueStep = 0.1;

using Morphology::disc;
using Quantiles::medianOf;

// The variance of the values over a (2 · reach + 1)² window round each pixel.
cv::Mat localVariance(const cv::Mat& values, int reach) {
    const cv::Size window(2 * reach + 1, 2 * reach + 1);
    cv::Mat mean, meanOfSquares;
    cv::blur(values, mean, window, {-1, -1}, cv::BORDER_REFLECT);
    cv::sqrBoxFilter(values, meanOfSquares, CV_32F, window, {-1, -1}, true, cv::BORDER_REFLECT);
    return cv::max(meanOfSquares - mean.mul(mean), 0.0);
}

// The variation of light and hue over the window round each pixel. Measured on a copy reduced by
// `sampling`: the window spans many pixels, and the object search waits on it.
cv::Mat variationOf(const GroundFeatures& features, int reach, double sampling) {
    const auto reduced = [sampling](const cv::Mat& m) {
        cv::Mat out;
        cv::resize(m, out, cv::Size(), sampling, sampling, cv::INTER_AREA);
        return out;
    };
    const int reducedReach = std::max(2, int(reach * sampling));
    cv::Mat variance = localVariance(reduced(features.luminance), reducedReach) +
                       localVariance(reduced(features.red), reducedReach) +
                       localVariance(reduced(features.blue), reducedReach);
    cv::sqrt(variance, variance);
    cv::Mat out;
    cv::resize(variance, out, features.luminance.size(), 0, 0, cv::INTER_LINEAR);
    return out + leastVariation;
}

// Where the feature lies within a few of the region's own spreads of its median there.
cv::Mat alike(const cv::Mat& feature, const cv::Mat& region, double leastStep) {
    std::vector<float> values = valuesWhere(feature, region, 1);
    const double centre = medianOf(values);
    for (float& v : values)
        v = std::abs(v - float(centre));
    const double step = std::max(rimSpreads * 1.4826 * medianOf(values), leastStep);
    return cv::abs(feature - centre) <= step;
}

// The smooth regions of one zone, as unlikeness, into `out`.
void judgeZone(const GroundFeatures& features, const cv::Mat& variation, const cv::Mat& zone, int reach,
               int leastArea, double strong, double weak, cv::Mat& out) {
    std::vector<float> inZone = valuesWhere(variation, zone, 3);
    if (inZone.empty())
        return;
    const double usual = medianOf(inZone);
    // A quarter of the ground's variation is strong, others by the logarithm of the ratio.
    const double perLog = strong / std::log(4.0);
    cv::Mat core = (variation <= usual * std::exp(-weak / perLog)) & zone;
    if (cv::countNonZero(core) < leastArea)
        return;
    // A stone as smooth and as light as the object, lying against it, joins it by a narrow neck.
    const int neck = std::max(1, reach / 4);
    cv::morphologyEx(core, core, cv::MORPH_OPEN, disc(neck));
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(core, labels, stats, centres, 8);
    const cv::Rect picture(0, 0, zone.cols, zone.rows);
    const int grow = reach + 2;
    for (int k = 1; k < count; ++k) {
        if (stats.at<int>(k, cv::CC_STAT_AREA) < leastArea)
            continue;
        const cv::Rect around =
            cv::Rect(stats.at<int>(k, cv::CC_STAT_LEFT) - grow, stats.at<int>(k, cv::CC_STAT_TOP) - grow,
                     stats.at<int>(k, cv::CC_STAT_WIDTH) + 2 * grow,
                     stats.at<int>(k, cv::CC_STAT_HEIGHT) + 2 * grow) &
            picture;
        const cv::Mat region = labels(around) == k;
        cv::Mat here = out(around), smoothness;
        cv::log(usual / variation(around), smoothness);
        smoothness *= perLog;
        smoothness.copyTo(here, region);
        // The variation is measured over the window, so it rises a reach inside the region's edge:
        // the rim out to the edge is taken back where its light and hue are the region's own.
        cv::Mat rim;
        cv::dilate(region, rim, disc(grow));
        rim &= zone(around) & ~region;
        rim &= alike(features.luminance(around), region, leastLightStep);
        rim &= alike(features.red(around), region, leastHueStep);
        rim &= alike(features.blue(around), region, leastHueStep);
        here.setTo(strong, rim & (here < strong));
    }
}

} // namespace

cv::Mat unlikeness(const GroundFeatures& features, const std::vector<cv::Mat>& zones, int reach,
                   int leastArea, double strong, double weak, double sampling) {
    cv::Mat out(features.luminance.size(), CV_32F, cv::Scalar(0));
    const cv::Mat variation = variationOf(features, reach, sampling);
    for (const cv::Mat& zone : zones)
        if (cv::countNonZero(zone) > 0)
            judgeZone(features, variation, zone, reach, leastArea, strong, weak, out);
    return out;
}

} // namespace tessarin::SmoothRegions
