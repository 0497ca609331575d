/*
 * Writes linear-light pictures as Adobe RGB TIFFs at both bit depths and checks the files by
 * reading them back with libvips. One test compares pixels with a table of known colours, one
 * sends them through the embedded profile back to sRGB, and one compares a large picture with what
 * Little CMS computes. The table feeds both the input row and the expected values, so a pixel's x
 * position is also its index in the table.
 */
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tessarin {
namespace {

using Rgb = std::array<double, 3>;

// srgb8 runs from 0 to 255 and adobe16 from 0 to 65535 whatever depth is written; the tests divide
// by these maxima before comparing.
struct KnownColor {
    const char* name;
    Rgb srgb8;
    Rgb adobe16; // worked out from the published primaries, D65 white and 563/256 gamma
};

const KnownColor knownColors[] = {
    {"white", {255, 255, 255}, {65535, 65535, 65535}},
    {"black", {0, 0, 0}, {0, 0, 0}},
    {"red", {255, 0, 0}, {56268, 0, 0}},
    {"green", {0, 255, 0}, {37025, 65535, 15363}},
    {"blue", {0, 0, 255}, {0, 0, 64294}},
    {"middle grey", {128, 128, 128}, {32638, 32638, 32638}},
    {"terracotta", {200, 120, 60}, {46336, 30637, 16944}},
    {"sea blue", {40, 160, 200}, {24542, 40740, 50684}},
};

// Takes a channel from 0 to 255 and returns linear light from 0 to 1. For example 128 gives about
// 0.502 and then about 0.216 through the power branch, while 10 gives about 0.039 and stays on the
// straight segment near black.
double srgbToLinear(double value) {
    const double v = value / 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// One pixel per known colour, in developed linear light.
LinearImage knownColorRow() {
    LinearImage image;
    image.width = int(std::size(knownColors));
    image.height = 1;
    // Channels are appended interleaved, red, green, blue, in table order, so pixel x belongs to
    // knownColors[x].
    for (const KnownColor& color : knownColors)
        for (double channel : color.srgb8)
            image.pixels.push_back(float(srgbToLinear(channel)));
    return image;
}

// Little CMS profile handles are void pointers, hence the unique_ptr to void with its own deleter.
// unique_ptr does not call the deleter for null, so a failed open closes nothing.
struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileDeleter>;

QByteArray embeddedProfile(const vips::VImage& tiff) {
    // A type of 0 means the field is absent. Asking first matters because get_blob throws for a
    // missing field, and the caller wants an empty array instead.
    if (tiff.get_typeof(VIPS_META_ICC_NAME) == 0)
        return {};
    size_t length = 0;
    const void* data = tiff.get_blob(VIPS_META_ICC_NAME, &length);
    // The blob belongs to the image, so the bytes are copied and the result can outlive it.
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

// The parameter is true for sixteen bits per channel and false for eight. Each test gets its own
// temporary folder, which is removed with the fixture.
class AdobeRgbTiffTest : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir dir;
};

TEST_P(AdobeRgbTiffTest, KnownSrgbColorsLandOnTheirAdobeRgbValues) {
    const bool sixteen = GetParam();
    const QString path = dir.filePath("colors.tif");
    writeAdobeRgbTiff(knownColorRow(), path, sixteen, std::nullopt, std::nullopt, 8);
    const vips::VImage tiff = vips::VImage::new_from_file(path.toUtf8().constData());
    ASSERT_EQ(tiff.format(), sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    ASSERT_EQ(tiff.bands(), 3);
    // Both sides are compared as fractions of full scale, so one table serves both depths. The
    // eight-bit tolerance of 2.5e-3 is about 0.64 of a level, just above the half level that
    // rounding alone can cost.
    const double top = sixteen ? 65535 : 255;
    for (int x = 0; x < int(std::size(knownColors)); ++x) {
        const std::vector<double> written = tiff(x, 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(written[size_t(c)] / top, knownColors[x].adobe16[size_t(c)] / 65535,
                        sixteen ? 3e-4 : 2.5e-3)
                << knownColors[x].name << " channel " << c;
    }
}

TEST_P(AdobeRgbTiffTest, EmbeddedProfileTakesThePixelsBackToTheirSrgbColors) {
    const bool sixteen = GetParam();
    const QString path = dir.filePath("round-trip.tif");
    writeAdobeRgbTiff(knownColorRow(), path, sixteen, std::nullopt, std::nullopt, 5);
    const vips::VImage tiff = vips::VImage::new_from_file(path.toUtf8().constData());
    const QByteArray icc = embeddedProfile(tiff);
    ASSERT_FALSE(icc.isEmpty()) << "the TIFF carries no colour profile";
    EXPECT_EQ(icc, adobeRgbProfile());

    const ProfileHandle adobe(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    ASSERT_TRUE(adobe);
    EXPECT_EQ(cmsGetColorSpace(adobe.get()), cmsSigRgbData);
    char description[64] = {};
    cmsGetProfileInfoASCII(adobe.get(), cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_STREQ(description, "Adobe RGB (1998)");
    // The curve belongs to the profile and must not be freed here; it stays valid while adobe is
    // open.
    const auto* redCurve = static_cast<const cmsToneCurve*>(cmsReadTag(adobe.get(), cmsSigRedTRCTag));
    ASSERT_TRUE(redCurve);
    // cmsEstimateGamma returns -1 when the curve is not close enough to a pure power, so this also
    // fails for a curve of another shape.
    EXPECT_NEAR(cmsEstimateGamma(redCurve, 0.001), 563.0 / 256.0, 0.001);

    const ProfileHandle srgb(cmsCreate_sRGBProfile());
    cmsHTRANSFORM back = cmsCreateTransform(adobe.get(), TYPE_RGB_DBL, srgb.get(), TYPE_RGB_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    ASSERT_TRUE(back);
    const double top = sixteen ? 65535 : 255;
    // Eight-bit steps of a 2.2 gamma are coarse in the darks, where sRGB steps are fine.
    const double tolerance = sixteen ? 1.0 : 4.0;
    for (int x = 0; x < int(std::size(knownColors)); ++x) {
        const std::vector<double> written = tiff(x, 0);
        // The floating-point RGB format of Little CMS takes channels from 0 to 1, so the stored
        // levels are scaled down first.
        const double in[3] = {written[0] / top, written[1] / top, written[2] / top};
        double out[3] = {};
        cmsDoTransform(back, in, out, 1);
        // Floating-point transforms may return values slightly below 0 or above 1, so the result
        // is clamped before it is scaled to sRGB levels.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::clamp(out[c], 0.0, 1.0) * 255, knownColors[x].srgb8[size_t(c)], tolerance)
                << knownColors[x].name << " channel " << c;
    }
    cmsDeleteTransform(back);
}

// A picture the encoder reads in many bands, every pixel different by where it lies and some outside
// the gamut, against Little CMS taking the same linear light to the profile the file carries.
TEST_P(AdobeRgbTiffTest, EveryBandOfALargePictureHoldsTheColorsOfItsOwnRows) {
    const bool sixteen = GetParam();
    LinearImage image;
    image.width = 1203;
    // The height is odd, so bands with an even number of rows leave a short one at the end.
    image.height = 517;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float* pixel = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
            pixel[0] = float(x) / float(image.width - 1);
            // Green runs from -0.1 in the first row to 1.1 in the last, which puts rows at both
            // ends outside the range from 0 to 1.
            pixel[1] = float(y) / float(image.height - 1) * 1.2f - 0.1f;
            // Blue moves by 13 steps of 101 from one row to the next, so rows written in the wrong
            // place show up as wrong colours.
            pixel[2] = float((x * 7 + y * 13) % 101) / 100.0f;
        }
    const QString path = dir.filePath("bands.tif");
    writeAdobeRgbTiff(image, path, sixteen, std::nullopt, std::nullopt, 8);
    // The cast lets the pixels be read as doubles below while keeping the stored levels, 0 to 255
    // or 0 to 65535.
    const vips::VImage tiff = vips::VImage::new_from_file(path.toUtf8().constData()).cast(VIPS_FORMAT_DOUBLE);
    ASSERT_EQ(tiff.width(), image.width);
    ASSERT_EQ(tiff.height(), image.height);
    const QByteArray icc = embeddedProfile(tiff);
    const ProfileHandle adobe(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    ASSERT_TRUE(adobe);

    cmsToneCurve* linearCurve = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linearCurve, linearCurve, linearCurve};
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE srgbPrimaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    const ProfileHandle linearSrgb(cmsCreateRGBProfile(&d65, &srgbPrimaries, curves));
    // The profile keeps its own copies of the curve, so the one object passed for all three
    // channels is freed once, here.
    cmsFreeToneCurve(linearCurve);
    // The source profile has the sRGB primaries and white but a gamma of 1, so the picture's
    // linear values go in as they are.
    cmsHTRANSFORM toAdobe = cmsCreateTransform(linearSrgb.get(), TYPE_RGB_FLT, adobe.get(), TYPE_RGB_FLT,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    ASSERT_TRUE(toAdobe);
    std::vector<float> expected(image.pixels.size());
    cmsDoTransform(toAdobe, image.pixels.data(), expected.data(),
                   cmsUInt32Number(image.width) * cmsUInt32Number(image.height));
    cmsDeleteTransform(toAdobe);

    // Compared in linear light: near black the curve is so steep that float rounding alone moves the
    // encoded value by more than a level.
    const double top = sixteen ? 65535 : 255;
    const double gamma = 563.0 / 256.0;
    const std::vector<double> written = [&] {
        size_t size = 0;
        // write_to_memory reports the size in bytes and hands over the buffer, which is copied
        // into the vector and then released with g_free.
        const auto* data = static_cast<const double*>(tiff.write_to_memory(&size));
        std::vector<double> values(data, data + size / sizeof(double));
        g_free(const_cast<double*>(data));
        return values;
    }();
    ASSERT_EQ(written.size(), expected.size());
    double worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The expected values are already encoded for Adobe RGB. They are clamped as the file's
        // integer levels must be, then raised to the gamma to return to linear light.
        const double want = std::pow(std::clamp(double(expected[i]), 0.0, 1.0), gamma);
        const double error = std::abs(std::pow(written[i] / top, gamma) - want);
        if (!(error <= worst)) {
            worst = error;
            worstAt = i;
        }
    }
    // Within a level and a half at full scale for sixteen bits, a little over half a level for eight.
    EXPECT_LT(worst, sixteen ? 5e-5 : 5e-3)
        << "pixel " << worstAt / 3 % std::size_t(image.width) << ", "
        << worstAt / 3 / std::size_t(image.width) << " channel " << worstAt % 3;
}

// Runs every test above once per depth and ends its name in EightBits or SixteenBits instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Depths, AdobeRgbTiffTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SixteenBits") : std::string("EightBits");
                         });

} // namespace
} // namespace tessarin
