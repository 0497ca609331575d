#include "TessarinCore/Scale/MaskEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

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

namespace {

// A linear-light picture (CV_32FC3) as 8-bit sRGB.
cv::Mat srgbOf(const cv::Mat& linear) {
    cv::Mat out(linear.size(), CV_8UC3);
    for (int y = 0; y < linear.rows; ++y)
        for (int x = 0; x < linear.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                const double v = std::clamp(double(linear.at<cv::Vec3f>(y, x)[c]), 0.0, 1.0);
                const double level = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
                out.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<std::uint8_t>(255 * level);
            }
    return out;
}

// A linear-light scene as a camera writes it: blurred by its lens, in 8-bit sRGB, with a sensor's noise
// of `noise` levels drawn from `seed`.
cv::Mat photographed(const cv::Mat& linear, int seed, double noise) {
    cv::Mat blurred;
    cv::GaussianBlur(linear, blurred, {0, 0}, 1.2);
    cv::Mat picture = srgbOf(blurred);
    cv::Mat grain(linear.size(), CV_16SC3);
    cv::RNG(seed).fill(grain, cv::RNG::NORMAL, 0, noise);
    cv::Mat wide;
    picture.convertTo(wide, CV_16SC3);
    wide += grain;
    wide.convertTo(picture, CV_8UC3);
    return picture;
}

// What lies beside an upright object on its ground, in linear light.
struct BesideCase {
    const char* name;
    cv::Vec3f ground, object;
    // The ground in the object's shadow, cast `shadowShift` pixels away and dimmed to `shadowLight`.
    cv::Point shadowShift{0, 0};
    float shadowLight = 1;
    // The object brightened along its left edge, as where its relief faces the light.
    float litRim = 1;
    // The object dimmed along its right edge, as where its relief turns from the light.
    float darkRim = 1;
    // A grain of the ground's own hue, this much lighter, just right of the object.
    float grainLight = 0;
};

// The object's true extent: its pixels are those of this rectangle.
const cv::Rect besideObject(60, 50, 80, 60);

cv::Mat besideScene(const BesideCase& c) {
    const cv::Size size(200, 160);
    cv::Mat shade(size, CV_32F, cv::Scalar(0));
    cv::rectangle(shade, besideObject + c.shadowShift, cv::Scalar(1), cv::FILLED);
    cv::GaussianBlur(shade, shade, {0, 0}, 2);
    cv::Mat linear(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            linear.at<cv::Vec3f>(y, x) = c.ground * (1 - (1 - c.shadowLight) * shade.at<float>(y, x));
    if (c.grainLight > 0)
        cv::circle(linear, {besideObject.br().x + 4, 80}, 4, cv::Scalar(c.ground * c.grainLight), cv::FILLED);
    linear(besideObject).setTo(cv::Scalar(c.object));
    linear(cv::Rect(besideObject.tl(), cv::Size(4, besideObject.height)))
        .setTo(cv::Scalar(c.object * c.litRim));
    linear(cv::Rect(besideObject.br().x - 6, besideObject.y, 6, besideObject.height))
        .setTo(cv::Scalar(c.object * c.darkRim));
    return photographed(linear, 5, 2);
}

// The settled mask's box lies on the object's true one, within a pixel on every side.
void expectSettledOnTheBesideObject(const cv::Mat& settledMask, const char* name) {
    const cv::Rect settled = cv::boundingRect(settledMask);
    EXPECT_LE(std::abs(settled.x - besideObject.x), 1) << name;
    EXPECT_LE(std::abs(settled.y - besideObject.y), 1) << name;
    EXPECT_LE(std::abs(settled.br().x - besideObject.br().x), 1) << name;
    EXPECT_LE(std::abs(settled.br().y - besideObject.br().y), 1) << name;
}

// The scene settled, on a plain ground or a grained one, from a mask drawn 5 pixels too large all round,
// as a colour model's cut is, settles on the object's true box.
void expectSettledFromAMaskDrawnWide(const BesideCase& c, bool grained) {
    const cv::Mat picture = besideScene(c);
    cv::Mat drawn = cv::Mat::zeros(picture.size(), CV_8U);
    cv::rectangle(drawn,
                  cv::Rect(besideObject.tl() - cv::Point(5, 5), besideObject.size() + cv::Size(10, 10)),
                  cv::Scalar(255), cv::FILLED);
    expectSettledOnTheBesideObject(MaskEdges::settleEdge(picture, drawn, 7, nullptr, grained), c.name);
}

} // namespace

// The edge settles on the object's own outline where a darker object's cast shadow, a light grain of a
// dark ground, or the object's own highlight or dark rim lies inside the band: the first two are nearer
// the object's colour and the last two the ground's, but each holds the other side's hue. A shadow of
// the object's own hue is told by the ground's light just outside the edge, darker than a band away.
TEST(MaskEdges, settlesOnTheOutlineBesideAShadowAGrainOrAHighlight) {
    const BesideCase cases[] = {
        {.name = "a dark object's shadow on paper",
         .ground = {0.80f, 0.80f, 0.78f},
         .object = {0.12f, 0.05f, 0.03f},
         .shadowShift = {6, 4},
         .shadowLight = 0.35f},
        {.name = "a light grain of a dark ground",
         .ground = {0.10f, 0.10f, 0.10f},
         .object = {0.60f, 0.50f, 0.35f},
         .grainLight = 4},
        {.name = "a highlight along the object's edge on a light ground",
         .ground = {0.85f, 0.83f, 0.80f},
         .object = {0.50f, 0.42f, 0.30f},
         .litRim = 1.6f},
        {.name = "a grey object's shadow, darkest at its edge, on a grey card",
         .ground = {0.55f, 0.55f, 0.55f},
         .object = {0.06f, 0.06f, 0.06f},
         .shadowShift = {2, 2},
         .shadowLight = 0.3f},
        {.name = "an ochre object's dark rim on a sand of nearly its hue",
         .ground = {0.30f, 0.25f, 0.18f},
         .object = {0.45f, 0.30f, 0.10f},
         .darkRim = 0.55f},
    };
    for (const BesideCase& c : cases)
        expectSettledFromAMaskDrawnWide(c, false);
}

namespace {

// A dark nail lying along x, its point at `pointTip`, in linear light: a shaft ending in a point, lit
// `rimLight` times lighter within 6 pixels of its outline, its shadow cast `shadowShift` away and dimmed
// to `shadowLight`, blurred by the lens, with a little noise.
const cv::Point pointTip(236, 80);
const std::vector<cv::Point> pointedOutline{{40, 65}, {196, 65}, pointTip, {196, 95}, {40, 95}};

cv::Mat pointedScene(cv::Point shadowShift, float shadowLight, float rimLight) {
    const cv::Size size(300, 160);
    const cv::Vec3f ground(0.21f, 0.095f, 0.03f), object(0.035f, 0.016f, 0.006f);
    cv::Mat shade(size, CV_32F, cv::Scalar(0)), body(size, CV_8U, cv::Scalar(0)), depth;
    std::vector<cv::Point> cast;
    for (const cv::Point& p : pointedOutline)
        cast.push_back(p + shadowShift);
    cv::fillPoly(shade, std::vector<std::vector<cv::Point>>{cast}, cv::Scalar(1));
    cv::GaussianBlur(shade, shade, {0, 0}, 5);
    cv::fillPoly(body, std::vector<std::vector<cv::Point>>{pointedOutline}, cv::Scalar(255));
    cv::distanceTransform(body, depth, cv::DIST_L2, 3);
    cv::Mat linear(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const float d = depth.at<float>(y, x);
            linear.at<cv::Vec3f>(y, x) = d <= 0   ? ground * (1 - (1 - shadowLight) * shade.at<float>(y, x))
                                         : d <= 6 ? object * rimLight
                                                  : object;
        }
    return photographed(linear, 9, 1.5);
}

} // namespace

// A search loses a thin point: its mask stops short of it. The settling takes the point back to its
// true end, and no farther, though the nail's shadow beyond the point is nearer the nail's colour than
// the lit ground is.
TEST(MaskEdges, settlesAThinPointToItsEndDespiteTheShadowBeyondIt) {
    const struct {
        const char* name;
        cv::Point shadowShift;
        float shadowLight, rimLight;
    } cases[] = {{"no shadow", {0, 0}, 1, 1},
                 {"a shadow cast past the point", {14, 0}, 0.5f, 1},
                 {"a shadow cast past the point of a nail lighter at its rim", {14, 0}, 0.5f, 2.2f},
                 {"a deep shadow cast past the point of a nail lighter at its rim", {14, 3}, 0.4f, 2.2f},
                 {"a shadow cast down-right", {12, 8}, 0.5f, 2.2f}};
    for (const auto& c : cases) {
        const cv::Mat picture = pointedScene(c.shadowShift, c.shadowLight, c.rimLight);
        std::vector<cv::Point> searched = pointedOutline;
        searched[2] = pointTip - cv::Point(8, 0);
        cv::Mat drawn = cv::Mat::zeros(picture.size(), CV_8U);
        cv::fillPoly(drawn, std::vector<std::vector<cv::Point>>{searched}, cv::Scalar(255));
        cv::dilate(drawn, drawn, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
        const cv::Rect settled = cv::boundingRect(MaskEdges::settleEdge(picture, drawn, 7));
        EXPECT_LE(std::abs(settled.x - pointedOutline[0].x), 1) << c.name;
        EXPECT_LE(std::abs(settled.br().x - pointTip.x), 1) << c.name;
    }
}

// A dark grain of the ground runs from the end of a dark object lighter at its rim, fading away from
// it. The settled edge may take the grain where it is darker than halfway from the object's own
// colour to the ground's, but no farther: along the grain the object's rim lies far back, and the
// grain is not judged by it. The object's other sides settle on its outline, its rim included.
TEST(MaskEdges, aFadingGrainAtAnObjectsEndDoesNotLengthenIt) {
    const cv::Size size(260, 160);
    const cv::Vec3f ground(0.22f, 0.10f, 0.032f), object(0.05f, 0.023f, 0.008f);
    const cv::Rect body(80, 40, 120, 80);
    cv::Mat linear(size, CV_32FC3, cv::Scalar(ground));
    // The grain at `k` pixels from the object holds 0.45 + 0.04 k of the ground's light: past
    // halfway to the ground from 4 pixels out.
    for (int k = 0; k < body.x; ++k)
        linear(cv::Rect(body.x - 1 - k, 70, 1, 4))
            .setTo(cv::Scalar(ground * std::min(1.f, 0.45f + 0.04f * float(k))));
    linear(body).setTo(cv::Scalar(object * 2.7f));
    linear(cv::Rect(body.x + 6, body.y + 6, body.width - 12, body.height - 12)).setTo(cv::Scalar(object));
    const cv::Mat picture = photographed(linear, 7, 0);
    cv::Mat drawn = cv::Mat::zeros(size, CV_8U);
    cv::rectangle(drawn, cv::Rect(body.tl() - cv::Point(2, 2), body.size() + cv::Size(4, 4)), cv::Scalar(255),
                  cv::FILLED);
    const cv::Rect settled = cv::boundingRect(MaskEdges::settleEdge(picture, drawn, 7));
    EXPECT_GE(settled.x, body.x - 5);
    EXPECT_LE(std::abs(settled.y - body.y), 1);
    EXPECT_LE(std::abs(settled.br().x - body.br().x), 1);
    EXPECT_LE(std::abs(settled.br().y - body.br().y), 1);
}

// Dark lines of the ground, of the object's own colour, run out from the side of a dark object whose
// edge the search fell a little short of: grain lines on a wood, the earth between stones. The settled
// edge takes the object's rim back to its outline along its broad body but leaves the lines, however
// near the object's colour they come, to the ground.
TEST(MaskEdges, darkLinesRunningOutFromAnObjectsSideStayGround) {
    const struct {
        const char* name;
        cv::Point from, to;
        int width;
    } cases[] = {{"a grain line straight out from the top", {100, 48}, {100, 20}, 2},
                 {"a wider line straight out from the right", {142, 80}, {190, 80}, 4}};
    const cv::Vec3f ground(0.30f, 0.26f, 0.20f), object(0.04f, 0.035f, 0.03f);
    for (const auto& c : cases) {
        cv::Mat linear(160, 200, CV_32FC3, cv::Scalar(ground));
        cv::line(linear, c.from, c.to, cv::Scalar(object), c.width);
        linear(besideObject).setTo(cv::Scalar(object));
        const cv::Mat picture = photographed(linear, 13, 1.5);
        cv::Mat drawn = cv::Mat::zeros(picture.size(), CV_8U);
        cv::rectangle(drawn,
                      cv::Rect(besideObject.tl() + cv::Point(2, 2), besideObject.size() - cv::Size(4, 4)),
                      cv::Scalar(255), cv::FILLED);
        expectSettledOnTheBesideObject(MaskEdges::settleEdge(picture, drawn, 7), c.name);
    }
}

// A small find lying a little apart from where the settling adds to another (a bead beside a blade
// whose search fell short of its edge) is settled with the rest, not taken for an error.
TEST(MaskEdges, aFindApartFromWhatTheSettlingAddsElsewhereIsSettledToo) {
    const cv::Vec3f ground(0.30f, 0.26f, 0.20f), object(0.04f, 0.035f, 0.03f);
    const cv::Rect bead(112, 24, 10, 10);
    cv::Mat linear(160, 200, CV_32FC3, cv::Scalar(ground));
    linear(besideObject).setTo(cv::Scalar(object));
    linear(bead).setTo(cv::Scalar(object));
    const cv::Mat picture = photographed(linear, 13, 1.5);
    cv::Mat drawn = cv::Mat::zeros(picture.size(), CV_8U);
    cv::rectangle(drawn, cv::Rect(besideObject.tl() + cv::Point(2, 2), besideObject.size() - cv::Size(4, 4)),
                  cv::Scalar(255), cv::FILLED);
    cv::rectangle(drawn, cv::Rect(bead.tl() - cv::Point(5, 5), bead.size() + cv::Size(10, 10)),
                  cv::Scalar(255), cv::FILLED);
    cv::Mat settled;
    ASSERT_NO_THROW(settled = MaskEdges::settleEdge(picture, drawn, 7));
    const cv::Rect beadSettled = cv::boundingRect(settled(cv::Rect(100, 12, 34, 28)));
    EXPECT_LE(std::abs(beadSettled.width - bead.width), 2);
    EXPECT_LE(std::abs(beadSettled.height - bead.height), 2);
}

namespace {

// A pale lens-shaped find on a dark ground, lit from above: its lower side turned from the light dims
// towards its outline to a little above the ground's light, within the ground's noise pixel by pixel.
// `settled` stops short of that side's outline by up to `lostPx`, as the search's cut there does.
struct DimmedSideScene {
    cv::Mat picture, truth, settled;
};

// `truth` cut short below row `fromY` as the search cuts a side turned from the light: the more, the
// farther the side turns, by up to `lostPx` at `turnedPx` rows below (`inside`: each pixel's distance to
// the outline).
cv::Mat shortBelow(const cv::Mat& truth, const cv::Mat& inside, int fromY, int lostPx, int turnedPx = 60) {
    cv::Mat settled = truth.clone();
    for (int y = fromY; y < truth.rows; ++y)
        for (int x = 0; x < truth.cols; ++x)
            if (inside.at<float>(y, x) < float(lostPx) * float(y - fromY) / float(turnedPx))
                settled.at<std::uint8_t>(y, x) = 0;
    return settled;
}

// The find's half axes are `axes`; its side dims over its last `dimmedPx` pixels.
DimmedSideScene dimmedSideScene(double groundLevel, double litLevel, double dimLevel, int lostPx,
                                cv::Size axes = {110, 60}, int dimmedPx = 18, double blur = 1.0) {
    constexpr int width = 360, height = 280;
    const cv::Point centre(180, 140);
    DimmedSideScene s{{}, cv::Mat::zeros(height, width, CV_8U), {}};
    cv::ellipse(s.truth, centre, axes, 0, 0, 360, 255, -1);
    cv::Mat inside;
    cv::distanceTransform(s.truth, inside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::Mat levels(height, width, CV_32F, cv::Scalar(groundLevel));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (s.truth.at<std::uint8_t>(y, x)) {
                const double d = inside.at<float>(y, x);
                levels.at<float>(y, x) =
                    float(y <= centre.y ? litLevel
                                        : dimLevel + (litLevel - dimLevel) * std::min(1.0, d / dimmedPx));
            }
    cv::GaussianBlur(levels, levels, {0, 0}, blur);
    cv::Mat noise(levels.size(), CV_32F);
    cv::RNG(29).fill(noise, cv::RNG::NORMAL, 0, 6);
    cv::Mat grey;
    cv::Mat(levels + noise).convertTo(grey, CV_8U);
    cv::cvtColor(grey, s.picture, cv::COLOR_GRAY2RGB);
    s.settled = shortBelow(s.truth, inside, centre.y, lostPx, axes.height);
    return s;
}

} // namespace

// On a dark ground the side turned from the light, lost in the ground's noise, is reached to its
// outline; the lit side stays where it was settled, and so does every side on a light ground, where
// the search sees a dimmed side itself.
TEST(MaskEdges, reachesASideDimmedIntoADarkGroundsNoise) {
    constexpr int band = 9;
    const DimmedSideScene dark = dimmedSideScene(34, 72, 44, 14);
    const cv::Rect truth = cv::boundingRect(dark.truth);
    ASSERT_LT(cv::boundingRect(dark.settled).br().y, truth.br().y - 10);
    const cv::Rect reached = cv::boundingRect(MaskEdges::reachedFaintSides(dark.picture, dark.settled, band));
    EXPECT_NEAR(reached.br().y, truth.br().y, 2);
    EXPECT_NEAR(reached.y, truth.y, 1);
    EXPECT_NEAR(reached.x, truth.x, 2);
    EXPECT_NEAR(reached.br().x, truth.br().x, 2);

    const cv::Rect whole = cv::boundingRect(MaskEdges::reachedFaintSides(dark.picture, dark.truth, band));
    EXPECT_NEAR(whole.y, truth.y, 1);
    EXPECT_NEAR(whole.br().y, truth.br().y, 2);

    const DimmedSideScene light = dimmedSideScene(150, 220, 170, 14);
    EXPECT_EQ(
        cv::countNonZero(MaskEdges::reachedFaintSides(light.picture, light.settled, band) != light.settled),
        0);

    // A lit side blurred far lightens the dark ground past it as far all round: no side reaches
    // farther than the rest, and none moves out into the blur.
    const DimmedSideScene blurred = dimmedSideScene(34, 72, 72, 0, {110, 60}, 18, 6.0);
    EXPECT_EQ(cv::countNonZero(MaskEdges::reachedFaintSides(blurred.picture, blurred.settled, band) !=
                               blurred.settled),
              0);
}

// A pin thinner than the reach its outline is read over keeps its dimmed side too: its outline's
// normals still point out of it, though both its sides lie within that reach.
TEST(MaskEdges, reachesAThinPinsSideDimmedIntoADarkGroundsNoise) {
    constexpr int band = 9;
    const DimmedSideScene pin = dimmedSideScene(34, 72, 44, 10, {130, 9}, 7);
    const cv::Rect truth = cv::boundingRect(pin.truth);
    ASSERT_LT(cv::boundingRect(pin.settled).br().y, truth.br().y - 4);
    const cv::Rect reached = cv::boundingRect(MaskEdges::reachedFaintSides(pin.picture, pin.settled, band));
    EXPECT_NEAR(reached.br().y, truth.br().y, 2);
    EXPECT_NEAR(reached.y, truth.y, 1);
}

namespace {

// A lens-shaped find of colour `object` (linear light) on a ground of colour `ground`, lit from above:
// its lower side turned from the light dims towards its outline, every channel alike, down to the
// ground's own light over its last `dimmedPx` pixels. Its shadow, cast a few pixels down, dims the
// ground to `shadowLight`. `settled` stops short of the lower outline by up to 14 pixels, as the
// search does where the side's light is the ground's.
struct SameLightScene {
    cv::Mat picture, truth, settled;
};

SameLightScene sameLightScene(cv::Vec3f ground, cv::Vec3f object, float shadowLight) {
    constexpr int width = 360, height = 280, dimmedPx = 16, lostPx = 14;
    const cv::Point centre(180, 140);
    SameLightScene s{{}, cv::Mat::zeros(height, width, CV_8U), {}};
    cv::ellipse(s.truth, centre, {110, 60}, 0, 0, 360, 255, -1);
    cv::Mat shadow = cv::Mat::zeros(height, width, CV_8U);
    cv::ellipse(shadow, centre + cv::Point(0, 5), {110, 60}, 0, 0, 360, 255, -1);
    cv::Mat inside;
    cv::distanceTransform(s.truth, inside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    const auto lightOf = [](cv::Vec3f c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; };
    const float dimmest = lightOf(ground) / lightOf(object);
    cv::Mat linear(height, width, CV_32FC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            cv::Vec3f& p = linear.at<cv::Vec3f>(y, x);
            if (!s.truth.at<std::uint8_t>(y, x)) {
                p = ground * (shadow.at<std::uint8_t>(y, x) ? shadowLight : 1.f);
                continue;
            }
            const float d = inside.at<float>(y, x);
            const float share = y <= centre.y ? 1.f : std::min(1.f, d / float(dimmedPx));
            p = object * (dimmest + (1 - dimmest) * (y <= centre.y ? 1.f : share));
            if (y > centre.y && d < float(dimmedPx) / 2)
                p = object * dimmest;
        }
    s.picture = photographed(linear, 31, 6);
    s.settled = shortBelow(s.truth, inside, centre.y, lostPx);
    return s;
}

} // namespace

// On a dark ground a side dimmed all the way to the ground's light still holds the object's hue, and
// the mask is carried across it to its outline, past its own shadow, which holds the ground's hue;
// the lit side stays where it was settled. An object of the ground's own hue, or one on a light
// ground, is left as settled.
TEST(MaskEdges, carriesADarkGroundsDimmedSideOutToWhereItsHueEnds) {
    constexpr int band = 9;
    const cv::Vec3f velvet(0.0150f, 0.0140f, 0.0150f);
    const SameLightScene bluish = sameLightScene(velvet, {0.030f, 0.026f, 0.050f}, 0.5f);
    const cv::Rect truth = cv::boundingRect(bluish.truth);
    ASSERT_LT(cv::boundingRect(bluish.settled).br().y, truth.br().y - 10);
    ASSERT_LT(cv::boundingRect(MaskEdges::reachedFaintSides(bluish.picture, bluish.settled, band)).br().y,
              truth.br().y - 6);
    const cv::Rect reached = cv::boundingRect(MaskEdges::reachedOwnHue(bluish.picture, bluish.settled, band));
    EXPECT_NEAR(reached.br().y, truth.br().y, 2);
    EXPECT_NEAR(reached.y, truth.y, 1);
    EXPECT_NEAR(reached.x, truth.x, 2);
    EXPECT_NEAR(reached.br().x, truth.br().x, 2);

    for (const SameLightScene& still : {sameLightScene(velvet, {0.030f, 0.028f, 0.030f}, 0.5f),
                                        sameLightScene({0.30f, 0.28f, 0.30f}, {0.60f, 0.52f, 1.0f}, 0.5f)})
        EXPECT_EQ(
            cv::countNonZero(MaskEdges::reachedOwnHue(still.picture, still.settled, band) != still.settled),
            0);
}

// On sand a pale find's side turned from the light dims to the sand's light or below it, and the search
// gives it to the shadow: it still holds the find's own hue, a little warmer than the sand's, and the
// mask is carried across it to its outline, past its shadow, which holds the sand's hue; the lit side
// stays where it was settled. A find of the sand's own hue is left as settled, and so is every side on a
// dark ground, whose noise leaves so small a step in hue unread.
TEST(MaskEdges, carriesAPaleFindsShadedSideOnSandOutToWhereItsHueEnds) {
    constexpr int band = 9;
    const cv::Vec3f sand(0.30f, 0.25f, 0.17f);
    for (const float shadowLight : {0.5f, 0.8f}) {
        SCOPED_TRACE(shadowLight);
        const SameLightScene warm = sameLightScene(sand, {0.44f, 0.35f, 0.225f}, shadowLight);
        const cv::Rect truth = cv::boundingRect(warm.truth);
        ASSERT_LT(cv::boundingRect(warm.settled).br().y, truth.br().y - 10);
        const cv::Rect reached =
            cv::boundingRect(MaskEdges::reachedShadedHue(warm.picture, warm.settled, band));
        EXPECT_NEAR(reached.br().y, truth.br().y, 2);
        EXPECT_NEAR(reached.y, truth.y, 1);
        EXPECT_NEAR(reached.x, truth.x, 2);
        EXPECT_NEAR(reached.br().x, truth.br().x, 2);
    }
    for (const SameLightScene& still :
         {sameLightScene(sand, {0.42f, 0.35f, 0.238f}, 0.5f),
          sameLightScene({0.015f, 0.0125f, 0.0085f}, {0.022f, 0.0175f, 0.0113f}, 0.5f)})
        EXPECT_EQ(cv::countNonZero(MaskEdges::reachedShadedHue(still.picture, still.settled, band) !=
                                   still.settled),
                  0);
}

// The pieces are labelled and measured as OpenCV's own labelling does it, 8- and 4-connected, over masks
// whose pieces touch the picture's edges, hold holes, meet only at a corner or fill the picture, and
// over an empty one.
namespace {

// Masks of `size` set at random, each pixel with the chance of one of `shares`.
std::vector<cv::Mat> noiseMasks(cv::Size size, int seed, std::initializer_list<double> shares) {
    std::vector<cv::Mat> masks;
    for (const double share : shares) {
        cv::Mat noise(size, CV_8U);
        cv::RNG(std::uint64_t(seed)).fill(noise, cv::RNG::UNIFORM, 0, 256);
        masks.push_back(noise < 255 * share);
    }
    return masks;
}

} // namespace

TEST(MaskEdges, labelsPiecesAsOpenCvDoes) {
    std::vector<cv::Mat> masks = noiseMasks({131, 97}, 7, {0.05, 0.3, 0.55});
    cv::Mat shapes = cv::Mat::zeros(60, 80, CV_8U);
    cv::rectangle(shapes, {0, 0}, {79, 59}, cv::Scalar(255), 1);
    cv::circle(shapes, {30, 30}, 12, cv::Scalar(255), 3);
    shapes.at<std::uint8_t>(10, 60) = shapes.at<std::uint8_t>(11, 61) = 255;
    masks.push_back(shapes);
    masks.push_back(cv::Mat(5, 7, CV_8U, cv::Scalar(255)));
    masks.push_back(cv::Mat::zeros(5, 7, CV_8U));
    for (const cv::Mat& mask : masks)
        for (const int connectivity : {8, 4}) {
            cv::Mat expectedLabels, expectedStats, centroids, labels, stats;
            const int expected = cv::connectedComponentsWithStats(mask, expectedLabels, expectedStats,
                                                                  centroids, connectivity);
            const int count = MaskEdges::labelledPieces(mask, labels, stats, connectivity);
            ASSERT_EQ(count, expected);
            EXPECT_EQ(cv::countNonZero(labels != expectedLabels), 0);
            ASSERT_EQ(stats.rows, count);
            for (int k = 1; k < count; ++k)
                for (int s = 0; s < cv::CC_STAT_MAX; ++s)
                    EXPECT_EQ(stats.at<int>(k, s), expectedStats.at<int>(k, s))
                        << "piece " << k << ", statistic " << s << ", " << connectivity << "-connected";
        }
}

namespace {

// A round find of colour `object` (linear light) on a ground of colour `ground`, its shadow cast
// `shadowShift` pixels down and right and dimmed to half the ground's light; and a core and its
// settled mask that reach `overshoot` pixels past its outline towards the shadow and lie on it
// elsewhere, as a search that took the shadow's inner part leaves them. Where `paintedRim`, the
// find's outer 8 pixels are painted dark; with no overshoot the core then lies on its outline all
// round.
struct PastCoreScene {
    cv::Mat picture, truth, core, settled;
};

PastCoreScene pastCoreScene(cv::Vec3f ground, cv::Vec3f object, int overshoot, bool paintedRim) {
    constexpr int side = 240, radius = 70;
    const cv::Point centre(110, 110), shadowShift(18, 14);
    PastCoreScene s{{}, cv::Mat::zeros(side, side, CV_8U), {}, {}};
    cv::circle(s.truth, centre, radius, 255, -1);
    cv::Mat shadow = cv::Mat::zeros(side, side, CV_8U), shade;
    cv::circle(shadow, centre + shadowShift, radius, 255, -1);
    shadow.convertTo(shade, CV_32F, 1 / 255.0);
    cv::GaussianBlur(shade, shade, {0, 0}, 4);
    cv::Mat inside;
    cv::distanceTransform(s.truth, inside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    const cv::Vec3f paint(0.012f, 0.010f, 0.008f);
    cv::Mat linear(side, side, CV_32FC3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            linear.at<cv::Vec3f>(y, x) = !s.truth.at<std::uint8_t>(y, x)
                                             ? ground * (1 - 0.5f * shade.at<float>(y, x))
                                         : paintedRim && inside.at<float>(y, x) < 8 ? paint
                                                                                    : object;
        }
    s.picture = photographed(linear, 47, 5);
    if (paintedRim && overshoot == 0) {
        s.core = s.truth.clone();
        cv::dilate(s.core, s.settled, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
        return s;
    }
    // The core a few pixels inside the outline where the search's edge lay a little past it.
    constexpr int inward = 5;
    const int reach = overshoot + inward;
    cv::Mat searched = s.truth.clone();
    cv::circle(searched, centre + cv::Point(reach * shadowShift.x / 22, reach * shadowShift.y / 22), radius,
               255, -1);
    cv::erode(searched, s.core,
              cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * inward + 1, 2 * inward + 1}));
    cv::Mat grown;
    cv::dilate(s.core, grown, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    s.settled = s.truth | grown;
    return s;
}

// The mask's pixels farther than `slack` pixels outside the true outline.
int pastTheOutline(const cv::Mat& mask, const cv::Mat& truth, int slack) {
    cv::Mat grown;
    cv::dilate(truth, grown, cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * slack + 1, 2 * slack + 1}));
    return cv::countNonZero(mask & ~grown);
}

} // namespace

// A search that took a soft shadow's inner part leaves its core, which the settling keeps whole,
// past the find's outline: the shadowed ground held there goes back to the ground, to the outline,
// whether the core reaches a band past it or two. A dark paint along the rim is the find's own, beside
// such a shadow too, and so is the core's edge where the ground is not what lies inside it.
TEST(MaskEdges, givesTheShadowInsideTheCoreBackToTheGround) {
    constexpr int band = 8;
    const cv::Vec3f velvet(0.012f, 0.011f, 0.013f), brown(0.36f, 0.16f, 0.08f);
    for (const int overshoot : {10, 17}) {
        SCOPED_TRACE(overshoot);
        const PastCoreScene shadowed = pastCoreScene(velvet, brown, overshoot, false);
        ASSERT_GT(pastTheOutline(shadowed.settled, shadowed.truth, 3), 200);
        const cv::Mat settled =
            MaskEdges::settledPastCore(shadowed.picture, shadowed.core, shadowed.settled, band);
        EXPECT_LE(pastTheOutline(settled, shadowed.truth, 2), 10);
        // The find itself stays whole.
        EXPECT_LE(cv::countNonZero(shadowed.truth & ~settled), 40);
    }
    const cv::Vec3f sand(0.45f, 0.43f, 0.40f);
    const PastCoreScene painted = pastCoreScene(sand, brown, 0, true);
    EXPECT_EQ(cv::countNonZero(MaskEdges::settledPastCore(painted.picture, painted.core, painted.settled,
                                                          band) != painted.settled),
              0);
    // The shadow beside a painted rim goes back to the ground; the paint stays, but for the pixels its
    // blur into the shadow mixes.
    const PastCoreScene paintedAndShadowed = pastCoreScene(sand, brown, 10, true);
    const cv::Mat settled = MaskEdges::settledPastCore(paintedAndShadowed.picture, paintedAndShadowed.core,
                                                       paintedAndShadowed.settled, band);
    EXPECT_LE(pastTheOutline(settled, paintedAndShadowed.truth, 2), 10);
    cv::Mat paintedInside;
    cv::erode(paintedAndShadowed.truth, paintedInside, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    EXPECT_LE(cv::countNonZero(paintedInside & ~settled), 10);
}

// The settling may carry the edge on a few pixels past the core into the shadow it took, so the mask's
// outline there lies near the core's but off it: the shadowed ground held there goes back to the
// ground too, on a cloth's ground as on velvet, and the find itself stays whole.
TEST(MaskEdges, givesTheShadowSettledPastTheCoreBackToTheGround) {
    constexpr int band = 8;
    const cv::Mat searchReach = cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1});
    const cv::Vec3f brown(0.36f, 0.16f, 0.08f);
    for (const cv::Vec3f& ground : {cv::Vec3f(0.012f, 0.011f, 0.013f), cv::Vec3f(0.067f, 0.063f, 0.11f)}) {
        SCOPED_TRACE(ground[2]);
        PastCoreScene shadowed = pastCoreScene(ground, brown, 17, false);
        cv::Mat past, searched;
        cv::dilate(shadowed.core, past, cv::getStructuringElement(cv::MORPH_ELLIPSE, {11, 11}));
        cv::dilate(shadowed.core, searched, searchReach);
        shadowed.settled = shadowed.truth | past;
        ASSERT_GT(pastTheOutline(shadowed.settled, shadowed.truth, 3), 200);
        const cv::Mat settled = MaskEdges::shadowStripsDropped(
            shadowed.picture, searched, shadowed.core,
            MaskEdges::settledPastCore(shadowed.picture, shadowed.core, shadowed.settled, band), band);
        EXPECT_LE(pastTheOutline(settled, shadowed.truth, 2), 10);
        EXPECT_LE(cv::countNonZero(shadowed.truth & ~settled), 40);
    }
    // Where the settled outline lies off the core with no shadow held inside it, nothing moves.
    const PastCoreScene lying = pastCoreScene(cv::Vec3f(0.45f, 0.43f, 0.40f), brown, 0, false);
    cv::Mat core, searched;
    cv::erode(lying.truth, core, cv::getStructuringElement(cv::MORPH_ELLIPSE, {11, 11}));
    cv::dilate(core, searched, searchReach);
    EXPECT_EQ(cv::countNonZero(MaskEdges::shadowStripsDropped(lying.picture, searched, core, lying.truth,
                                                              band) != lying.truth),
              0);
}

// On a dark ground the object's cast shadow dims the ground below its own light, while a lighter find's
// pixels lie above it: what the settling kept of the shadow goes, however far past the core, to within
// the few pixels the find's blur lights, and the find stays whole. A dark paint at the ground's own
// light along the rim is the find's, and on a lighter ground nothing is looked at.
TEST(MaskEdges, givesTheShadowDarkerThanADarkGroundBackToTheGround) {
    constexpr int band = 8;
    const cv::Vec3f velvet(0.012f, 0.011f, 0.013f), sand(0.45f, 0.43f, 0.40f), brown(0.36f, 0.16f, 0.08f);
    const auto settledIntoTheShadow = [](PastCoreScene s) {
        cv::Mat past;
        cv::dilate(s.core, past, cv::getStructuringElement(cv::MORPH_ELLIPSE, {11, 11}));
        s.settled = s.truth | past;
        return s;
    };
    const PastCoreScene shadowed = settledIntoTheShadow(pastCoreScene(velvet, brown, 17, false));
    ASSERT_GT(pastTheOutline(shadowed.settled, shadowed.truth, 3), 200);
    const cv::Mat settled =
        MaskEdges::darkerThanDarkGroundDropped(shadowed.picture, shadowed.core, shadowed.settled, band);
    EXPECT_LE(pastTheOutline(settled, shadowed.truth, 3), 40);
    EXPECT_LE(cv::countNonZero(shadowed.truth & ~settled), 10);
    // A dark paint at the ground's own light along the rim stays, but for the pixels its blur into the
    // shadow mixes.
    const PastCoreScene painted = settledIntoTheShadow(pastCoreScene(velvet, brown, 17, true));
    const cv::Mat paintedSettled =
        MaskEdges::darkerThanDarkGroundDropped(painted.picture, painted.core, painted.settled, band);
    cv::Mat paintedInside;
    cv::erode(painted.truth, paintedInside, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
    EXPECT_LE(cv::countNonZero(paintedInside & ~paintedSettled), 40);
    EXPECT_LE(pastTheOutline(paintedSettled, painted.truth, 3), 40);
    const PastCoreScene onSand = settledIntoTheShadow(pastCoreScene(sand, brown, 17, false));
    EXPECT_EQ(cv::countNonZero(MaskEdges::darkerThanDarkGroundDropped(
                                   onSand.picture, onSand.core, onSand.settled, band) != onSand.settled),
              0);
}

namespace {

// An oak's ground crossed at a slant by darker grain lines, its own colour dimmed, round a dark iron
// (`object`, `grainTeethObject` unless given) of a hue a little off the ground's; `teeth` are the
// lines' pixels within `reach` pixels of the iron, as the settling keeps them.
struct GrainTeethScene {
    cv::Mat picture, truth, teeth;
    double grain = 0;
};

const cv::Rect grainTeethObject(60, 50, 80, 60);

GrainTeethScene grainTeethScene(bool lined, int reach, const cv::Rect& object = grainTeethObject) {
    const cv::Vec3f oak(0.17f, 0.08f, 0.046f), iron(0.11f, 0.058f, 0.04f);
    GrainTeethScene s;
    s.grain = 20 * CV_PI / 180;
    const cv::Point2d along(std::cos(s.grain), std::sin(s.grain)), across(-along.y, along.x);
    cv::Mat linear(160, 200, CV_32FC3, cv::Scalar(oak)), lines = cv::Mat::zeros(linear.size(), CV_8U);
    if (lined)
        for (int k = -12; k <= 12; ++k) {
            const cv::Point2d centre = cv::Point2d(100, 80) + 18.0 * k * across;
            cv::line(lines, centre - 300 * along, centre + 300 * along, cv::Scalar(255), 5);
        }
    linear.setTo(cv::Scalar(0.65 * oak), lines);
    linear(object).setTo(cv::Scalar(iron));
    s.picture = photographed(linear, 17, 1.5);
    s.truth = cv::Mat::zeros(linear.size(), CV_8U);
    s.truth(object).setTo(255);
    cv::Mat near;
    cv::dilate(s.truth, near, cv::getStructuringElement(cv::MORPH_RECT, {2 * reach + 1, 2 * reach + 1}));
    s.teeth = near & lines & ~s.truth;
    return s;
}

} // namespace

// Where a darker grain line meets a dark object's side at a slant the settling keeps the line's end
// beside the outline, nearer the object's colour than the ground's mean: judged against the line
// itself beyond the outline along the grain, those pixels go back to the ground. The object's own rim
// that the search fell short of stays, on a lined ground and on a plain one.
TEST(MaskEdges, givesTheGrainLinesEndsBesideAnObjectBackToTheGround) {
    constexpr int band = 7;
    const GrainTeethScene toothed = grainTeethScene(true, 6);
    ASSERT_GT(cv::countNonZero(toothed.teeth), 100);
    const cv::Mat given = MaskEdges::grainLineEndsGiven(toothed.picture, toothed.truth,
                                                        toothed.truth | toothed.teeth, toothed.grain, band);
    EXPECT_LE(pastTheOutline(given, toothed.truth, 1), cv::countNonZero(toothed.teeth) / 10);
    EXPECT_EQ(cv::countNonZero(toothed.truth & ~given), 0);
    for (const bool lined : {true, false}) {
        SCOPED_TRACE(lined);
        const GrainTeethScene s = grainTeethScene(lined, 0);
        cv::Mat fallenShort, whole;
        cv::erode(s.truth, fallenShort, cv::getStructuringElement(cv::MORPH_RECT, {7, 7}));
        const cv::Mat kept = MaskEdges::grainLineEndsGiven(s.picture, fallenShort, s.truth, s.grain, band);
        // Within the lens's blur a pixel holds the ground's light too.
        cv::erode(s.truth, whole, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
        EXPECT_EQ(cv::countNonZero(whole & ~kept), 0);
    }
}

// A nail's shaft is narrower than two bands: no pixel of it lies a band inside its outline, and the
// grain lines ending on it are judged against its colour a little way inside. Their ends go back to the
// ground, the shaft stays whole.
TEST(MaskEdges, givesTheGrainLinesEndsBesideAThinObjectBackToTheGround) {
    constexpr int band = 7;
    const cv::Rect shaft(30, 74, 140, 12);
    const GrainTeethScene toothed = grainTeethScene(true, 6, shaft);
    ASSERT_GT(cv::countNonZero(toothed.teeth), 100);
    const cv::Mat given = MaskEdges::grainLineEndsGiven(toothed.picture, toothed.truth,
                                                        toothed.truth | toothed.teeth, toothed.grain, band);
    EXPECT_LE(pastTheOutline(given, toothed.truth, 1), cv::countNonZero(toothed.teeth) / 10);
    cv::Mat whole;
    cv::erode(toothed.truth, whole, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    EXPECT_EQ(cv::countNonZero(whole & ~given), 0);
}

// On a dark wood an object of nearly the wood's hue and light parts from its own cast shadow, which
// dims the wood to about the object's light, by a step of hue smaller than a lit ground's noise would
// allow, but above the noise of so dark a pixel: on a grained ground the settling tells them apart,
// and the object's own side dimmed as it turns from the light, which keeps its hue, stays.
TEST(MaskEdges, onADarkWoodAnObjectOfNearlyItsHueSettlesApartFromItsShadow) {
    const cv::Vec3f walnut(0.09f, 0.05f, 0.025f), greyIron(0.03f, 0.025f, 0.018f);
    const BesideCase cases[] = {
        {.name = "the wood dimmed by the object's shadow to the object's light",
         .ground = walnut,
         .object = greyIron,
         .shadowShift = {5, 4},
         .shadowLight = 0.45f},
        {.name = "the object's side turned from the light",
         .ground = walnut,
         .object = greyIron,
         .darkRim = 0.6f},
    };
    for (const BesideCase& c : cases)
        expectSettledFromAMaskDrawnWide(c, true);
}

namespace {

// A round dark find of the card's own grey (linear light), its soft shadow cast down and right and
// dimmed to 0.7 of the card's light; where `lighterRim`, its outer 10 pixels are its own lighter grey,
// at the shadow's light, and it casts no shadow. Its settled mask reaches `overshoot` pixels past the
// outline towards the shadow, as a search that took the shadow's darker part leaves it, and lies on
// the outline elsewhere.
struct GreyShadowScene {
    cv::Mat picture, truth, settled;
};

GreyShadowScene greyShadowScene(int overshoot, bool lighterRim) {
    constexpr int side = 260, radius = 70;
    const cv::Point centre(115, 115), shadowShift(18, 14);
    const cv::Vec3f card(0.18f, 0.18f, 0.18f), find(0.035f, 0.035f, 0.035f), rim(0.12f, 0.12f, 0.12f);
    GreyShadowScene s{{}, cv::Mat::zeros(side, side, CV_8U), {}};
    cv::circle(s.truth, centre, radius, 255, -1);
    cv::Mat shadow = cv::Mat::zeros(side, side, CV_8U), shade;
    if (!lighterRim)
        cv::circle(shadow, centre + shadowShift, radius, 255, -1);
    shadow.convertTo(shade, CV_32F, 1 / 255.0);
    cv::GaussianBlur(shade, shade, {0, 0}, 6);
    cv::Mat inside;
    cv::distanceTransform(s.truth, inside, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::Mat linear(side, side, CV_32FC3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            linear.at<cv::Vec3f>(y, x) = !s.truth.at<std::uint8_t>(y, x)
                                             ? card * (1 - 0.3f * shade.at<float>(y, x))
                                         : lighterRim && inside.at<float>(y, x) < 10 ? rim
                                                                                     : find;
    s.picture = photographed(linear, 53, 4);
    cv::Mat reached = s.truth.clone();
    cv::circle(reached, centre + cv::Point(overshoot * shadowShift.x / 22, overshoot * shadowShift.y / 22),
               radius, 255, -1);
    s.settled = s.truth | reached;
    return s;
}

} // namespace

// A dark find of its card's grey casts a shadow of the same grey, and the settling carried the edge
// into its darker part: that goes back to the ground, to within a few pixels of the outline, for a
// shadow's patch a band across or two, and the find stays whole. A find's own lighter rim steps steeply
// onto the card and stays.
TEST(MaskEdges, dropsTheShadowOfADarkFindOfItsCardsGrey) {
    constexpr int band = 7;
    for (const int overshoot : {8, 16}) {
        SCOPED_TRACE(overshoot);
        const GreyShadowScene shadowed = greyShadowScene(overshoot, false);
        ASSERT_GT(pastTheOutline(shadowed.settled, shadowed.truth, 3), 200);
        const cv::Mat settled = MaskEdges::shadowPatchesDropped(shadowed.picture, shadowed.settled, band);
        EXPECT_LE(pastTheOutline(settled, shadowed.truth, 4), 10);
        EXPECT_LE(cv::countNonZero(shadowed.truth & ~settled), 40);
    }
    const GreyShadowScene rimmed = greyShadowScene(0, true);
    EXPECT_EQ(cv::countNonZero(MaskEdges::shadowPatchesDropped(rimmed.picture, rimmed.settled, band) !=
                               rimmed.settled),
              0);
}

TEST(MaskEdges, growsByADiscAsOpenCvDoes) {
    std::vector<cv::Mat> masks = noiseMasks({109, 83}, 11, {0.01, 0.2, 0.6});
    // A notched blob running off the frame, a ring round a hole, a thin slanted line, a lone pixel.
    cv::Mat shapes = cv::Mat::zeros(90, 120, CV_8U);
    cv::ellipse(shapes, {20, 40}, {30, 18}, 25, 0, 360, cv::Scalar(255), cv::FILLED);
    cv::rectangle(shapes, {14, 34}, {22, 70}, cv::Scalar(0), cv::FILLED);
    cv::circle(shapes, {80, 30}, 16, cv::Scalar(255), 4);
    cv::line(shapes, {60, 85}, {118, 55}, cv::Scalar(255), 1);
    shapes.at<std::uint8_t>(75, 30) = 255;
    masks.push_back(shapes);
    masks.push_back(cv::Mat(9, 11, CV_8U, cv::Scalar(255)));
    masks.push_back(cv::Mat::zeros(9, 11, CV_8U));
    for (const cv::Mat& mask : masks)
        for (const int radius : {1, 2, 3, 7, 13}) {
            cv::Mat expected;
            cv::dilate(mask, expected,
                       cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * radius + 1, 2 * radius + 1}));
            EXPECT_EQ(cv::countNonZero(MaskEdges::grownByDisc(mask, radius) != expected), 0)
                << "radius " << radius << ", " << mask.cols << "×" << mask.rows;
        }
}
