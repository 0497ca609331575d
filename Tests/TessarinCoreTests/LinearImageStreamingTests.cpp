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
        {"plain.jpg", test::levelNoise(300, 200), 1},
        {"adobe.jpg", test::inAdobeRgb(test::levelNoise(300, 200)), 1},
        {"turned.jpg", test::levelNoise(200, 300), 6},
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
    test::save(test::levelNoise(40, 30).bandjoin_const({255}), withAlpha);
    const QString missing = dir.filePath("missing.jpg");
    const QString raw = dir.filePath("camera.dng");
    test::writeDng(raw, 64, 48);
    for (const QString& path : {withAlpha, missing, raw})
        EXPECT_TRUE(LinearImage::srgbOfFile(path).isNull()) << path.toStdString();
}

} // namespace
