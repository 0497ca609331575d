#include "TessarinCore/Scale/OverreachedCore.h"

#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/MaskEdges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace tessarin::OverreachedCore {

namespace {

// The ground's colour is read this many pixels and more beyond the outline, past the lens's blur.
constexpr float pastTheBlur = 3;
// The object and the ground are told apart only where their colours lie this share of the lighter's
// apart: nearer, the ground's mottling matches the object pixel by pixel and a knob goes only in part.
constexpr double distinct = 0.2;

// The colour sums of `colours` over the pixels of `where`, and their counts, in a `window` square round
// each pixel.
void windowSums(const cv::Mat& colours, const cv::Mat& where, int window, cv::Mat& sums, cv::Mat& counts) {
    cv::Mat masked = cv::Mat::zeros(colours.size(), colours.type()), ones;
    colours.copyTo(masked, where);
    where.convertTo(ones, CV_32F, 1.0 / 255);
    cv::boxFilter(masked, sums, CV_32F, {window, window}, {-1, -1}, false, cv::BORDER_CONSTANT);
    cv::boxFilter(ones, counts, CV_32F, {window, window}, {-1, -1}, false, cv::BORDER_CONSTANT);
}

} // namespace

cv::Mat dropped(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled, int band) {
    cv::Mat inner;
    cv::erode(settled, inner, cv::getStructuringElement(cv::MORPH_CROSS, {3, 3}), {-1, -1}, 1,
              cv::BORDER_CONSTANT, 0);
    cv::Mat exposed = settled & ~inner & core;
    if (cv::countNonZero(exposed) == 0)
        return settled;
    // A long stretch of the core's outline on the settled one is where the settling found the object's
    // edge at the core's, or a shadow the search took: only a short one is a knob's corner.
    // The stretch is read over gaps of half a band, where the outline steps off the core and back.
    cv::Mat stretches, labels, stats;
    cv::dilate(exposed, stretches, Morphology::disc(std::max(1, band / 4)));
    const int count = MaskEdges::labelledPieces(stretches, labels, stats);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        if (std::max(box.width, box.height) > 2 * band)
            exposed(box).setTo(0, labels(box) == k);
    }
    if (cv::countNonZero(exposed) == 0)
        return settled;
    const int window = 4 * band + 1;
    cv::Mat nearExposed;
    cv::dilate(exposed, nearExposed, Morphology::disc(band));
    const cv::Rect site = cv::boundingRect(nearExposed);
    const cv::Rect read = MaskEdges::grownWithin(site, window, settled.size());
    const cv::Mat mask = settled(read);
    cv::Mat depth, beyond;
    cv::distanceTransform(mask, depth, cv::DIST_L2, 3);
    cv::distanceTransform(~mask, beyond, cv::DIST_L2, 3);
    const cv::Mat judged = nearExposed(read) & mask & (depth <= float(2 * band));
    const cv::Mat colours = MaskEdges::linearLight(picture(read));
    cv::Mat calm, objectSum, objectCount, groundSum, groundCount;
    cv::blur(colours, calm, {3, 3});
    windowSums(colours, mask & (depth > float(band)), window, objectSum, objectCount);
    windowSums(colours, ~mask & (beyond > pastTheBlur) & (beyond <= pastTheBlur + band), window, groundSum,
               groundCount);
    cv::Mat gone = cv::Mat::zeros(mask.size(), CV_8U);
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x) {
            if (!judged.at<std::uint8_t>(y, x))
                continue;
            const float n = objectCount.at<float>(y, x), m = groundCount.at<float>(y, x);
            if (n < 1 || m < 1)
                continue;
            const cv::Vec3f c = calm.at<cv::Vec3f>(y, x), object = objectSum.at<cv::Vec3f>(y, x) / n,
                            ground = groundSum.at<cv::Vec3f>(y, x) / m;
            if (cv::norm(object - ground) < distinct * std::max(cv::norm(object), cv::norm(ground)))
                continue;
            if (cv::norm(c - ground) < cv::norm(c - object))
                gone.at<std::uint8_t>(y, x) = 255;
        }
    // A knob's corner is smaller than the core's band squared: a larger part of the ground's colour that
    // the search found is the object's own, a dimmed side or a head of the wood's tone.
    {
        cv::Mat goneLabels, goneStats;
        const int pieces = MaskEdges::labelledPieces(gone, goneLabels, goneStats);
        for (int k = 1; k < pieces; ++k)
            if (goneStats.at<int>(k, cv::CC_STAT_AREA) > band * band) {
                const cv::Rect box = MaskEdges::pieceBox(goneStats, k);
                gone(box).setTo(0, goneLabels(box) == k);
            }
    }
    if (cv::countNonZero(gone) == 0)
        return settled;
    cv::Mat out = settled.clone();
    cv::Mat kept = mask & ~gone;
    // What goes inside the object, short of its outline, is its own surface's mottling: it stays.
    cv::Mat closedOff = kept.clone();
    std::vector<std::vector<cv::Point>> outlines;
    cv::findContours(kept.clone(), outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    cv::drawContours(closedOff, outlines, -1, cv::Scalar(255), cv::FILLED);
    kept |= gone & closedOff;
    kept.copyTo(out(read));
    return MaskEdges::piecesKept(out, settled, 0.1);
}

} // namespace tessarin::OverreachedCore
