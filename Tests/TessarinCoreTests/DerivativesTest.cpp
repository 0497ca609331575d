/*
 * Checks the preview and thumbnail made from an original: their sizes, orientation, colour format
 * and paths, and the errors when they cannot be made. Each test saves a drawn picture into one
 * temporary folder, calls generateDerivatives with another as the library root, and reads the
 * written files back. The drawn pictures have differently coloured corners, so a wrong turn or
 * mirroring shows in the mean colours. Failure tests also look at what is left in the library.
 */
#include "TessarinCore/Picture/Derivatives.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

// A size that cannot be read becomes -1, which matches no expected size, so the comparison fails
// instead of the access.
QSize sizeOf(const QString& path) {
    const ImageSource source(path);
    return {source.properties().pixelWidth.value_or(-1), source.properties().pixelHeight.value_or(-1)};
}

// The picture as stored so that, turned by `orientation`, it shows `upright`.
vips::VImage storedFor(const vips::VImage& upright, int orientation) {
    // Each case applies the inverse of what a viewer does for that orientation. Flips and the half
    // turn undo themselves, and so do the diagonal mirrorings 5 and 7.
    switch (orientation) {
    case 2:
        return upright.flip(VIPS_DIRECTION_HORIZONTAL);
    case 3:
        return upright.rot(VIPS_ANGLE_D180);
    case 4:
        return upright.flip(VIPS_DIRECTION_VERTICAL);
    case 5:
        return upright.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
    // Orientation 6 is shown by a quarter turn clockwise, so the stored pixels are turned 270
    // degrees, and 8 is the reverse. For 5 to 8 the sides swap: an upright 320 × 200 is stored as
    // 200 × 320.
    case 6:
        return upright.rot(VIPS_ANGLE_D270);
    case 7:
        return upright.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
    case 8:
        return upright.rot(VIPS_ANGLE_D90);
    default:
        return upright;
    }
}

void expectMarkedUpright(const QString& path, QSize size) {
    // The size is asserted first because the corner blocks below are placed from it. A failure
    // leaves this helper only, and the calling test goes on.
    ASSERT_EQ(sizeOf(path), size);
    // Averaging a block of an eighth of each side, 40 × 25 for 320 × 200, and using wide bounds
    // absorbs the JPEG losses.
    const int w = size.width() / 8, h = size.height() / 8;
    const std::vector<double> topLeft = test::meanColor(path, 0, 0, w, h);
    const std::vector<double> bottomRight = test::meanColor(path, size.width() - w, size.height() - h, w, h);
    // Red top left and blue bottom right would also fit a picture mirrored along that diagonal;
    // the green top right rules this out.
    const std::vector<double> topRight = test::meanColor(path, size.width() - w, 0, w, h);
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[2], 60);
    EXPECT_GT(bottomRight[2], 200);
    EXPECT_LT(bottomRight[0], 60);
    EXPECT_GT(topRight[1], 200);
}

class Derivatives : public ::testing::Test {
protected:
    QString root() const { return library.path(); }
    QString source(const char* name, const vips::VImage& image, const char* options = "") {
        const QString path = originals.filePath(name);
        test::save(image, path, options);
        return path;
    }
    // The list is also empty when the folder does not exist, so a test for nothing written holds
    // in both cases.
    QStringList derivativeFiles() const {
        return QDir(library.filePath("derivatives")).entryList(QDir::Files);
    }
    // Each test gets fresh folders. Originals are kept apart from the library so that they never
    // appear among the derivatives.
    QTemporaryDir library;
    QTemporaryDir originals;
};

} // namespace

TEST(ThumbSize, LongSideComesDownToFourHundred) {
    // The short side is rounded to the nearest pixel: 1333 × 400 / 2000 = 266.6 gives 267, and 501
    // × 400 / 1000 = 200.4 gives 200. It never falls below 1, as for 2000 × 1, and a picture that
    // is already small enough is not enlarged.
    const std::pair<QSize, QSize> cases[] = {
        {{2000, 1333}, {400, 267}}, {{1500, 2000}, {300, 400}}, {{300, 200}, {300, 200}},
        {{1000, 1000}, {400, 400}}, {{2000, 1}, {400, 1}},      {{1, 2000}, {1, 400}},
        {{400, 400}, {400, 400}},   {{401, 3}, {400, 3}},       {{1000, 625}, {400, 250}},
        {{1000, 501}, {400, 200}},  {{1000, 503}, {400, 201}},
    };
    for (const auto& [preview, thumb] : cases) {
        SCOPED_TRACE(preview.width());
        EXPECT_EQ(thumbSize(preview), thumb);
    }
}

