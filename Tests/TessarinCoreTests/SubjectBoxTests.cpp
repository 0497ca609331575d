/*
 * Tests how an object is found in a picture and how its scale record is stored. Most tests draw a
 * dark rectangle at a known place, run the mask search and compare the bounds of the mask with
 * that rectangle to the pixel. Others feed hand-made masks or a board recipe, where the answer
 * follows from arithmetic. The metadata test writes a packet into a JPEG and reads it back through
 * Exiv2, a reader independent of the writer. The last test repeats one search to show that its
 * result does not drift.
 */
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <random>

using namespace tessarin;

namespace {

// A light, slightly noisy ground with a dark rectangle on it.
Picture groundWithObject(int width, int height, QRect object) {
    // The fixed seed gives the same picture on every run, which the exact bounds expected below
    // rely on.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3);
    std::vector<std::uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The two levels lie 155 apart against a noise deviation of 3, so noise cannot blur
            // which side of the edge a pixel is on.
            const double base = object.contains(x, y) ? 70 : 225;
            const auto v = std::uint8_t(std::clamp(base + noise(random), 0.0, 255.0));
            const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
            rgb[at] = v;
            rgb[at + 1] = v;
            // The sum is taken as int, so it cannot wrap before the clamp: 250 + 10 = 260 is held
            // to 255. The added blue keeps the picture from being pure grey.
            rgb[at + 2] = std::uint8_t(std::clamp(v + 10, 0, 255));
        }
    return Picture::fromSrgb8(width, height, rgb.data());
}

SubjectMask emptyMask(int w, int h) {
    return {std::vector<std::uint8_t>(size_t(w) * size_t(h), 0), w, h};
}

} // namespace

TEST(SubjectBox, boundsAndEdgePointsFollowTheHalfwayAlpha) {
    SubjectMask mask = emptyMask(10, 10);
    EXPECT_FALSE(SubjectBox::bounds(mask));
    // Alpha counts from 128 upwards. The pixel at column 5, row 7 is in, while the 127 at column
    // 1, row 2 is out and must not stretch the box.
    mask.alpha[7 * 10 + 5] = 128;
    mask.alpha[2 * 10 + 1] = 127;
    EXPECT_EQ(SubjectBox::bounds(mask), (MaskBox{5, 7, 1, 1}));
    // Edge points are pixel corners, not centres: the single pixel (5, 7) spans 5 to 6 across and
    // 7 to 8 down, which gives these four, ordered by x and then y.
    EXPECT_EQ(SubjectBox::edgePoints(mask), (std::vector<Point>{{5, 7}, {5, 8}, {6, 7}, {6, 8}}));
}

TEST(SubjectBox, findsADarkObjectOnAPlainGround) {
    const QRect object(120, 80, 150, 90);
    const Picture picture = groundWithObject(400, 300, object);
    const auto mask = SubjectBox::mask(picture, std::optional<QRectF>());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 400);
    // QRect covers columns 120 to 269 and rows 80 to 169, so the mask has to match it with no
    // pixel of slack.
    EXPECT_EQ(SubjectBox::bounds(*mask), (MaskBox{120, 80, 150, 90}));
    // A window too small to search is ignored: the whole picture is searched.
    const auto tiny = SubjectBox::mask(picture, std::optional<QRectF>(QRectF(0, 0, 10, 300)));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(SubjectBox::bounds(*tiny), (MaskBox{120, 80, 150, 90}));
}

TEST(SubjectBox, findsTheObjectInAPictureFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("object.png");
    writePicture(groundWithObject(320, 240, QRect(40, 50, 100, 60)), file, PictureFileType::png);
    // PNG is lossless, so the file route must give the same exact box. The result also carries the
    // picture's size, to which the box refers.
    EXPECT_EQ(SubjectBox::find(file, {}), (SubjectBox::Found{{40, 50, 100, 60}, 320, 240}));
    EXPECT_FALSE(SubjectBox::find(dir.filePath("missing.png"), {}));
}

TEST(SubjectBox, aWindowThatCutsTheObjectGivesWayToTheNext) {
    const Picture picture = groundWithObject(400, 300, QRect(120, 80, 150, 90));
    // The narrow window starts at x = 150 and cuts off the object's left part, which starts at
    // 120. The wide one spans 40 to 380 by 20 to 280 and holds it whole, so the order of the list
    // matters here.
    const QRectF narrow(150, 40, 200, 220), wide(40, 20, 340, 260);
    const auto mask = SubjectBox::mask(picture, std::vector<QRectF>{narrow, wide});
    ASSERT_TRUE(mask);
    EXPECT_EQ(SubjectBox::bounds(*mask), (MaskBox{120, 80, 150, 90}));
}

