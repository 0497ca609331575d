#include "TessarinCore/Scale/MaskEdges.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace tessarin;

namespace {

constexpr int edgeSceneWidth = 420, edgeSceneHeight = 330, groundMargin = 60;
const cv::Scalar edgeGround(228, 222, 214);

// A blurred, grained object larger than several of the settling's tiles, with a thin stalk, on a plain
// ground `groundMargin` pixels wide all round; and a mask of it drawn a little too large, as a colour
// model's cut is.
struct EdgeScene {
    cv::Mat picture, object;
};

EdgeScene edgeScene() {
    EdgeScene s{cv::Mat(edgeSceneHeight, edgeSceneWidth, CV_8UC3, edgeGround),
                cv::Mat::zeros(edgeSceneHeight, edgeSceneWidth, CV_8U)};
    const cv::Point centre(190, 170);
    cv::ellipse(s.picture, centre, {120, 90}, 20, 0, 360, cv::Scalar(80, 96, 140), -1);
    cv::line(s.picture, {290, 120}, {350, 75}, cv::Scalar(60, 70, 90), 2);
    cv::Mat grain(s.picture.size(), CV_16SC3);
    cv::RNG(11).fill(grain, cv::RNG::NORMAL, 0, 5);
    cv::Mat wide;
    s.picture.convertTo(wide, CV_16SC3);
    wide += grain;
    wide.convertTo(s.picture, CV_8UC3);
    cv::GaussianBlur(s.picture, s.picture, {0, 0}, 1.6);
    // The plain ground again outside the scene's middle, so that every placement's edge sees the same.
    const cv::Rect middle(groundMargin, groundMargin, edgeSceneWidth - 2 * groundMargin,
                          edgeSceneHeight - 2 * groundMargin);
    cv::Mat framed(s.picture.size(), CV_8UC3, edgeGround);
    s.picture(middle).copyTo(framed(middle));
    s.picture = framed;
    cv::ellipse(s.object, centre, {124, 94}, 20, 0, 360, 255, -1);
    cv::line(s.object, {290, 120}, {350, 75}, 255, 5);
    return s;
}

// The scene laid on a wider plain ground with its top-left corner at `at`.
EdgeScene placedOnGround(const EdgeScene& s, cv::Point at, cv::Size whole) {
    EdgeScene out{cv::Mat(whole, CV_8UC3, edgeGround), cv::Mat::zeros(whole, CV_8U)};
    const cv::Rect where(at, s.picture.size());
    s.picture.copyTo(out.picture(where));
    s.object.copyTo(out.object(where));
    return out;
}

} // namespace

// The edge is settled on each pixel's surroundings only: the same object settles the same wherever it
// lies in a larger picture, and in a part of one.
TEST(MaskEdges, settlesTheSameEdgeWhereverTheObjectLies) {
    const EdgeScene alone = edgeScene();
    for (const int band : {3, 4, 7}) {
        cv::Mat aloneThin;
        const cv::Mat aloneSettled = MaskEdges::settleEdge(alone.picture, alone.object, band, &aloneThin);
        // The settling moved the drawn edge in, and judged the thin stalk on its own light.
        ASSERT_LT(cv::countNonZero(aloneSettled), cv::countNonZero(alone.object)) << band;
        ASSERT_GT(cv::countNonZero(aloneThin), 0) << band;
        const cv::Size whole(edgeSceneWidth + 300, edgeSceneHeight + 260);
        for (const cv::Point at : {cv::Point(0, 0), cv::Point(1, 127), cv::Point(63, 5), cv::Point(128, 128),
                                   cv::Point(201, 259), cv::Point(300, 260)}) {
            const EdgeScene big = placedOnGround(alone, at, whole);
            cv::Mat thin;
            const cv::Mat settled = MaskEdges::settleEdge(big.picture, big.object, band, &thin);
            const cv::Rect where(at, alone.picture.size());
            EXPECT_EQ(cv::countNonZero(settled(where) != aloneSettled), 0) << band << " at " << at;
            EXPECT_EQ(cv::countNonZero(thin(where) != aloneThin), 0) << band << " at " << at;
            EXPECT_EQ(cv::countNonZero(settled), cv::countNonZero(aloneSettled)) << band << " at " << at;
            // A part of the larger picture, as the finders hand over, settles as the whole does.
            const cv::Rect part = cv::Rect(at - cv::Point(40, 30), alone.picture.size() + cv::Size(90, 70)) &
                                  cv::Rect(cv::Point(), whole);
            const cv::Mat partSettled = MaskEdges::settleEdge(big.picture(part), big.object(part), band);
            EXPECT_EQ(cv::countNonZero(partSettled != settled(part)), 0) << band << " at " << at;
        }
    }
}
