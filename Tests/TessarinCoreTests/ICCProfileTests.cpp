/*
 * Builds ICC profiles from chart profiles and checks them in two ways. The first tests read the
 * bytes directly, finding tags through the tag table with tagData and decoding them with the
 * big-endian readers. The later ones hand the same bytes to Little CMS, an independent reader, and
 * compare the colours it computes with those of the fitted profile. cameraChart supplies the
 * synthetic camera readings from which those later tests fit their profile.
 */
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/ICCProfile.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/SrgbJpeg.h"

#include "TestPaths.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <memory>

using namespace tessarin;

namespace {

quint32 u32At(const QByteArray& data, int offset) {
    return qFromBigEndian<quint32>(data.constData() + offset);
}

quint16 u16At(const QByteArray& data, int offset) {
    return qFromBigEndian<quint16>(data.constData() + offset);
}

// The cast to a signed type comes before the division so that negative values survive: 0xFFFF8000
// reads as -0.5, not as 65535.5.
double s15At(const QByteArray& data, int offset) {
    return qint32(u32At(data, offset)) / 65536.0;
}

// The data of a tag found through the tag table.
QByteArray tagData(const QByteArray& profile, const char* signature) {
    // The tag count follows the 128-byte header. Entries start at 132 and take 12 bytes each:
    // signature, offset from the start of the profile, and size, four bytes apiece.
    const quint32 count = u32At(profile, 128);
    for (quint32 i = 0; i < count; ++i) {
        const int entry = 132 + 12 * int(i);
        if (profile.mid(entry, 4) == signature)
            return profile.mid(int(u32At(profile, entry + 4)), int(u32At(profile, entry + 8)));
    }
    return {};
}

const QString kCopyright =
    QStringLiteral("Copyright 2026, the museum's photography department; all rights held.");

TEST(ICCProfileTest, LayoutOfHeaderTagTableAndTags) {
    // The sizes and offsets expected below are worked out from these two text lengths, so a
    // changed text must fail here first.
    ASSERT_EQ(kCopyright.size(), 69);
    const QString description = QStringLiteral("North trench - 2024-05-03 - card 12 - XY");
    ASSERT_EQ(description.size(), 40);
    const auto data = ICCProfile::data(ChartProfile{}, description, kCopyright, QStringLiteral("2024-05-03"));
    ASSERT_TRUE(data);
    // The table ends at 132 + 9 * 12 = 240, where the tags begin. From wtpt at 452 come four XYZ
    // tags of 20 bytes, up to 532, then three curves of 8204 bytes: 532 + 24612 = 25144.
    EXPECT_EQ(data->size(), 25144);
    EXPECT_EQ(u32At(*data, 0), 25144u);
    EXPECT_EQ(data->mid(8, 4), QByteArray("\x02\x10\x00\x00", 4));
    EXPECT_EQ(data->mid(12, 12), QByteArray("scnrRGB XYZ "));
    EXPECT_EQ(u16At(*data, 24), 2024);
    EXPECT_EQ(u16At(*data, 26), 5);
    EXPECT_EQ(u16At(*data, 28), 3);
    EXPECT_EQ(u16At(*data, 30), 0);
    // The platform field names this one, "*nix", as Little CMS does for the profiles it writes here.
    EXPECT_EQ(data->mid(36, 8), QByteArray("acsp*nix"));
    // X and Z of the D50 illuminant in 16.16 fixed point: 0xF6D6 / 65536 is about 0.9642 and
    // 0xD32D / 65536 about 0.8249.
    EXPECT_EQ(u32At(*data, 68), 0x0000F6D6u);
    EXPECT_EQ(u32At(*data, 76), 0x0000D32Du);
    EXPECT_EQ(data->mid(80, 4), QByteArray("TSRN"));
    EXPECT_EQ(data->mid(84, 44), QByteArray(44, '\0'));
    EXPECT_EQ(u32At(*data, 128), 9u);
    // desc at 240 (131 bytes, padded to 132), cprt at 372 (78 bytes, padded to 80), wtpt at 452.
    EXPECT_EQ(data->mid(132, 4), QByteArray("desc"));
    // Each entry's offset lies 4 bytes into it and its size 8 bytes in, so the second entry, at
    // 144, is read at 148 and 152, and the third, at 156, at 160.
    EXPECT_EQ(u32At(*data, 136), 240u);
    EXPECT_EQ(u32At(*data, 140), 131u);
    EXPECT_EQ(u32At(*data, 148), 372u);
    EXPECT_EQ(u32At(*data, 152), 78u);
    EXPECT_EQ(u32At(*data, 160), 452u);
    // Eight bytes of type and reserved space, a four-byte count and 4096 entries of two bytes make
    // 8204.
    EXPECT_EQ(tagData(*data, "rTRC").size(), 8204);
    EXPECT_EQ(tagData(*data, "cprt").mid(8), kCopyright.toLatin1() + '\0');
}

TEST(ICCProfileTest, IdentityProfileHasTheSRGBColorantsAndStraightCurves) {
    const auto data = ICCProfile::data(ChartProfile{}, QStringLiteral("identity"), kCopyright, {});
    ASSERT_TRUE(data);
    const char* colorants[3] = {"rXYZ", "gXYZ", "bXYZ"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray tag = tagData(*data, colorants[i]);
        // With an identity matrix the colorants are just the columns of the sRGB to XYZ matrix:
        // red is column 0, green column 1, blue column 2. The tolerance is one step of the
        // fixed-point format.
        const Triple column = ColorMatrix::linearSRGBToXYZD50().column(i);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s15At(tag, 8 + 4 * k), column[size_t(k)], 1.0 / 65536);
    }
    const QByteArray curve = tagData(*data, "gTRC");
    // The entry count sits at byte 8 and the table starts at 12, so entry n is at 12 + 2 * n. On a
    // straight curve entry 2048 holds 2048 / 4095 * 65535, rounded to 32776.
    EXPECT_EQ(u32At(curve, 8), 4096u);
    EXPECT_EQ(u16At(curve, 12), 0);
    EXPECT_EQ(u16At(curve, 12 + 2 * 2048), quint16(std::lround(2048.0 / 4095 * 65535)));
    EXPECT_EQ(u16At(curve, 12 + 2 * 4095), 65535);
    // No date: the first of January 2026.
    EXPECT_EQ(u16At(*data, 24), 2026);
}

