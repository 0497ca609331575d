/*
 * Checks the judgements made around a photograph: how much of it is clipped or dark, whether a
 * live capture is ready, and how a finished picture measures up to the standard. Exposure readings
 * are tested from raw bytes and from images, and are then fed with sharpness, board and tilt into
 * the readiness verdict, whose lights keep a fixed order. The picture standard is tested on size
 * and calibration alone. Many cases sit on a threshold or right beside it, to pin down which side
 * the limit itself belongs to.
 */
#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"
#include "TessarinCore/Capture/CaptureChecks/CaptureStandard.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tessarin {

namespace {

// Builds opaque RGBA bytes, four for each grey. Values above 127 may turn negative as char, but
// the stored byte is the same.
QByteArray pixels(std::initializer_list<int> greys) {
    QByteArray rgba;
    for (const int grey : greys) {
        const char pixel[4] = {char(grey), char(grey), char(grey), char(255)};
        rgba.append(pixel, 4);
    }
    return rgba;
}

// Holds the connection and the other fixed arguments steady, so a test varies only the lights and
// whether exposure is held.
CaptureReadiness live(std::optional<bool> sharp, std::optional<ExposureReading> exposure,
                      std::optional<std::pair<SheetLevel, QString>> board, bool held,
                      std::optional<CaptureReadiness::Tilt> tilt = std::nullopt) {
    return CaptureReadiness::judge(true, "Waiting", sharp, exposure, board, true, held, tilt);
}

} // namespace

TEST(ExposureReading, CountsClippedPixelsFromTheirBrightness) {
    // A pixel counts as clipped from 248 upwards, so one of these four does, which gives 0.25.
    const auto reading = ExposureReading::read(pixels({247, 248, 0, 0}), 2, 2);
    ASSERT_TRUE(reading);
    EXPECT_DOUBLE_EQ(reading->clipped, 0.25);
    EXPECT_NEAR(reading->mean, (247 + 248) / 255.0 / 4, 1e-12);
    // Three pixels cannot fill a 2 by 2 picture, and a width of 0 has nothing to average, so
    // neither gives a reading.
    EXPECT_FALSE(ExposureReading::read(pixels({1, 2, 3}), 2, 2));
    EXPECT_FALSE(ExposureReading::read(QByteArray(), 0, 5));
}

TEST(ExposureReading, BandsCompareStrictly) {
    struct Case {
        double clipped, mean;
        int band;
    };
    // A value right on a limit stays in the lower band: 0.06 clipped gives band 3 but 0.05 gives
    // 2, and a mean of exactly 0.1 with nothing clipped is still band 0.
    for (const Case& c : {Case{0.06, 0.5, 3}, Case{0.05, 0.5, 2}, Case{0.005, 0.05, 1}, Case{0, 0.1, 0}})
        EXPECT_EQ((ExposureReading{c.clipped, c.mean}.band()), c.band) << c.clipped << " " << c.mean;
}