TEST_F(Derivatives, PreviewAndThumbSizes) {
    struct Case {
        int width, height;
        QSize preview, thumb;
    };
    // The long side of a preview comes down to 2000, so 3000 × 4000 becomes 1500 × 2000, and its
    // thumbnail 300 × 400.
    const Case cases[] = {
        {6000, 4000, {2000, 1333}, {400, 267}}, {3000, 4000, {1500, 2000}, {300, 400}},
        {300, 200, {300, 200}, {300, 200}},     {1000, 1000, {1000, 1000}, {400, 400}},
        {4000, 1, {2000, 1}, {400, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Both sides go into the name so that each case writes its own pair of files, although the
        // original in.jpg is overwritten each time.
        const QString uid = QStringLiteral("case-%1x%2").arg(c.width).arg(c.height);
        const DerivativePaths paths =
            generateDerivatives(root(), uid, source("in.jpg", test::drawMarked(c.width, c.height)));
        // The paths returned are relative to the library root and have to be joined to it before
        // the files can be read.
        EXPECT_EQ(paths, (DerivativePaths{"derivatives/" + uid + "_preview.jpg",
                                          "derivatives/" + uid + "_thumb.jpg"}));
        EXPECT_EQ(sizeOf(library.filePath(paths.preview)), c.preview);
        EXPECT_EQ(sizeOf(library.filePath(paths.thumb)), c.thumb);
    }
}

TEST_F(Derivatives, EveryOrientationComesOutUpright) {
    const vips::VImage upright = test::drawMarked(320, 200);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = originals.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        test::save(storedFor(upright, orientation), path, "[Q=95]");
        // The tag is added after the pixels are saved, so the file holds turned pixels together
        // with the orientation that undoes the turn.
        test::setExif(path, {{"Exif.Image.Orientation", std::to_string(orientation)}});
        // Confirms that the tag is really read back; without it the picture would be taken as
        // stored and the later checks would blame the wrong step.
        EXPECT_EQ(ImageSource(path).properties().orientation, orientation);

        const DerivativePaths paths =
            generateDerivatives(root(), QStringLiteral("o%1").arg(orientation), path);
        // Both sides are under 400, so the preview and the thumbnail keep the full 320 × 200 and
        // share one expected size.
        expectMarkedUpright(library.filePath(paths.preview), {320, 200});
        expectMarkedUpright(library.filePath(paths.thumb), {320, 200});
        // Derivatives are upright pixels with nothing of the source's metadata left to turn them again.
        const ImageSource preview(library.filePath(paths.preview));
        EXPECT_EQ(preview.properties().orientation, 1);
        EXPECT_TRUE(preview.properties().exif.isEmpty());
        EXPECT_TRUE(preview.properties().tiff.isEmpty());
        // Saves the thumbnail as a PNG to be looked at; nothing is checked here.
        test::save(vips::VImage::new_from_file(library.filePath(paths.thumb).toUtf8().constData()),
                   test::outputDir("pictures") +
                       QStringLiteral("/upright-thumb-orientation-%1.png").arg(orientation));
    }
}

TEST_F(Derivatives, TransparencyDeepAndCmykPicturesBecomeEightBitSrgbOverWhite) {
    const vips::VImage marked = test::drawMarked(200, 100);
    // An added alpha of 0 makes each pixel fully transparent, and the interpretation is set so
    // that the fourth band counts as alpha. Over white nothing of the drawing may remain.
    const vips::VImage clear = marked.bandjoin_const({0}).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const std::pair<const char*, vips::VImage> cases[] = {
        {"clear.png", clear},
        {"deep.tif", marked.colourspace(VIPS_INTERPRETATION_RGB16)},
        {"cmyk.tif", marked.icc_transform("cmyk", vips::VImage::option()->set("input_profile", "srgb"))},
        {"grey16.png", marked.colourspace(VIPS_INTERPRETATION_GREY16)},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const DerivativePaths paths = generateDerivatives(root(), name, source(name, image));
        for (const QString& relative : {paths.preview, paths.thumb}) {
            const ImageSource written(library.filePath(relative));
            EXPECT_EQ(written.properties().depth, 8);
            // This holds for the grey original too: its derivatives have three colour channels
            // like the others.
            EXPECT_EQ(written.properties().colorModel, "RGB");
            EXPECT_FALSE(written.properties().hasAlpha);
        }
    }
    const DerivativePaths clearPaths = generateDerivatives(root(), "clear", source("clear.png", clear));
    // The original is 200 × 100 and is not shrunk, so this block covers the whole preview.
    const std::vector<double> white = test::meanColor(library.filePath(clearPaths.preview), 0, 0, 200, 100);
    EXPECT_GT(white[0], 250);
    EXPECT_GT(white[1], 250);
    EXPECT_GT(white[2], 250);
}

TEST_F(Derivatives, DamagedPictureIsRefusedWithoutWritingAnything) {
    QByteArray truncated;
    {
        const QString whole = source("whole.jpg", test::drawMarked(100, 100));
        QFile file(whole);
        file.open(QIODevice::ReadOnly);
        // Twenty bytes keep the start of a real JPEG, enough to look like one but with no pixels
        // behind it.
        truncated = file.read(20);
    }
    const std::pair<const char*, QByteArray> cases[] = {
        {"garbage.jpg", QByteArray("this is no picture at all")},
        {"header-only.jpg", truncated},
        {"empty.png", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = originals.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Closing flushes the bytes, so generateDerivatives reads the finished file.
        file.close();
        // The exception is caught by hand because its kind, path and message are examined, and
        // ADD_FAILURE reports a call that returns normally.
        try {
            generateDerivatives(root(), "broken", path);
            ADD_FAILURE() << "no error";
        } catch (const PictureFileError& error) {
            EXPECT_EQ(error.kind(), PictureFileError::Case::fileReadCorruptFile);
            EXPECT_EQ(error.path(), path);
            EXPECT_EQ(error.message(),
                      QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the "
                                     "correct format.")
                          .arg(name));
        }
        // The cases share one library, so checking after each of them shows which one left a file
        // behind.
        EXPECT_TRUE(derivativeFiles().isEmpty());
    }
}

TEST_F(Derivatives, AFolderThatCannotBeMadeIsAFileError) {
    // A plain file already has the name of the folder, so the folder cannot be created. The
    // picture itself is good, which leaves the folder as the cause of the error.
    QFile blocker(library.filePath("derivatives"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(generateDerivatives(root(), "x", source("in.png", test::drawMarked(50, 50))), FileError);
}