TEST(ICCProfileTest, OffsetLiftsOrCutsTheStartOfTheCurves) {
    ChartProfile profile;
    profile.offset = {0.1, -0.1, 0};
    const auto data = ICCProfile::data(profile, QStringLiteral("offset"), kCopyright, {});
    ASSERT_TRUE(data);
    const QByteArray red = tagData(*data, "rTRC");
    const QByteArray green = tagData(*data, "gTRC");
    EXPECT_EQ(u16At(red, 12), quint16(std::lround(0.1 * 65535)));
    EXPECT_EQ(u16At(red, 12 + 2 * 4095), 65535);
    // Entry 3800 stands for an input of about 0.928; lifted by 0.1 it passes 1 and must be held at
    // the top instead of wrapping round.
    EXPECT_EQ(u16At(red, 12 + 2 * 3800), 65535);
    EXPECT_EQ(u16At(green, 12), 0);
    // The cut of 0.1 falls between these entries: 400 / 4095 is about 0.098 and stays at zero,
    // while 420 / 4095 is about 0.103 and comes out above it.
    EXPECT_EQ(u16At(green, 12 + 2 * 400), 0);
    EXPECT_GT(u16At(green, 12 + 2 * 420), 0);
}

TEST(ICCProfileTest, TextsAreMadeASCII) {
    EXPECT_EQ(ICCProfile::ascii(QStringLiteral("North trench · 2024-05-03")),
              QByteArray("North trench - 2024-05-03"));
    EXPECT_EQ(ICCProfile::ascii(QStringLiteral("Fouille 3 – tranchée é")),
              QByteArray("Fouille 3 - tranchee e"));
    // A letter with no ASCII counterpart becomes a question mark, so it still leaves a trace in
    // the text.
    EXPECT_EQ(ICCProfile::ascii(QStringLiteral("Ω card")), QByteArray("? card"));
    const auto data = ICCProfile::data(ChartProfile{}, QStringLiteral("Café · 1"), kCopyright, {});
    ASSERT_TRUE(data);
    const QByteArray desc = tagData(*data, "desc");
    // The stored count includes the closing NUL: eight characters of text and one more.
    EXPECT_EQ(u32At(desc, 8), 9u);
    EXPECT_EQ(desc.mid(12, 9), QByteArray("Cafe - 1\0", 9));
}

