#include "TessarinCore/Scale/OverreachedCore.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace tessarin;

namespace {

constexpr int knobBand = 6;

struct KnobCase {
    const char* what;
    cv::Scalar object, ground;
    // The knob the search took beside the bar is of the object's own colour, not the ground's.
    bool knobIsObject;
    // The search's core reaches the settled outline at the knob.
    bool coreReachesOutline;
    // The knob's size: a knob's corner, or a part larger than the core's band squared.
    cv::Size knob;
};

// A slender bar, blurred and a little noisy, with a knob on one side: the object's own colour or the
// ground's. The settled mask is the bar with the knob; the core is the bar a band in, with the knob
// when the search overreached there.
struct KnobScene {
    cv::Mat picture, bar, knob, settled, core;
};

KnobScene knobSceneOf(const KnobCase& c) {
    KnobScene s;
    s.picture = cv::Mat(120, 260, CV_8UC3, c.ground);
    s.bar = cv::Mat::zeros(s.picture.size(), CV_8U);
    const cv::Rect bar(30, 50, 200, 24);
    s.bar(bar).setTo(255);
    const cv::Rect knob(cv::Point(120, 74), c.knob);
    s.knob = cv::Mat::zeros(s.picture.size(), CV_8U);
    s.knob(knob).setTo(255);
    s.picture.setTo(c.object, s.bar | (c.knobIsObject ? s.knob : cv::Mat::zeros(s.picture.size(), CV_8U)));
    cv::Mat noise(s.picture.size(), CV_16SC3), wide;
    cv::RNG(5).fill(noise, cv::RNG::NORMAL, 0, 3);
    s.picture.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(s.picture, CV_8UC3);
    cv::GaussianBlur(s.picture, s.picture, {0, 0}, 0.8);
    s.settled = s.bar | s.knob;
    cv::erode(s.bar, s.core, cv::getStructuringElement(cv::MORPH_RECT, {2 * knobBand + 1, 2 * knobBand + 1}));
    if (c.coreReachesOutline)
        s.core |= s.knob | (s.settled & ~s.bar);
    return s;
}

} // namespace

// The knob of ground the search's core left standing out of the outline goes, on a light object or a
// dark one; the bar itself stays whole, and so does a knob of the object's own colour; a mask whose
// core lies inside its outline, or whose part of the ground's colour is larger than a knob's corner,
// comes back as it was.
TEST(OverreachedCore, dropsTheGroundTheCoreLeftStandingOutOnly) {
    const cv::Size corner(6, 5), large(12, 8);
    const KnobCase cases[] = {
        {"light bar, ground's knob", {220, 210, 200}, {90, 70, 60}, false, true, corner},
        {"dark bar, ground's knob", {60, 50, 40}, {200, 190, 170}, false, true, corner},
        {"light bar, its own knob", {220, 210, 200}, {90, 70, 60}, true, true, corner},
        {"core within the outline", {220, 210, 200}, {90, 70, 60}, false, false, corner},
        {"a large part of the ground's colour", {220, 210, 200}, {90, 70, 60}, false, true, large},
    };
    for (const KnobCase& c : cases) {
        const KnobScene s = knobSceneOf(c);
        const cv::Mat out = OverreachedCore::dropped(s.picture, s.core, s.settled, knobBand);
        const int knobLeft = cv::countNonZero(out & s.knob), barLost = cv::countNonZero(s.bar & ~out);
        EXPECT_EQ(barLost, 0) << c.what;
        if (!c.coreReachesOutline || c.knob.area() > knobBand * knobBand) {
            EXPECT_EQ(cv::countNonZero(out != s.settled), 0) << c.what;
        } else if (c.knobIsObject) {
            // Its square corners, blurred below half the object's light, may go; its reach stays.
            EXPECT_GE(knobLeft, cv::countNonZero(s.knob) - 4) << c.what;
            EXPECT_EQ(cv::boundingRect(out), cv::boundingRect(s.settled)) << c.what;
        } else {
            EXPECT_EQ(knobLeft, 0) << c.what;
            EXPECT_EQ(cv::boundingRect(out), cv::boundingRect(s.bar)) << c.what;
        }
    }
}
