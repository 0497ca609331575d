/*
 * Checks the colour profile, colour values and bit depth of the TIFF master that archiveFiles
 * writes for an imported photograph. Each test imports a flat picture, lets the archive files be
 * made, and loads master and web picture into memory before their folder is deleted. The colour
 * test then converts the web picture's colour through the master's own profile and expects the
 * master's pixel to match.
 */
#include "../PhotoLibraryFixture.h"
#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"

#include <QDir>

#include <lcms2.h>

namespace tessarin {
namespace {

vips::VImage flatColor(int red, int green, int blue) {
    return vips::VImage::black(64, 48)
        .new_from_image(std::vector<double>{double(red), double(green), double(blue)})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The field is looked up first because get_blob throws when an image has no profile; an empty
// array stands for that case. The bytes are copied, so the result stays valid after the image is
// gone.
QByteArray iccOf(const vips::VImage& image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0)
        return {};
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

// An sRGB colour of 8 bits as 8-bit Adobe RGB (1998), through the profile the master carries.
std::vector<double> inAdobeRgb(const std::vector<double>& srgb, const QByteArray& icc) {
    cmsHPROFILE from = cmsCreate_sRGBProfile();
    cmsHPROFILE to = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    // TYPE_RGB_DBL counts a channel from 0 to 1, hence the division by 255 going in and the
    // multiplication coming out.
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_DBL, to, TYPE_RGB_DBL,
                                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    const double in[3] = {srgb[0] / 255, srgb[1] / 255, srgb[2] / 255};
    double out[3] = {};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return {out[0] * 255, out[1] * 255, out[2] * 255};
}

class ArchiveMasterTest : public test::PhotoLibrary {
protected:
    struct Written {
        vips::VImage master;
        vips::VImage web;
    };

    Written pushFilesOf(qint64 object) {
        const ArchiveFiles files = archiveFiles(*library, object);
        const QDir folder(files.folder);
        // libvips reads pixels lazily from the open file, so copy_memory has to pull them in
        // before the folder is removed below.
        Written written{
            vips::VImage::new_from_file(folder.filePath("master.tif").toUtf8().constData()).copy_memory(),
            vips::VImage::new_from_file(folder.filePath("web.jpg").toUtf8().constData()).copy_memory()};
        QDir(files.folder).removeRecursively();
        return written;
    }
};

TEST_F(ArchiveMasterTest, MasterIsAdobeRgbWithItsProfileEmbedded) {
    const qint64 object = importOne(photo("terracotta.png", flatColor(200, 120, 60)));
    const Written written = pushFilesOf(object);
    ASSERT_EQ(written.master.format(), VIPS_FORMAT_UCHAR) << "an 8-bit original gives an 8-bit master";
    ASSERT_EQ(written.master.bands(), 3);
    const QByteArray icc = iccOf(written.master);
    ASSERT_FALSE(icc.isEmpty()) << "the master carries no colour profile";
    EXPECT_EQ(icc, adobeRgbProfile());

    // Both files come from the same development: the sRGB web picture's colour, taken into Adobe
    // RGB, is the master's colour, which an sRGB master would not be (its red 200 would stay 200).
    const std::vector<double> web = written.web(32, 24);
    const std::vector<double> expected = inAdobeRgb(web, icc);
    const std::vector<double> master = written.master(32, 24);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(master[c], expected[c], 2.5) << "channel " << c;
    // The required gap of 8 is wider than the 2.5 allowed above, so a master that merely repeated
    // the web picture's red could not pass both checks.
    EXPECT_GT(std::abs(master[0] - web[0]), 8);
}

TEST_F(ArchiveMasterTest, DeepOriginalGivesASixteenBitMaster) {
    const QString deep = photos + "/deep.tif";
    // Multiplying by 257 spreads 8 bits over 16 exactly: 255 becomes 65535 and red 200 becomes
    // 51400. linear gives floating-point pixels, so a second cast is needed.
    test::save(flatColor(200, 120, 60)
                   .cast(VIPS_FORMAT_USHORT)
                   .linear(257.0, 0.0)
                   .cast(VIPS_FORMAT_USHORT)
                   .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)),
               deep);
    const Written written = pushFilesOf(importOne(deep));
    EXPECT_EQ(written.master.format(), VIPS_FORMAT_USHORT);
    EXPECT_EQ(iccOf(written.master), adobeRgbProfile());
}

} // namespace
} // namespace tessarin