TEST(ExposureReading, APictureIsReducedAndTransparencyReadsBlack) {
    QImage transparent(4000, 3000, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    EXPECT_EQ(ExposureReading::read(transparent), (ExposureReading{0, 0}));
    // Shrinking 5000 rows in proportion would take the single column below one pixel, so the
    // reduction has to keep a width of at least one for a reading to exist.
    QImage white(1, 5000, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(ExposureReading::read(white), (ExposureReading{1, 1}));
}

// The clipping light comes before the board light, yet the red board supplies the sentence; the
// caution keeps its own text in its light.
TEST(CaptureReadiness, TheFirstBadLightWinsOverAnEarlierCaution) {
    const auto verdict =
        live(true, ExposureReading{0.01, 0.5}, std::pair(SheetLevel::red, QString("No board")), true);
    EXPECT_EQ(verdict.sentence, QStringLiteral("No board"));
    EXPECT_FALSE(verdict.ready);
    EXPECT_EQ(verdict.lights.size(), 3u);
    EXPECT_EQ(verdict.lights[1].problem, QStringLiteral("Some highlights are clipping"));
}

TEST(CaptureReadiness, UnknownLightsNeverBlockButHeldExposureDoes) {
    EXPECT_TRUE(live(std::nullopt, std::nullopt, std::nullopt, true).ready);
    // Every light is good here, so only the exposure that is not held can be what stops the
    // capture.
    const auto notHeld = live(true, ExposureReading{0, 0.5}, std::pair(SheetLevel::green, QString()), false);
    EXPECT_FALSE(notHeld.ready);
    EXPECT_EQ(notHeld.sentence, QStringLiteral("Ready \u2014 exposure is not held yet"));
    // When the first argument is false, the waiting text becomes the sentence and the lights are
    // not judged: sharpness was passed as true but its light stays unknown.
    const auto waiting = CaptureReadiness::judge(false, "Connect a phone", true, std::nullopt, std::nullopt,
                                                 true, true, std::nullopt);
    EXPECT_EQ(waiting.sentence, QStringLiteral("Connect a phone"));
    EXPECT_FALSE(waiting.ready);
    EXPECT_EQ(waiting.lights[0].level, CaptureReadiness::Level::unknown);
}

TEST(CaptureReadiness, ATiltedPhoneOverheadIsACaution) {
    const auto tilted =
        live(true, std::nullopt, std::nullopt, true, CaptureReadiness::Tilt{true, false, 3.14});
    // The fourth light exists only when a tilt is passed in; without one there are three. The
    // angle is shown to one decimal, so 3.14 reads as 3.1.
    ASSERT_EQ(tilted.lights.size(), 4u);
    EXPECT_EQ(tilted.sentence, QStringLiteral("The phone is tilted 3.1\u00B0"));
    // With the first flag off, even 40 degrees says nothing about the capture, so the light is
    // unknown and does not block.
    const auto sideways =
        live(true, std::nullopt, std::nullopt, true, CaptureReadiness::Tilt{false, false, 40});
    EXPECT_EQ(sideways.lights[3].level, CaptureReadiness::Level::unknown);
    EXPECT_TRUE(sideways.ready);
}

TEST(CaptureStandard, GradesResolutionAndAspectAtTheirThresholds) {
    struct Case {
        qint64 width, height;
        CheckStatus resolution, aspect;
        QString detail;
    };
    // Resolution goes by the longer side: 2000 passes, 1999 and 1000 warn, 999 fails. Aspect is
    // longer over shorter, so turning a picture changes nothing, and it is graded before rounding:
    // 3001 by 1000 fails at 3.001 although its text still says 3.00:1.
    const std::vector<Case> cases{
        {6000, 4000, CheckStatus::pass, CheckStatus::pass, "aspect 1.50:1"},
        {4000, 6000, CheckStatus::pass, CheckStatus::pass, "aspect 1.50:1"},
        {2000, 1500, CheckStatus::pass, CheckStatus::pass, "aspect 1.33:1"},
        {1999, 1000, CheckStatus::warn, CheckStatus::pass, "aspect 2.00:1"},
        {1000, 999, CheckStatus::warn, CheckStatus::pass, "aspect 1.00:1"},
        {999, 999, CheckStatus::fail, CheckStatus::pass, "aspect 1.00:1"},
        {3000, 1000, CheckStatus::pass, CheckStatus::warn, "aspect 3.00:1"},
        {3001, 1000, CheckStatus::pass, CheckStatus::fail, "aspect 3.00:1"},
    };
    for (const Case& c : cases) {
        const auto checks = CaptureStandard::evaluate({c.width, c.height, true});
        ASSERT_EQ(checks.size(), 7u);
        EXPECT_EQ(checks[1].status, c.resolution) << c.width << "x" << c.height;
        EXPECT_EQ(checks[1].detail, QStringLiteral("%1\u00D7%2 px").arg(c.width).arg(c.height));
        EXPECT_EQ(checks[2].status, c.aspect) << c.width << "x" << c.height;
        EXPECT_EQ(checks[2].detail, c.detail);
    }
}

TEST(CaptureStandard, WithoutSizeOrCalibration) {
    // One missing side is enough to leave the size unknown. The aspect check then drops out,
    // giving six checks instead of seven, and the manual ones start at index 2.
    const auto checks = CaptureStandard::evaluate({std::nullopt, 3000, false});
    ASSERT_EQ(checks.size(), 6u);
    EXPECT_EQ(checks[0], (CaptureCheck{"calibration", "Scale reference set", CheckStatus::fail,
                                       QStringLiteral("Calibrate to enable metric measurement.")}));
    EXPECT_EQ(checks[1].detail, QStringLiteral("Image dimensions unknown."));
    EXPECT_EQ(checks[1].status, CheckStatus::warn);
    // The failed calibration is what blocks here, since the unknown size only warns; an empty list
    // blocks nothing.
    EXPECT_TRUE(CaptureStandard::hasBlockingFailure(checks));
    EXPECT_FALSE(CaptureStandard::hasBlockingFailure({}));
    EXPECT_EQ(std::vector<CaptureCheck>(checks.begin() + 2, checks.end()), CaptureStandard::manualChecks());
    EXPECT_EQ(checkStatusFromString("manual"), CheckStatus::manual);
    EXPECT_EQ(checkStatusFromString("Manual"), std::nullopt);
}

} // namespace tessarin