TEST(ICCProfileTest, DatesOtherThanYearMonthDayGiveTheDefault) {
    struct Case {
        const char* text;
        int year, month, day;
    };
    // The default applies to the whole date, never to single parts. A trailing time is refused,
    // while a doubled hyphen still yields its year, month and day.
    const Case cases[] = {{"2024-05-03", 2024, 5, 3},
                          {"3 May 2024", 2026, 1, 1},
                          {"2024-05-03 10:00", 2026, 1, 1},
                          {"2024--05-03", 2024, 5, 3},
                          {"", 2026, 1, 1}};
    for (const Case& c : cases) {
        const auto data =
            ICCProfile::data(ChartProfile{}, QStringLiteral("d"), kCopyright, QString::fromLatin1(c.text));
        ASSERT_TRUE(data);
        EXPECT_EQ(u16At(*data, 24), c.year) << c.text;
        EXPECT_EQ(u16At(*data, 26), c.month) << c.text;
        EXPECT_EQ(u16At(*data, 28), c.day) << c.text;
    }
}

TEST(ICCProfileTest, NoProfileWithoutAPositiveWhite) {
    ChartProfile singular;
    // Two equal rows leave the matrix without an inverse, so no single camera value corresponds to
    // white.
    singular.matrix = Mat3{{Triple{1, 0, 0}, Triple{1, 0, 0}, Triple{0, 0, 1}}};
    EXPECT_FALSE(ICCProfile::data(singular, {}, {}, {}));
    ChartProfile negativeWhite;
    // This matrix does have an inverse, but the value it maps to (1, 1, 1) is (1, -1, 1), and a
    // negative channel cannot be a device white.
    negativeWhite.matrix = Mat3{{Triple{1, 0, 0}, Triple{0, -1, 0}, Triple{0, 0, 1}}};
    EXPECT_FALSE(ICCProfile::deviceScale(negativeWhite));
    EXPECT_FALSE(ICCProfile::data(negativeWhite, {}, {}, {}));
    // Rows that sum to 1 keep white at (1, 1, 1) while the colorants cancel in the tens of thousands.
    ChartProfile huge;
    huge.matrix = Mat3{{Triple{1 + 1e6, -1e6, 0}, Triple{-1e6, 1 + 1e6, 0}, Triple{0, 0, 1}}};
    ASSERT_TRUE(ICCProfile::deviceScale(huge));
    // The format ends just below 32768, while the X of the red colorant comes to about (0.436 -
    // 0.385) * 1e6, or 51000. A usable white is therefore not enough for a profile.
    EXPECT_FALSE(ICCProfile::data(huge, {}, {}, {})) << "a colorant past the fixed-point range";
}

// A chart as a warm, channel-mixing camera records it.
std::vector<Triple> cameraChart() {
    const Mat3 camera{{Triple{0.62, 0.25, 0.05}, Triple{0.12, 0.70, 0.10}, Triple{0.03, 0.18, 0.45}}};
    std::vector<Triple> out;
    for (const Triple& lab : ColorAccuracy::colorChecker2005()) {
        Triple v = camera * ColorAccuracy::linearSRGB(lab);
        // The constant added to every channel gives the fit an offset to find, so the curves of
        // the profile are exercised as well as its matrix.
        for (double& c : v)
            c += 0.003;
        out.push_back(v);
    }
    return out;
}

