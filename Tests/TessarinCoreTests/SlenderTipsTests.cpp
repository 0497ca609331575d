#include "TessarinCore/Scale/SlenderTips.h"

#include "TessarinCore/Scale/MaskEdges.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace tessarin;

namespace {

constexpr int sceneSide = 320, fine = 4;
const cv::Vec3f paperLight(0.75f, 0.72f, 0.80f), pinLight(0.12f, 0.07f, 0.04f);

// A pin lying on paper: a shank 6 pixels broad from its blunt head end to a point 60 pixels long, or
// a rod without a point, its axis at `angle` degrees through the picture's middle; drawn four times
// finer in linear light, blurred by the lens and written as 8-bit sRGB with the sensor's `noise`
// (levels). Also the mask a half-light settling of the noiseless picture gives, and the point's tip.
struct PinScene {
    cv::Mat picture, settled;
    cv::Point2d tip, way;
};

std::uint8_t srgbOf(float linear) {
    const float v = linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
    return cv::saturate_cast<std::uint8_t>(255 * v);
}

PinScene pinScene(double angle, bool pointed, double noise) {
    const double a = angle * CV_PI / 180, half = sceneSide / 2.0;
    const cv::Point2d way(std::cos(a), std::sin(a)), normal(-way.y, way.x);
    const auto at = [&](double along, double off) {
        const cv::Point2d p = cv::Point2d(half, half) + along * way + off * normal;
        return cv::Point(int(std::lround(p.x * fine)), int(std::lround(p.y * fine)));
    };
    const double head = -110, shankEnd = pointed ? 50 : 110, point = 110, breadth = 6;
    std::vector<cv::Point> outline{at(head, -breadth / 2), at(shankEnd, -breadth / 2)};
    if (pointed)
        outline.push_back(at(point, 0));
    outline.insert(outline.end(), {at(shankEnd, breadth / 2), at(head, breadth / 2)});
    cv::Mat drawn = cv::Mat::zeros(sceneSide * fine, sceneSide * fine, CV_8U), cover;
    cv::fillPoly(drawn, std::vector<std::vector<cv::Point>>{outline}, 255, cv::LINE_AA);
    drawn.convertTo(cover, CV_32F, 1 / 255.0);
    cv::resize(cover, cover, {sceneSide, sceneSide}, 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(cover, cover, {0, 0}, 1.5);
    PinScene scene{cv::Mat(sceneSide, sceneSide, CV_8UC3), cover >= 0.5,
                   half * cv::Point2d(1, 1) + point * way, way};
    cv::RNG rng(7);
    for (int y = 0; y < sceneSide; ++y)
        for (int x = 0; x < sceneSide; ++x) {
            const float c = cover.at<float>(y, x);
            for (int k = 0; k < 3; ++k) {
                const float linear = paperLight[k] + c * (pinLight[k] - paperLight[k]);
                scene.picture.at<cv::Vec3b>(y, x)[k] =
                    cv::saturate_cast<std::uint8_t>(srgbOf(linear) + rng.gaussian(noise));
            }
        }
    return scene;
}

SlenderTips::PieceAxis axisOf(const cv::Mat& piece) {
    const cv::Moments m = cv::moments(piece, true);
    const double way = 0.5 * std::atan2(2 * m.mu11, m.mu20 - m.mu02);
    SlenderTips::PieceAxis axis{
        {m.m10 / m.m00, m.m01 / m.m00}, {std::cos(way), std::sin(way)}, {INFINITY, -INFINITY}};
    for (int y = 0; y < piece.rows; ++y)
        for (int x = 0; x < piece.cols; ++x)
            if (piece.at<std::uint8_t>(y, x)) {
                const double s = (x - axis.centre.x) * axis.way.x + (y - axis.centre.y) * axis.way.y;
                axis.ends[0] = std::min(axis.ends[0], s), axis.ends[1] = std::max(axis.ends[1], s);
            }
    return axis;
}

// How far the pixels of `mask` reach along `way` from the picture's middle, either way.
std::pair<double, double> reachAlong(const cv::Mat& mask, const cv::Point2d& way) {
    double low = INFINITY, high = -INFINITY;
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<std::uint8_t>(y, x)) {
                const double s = (x - sceneSide / 2.0) * way.x + (y - sceneSide / 2.0) * way.y;
                low = std::min(low, s), high = std::max(high, s);
            }
    return {low, high};
}

} // namespace