TEST(SubjectBox, boardWindowsInsideTheInterior) {
    // Marker centres 100 px apart at 1 px/mm with 10 mm markers: an interior of 80 × 80 pixels.
    RectifyRecipe board({1, 0, -50, 0, 1, -50, 0, 0, 1}, "MARKERS", std::nullopt, "placed", {1, 2, 3, 4}, 0.2,
                        0, 1);
    board.placedMarkers = std::vector<PlacedMarker>{
        {1, 10, 0, 0, 0}, {2, 10, 100, 0, 0}, {3, 10, 100, 100, 0}, {4, 10, 0, 100, 0}};
    ASSERT_TRUE(board.interiorPx());
    // The recipe's picture is 400 × 300 and the target 800 × 600, so the interior doubles from 80
    // to 160 pixels.
    const auto windows = SubjectBox::boardWindows(board, 400, 300, 800, 600);
    ASSERT_EQ(windows.size(), 1u) << "an upright square interior: inner and outer are the same";
    EXPECT_NEAR(windows[0].width(), 160, 0.01);
    // 800 / 400 = 2 but 500 / 300 = 1.67, so no single factor fits and no window is given.
    EXPECT_TRUE(SubjectBox::boardWindows(board, 400, 300, 800, 500).empty()) << "another shape";
    // The factor is 60 / 400 = 0.15, which leaves 80 × 0.15 = 12 pixels.
    EXPECT_TRUE(SubjectBox::boardWindows(board, 400, 300, 60, 45).empty()) << "under 16 pixels";
}

TEST(ImageScaleMetadata, packetInAJpegReadsBackThroughExiv2) {
    ImageScaleMetadata record;
    record.scale = 0.04233333;
    record.referenceWidth = 6000;
    record.referenceHeight = 4000;
    record.method = ImageScaleMetadata::Method::target;
    // The angle brackets, ampersand and quotes have a meaning in XML, so they come back intact
    // only if the packet escapes them.
    record.methodNote = "TESSARIN board <&> \"test\"";
    record.uncertainty = 0.0015;
    record.measuredAt = "2024-03-04";
    record.software = "TESSARIN";
    record.plane = "The surface of the board the object lies on";
    record.objectBox = std::vector<qint64>{10, 20, 300, 400};
    record.objectWidthMm = 12.7;
    record.objectHeightMm = 16.93;
    QTemporaryDir dir;
    const QString file = dir.filePath("scaled.jpg");
    writeJpeg(groundWithObject(64, 48, QRect(10, 10, 20, 20)), file, 0.9, record.packet());

    // Exiv2 must know the prefix before a key is built from it, since XmpKey throws on an
    // unregistered one.
    Exiv2::XmpProperties::registerNs(ImageScaleMetadata::namespaceUri().toStdString(), "ism");
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    const Exiv2::XmpData& xmp = image->xmpData();
    const auto text = [&](const char* key) {
        const auto found = xmp.findKey(Exiv2::XmpKey(key));
        // An absent key becomes a visible text, so the comparison fails with a clear message and
        // the end iterator is not dereferenced.
        return found == xmp.end() ? std::string("<missing>") : found->toString();
    };
    EXPECT_EQ(text("Xmp.ism.version"), "0.1");
    EXPECT_EQ(text("Xmp.ism.scale"), "0.04233333");
    EXPECT_EQ(text("Xmp.ism.referenceWidth"), "6000");
    EXPECT_EQ(text("Xmp.ism.referenceHeight"), "4000");
    EXPECT_EQ(text("Xmp.ism.method"), "target");
    EXPECT_EQ(text("Xmp.ism.methodNote"), "TESSARIN board <&> \"test\"");
    EXPECT_EQ(text("Xmp.ism.uncertainty"), "0.0015");
    EXPECT_EQ(text("Xmp.ism.measuredAt"), "2024-03-04");
    EXPECT_EQ(text("Xmp.ism.software"), "TESSARIN");
    EXPECT_EQ(text("Xmp.ism.plane"), "The surface of the board the object lies on");
    const auto box = xmp.findKey(Exiv2::XmpKey("Xmp.ism.objectBox"));
    ASSERT_NE(box, xmp.end());
    // The box has to be an array of four items in order, not one joined string; the first and last
    // items pin the order.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->toString(0), "10");
    EXPECT_EQ(box->toString(3), "400");
    EXPECT_EQ(text("Xmp.ism.objectWidthMm"), "12.7");
    EXPECT_EQ(text("Xmp.ism.objectHeightMm"), "16.93");
}

TEST(SubjectBox, theSamePictureGivesTheSameMaskEveryTime) {
    // A busy scene without one plain object: where grabCut's colour models start decides pixels.
    for (const QSize size : {QSize(96, 72), QSize(34, 25)}) {
        const vips::VImage scene = test::drawScene(3, size.width(), size.height());
        const std::vector<std::uint8_t> rgb = [&] {
            size_t bytes = 0;
            // Only three bands are taken because fromSrgb8 reads three bytes per pixel; a fourth
            // band would shift every pixel after the first.
            void* data = scene.extract_band(0, vips::VImage::option()->set("n", 3)).write_to_memory(&bytes);
            std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(data),
                                           static_cast<std::uint8_t*>(data) + bytes);
            // write_to_memory hands its buffer to the caller, so it is released here, after the
            // copy has been made.
            g_free(data);
            return copy;
        }();
        const Picture picture = Picture::fromSrgb8(scene.width(), scene.height(), rgb.data());
        const auto first = SubjectBox::mask(picture, std::optional<QRectF>());
        // The runs share one process, so random state that an earlier search left behind would
        // show as a different mask in a later one.
        for (int run = 0; run < 6; ++run)
            EXPECT_EQ(SubjectBox::mask(picture, std::optional<QRectF>()), first)
                << size.width() << " run " << run;
    }
}
