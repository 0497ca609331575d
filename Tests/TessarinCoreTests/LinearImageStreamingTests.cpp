#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

// Every 8-bit level in every band, in noise, so that no level of the tables goes unread.
vips::VImage noise(int width, int height) {
    const vips::VImage grain =
        vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 90));
    return vips::VImage::bandjoin({grain + 128, grain * 0.8 + 100, 200 - grain})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage inAdobeRgb(const vips::VImage& image) {
    vips::VImage tagged = image.copy();
    const QByteArray& profile = adobeRgbProfile();
    tagged.set(VIPS_META_ICC_NAME, nullptr, const_cast<char*>(profile.constData()), size_t(profile.size()));
    return tagged;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The streamed picture gives the JPEG the full development through floats gives, byte for byte: for
// a plain camera JPEG, one in a colour profile and one stored turned.
TEST(LinearImageStreaming, AStreamedPhotographWritesTheSameJpegAsItsFullDevelopment) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        vips::VImage image;
        int orientation;
    };
    const std::vector<Case> cases = {
        {"plain.jpg", noise(300, 200), 1},
        {"adobe.jpg", inAdobeRgb(noise(300, 200)), 1},
        {"turned.jpg", noise(200, 300), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = dir.filePath(c.name);
        test::savePicture(c.image, original, c.orientation);
        const Picture streamed = LinearImage::srgbOfFile(original);
        ASSERT_FALSE(streamed.isNull());
        EXPECT_EQ(streamed.width(), 300);
        EXPECT_EQ(streamed.height(), 200);
        const QString fromStream = dir.filePath(QStringLiteral("streamed-") + c.name);
        const QString fromFloats = dir.filePath(QStringLiteral("floats-") + c.name);
        writeSrgbJpeg(streamed, fromStream, QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), 300.0);
        writeSrgbJpeg(LinearImage::of(ChartReader::decoded(original)), fromFloats,
                      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), 300.0);
        EXPECT_EQ(bytesOf(fromStream), bytesOf(fromFloats));
    }
}

TEST(LinearImageStreaming, PicturesThatDoNotStreamAreLeftToTheFullDevelopment) {
    QTemporaryDir dir;
    const QString withAlpha = dir.filePath("alpha.png");
    test::save(noise(40, 30).bandjoin_const({255}), withAlpha);
    const QString missing = dir.filePath("missing.jpg");
    const QString raw = dir.filePath("camera.dng");
    test::writeDng(raw, 64, 48);
    for (const QString& path : {withAlpha, missing, raw})
        EXPECT_TRUE(LinearImage::srgbOfFile(path).isNull()) << path.toStdString();
}

} // namespace