TEST(ICCProfileTest, LittleCMSReadsTheChartAsTheFittedProfileDoes) {
    const auto profile = ChartProfile::fit(cameraChart());
    ASSERT_TRUE(profile);
    const auto data = ICCProfile::data(*profile, QStringLiteral("Rendered chart · test camera"), kCopyright,
                                       QStringLiteral("2026-12-16"));
    ASSERT_TRUE(data);
    QFile file(test::outputDir(QStringLiteral("chart")) + "/fitted-chart.icc");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*data);
    file.close();

    // The handle is a plain void pointer, so the deleter closes it on every way out of the test,
    // including a failed ASSERT; unique_ptr skips the deleter for null.
    std::unique_ptr<void, decltype(&cmsCloseProfile)> icc(
        cmsOpenProfileFromFile(QFile::encodeName(file.fileName()).constData(), "r"), cmsCloseProfile);
    ASSERT_TRUE(icc) << "Little CMS opens the file";
    EXPECT_EQ(cmsGetDeviceClass(icc.get()), cmsSigInputClass);
    EXPECT_EQ(cmsGetColorSpace(icc.get()), cmsSigRgbData);
    EXPECT_EQ(cmsGetPCS(icc.get()), cmsSigXYZData);
    EXPECT_TRUE(cmsIsMatrixShaper(icc.get()));
    char name[256] = {};
    cmsGetProfileInfoASCII(icc.get(), cmsInfoDescription, "en", "US", name, sizeof name);
    EXPECT_STREQ(name, "Rendered chart - test camera");

    std::unique_ptr<void, decltype(&cmsCloseProfile)> xyz(cmsCreateXYZProfile(), cmsCloseProfile);
    // The flags turn off the cache and the optimised pipeline, so the result comes from the
    // profile's own curves and matrix in floating point. Being declared last, the transform is
    // deleted before the profiles it was made from.
    std::unique_ptr<void, decltype(&cmsDeleteTransform)> transform(
        cmsCreateTransform(icc.get(), TYPE_RGB_DBL, xyz.get(), TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE),
        cmsDeleteTransform);
    ASSERT_TRUE(transform);

    // The profile takes camera values multiplied channel by channel by this scale, so each square
    // must be scaled before Little CMS sees it.
    const Triple scale = *ICCProfile::deviceScale(*profile);
    for (size_t i = 0; i < profile->squares.size(); ++i) {
        const Triple& camera = profile->squares[i];
        const double device[3] = {camera[0] * scale[0], camera[1] * scale[1], camera[2] * scale[2]};
        cmsCIEXYZ fromLcms;
        cmsDoTransform(transform.get(), device, &fromLcms, 1);
        const Triple expected = ColorMatrix::linearSRGBToXYZD50() * profile->apply(camera);
        const Triple got = {fromLcms.X, fromLcms.Y, fromLcms.Z};
        // labD50 starts from linear sRGB, so both XYZ values take the same way back through the
        // inverse matrix and any difference left is the profile's.
        const Triple labExpected = ColorAccuracy::labD50(ColorMatrix::xyzD50ToLinearSRGB() * expected);
        const Triple labGot = ColorAccuracy::labD50(ColorMatrix::xyzD50ToLinearSRGB() * got);
        EXPECT_LT(ColorAccuracy::deltaE2000(labExpected, labGot), 0.1) << "square " << i;
    }
}

// Every profile the program writes or embeds, opened by Little CMS: each names itself, and turns
// its colours into Lab both ways.
TEST(ReadersIccProfiles, LittleCmsOpensEveryProfileTheProgramWrites) {
    const auto fitted = ChartProfile::fit(cameraChart());
    ASSERT_TRUE(fitted);
    const std::pair<const char*, std::optional<QByteArray>> profiles[] = {
        {"chart",
         ICCProfile::data(*fitted, QStringLiteral("Chart"), kCopyright, QStringLiteral("2026-12-16"))},
        {"sRGB in JPEGs", detail::srgbProfile()},
        {"Adobe RGB in TIFFs", adobeRgbProfile()}};
    // A null white point gives Lab relative to D50, the white of the profile connection space.
    std::unique_ptr<void, decltype(&cmsCloseProfile)> lab(cmsCreateLab4Profile(nullptr), cmsCloseProfile);
    for (const auto& [what, data] : profiles) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(data && !data->isEmpty());
        std::unique_ptr<void, decltype(&cmsCloseProfile)> icc(
            cmsOpenProfileFromMem(data->constData(), cmsUInt32Number(data->size())), cmsCloseProfile);
        ASSERT_TRUE(icc);
        char name[256] = {};
        // The returned length counts the terminator, so a value of 1 would mean an empty name.
        EXPECT_GT(cmsGetProfileInfoASCII(icc.get(), cmsInfoDescription, "en", "US", name, sizeof name), 1u);
        for (const cmsTagSignature tag :
             {cmsSigProfileDescriptionTag, cmsSigMediaWhitePointTag, cmsSigCopyrightTag})
            EXPECT_TRUE(cmsIsTag(icc.get(), tag)) << std::hex << tag;
        std::unique_ptr<void, decltype(&cmsDeleteTransform)> forth(
            cmsCreateTransform(icc.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                               0),
            cmsDeleteTransform);
        // Going from Lab to RGB needs the matrix and curves inverted, which a profile that merely
        // opens might not allow.
        std::unique_ptr<void, decltype(&cmsDeleteTransform)> back(
            cmsCreateTransform(lab.get(), TYPE_Lab_DBL, icc.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                               0),
            cmsDeleteTransform);
        EXPECT_TRUE(forth && back);
    }
}

} // namespace
