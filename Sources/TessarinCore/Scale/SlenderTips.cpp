#include "TessarinCore/Scale/SlenderTips.h"

#include "TessarinCore/Scale/MaskEdges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tessarin::SlenderTips {

namespace {

// An end narrows to a point where its last stretch is at most this share of the find's greatest
// breadth: a bone's end narrows to half of it, a pin's to a quarter.
constexpr double pointNarrowing = 1.0 / 3;

// The least share of the step from the paper to the find a slice's pixel holds to be the point's:
// through the blur a point's last pixels hold little more, and the blur's tail past a settled end
// no more than this.
constexpr double leastTipShare = 0.12;
// The most share of that step the paper's noise reaches, averaged 3 by 3, for a point to be told.
constexpr double mostNoiseShare = 0.15;
// The fewest pixels a point runs on past the settled end: the blur's tail past a blunt end holds
// that share for a pixel or two only.
constexpr size_t leastTrace = 4;
// How far off the line of the end's last stretch, pixels, a point's pixel lies.
constexpr double corridor = 1.5;

// A pixel's place against an end: how far past the end along the axis, and how far off the axis.
struct EndFrame {
    const PieceAxis& axis;
    double sign, end;
    double past(double x, double y) const {
        return sign * ((x - axis.centre.x) * axis.way.x + (y - axis.centre.y) * axis.way.y) - end;
    }
    double across(double x, double y) const {
        return (y - axis.centre.y) * axis.way.x - (x - axis.centre.x) * axis.way.y;
    }
};

// The line `across = offset + slope · past` fitted to the piece's pixels in its last two bands, the
// breadth of its last band off that line, and its pixel farthest along. An end aslant of the piece's
// axis (a bent point, a pin with a head) reads as broad as it is.
struct EndStretch {
    double offset = 0, slope = 0, lastBreadth = 0;
    cv::Point tip;
};

// None where the piece reaches no more than two bands behind the end, too short for a line.
std::optional<EndStretch> endStretch(const std::vector<cv::Point>& points, const EndFrame& frame, int band) {
    std::vector<cv::Point2d> near;
    double n = 0, sp = 0, sa = 0, spp = 0, spa = 0, farthest = -INFINITY;
    bool reachesBehind = false;
    EndStretch stretch;
    for (const cv::Point& point : points) {
        const double past = frame.past(point.x, point.y), off = frame.across(point.x, point.y);
        reachesBehind = reachesBehind || past < -2 * band;
        if (past < -2 * band)
            continue;
        near.emplace_back(past, off);
        if (past > farthest)
            farthest = past, stretch.tip = point;
        ++n, sp += past, sa += off, spp += past * past, spa += past * off;
    }
    const double spread = n * spp - sp * sp;
    if (!reachesBehind || n < 3 || spread <= 0)
        return std::nullopt;
    stretch.slope = (n * spa - sp * sa) / spread;
    stretch.offset = (sa - stretch.slope * sp) / n;
    double low = INFINITY, high = -INFINITY;
    for (const cv::Point2d& p : near)
        if (p.x >= -band) {
            const double off = p.y - (stretch.offset + stretch.slope * p.x);
            low = std::min(low, off), high = std::max(high, off);
        }
    stretch.lastBreadth = high - low + 1;
    return stretch;
}

// The mean of `colours` (linear RGB) where `where` is set; none when it is nowhere.
std::optional<cv::Vec3d> meanWhere(const cv::Mat& colours, const cv::Mat& where) {
    if (cv::countNonZero(where) == 0)
        return std::nullopt;
    const cv::Scalar m = cv::mean(colours, where);
    return cv::Vec3d(m[0], m[1], m[2]);
}

// Traces the point past one end into `traced`: only an end whose last band is no broader than a band
// can narrow to a point.
void traceEnd(const cv::Mat& picture, const cv::Mat& piece, const std::vector<cv::Point>& points,
              const cv::Mat& others, const EndFrame& frame, int band, cv::Mat& traced) {
    const std::optional<EndStretch> stretch = endStretch(points, frame, band);
    if (!stretch || stretch->lastBreadth > band)
        return;
    const int reach = traceReach * band;
    const cv::Rect window =
        MaskEdges::grownWithin({stretch->tip, cv::Size(1, 1)}, reach + 3 * band, piece.size());
    cv::Mat light = MaskEdges::linearLight(picture(window));
    cv::blur(light, light, {3, 3});
    const cv::Mat pieceThere = piece(window), taken = (piece | others)(window);
    cv::Mat nearTaken, inner;
    cv::dilate(taken, nearTaken, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    cv::erode(pieceThere, inner, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    const auto line = [&](double past) { return stretch->offset + stretch->slope * past; };
    cv::Mat paper = cv::Mat::zeros(window.size(), CV_8U), body = paper.clone();
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const double past = frame.past(x + window.x, y + window.y);
            const double off = std::abs(frame.across(x + window.x, y + window.y) - line(past));
            if (past >= -band && past <= reach && off >= band && off <= 3 * band &&
                !nearTaken.at<std::uint8_t>(y, x))
                paper.at<std::uint8_t>(y, x) = 255;
            if (past >= -3 * band && past < -band && pieceThere.at<std::uint8_t>(y, x))
                body.at<std::uint8_t>(y, x) = 255;
        }
    if (cv::countNonZero(paper) < 4 * band)
        return;
    const std::optional<cv::Vec3d> ground = meanWhere(light, paper),
                                   find =
                                       meanWhere(light, cv::countNonZero(body & inner) ? body & inner : body);
    if (!ground || !find)
        return;
    const cv::Vec3d step = *find - *ground;
    const double stepSquared = step.dot(step);
    if (stepSquared <= 0)
        return;
    cv::Mat share(window.size(), CV_32F);
    for (int y = 0; y < window.height; ++y) {
        const cv::Vec3f* row = light.ptr<cv::Vec3f>(y);
        float* out = share.ptr<float>(y);
        for (int x = 0; x < window.width; ++x)
            out[x] = float((cv::Vec3d(row[x]) - *ground).dot(step) / stepSquared);
    }
    cv::Scalar paperMean, paperNoise;
    cv::meanStdDev(share, paperMean, paperNoise, paper);
    if (paperNoise[0] > mostNoiseShare)
        return;
    const double least = std::max(leastTipShare, 3 * paperNoise[0]);
    // Each slice's best pixel, one pixel deep along the axis.
    std::vector<cv::Point> best(size_t(reach), cv::Point(-1, -1));
    std::vector<float> bestShare(size_t(reach), -INFINITY);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const double past = frame.past(x + window.x, y + window.y);
            if (past <= 0 || past > reach || taken.at<std::uint8_t>(y, x) ||
                std::abs(frame.across(x + window.x, y + window.y) - line(past)) > corridor)
                continue;
            const size_t k = size_t(std::ceil(past)) - 1;
            if (share.at<float>(y, x) > bestShare[k])
                bestShare[k] = share.at<float>(y, x), best[k] = {x, y};
        }
    size_t length = 0;
    while (length < best.size() && bestShare[length] >= least)
        ++length;
    if (length < leastTrace)
        return;
    cv::Mat into = traced(window);
    cv::Point from = stretch->tip - window.tl();
    for (size_t k = 0; k < length; ++k) {
        cv::line(into, from, best[k], cv::Scalar(255));
        from = best[k];
    }
}

} // namespace

