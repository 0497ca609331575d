#include "TessarinCore/Scale/RoundFinds.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace tessarin;

namespace {

constexpr double roundWeakUnlike = 3;
constexpr int roundSceneSide = 200, discRadius = 30, roundLeastArea = 200;
const cv::Point discCentre(100, 100);

// A disc on a paper whose unlikeness is `paperUnlike`: its shaded part below the chord at `chordY`
// found, its lit part above it as unlike as `litUnlike`.
struct RoundScene {
    cv::Mat found, unlike, papers, disc;
};

RoundScene roundScene(int chordY, float litUnlike, float paperUnlike = 0.4f) {
    RoundScene s{cv::Mat::zeros(roundSceneSide, roundSceneSide, CV_8U),
                 cv::Mat(roundSceneSide, roundSceneSide, CV_32F, cv::Scalar(paperUnlike)),
                 cv::Mat(roundSceneSide, roundSceneSide, CV_8U, cv::Scalar(255)),
                 cv::Mat::zeros(roundSceneSide, roundSceneSide, CV_8U)};
    cv::circle(s.disc, discCentre, discRadius, cv::Scalar(255), cv::FILLED);
    s.unlike.setTo(litUnlike, s.disc);
    s.found = s.disc.clone();
    s.found(cv::Rect(0, 0, roundSceneSide, chordY)).setTo(0);
    s.unlike.setTo(8, s.found);
    return s;
}

int missedOfDisc(const RoundScene& s, const cv::Mat& added) {
    return cv::countNonZero(s.disc & ~(s.found | added));
}

} // namespace

// The shaded part of a round find, cut along a chord, and the lit part as unlike the paper as half
// the weak level or more: the circle is whole, and nothing beyond it is added.
TEST(RoundFinds, completesALitSideCutAlongAChord) {
    for (const int chordY :
         {discCentre.y - discRadius / 2, discCentre.y - discRadius / 3, discCentre.y - discRadius / 6}) {
        SCOPED_TRACE(chordY);
        const RoundScene s = roundScene(chordY, 2.2f);
        const cv::Mat added =
            RoundFinds::completed(s.found, s.unlike, s.papers, roundWeakUnlike, roundLeastArea);
        EXPECT_LT(missedOfDisc(s, added), 2 * discRadius);
        cv::Mat beyond;
        cv::dilate(s.disc, beyond, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
        EXPECT_EQ(cv::countNonZero(added & ~beyond), 0);
    }
}

// What is not a round find's lit side stays out: the rest of the circle plain paper (a find half
// round, its other side straight), a paper as unlike all round (the find's colour is the paper's
// own variation), the circle running off the paper, a part cut off at under half of the circle
// (its least circle is not the find's), a find found whole.
TEST(RoundFinds, leavesWhatIsNoLitSide) {
    struct Case {
        const char* name;
        int chordY;
        float litUnlike, paperUnlike;
        bool offPaper;
    };
    for (const Case& c : {Case{"rest plain", discCentre.y, 0.4f, 0.4f, false},
                          Case{"paper as unlike", discCentre.y, 2.2f, 2.2f, false},
                          Case{"off the paper", discCentre.y, 2.2f, 0.4f, true},
                          Case{"under half kept", discCentre.y + discRadius / 2, 2.2f, 0.4f, false},
                          Case{"whole", discCentre.y - 2 * discRadius, 2.2f, 0.4f, false}}) {
        SCOPED_TRACE(c.name);
        RoundScene s = roundScene(c.chordY, c.litUnlike, c.paperUnlike);
        if (c.offPaper)
            s.papers(cv::Rect(0, 0, roundSceneSide, discCentre.y - discRadius / 2)).setTo(0);
        const cv::Mat added =
            RoundFinds::completed(s.found, s.unlike, s.papers, roundWeakUnlike, roundLeastArea);
        EXPECT_EQ(cv::countNonZero(added & ~s.found), 0);
    }
}
