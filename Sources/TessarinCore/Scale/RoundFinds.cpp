#include "TessarinCore/Scale/RoundFinds.h"

#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/MaskEdges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin::RoundFinds {

namespace {

// The part kept fills at least this share of its least circle, so that the circle is the find's own
// (a chord cuts off under half of it), and less than this share, or it is whole already.
constexpr double leastShare = 0.5, wholeShare = 0.9;
// The rest of the circle is unlike the paper by half the weak level or more on the whole and over most
// of it, where the open paper round it lies on the whole below a third of the weak level and half the
// rest's unlikeness.
constexpr double restLevelShare = 0.5, restShare = 0.6, paperLevelShare = 1.0 / 3;

} // namespace

cv::Mat completed(const cv::Mat& found, const cv::Mat& unlike, const cv::Mat& papers, double weakUnlike,
                  int leastArea) {
    cv::Mat added = cv::Mat::zeros(found.size(), CV_8U);
    const cv::Mat openPaper = papers & ~found;
    if (cv::countNonZero(openPaper) == 0)
        return added;
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(found & papers, labels, stats);
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area < leastArea)
            continue;
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        std::vector<cv::Point> points;
        cv::findNonZero(labels(box) == k, points);
        cv::Point2f centre;
        float radius = 0;
        cv::minEnclosingCircle(points, centre, radius);
        const double circleArea = CV_PI * double(radius) * double(radius);
        if (area < leastShare * circleArea || area >= wholeShare * circleArea)
            continue;
        const int reach = int(std::ceil(radius)) + 1;
        const cv::Point middle(int(std::lround(centre.x + box.x)), int(std::lround(centre.y + box.y)));
        const cv::Rect round =
            cv::Rect(middle.x - 2 * reach, middle.y - 2 * reach, 4 * reach + 1, 4 * reach + 1) &
            cv::Rect(0, 0, found.cols, found.rows);
        cv::Mat circle = cv::Mat::zeros(round.size(), CV_8U);
        cv::circle(circle, middle - round.tl(), int(std::lround(radius)), cv::Scalar(255), cv::FILLED);
        if (cv::countNonZero(circle & ~papers(round)) > 0)
            continue;
        const cv::Mat rest = circle & ~found(round);
        const int restArea = cv::countNonZero(rest);
        const double restUnlike = restArea > 0 ? cv::mean(unlike(round), rest)[0] : 0;
        if (restUnlike < restLevelShare * weakUnlike ||
            cv::countNonZero(rest & (unlike(round) >= restLevelShare * weakUnlike)) < restShare * restArea)
            continue;
        // The paper round it, beyond the reach of the smoothness measure's spread.
        cv::Mat near, far;
        cv::dilate(circle, near, Morphology::disc(reach / 2));
        cv::dilate(circle, far, Morphology::disc(reach));
        const cv::Mat ring = far & ~near & openPaper(round);
        if (cv::countNonZero(ring) == 0 ||
            cv::mean(unlike(round), ring)[0] >= std::min(paperLevelShare * weakUnlike, restUnlike / 2))
            continue;
        added(round) |= circle;
    }
    return added;
}

} // namespace tessarin::RoundFinds