bool narrowsToAPoint(const cv::Mat& mask, int depth) {
    const cv::Rect box = cv::boundingRect(mask);
    if (box.empty())
        return false;
    const cv::Moments m = cv::moments(mask(box), true);
    const double way = 0.5 * std::atan2(2 * m.mu11, m.mu20 - m.mu02);
    const cv::Point2d centre(m.m10 / m.m00, m.m01 / m.m00), unit(std::cos(way), std::sin(way));
    std::vector<cv::Point> points;
    cv::findNonZero(mask(box), points);
    double low = INFINITY, high = -INFINITY, narrow = INFINITY, wide = -INFINITY;
    for (const cv::Point& p : points) {
        const double along = (p.x - centre.x) * unit.x + (p.y - centre.y) * unit.y;
        const double across = (p.y - centre.y) * unit.x - (p.x - centre.x) * unit.y;
        low = std::min(low, along), high = std::max(high, along);
        narrow = std::min(narrow, across), wide = std::max(wide, across);
    }
    const double greatest = wide - narrow + 1;
    for (const double end : {low, high}) {
        double from = INFINITY, to = -INFINITY;
        for (const cv::Point& p : points)
            if (std::abs((p.x - centre.x) * unit.x + (p.y - centre.y) * unit.y - end) <= depth) {
                const double across = (p.y - centre.y) * unit.x - (p.x - centre.x) * unit.y;
                from = std::min(from, across), to = std::max(to, across);
            }
        if (to - from + 1 <= pointNarrowing * greatest)
            return true;
    }
    return false;
}

cv::Mat tracedTips(const cv::Mat& picture, const cv::Mat& piece, const cv::Mat& others, const PieceAxis& axis,
                   int band) {
    cv::Mat traced = cv::Mat::zeros(piece.size(), CV_8U);
    std::vector<cv::Point> points;
    cv::findNonZero(piece, points);
    for (int side = 0; side < 2; ++side) {
        const double sign = side ? 1 : -1;
        traceEnd(picture, piece, points, others, EndFrame{axis, sign, sign * axis.ends[size_t(side)]}, band,
                 traced);
    }
    return traced & ~others;
}

} // namespace tessarin::SlenderTips