// The settling stops short of a point thinner than a pixel; the trace carries the find out to near
// its tip and never past it, at any slant, and on paper so noisy that it cannot reach as far, no
// farther either. A blunt end gains nothing, nor does a rod without a point.
TEST(SlenderTips, tracesAPointPastTheSettledEndOnly) {
    struct Case {
        const char* what;
        double angle;
        bool pointed;
        double noise;
        bool nearTip;
    };
    for (const Case& c :
         {Case{"level pin", 0, true, 2, true}, Case{"pin aslant", 33, true, 2, true},
          Case{"steep pin", -71, true, 4, true}, Case{"pin on noisy paper", 15, true, 40, false},
          Case{"rod", 20, false, 2, false}}) {
        const PinScene scene = pinScene(c.angle, c.pointed, c.noise);
        const cv::Mat others = cv::Mat::zeros(scene.settled.size(), CV_8U);
        const cv::Mat traced =
            SlenderTips::tracedTips(scene.picture, scene.settled, others, axisOf(scene.settled), 7);
        const auto [settledLow, settledHigh] = reachAlong(scene.settled, scene.way);
        const auto [low, high] = reachAlong(traced | scene.settled, scene.way);
        EXPECT_EQ(low, settledLow) << c.what;
        if (!c.pointed) {
            EXPECT_EQ(cv::countNonZero(traced), 0) << c.what;
            continue;
        }
        const double tip = (scene.tip - cv::Point2d(sceneSide / 2.0, sceneSide / 2.0)).dot(scene.way);
        // The settling itself came short of the point by more than the trace leaves.
        ASSERT_LT(settledHigh, tip - 6) << c.what;
        EXPECT_LE(high, tip + 1) << c.what;
        if (c.nearTip) {
            EXPECT_GT(high, tip - 4) << c.what;
        }
        // Traced pixels join the settled find.
        cv::Mat labels, stats;
        EXPECT_EQ(MaskEdges::labelledPieces(traced | scene.settled, labels, stats), 2) << c.what;
    }
}

// The trace is looked for only where the search's find has an end that narrows to a point, at any
// slant: a pin's, never a rod's square ends or a bone's ends, which narrow to half its breadth.
TEST(SlenderTips, looksForAPointOnlyWhereAnEndNarrowsToOne) {
    struct Case {
        const char* what;
        std::vector<cv::Point2d> outline;
        bool point;
    };
    const std::vector<Case> cases{
        {"pin with a head",
         {{-60, -8}, {-52, -8}, {-52, -2.5}, {35, -2.5}, {60, 0}, {35, 2.5}, {-52, 2.5}, {-52, 8}, {-60, 8}},
         true},
        {"rod", {{-60, -6}, {60, -6}, {60, 6}, {-60, 6}}, false},
        {"bone", {{-60, -6}, {-50, -12}, {50, -12}, {60, -6}, {60, 6}, {50, 12}, {-50, 12}, {-60, 6}}, false},
        {"nothing", {}, false}};
    for (const Case& c : cases)
        for (const double angle : {0.0, 27.0, 90.0, -64.0}) {
            const double a = angle * CV_PI / 180;
            std::vector<cv::Point> placed;
            for (const cv::Point2d& p : c.outline)
                placed.emplace_back(int(std::lround(100 + p.x * std::cos(a) - p.y * std::sin(a))),
                                    int(std::lround(100 + p.x * std::sin(a) + p.y * std::cos(a))));
            cv::Mat mask = cv::Mat::zeros(200, 200, CV_8U);
            if (!placed.empty())
                cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{placed}, 255);
            EXPECT_EQ(SlenderTips::narrowsToAPoint(mask, 3), c.point) << c.what << " at " << angle;
        }
}
