/*
 * Writes small images to a temporary folder, then opens, decodes, turns, scales and saves them,
 * comparing sizes and pixels with what was drawn. Reading goes through ImageSource, which also
 * gives the stored size, or straight through decodedPicture; both lead to a Picture, which render
 * brings to a known size so that a few bytes can be checked. Failure takes two forms that callers
 * have to treat differently: reading gives an invalid source or a null picture, while writing
 * throws PictureFileError.
 */
#include "TessarinCore/Picture/PictureIO.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureImage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

class PictureIO : public ::testing::Test {
protected:
    // Saves the image under the fixture's folder and returns its full path, so a test can write a
    // file and open it in one expression. The options are libvips save options in brackets, such
    // as "[Q=90]"; the suffix of the name goes to the saver with the path.
    QString file(const char* name, const vips::VImage& image, const char* options = "") {
        const QString path = dir.filePath(name);
        test::save(image, path, options);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so names can repeat between tests without
    // meeting; the folder and its files go when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureIO, EveryReadableFormatOpensDecodesAndShrinks) {
    const vips::VImage marked = test::drawMarked(300, 200);
    struct Case {
        const char* name;
        vips::VImage image;
        const char* options;
    };
    const Case cases[] = {
        {"a.jpg", marked, "[Q=90]"},  {"a.png", marked, ""},
        {"a8.tif", marked, ""},       {"a16.tif", marked.colourspace(VIPS_INTERPRETATION_RGB16), ""},
        {"a.webp", marked, "[Q=90]"}, {"a.heic", marked, "[Q=90]"},
        {"a.gif", marked, ""},        {"a.psd", marked, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSource source(file(c.name, c.image, c.options));
        // An assertion rather than an expectation, because the properties and pixels read below
        // mean nothing for a source that did not open.
        ASSERT_TRUE(source.isValid());
        EXPECT_EQ(source.properties().pixelWidth, 300);
        EXPECT_EQ(source.properties().pixelHeight, 200);
        const Picture full = source.decode();
        EXPECT_EQ(full.width(), 300);
        EXPECT_EQ(full.height(), 200);
        const Picture small = source.thumbnail(64);
        EXPECT_EQ(small.width(), 64);
        // The longer side becomes 64 and the other follows the proportions: 200 * 64 / 300 =
        // 42.67, rounded to 43.
        EXPECT_EQ(small.height(), 43);
        const std::vector<std::uint8_t> pixels = render(small, 4, 4).srgb8Pixels();
        // 4 x 4 pixels of three bytes make 48. The assertion keeps the indexing below inside the
        // vector.
        ASSERT_EQ(pixels.size(), 48u);
        // The bounds are wide because several of these formats are lossy or reduce the colours, so
        // the red comes back only roughly.
        EXPECT_GT(pixels[0], 180); // red corner
        EXPECT_LT(pixels[2], 90);
    }
}

TEST_F(PictureIO, ACameraRawDevelopsThroughLibRaw) {
    const QString raw = dir.filePath("mosaic.dng");
    test::writeDng(raw, 1200, 800);
    const ImageSource source(raw);
    ASSERT_TRUE(source.isValid());
    EXPECT_TRUE(source.isRaw());
    EXPECT_EQ(source.properties().pixelWidth, 1200);
    EXPECT_EQ(source.properties().pixelHeight, 800);
    // A full decode, a thumbnail asked for with 0 and one of 300 have to show the same scene, so
    // one set of pixel checks serves them. Zero must still give a picture, not a null one.
    for (const Picture& picture : {source.decode(), source.thumbnail(0), source.thumbnail(300)}) {
        ASSERT_FALSE(picture.isNull());
        const std::vector<std::uint8_t> pixels = render(picture, 4, 4).srgb8Pixels();
        ASSERT_EQ(pixels.size(), 48u);
        EXPECT_GT(pixels[0], 150); // red top-left corner
        EXPECT_LT(pixels[2], 90);
        // The last of the 16 pixels starts at byte 15 * 3 = 45: 45 is its red and 47 its blue.
        EXPECT_LT(pixels[45], 90); // blue bottom-right corner
        EXPECT_GT(pixels[47], 150);
        // Pixel 6 is the third in the second row, away from both coloured corners; + 1 picks its
        // green, which neither red nor blue would raise.
        EXPECT_GT(pixels[3 * 6 + 1], 150); // white elsewhere
    }
    EXPECT_EQ(source.decode().width(), 1200);
    EXPECT_EQ(source.thumbnail(300).width(), 300);
}

TEST_F(PictureIO, PicturesMadeFromPixelsKeepThemAfterTheBufferIsGone) {
    // Each picture is made from a buffer that is overwritten and freed right away.
    const std::vector<std::uint8_t> gradient = [] {
        std::vector<std::uint8_t> bytes(6 * 4 * 3);
        // The last value is 71 * 3 = 213, so nothing wraps in a byte and no two bytes are alike. A
        // shifted or swapped channel would therefore show.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 3);
        return bytes;
    }();
    const auto fromPixels = [&] {
        std::vector<std::uint8_t> buffer = gradient;
        const Picture picture = Picture::fromSrgb8(6, 4, buffer.data());
        // A picture that only pointed at the buffer would now read zeros, or freed memory once the
        // lambda returns.
        std::fill(buffer.begin(), buffer.end(), 0);
        return picture;
    };
    EXPECT_EQ(fromPixels().srgb8Pixels(), gradient);

    LinearImage linear;
    linear.width = 2;
    linear.height = 1;
    linear.pixels = {1, 1, 1, 0, 0, 0};
    // Linear 1 and 0 are the ends of the sRGB curve and map to 255 and 0 exactly, so the
    // comparison needs no tolerance.
    EXPECT_EQ(linear.toPicture().srgb8Pixels(), (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0}));

    // A cut reaching past the left edge is filled with white there.
    const std::optional<Picture> cut = CropSquare::cut(fromPixels(), -1, 0, 2, 1);
    ASSERT_TRUE(cut);
    // The cut starts at column -1 and is two wide: the first pixel lies outside and is white, the
    // second is the gradient's first pixel, 0, 3, 6.
    EXPECT_EQ(cut->srgb8Pixels(), (std::vector<std::uint8_t>{255, 255, 255, 0, 3, 6}));
}

TEST_F(PictureIO, DecodingKeepsTheStoredOrientationAndOrientingTurnsItUpright) {
    // Turning by 270 degrees clockwise stores the 120 x 80 drawing as 80 x 120. Orientation 6 asks
    // for another 90 when shown, which completes the circle and gives back the drawing as it was
    // made.
    const QString path = file("side.jpg", test::drawMarked(120, 80).rot(VIPS_ANGLE_D270), "[Q=95]");
    test::setExif(path, {{"Exif.Image.Orientation", "6"}});
    const Picture stored = decodedPicture(path);
    EXPECT_EQ(stored.width(), 80);
    EXPECT_EQ(stored.height(), 120);
    EXPECT_EQ(stored.orientation(), 6);
    const Picture upright = oriented(stored);
    EXPECT_EQ(upright.width(), 120);
    EXPECT_EQ(upright.height(), 80);
    // The orientation goes back to 1 along with the turn; if it stayed 6, a later reader would
    // turn the pixels a second time.
    EXPECT_EQ(upright.orientation(), 1);
    const QImage image = toImage(upright);
    EXPECT_EQ(image.size(), QSize(120, 80));
    // A turn in the wrong direction would also give 120 x 80, so the size alone cannot tell. Only
    // the right one brings the red corner to the top left.
    EXPECT_GT(qRed(image.pixel(2, 2)), 200);
    EXPECT_LT(qBlue(image.pixel(2, 2)), 60);
}

TEST_F(PictureIO, UnreadableFilesDecodeToNothing) {
    // The name promises a JPEG but the content is text, so the reader has to refuse it by its
    // bytes.
    QFile text(dir.filePath("notes.jpg"));
    text.open(QIODevice::WriteOnly);
    text.write("plain words");
    text.close();
    EXPECT_TRUE(decodedPicture(text.fileName()).isNull());
    EXPECT_TRUE(decodedPicture(dir.filePath("missing.png")).isNull());
    EXPECT_FALSE(ImageSource(dir.filePath("missing.nef")).isValid());
    EXPECT_TRUE(ImageSource(text.fileName()).thumbnail(64).isNull());
}

TEST_F(PictureIO, RenderFillsExactlyTheAskedSizeOverWhite) {
    // Adds a fourth band of zeros and marks the result as sRGB, so that libvips takes the band as
    // alpha. The picture is then wholly transparent, whatever its colours.
    const vips::VImage clear = test::drawMarked(90, 70).bandjoin_const({0}).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const Picture picture = decodedPicture(file("clear.png", clear));
    ASSERT_TRUE(picture.hasAlpha());
    // The sizes cover uneven scaling, a single pixel, the picture's own size and a tall strip,
    // none of which may be adjusted to keep the proportions.
    for (const QSize size : {QSize(333, 77), QSize(1, 1), QSize(90, 70), QSize(7, 500)}) {
        const Picture drawn = render(picture, size.width(), size.height());
        EXPECT_EQ(drawn.width(), size.width());
        EXPECT_EQ(drawn.height(), size.height());
        EXPECT_EQ(drawn.bands(), 3);
        EXPECT_EQ(drawn.bitsPerSample(), 8);
        const std::vector<std::uint8_t> pixels = drawn.srgb8Pixels();
        // With alpha 0 nothing of the drawing shows, so the first byte has to be the white behind
        // it.
        EXPECT_EQ(pixels.front(), 255);
    }
    EXPECT_TRUE(render(picture, 0, 10).isNull());
    EXPECT_TRUE(render(Picture(), 10, 10).isNull());
}

// However far a picture is brought down, on one side or both, it gets the pixels libvips' own resize
// gives it.
TEST_F(PictureIO, RenderGivesThePixelsOfLibvipsResize) {
    // PNG is lossless, so the picture and the reference below start from identical pixels and may
    // be compared byte for byte.
    const QString grain = file("grain.png", test::levelNoise(900, 600));
    const Picture picture = decodedPicture(grain);
    // 900 x 100 and 100 x 600 change one side only, 1200 x 90 widens while it flattens, and 899 x
    // 600 takes away a single column.
    for (const QSize size : {QSize(180, 120), QSize(121, 37), QSize(900, 100), QSize(100, 600),
                             QSize(600, 400), QSize(1200, 90), QSize(899, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        // The horizontal and vertical scales are given separately, for 121 x 37 about 0.134 and
        // 0.062. libvips computes lazily; copy_memory runs the resize into one block, which can
        // then be read as a plain array.
        const vips::VImage reference =
            vips::VImage::new_from_file(grain.toUtf8().constData())
                .resize(size.width() / 900.0, vips::VImage::option()->set("vscale", size.height() / 600.0))
                .copy_memory();
        const Picture drawn = render(picture, size.width(), size.height());
        ASSERT_EQ(drawn.width(), reference.width());
        ASSERT_EQ(drawn.height(), reference.height());
        const auto* bytes = static_cast<const std::uint8_t*>(reference.data());
        EXPECT_EQ(drawn.srgb8Pixels(),
                  std::vector<std::uint8_t>(bytes, bytes + VIPS_IMAGE_SIZEOF_IMAGE(reference.get_image())));
    }
}

TEST_F(PictureIO, WrittenPicturesReadBackInTheirType) {
    // Rendering at the picture's own size gives three 8-bit bands without alpha, one plain input
    // for the five file types.
    const Picture picture = render(decodedPicture(file("src.png", test::drawMarked(160, 100))), 160, 100);
    const std::pair<const char*, PictureFileType> cases[] = {
        {"out.jpg", PictureFileType::jpeg},  {"out.png", PictureFileType::png},
        {"out.tif", PictureFileType::tiff},  {"out.webp", PictureFileType::webp},
        {"out.heic", PictureFileType::heic},
    };
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        writePicture(picture, path, type, 0.85);
        const ImageSource back(path);
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.properties().pixelWidth, 160);
        EXPECT_EQ(back.properties().pixelHeight, 100);
    }
}

TEST_F(PictureIO, QualityChangesTheJpegAndAFailedWriteKeepsTheOldFile) {
    const Picture picture = decodedPicture(file("scene.png", test::drawScene(3)));
    const QString low = dir.filePath("low.jpg"), high = dir.filePath("high.jpg");
    writePicture(picture, low, PictureFileType::jpeg, 0.2);
    writePicture(picture, high, PictureFileType::jpeg, 0.95);
    // The same pixels at 0.2 and 0.95 must differ in file size, which shows that the quality
    // reaches the encoder.
    EXPECT_LT(QFileInfo(low).size(), QFileInfo(high).size());

    // Caught by hand because the kind and message are looked at too; ADD_FAILURE is reached only
    // when nothing was thrown.
    try {
        writePicture(picture, dir.filePath("no/such/folder/x.jpg"), PictureFileType::jpeg);
        ADD_FAILURE() << "no error";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(error.kind(), PictureFileError::Case::fileWriteUnknown);
        // The message names the file alone, without the folders of its path.
        EXPECT_EQ(error.message(), "The file “x.jpg” couldn’t be saved.");
    }
    const qint64 before = QFileInfo(high).size();
    // A null picture cannot be written. The target already exists here, and its size must be the
    // same after the throw, so a failed write may not empty it first.
    EXPECT_THROW(writePicture(Picture(), high, PictureFileType::jpeg), PictureFileError);
    EXPECT_EQ(QFileInfo(high).size(), before);
}
