/*
 * Tests the launch card inside a real main window, and the millimetre rulers painted straight into
 * images. The card tests share a fixture that fills a library, opens a session on it and shows a
 * window, then wait with settle() or waitUntil() before reading geometry, pixels or the fade. The
 * ruler tests need no window: they paint with a chosen origin and scale and read single pixels
 * back.
 */
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/Rulers.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>

using namespace tessarin;

namespace {

class LaunchCardTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        test::addObjects(pinnedLibrary("Sandby borg excavation 2026"),
                         {"bird-brooch.jpg", "bead-string.jpg", "comb-fragment.jpg", "key.jpg"});
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, true);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(session->model()->part<SortModel>().reloaded());
        test::settle();
    }

    std::unique_ptr<Session> session;
    // Declared after the session it is built from, so it is destroyed first.
    std::unique_ptr<MainWindow> window;
};

TEST_F(LaunchCardTest, GreetsOverTheWholeWindowAndGoesOnAClick) {
    QPointer<LaunchCard> card = new LaunchCard(*session->model(), window.get(), false);
    test::settle();
    EXPECT_EQ(card->geometry(), window->rect());
    EXPECT_EQ(card->plateRect().size(), QSize(720, 405));
    // QRect::center() rounds down: in a window 800 high the centre is at y 399, and a plate 405
    // high has that centre only with its top at 197, since (197 + 601) / 2 is 399.
    EXPECT_EQ(card->plateRect().center(), window->rect().center());
    EXPECT_EQ(LaunchCard::version(), QCoreApplication::applicationVersion().isEmpty()
                                         ? QStringLiteral("unbundled build")
                                         : QCoreApplication::applicationVersion());
    const QString path = test::outputDir("screens") + "/launch-card.png";
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(picture.save(path));
    EXPECT_GT(QFileInfo(path).size(), 10000);
    // The plate is dark and the text on it light; the backdrop around it is lighter than the plate.
    const QRect plate = card->plateRect();
    EXPECT_LT(qGray(picture.pixel(plate.left() + 10, plate.center().y())), 30);
    EXPECT_GT(qGray(picture.pixel(plate.left() - 40, plate.center().y())), 60);

    // The window resizing keeps the card over all of it.
    window->resize(1100, 760);
    test::settle();
    EXPECT_EQ(card->geometry(), window->rect());

    // The point (5, 5) is on the backdrop, outside the plate, so a click there has to count too.
    // sendEvent() delivers at once, which lets fading() be read right after; the card is deleted
    // later, and the QPointer then turns null.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(card, &click);
    EXPECT_TRUE(card->fading());
    EXPECT_TRUE(test::waitUntil([&] { return card.isNull(); }));
}

TEST_F(LaunchCardTest, CountsFromItsFirstShowingAndTakesTheBackdropOnce) {
    window->hide();
    QPointer<LaunchCard> card = new LaunchCard(*session->model(), window.get());
    test::settle();
    EXPECT_FALSE(card->fadeScheduled()) << "a card made before the window shows waits for it";
    window->show();
    test::settle();
    EXPECT_TRUE(card->fadeScheduled());
    auto* blur = card->findChild<WindowBlur*>();
    ASSERT_NE(blur, nullptr);
    // The cache key changes when a picture is replaced or altered, so an equal key after the
    // resizes, from 1000 by 700 to 1160 by 780, means the backdrop was not taken again.
    const qint64 taken = blur->backdrop().cacheKey();
    EXPECT_FALSE(blur->backdrop().isNull());
    // The window finding its size as it maps and restores its geometry.
    for (int i = 0; i < 5; ++i) {
        window->resize(1000 + 40 * i, 700 + 20 * i);
        test::settle();
    }
    EXPECT_EQ(blur->backdrop().cacheKey(), taken) << "stretched, not grabbed again";
    EXPECT_EQ(card->geometry(), window->rect());
}

// A drawn find on a grey ground, photographed at 4 points per millimetre, with the rulers over it.
QImage fixtureWithRulers(double scale, QPointF origin) {
    QImage image(900, 560, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(196, 198, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(140, 84, 56));
    painter.drawEllipse(QRectF(origin.x() + 10 * scale, origin.y() + 8 * scale, 120 * scale, 70 * scale));
    ViewAids::rulers(painter, origin, scale, image.size());
    return image;
}

TEST(Rulers, TheStepFollowsTheScale) {
    // The values come in pairs around each limit, and the limit itself belongs to the finer step:
    // 8 gives 5 mm, or 40 points between ticks, while 7.99 gives 10 mm, or about 80.
    const std::vector<std::pair<double, double>> steps{{40, 1},   {39.99, 5}, {8, 5},    {7.99, 10},
                                                       {2.2, 10}, {2.19, 50}, {0.5, 50}, {0.49, 100}};
    for (const auto& [scale, step] : steps)
        EXPECT_EQ(ViewAids::rulerStep(scale), step) << scale;
}

TEST(Rulers, TicksStartAtTheBandAndZeroIsALongTick) {
    const QImage drawn = fixtureWithRulers(4, QPointF(80, 60));
    ASSERT_TRUE(drawn.save(test::outputDir("screens") + "/rulers.png"));
    // At 4 points per mm the step is 10 mm: a tick every 40 points, a long tick at 0 (x 80).
    auto ink = [&](int x, int y) { return qGray(drawn.pixel(x, y)) < 180; };
    // The ground has a grey value of 197 and the find 98, so the find would pass for ink too; the
    // points probed stay clear of its ellipse, which starts at x 120 and y 92.
    EXPECT_TRUE(ink(80, 6)) << "the long tick at the zero point reaches up to y 4";
    EXPECT_FALSE(ink(120, 6)) << "a short tick stops at y 12";
    EXPECT_TRUE(ink(120, 15));
    EXPECT_TRUE(ink(40, 15)) << "left of the zero point the ticks go on, at negative values";
    EXPECT_TRUE(ink(15, 100)) << "the left ruler has its ticks too";
    // x 300 lies 5.5 steps from the zero point, between the ticks at 280 and 320, so no tick can
    // account for the ink here.
    EXPECT_TRUE(ink(300, 20)) << "the border line under the top band";

    // A tick exactly at the band's edge is drawn; one just inside the corner is not.
    auto bandAt = [](double originX) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        ViewAids::rulers(painter, QPointF(originX, 300), 4, image.size());
        return qGray(image.pixel(20, 15)) < 150;
    };
    EXPECT_TRUE(bandAt(20));
    EXPECT_FALSE(bandAt(19.9 + 40)) << "the tick at 19.9 is skipped, the next lies at 59.9";
}

TEST(Rulers, ANonPositiveScaleDrawsNothing) {
    // NaN compares false with everything, so a check for scale <= 0 alone would let it through.
    for (double scale : {0.0, -2.0, std::nan("")}) {
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        const QImage before = image.copy();
        QPainter painter(&image);
        ViewAids::rulers(painter, QPointF(30, 30), scale, image.size());
        painter.end();
        EXPECT_EQ(image, before) << scale;
    }
    // Tiny scales must not hang or crash.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // With 100 mm steps the ticks would lie 1e-7 points apart, billions across the picture, and
    // the first visible one would have a number near 1e19, beyond a signed 64-bit integer.
    ViewAids::rulers(painter, QPointF(-1e12, 30), 1e-9, image.size());
}

} // namespace
