/*
 * Checks two readers that go by content: the name held in a colour profile's bytes, and a
 * picture's type told from the start of its file. Both return an optional that is empty when there
 * is no answer. The profiles are built in memory and the pictures written to a temporary
 * directory, so no sample files are needed.
 */
#include "Pictures/PictureFixtures.h"

#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ICCProfile.h"
#include "TessarinCore/Picture/PictureType.h"
#include "TessarinCore/Picture/ProfileDescription.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace tessarin;

TEST(ProfileDescription, VersionTwoTextDescriptions) {
    const std::optional<QByteArray> icc = ICCProfile::data(ChartProfile{}, "Camera A", "none", "2024-01-01");
    ASSERT_TRUE(icc);
    EXPECT_EQ(ProfileDescription::of(*icc), "Camera A");
}

TEST(ProfileDescription, VersionFourMultiLanguageText) {
    // The deleters free the profile and the text even when an assertion leaves the test early.
    std::unique_ptr<void, decltype(&cmsCloseProfile)> profile(cmsCreate_sRGBProfile(), cmsCloseProfile);
    std::unique_ptr<cmsMLU, decltype(&cmsMLUfree)> text(cmsMLUalloc(nullptr, 1), cmsMLUfree);
    cmsMLUsetWide(text.get(), "en", "US", L"Studio sRGB \u00e9");
    ASSERT_TRUE(cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text.get()));
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call fills a buffer of
    // that size.
    ASSERT_TRUE(cmsSaveProfileToMem(profile.get(), nullptr, &size));
    QByteArray bytes(int(size), '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(profile.get(), bytes.data(), &size));
    EXPECT_EQ(ProfileDescription::of(bytes), QString::fromUtf8("Studio sRGB é"));
}

TEST(ProfileDescription, DamagedOrEmptyBytesHaveNone) {
    EXPECT_FALSE(ProfileDescription::of(QByteArray()));
    const std::optional<QByteArray> icc = ICCProfile::data(ChartProfile{}, "Camera A", "none", "2024-01-01");
    ASSERT_TRUE(icc);
    // A profile has a 128-byte header, a 4-byte tag count and 12 bytes per tag entry, so 140 bytes
    // end inside the first entry.
    EXPECT_FALSE(ProfileDescription::of(icc->left(140)));
    QByteArray untagged = *icc;
    // The tag count sits at offset 128. Zeroing it leaves a full-length profile that lists no
    // tags.
    untagged.replace(128, 4, QByteArray(4, '\0'));
    EXPECT_FALSE(ProfileDescription::of(untagged));
}

TEST(PictureType, TheFirstBytesTellTheType) {
    QTemporaryDir dir;
    // Adding 10 turns the pixels into floats, hence the cast back to bytes before saving.
    const vips::VImage image = vips::VImage::black(4, 4, vips::VImage::option()->set("bands", 3)) + 10;
    const std::vector<std::pair<QString, QString>> written = {
        {"a.JPG", "jpeg"}, {"b.png", "png"}, {"c.tif", "tiff"}, {"d.webp", "webp"}};
    for (const auto& [name, type] : written) {
        test::save(image.cast(VIPS_FORMAT_UCHAR), dir.filePath(name));
        EXPECT_EQ(PictureType::shortName(dir.filePath(name)), type) << name.toStdString();
    }
    // The lengths are given because the heads contain zero bytes, which would otherwise end them.
    // The literals are split after the hex escape because the f of ftyp would be read as another
    // hex digit.
    const std::vector<std::pair<QByteArray, std::optional<QString>>> heads = {
        {QByteArray("8BPS\0\1", 6), QString("psd")},
        {QByteArray("\0\0\0\x18"
                    "ftypheic",
                    12),
         QString("heif")},
        {QByteArray("\0\0\0\x18"
                    "ftypavif",
                    12),
         std::nullopt},
        // The image file format's own brands: AVIF when the compatible brands name it, else HEIF.
        {QByteArray("\0\0\0\x1C"
                    "ftypmif1\0\0\0\0mif1avifmiaf",
                    28),
         std::nullopt},
        {QByteArray("\0\0\0\x1C"
                    "ftypmsf1\0\0\0\0msf1miafavis",
                    28),
         std::nullopt},
        {QByteArray("\0\0\0\x1C"
                    "ftypmif1\0\0\0\0mif1heicmiaf",
                    28),
         QString("heif")},
        {QByteArray("GIF89a"), std::nullopt},
    };
    for (const auto& [head, type] : heads) {
        // The extension names no picture type, so only the bytes can decide. The file is reused
        // and truncated each time, lest a longer head leave its tail behind a shorter one.
        QFile file(dir.filePath("x.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(head);
        // Closing flushes the bytes to disk before they are read back by name.
        file.close();
        EXPECT_EQ(PictureType::shortName(file.fileName()), type) << head.toStdString();
    }
    EXPECT_FALSE(PictureType::shortName(dir.filePath("missing.jpg")));
}
