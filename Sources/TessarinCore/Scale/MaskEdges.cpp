#include "TessarinCore/Scale/MaskEdges.h"

#include "TessarinCore/ColorSpace/SRGB.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tessarin::MaskEdges {

// The largest 8-connected piece of a binary mask; empty when there is none.
cv::Mat largestPiece(const cv::Mat& binary) {
    cv::Mat components, stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, components, stats, centroids, 8);
    int largest = 0;
    for (int k = 1; k < count; ++k)
        if (largest == 0 || stats.at<int>(k, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = k;
    if (largest == 0)
        return {};
    return components == largest;
}

cv::Mat piecesNearTheLargest(const cv::Mat& binary, double share) {
    cv::Mat components, stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, components, stats, centroids, 8);
    int largest = 0;
    for (int k = 1; k < count; ++k)
        largest = std::max(largest, stats.at<int>(k, cv::CC_STAT_AREA));
    if (largest == 0)
        return {};
    std::vector<std::uint8_t> kept(size_t(count), 0);
    for (int k = 1; k < count; ++k)
        kept[size_t(k)] = stats.at<int>(k, cv::CC_STAT_AREA) >= share * largest ? 255 : 0;
    cv::Mat out(binary.size(), CV_8U);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            out.at<std::uint8_t>(y, x) = kept[size_t(components.at<int>(y, x))];
    return out;
}

cv::Mat linearLight(const cv::Mat& srgb) {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = float(SRGB::toLinear(i));
        return t;
    }();
    cv::Mat out(srgb.size(), CV_32FC3);
    for (int y = 0; y < srgb.rows; ++y) {
        const std::uint8_t* in = srgb.ptr<std::uint8_t>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < 3 * srgb.cols; ++x)
            o[x] = table[in[x]];
    }
    return out;
}

// A colour model's edge is sharp, so a soft or blurred rim is pulled into the object: settle it on the
// local colours.
cv::Mat settleEdge(const cv::Mat& region, const cv::Mat& object, int band) {
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1});
    cv::Mat inner, outer;
    cv::erode(object, inner, kernel);
    cv::dilate(object, outer, kernel);
    // Compared in linear light: the lens and the sensor add light, so a blurred edge lies where a
    // pixel holds half the object's light and half the ground's, not half of each one's level.
    const cv::Mat colours = linearLight(region);
    const cv::Size window(4 * band + 1, 4 * band + 1);
    const auto localSum = [&](const cv::Mat& sure, cv::Mat& sum, cv::Mat& count) {
        cv::Mat weight;
        sure.convertTo(weight, CV_32F, 1 / 255.0);
        cv::Mat weights;
        cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weights);
        cv::boxFilter(colours.mul(weights), sum, -1, window, {-1, -1}, false);
        cv::boxFilter(weight, count, -1, window, {-1, -1}, false);
    };
    cv::Mat objectSum, objectCount, groundSum, groundCount;
    localSum(inner, objectSum, objectCount);
    localSum(255 - outer, groundSum, groundCount);
    cv::Mat settled = object.clone();
    for (int y = 0; y < object.rows; ++y)
        for (int x = 0; x < object.cols; ++x) {
            if (inner.at<std::uint8_t>(y, x) || !outer.at<std::uint8_t>(y, x))
                continue;
            const float n = objectCount.at<float>(y, x), m = groundCount.at<float>(y, x);
            if (n < 1 || m < 1)
                continue;
            const cv::Vec3f c = colours.at<cv::Vec3f>(y, x);
            const cv::Vec3f toObject = c - objectSum.at<cv::Vec3f>(y, x) / n;
            const cv::Vec3f toGround = c - groundSum.at<cv::Vec3f>(y, x) / m;
            settled.at<std::uint8_t>(y, x) = toObject.dot(toObject) < toGround.dot(toGround) ? 255 : 0;
        }
    return settled;
}

} // namespace tessarin::MaskEdges
