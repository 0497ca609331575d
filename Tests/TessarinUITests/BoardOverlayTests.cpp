/*
 * Checks how the overlay turns a live verdict, whose points are fractions of the picture, into
 * marks on the view. The first tests work on the mapping and on a transparent image alone. The
 * last one photographs a rendered board, has it judged, shows picture and overlay together in a
 * widget and looks for the outline's colour where the mapping puts a corner.
 */
#include "TessarinUI/Capture/BoardOverlay.h"

#include "Pictures/MarkerRendering.h"
#include "TestPaths.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Pixels the overlay painted on a transparent picture.
int paintedPixels(const std::optional<SheetCalibration::LiveVerdict>& verdict, QRectF frame) {
    // Larger than the frame the tests use, which ends at x = 210 and y = 120, so marks inside the
    // frame are not cut off.
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        BoardOverlay::paint(painter, verdict, frame);
    }
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

// The camera picture filling its view, with the overlay on top.
class CameraView : public QWidget {
public:
    // The overlay is a child of this widget, which therefore deletes it.
    explicit CameraView(QImage picture) : picture_(std::move(picture)) { overlay = new BoardOverlay(this); }
    BoardOverlay* overlay;

protected:
    void resizeEvent(QResizeEvent*) override {
        overlay->setGeometry(rect());
        // The same frame as in paintEvent; with another one the marks would drift off the picture.
        overlay->setFrame(BoardOverlay::aspectFillFrame(size(), picture_.size()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawImage(BoardOverlay::aspectFillFrame(size(), picture_.size()), picture_);
    }

private:
    QImage picture_;
};

} // namespace

TEST(BoardOverlay, placesVerdictPointsInThePicturesFrame) {
    // 10 + 0.5 × 200 = 110 and 20 + 0.5 × 100 = 70.
    EXPECT_EQ(BoardOverlay::place({0.5, 0.5}, QRectF(10, 20, 200, 100)), QPointF(110, 70));
    // Aspect fill: a 4 × 3 picture in a square view overflows left and right.
    EXPECT_EQ(BoardOverlay::aspectFillFrame(QSizeF(300, 300), QSizeF(400, 300)), QRectF(-50, 0, 400, 300));
    // A picture without a size has no proportions to keep, so its frame is the whole view.
    EXPECT_EQ(BoardOverlay::aspectFillFrame(QSizeF(300, 200), QSizeF(0, 0)), QRectF(0, 0, 300, 200));
}

TEST(BoardOverlay, drawsOnlyWhatTheVerdictHolds) {
    const QRectF frame(10, 20, 200, 100);
    const std::vector<Point> square = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
    SheetCalibration::LiveVerdict verdict{SheetLevel::green, "ok", "d", square, std::nullopt};
    EXPECT_EQ(paintedPixels(std::nullopt, frame), 0);
    const int outline = paintedPixels(verdict, frame);
    EXPECT_GT(outline, 0);
    // Two points enclose no area, and such an outline is not painted.
    verdict.outline = std::vector<Point>{{0.2, 0.2}, {0.8, 0.2}};
    EXPECT_EQ(paintedPixels(verdict, frame), 0);
    verdict.outline.reset();
    verdict.centre = Point{0.5, 0.5};
    EXPECT_GT(paintedPixels(verdict, frame), 0);

    // The outline's colour follows the light; amber and red look alike.
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    auto colourAt = [&](SheetLevel level) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        BoardOverlay::paint(painter, SheetCalibration::LiveVerdict{level, "", {}, square, {}}, frame);
        painter.end();
        return image.pixel(110, 40); // on the top edge at y = 20 + 0.2 × 100
    };
    EXPECT_EQ(colourAt(SheetLevel::green), QColor::fromRgbF(0.2f, 0.83f, 0.6f).rgb());
    EXPECT_EQ(colourAt(SheetLevel::amber), QColor::fromRgbF(0.96f, 0.73f, 0.26f).rgb());
    EXPECT_EQ(colourAt(SheetLevel::red), colourAt(SheetLevel::amber));
}

TEST(BoardOverlay, showsTheLiveVerdictOverTheCameraPicture) {
    constexpr int width = 960, height = 720;
    const Homography camera = cameraToPlane({200, 200}, 1.3, width, height, 7, 0.00004, -0.00002);
    Scene scene = Scene::board(SheetModel::P40);
    // Each cover starts with its left, top, width and height. The last four leave the square from
    // 0 to 400 free on both axes: the first of them, for instance, ends at y = −1000 + 1000 = 0.
    scene.covers = {{110, 120, 180, 150, 150}, // the object lying on the board
                    {-1000, -1000, 2400, 1000, 70},
                    {-1000, 400, 2400, 1000, 70}, // the table round it
                    {-1000, 0, 1000, 400, 70},
                    {400, 0, 1000, 400, 70}};
    const GrayImage frame = photograph(scene, camera, width, height);
    const SheetCalibration::LiveVerdict verdict = SheetCalibration::live(frame);
    ASSERT_EQ(verdict.level, SheetLevel::green) << verdict.text.toStdString();
    ASSERT_TRUE(verdict.centre);

    // This QImage only wraps the frame's pixels, one byte each and so width bytes per row; the
    // conversion makes a copy of its own.
    const QImage picture = QImage(frame.pixels.data(), width, height, width, QImage::Format_Grayscale8)
                               .convertToFormat(QImage::Format_RGB32);
    CameraView view(picture);
    // Wider than the 4 × 3 picture: the scale is 800 / 960, the picture becomes 800 × 600, and 50
    // points are cut off at the top and at the bottom.
    view.resize(800, 500);
    view.overlay->setVerdict(verdict);
    EXPECT_TRUE(view.overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage screen = view.grab().toImage();
    ASSERT_TRUE(screen.save(outputDir("screens") + "/board-overlay.png"));

    // The outline's green lies on the board's corners as the camera saw them.
    const QRectF shown = BoardOverlay::aspectFillFrame(view.size(), picture.size());
    ASSERT_EQ(verdict.outline->size(), 4u);
    const QPointF at = BoardOverlay::place((*verdict.outline)[3], shown); // bottom-left
    // Aspect fill can push a corner out of the view, where there would be no pixel to read.
    ASSERT_TRUE(view.rect().contains(at.toPoint()));
    const QRgb green = QColor::fromRgbF(0.2f, 0.83f, 0.6f).rgb();
    bool found = false;
    // A window of 5 × 5 pixels allows for rounding and for soft line edges, but the colour itself
    // must match exactly.
    for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx)
            found = screen.pixel(int(at.x()) + dx, int(at.y()) + dy) == green;
    EXPECT_TRUE(found);
}
