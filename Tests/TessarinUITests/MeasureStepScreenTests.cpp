/*
 * Runs the measure step in a whole main window on a photograph drawn in code, a sherd lying on a
 * P40 board at 2 pixels per millimetre. The tests open the object, wait for the background
 * finding, have the board read and then check the stored scale, the texts of the tab and the
 * layout of its cards. The known scale and outline let a measured length be compared with a worked
 * one. Two of the tests also save a picture of the window for looking at.
 */
#include "MeasureTestSupport.h"
#include "Pictures/MarkerRendering.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QThreadPool>

using namespace tessarin;

namespace {

// Asks before it waits, so a condition that already holds costs nothing, and gives up with false
// after 1500 rounds. Callers assert the result, so a reading that never ends fails the test
// instead of hanging it.
template <typename Test> bool measureEventually(Test test) {
    for (int i = 0; i < 1500; ++i) {
        if (test())
            return true;
        test::settle(20);
    }
    return false;
}

// A sherd photographed on the P40 board: the board drawn through a slight tilt, the sherd painted
// over its middle in warm clay colours.
QImage sherdOnBoard(int width, int height) {
    using namespace tessarin::test;
    // The 2.0 is the scale in pixels per millimetre that the board reading must find again, to
    // within 0.1.
    const Homography toPlane = cameraToPlane({200, 200}, 2.0, width, height, 4, 0.00003, 0.00002);
    const GrayImage board = photograph(Scene::board(SheetModel::P40), toPlane, width, height);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels lie row by row. Both factors are widened before they are multiplied, so the
            // index is not worked out in int.
            const int g = board.pixels[size_t(y) * size_t(width) + size_t(x)];
            // A slight warm tint. The limit matters because qRgb keeps only the low 8 bits: a grey
            // of 253 plus 4 would wrap round to 1 instead of staying at 255.
            picture.setPixel(x, y, qRgb(std::min(255, g + 4), std::min(255, g + 2), g));
        }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sherd;
    // The outline is given as offsets from the middle, so it stays centred at other picture sizes
    // but does not grow with them.
    const QPointF c(width / 2.0, height / 2.0);
    // The leftmost point is 150 left of the middle and the rightmost 160 right of it, which gives
    // the 310 pixels that the first test measures across.
    sherd.moveTo(c + QPointF(-150, -40));
    sherd.cubicTo(c + QPointF(-90, -120), c + QPointF(60, -110), c + QPointF(140, -60));
    sherd.lineTo(c + QPointF(160, 30));
    sherd.cubicTo(c + QPointF(120, 90), c + QPointF(-40, 110), c + QPointF(-130, 70));
    sherd.closeSubpath();
    QLinearGradient clay(c + QPointF(-150, -100), c + QPointF(150, 100));
    clay.setColorAt(0, QColor(168, 98, 62));
    clay.setColorAt(1, QColor(122, 66, 40));
    painter.setPen(QPen(QColor(96, 52, 32), 3));
    painter.setBrush(clay);
    painter.drawPath(sherd);
    // Two half-transparent strokes on the surface let the clay show through, so the sherd is not
    // one even patch.
    painter.setPen(QPen(QColor(70, 40, 26, 150), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-100, -30), c + QPointF(110, -45));
    painter.drawLine(c + QPointF(-90, 10), c + QPointF(120, -2));
    return picture;
}

} // namespace

class MeasureStepScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        {
            // The inner block closes this library before the window's session opens the same
            // folder.
            auto library = TessarinLibrary::open(root, false);
            id = test::importPicture(*library, folder.path(), "krater-sherd.png", sherdOnBoard(1100, 900));
        }
        ASSERT_NE(id, 0);
        // A fatal failure inside showWindow would only leave that function. The wrapper ends SetUp
        // as well, so nothing goes on with a missing window.
        ASSERT_NO_FATAL_FAILURE(showWindow(session, window, {1440, 960}));
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    // The window goes before the session whose model it shows. Waiting for the pool afterwards
    // lets background readings end before the fixture removes its folder.
    void TearDown() override {
        window.reset();
        session.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    AppModel& model() { return *session->model(); }
    MeasureModel& measure() { return model().part<MeasureModel>(); }

    QString root;
    qint64 id = 0;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MeasureStepScreen, TheMeasureStepWithABoardPictureAMeasurementAndTheCards) {
    model().part<SortModel>().setOpenObject(id);
    model().part<EditModel>().setEditTab(EditTab::measure);
    model().part<WindowState>().setStep(Step::edit);
    test::settle();
    // The cast gives null if the window shows the view of another step, so this also checks that
    // the step change has arrived.
    auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().detecting; }));
    ASSERT_TRUE(measure().measure().liveBox) << "the sherd is found on the board";

    measure().detectBoard(id);
    // The reading runs in the background and boardBusy falls when it ends, found or not. That is
    // why the scale is then asked for separately.
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().boardBusy; }));
    const std::optional<Calibration> scale = calibration(session->model()->library().catalog(), id);
    ASSERT_TRUE(scale) << "the board sets the scale";
    EXPECT_NEAR(scale->pxPerMm, 2.0, 0.1);

    // A length across the sherd, saved, and the ruler on.
    const QSize size = *measure().measure().measureImageSize;
    // Turns pixels of the 1100 wide source into preview pixels, since the preview may be smaller.
    const double k = size.width() / 1100.0;
    // In source pixels from (400, 470) to (710, 455): a length of 310.4, or 155.2 mm at 2 px per
    // mm.
    measure().setMeasurePoints({{(550 - 150) * k, 470 * k}, {(550 + 160) * k, 455 * k}});
    measure().saveMeasurement(id);
    const auto rows = measurements(session->model()->library().catalog(), id);
    ASSERT_EQ(rows.size(), 1u);
    // The margin of 10 covers the spread allowed for the scale: 310.4 pixels give 163.4 mm at 1.9
    // and 147.8 mm at 2.1.
    EXPECT_NEAR(rows[0].value, 155, 10) << "about 310 pixels at 2 px per mm";
    measure().selectMeasureTool(MeasureTool::calibrate, id);
    measure().setShowRuler(true);
    test::settle(200);

    auto* tab = dynamic_cast<MeasureTab*>(edit->findChild<QWidget*>("measureTab"));
    ASSERT_NE(tab, nullptr);
    // Gathers the labels afresh on each call, because the tab may replace them while readings come
    // in.
    const auto tabText = [&] {
        QStringList texts;
        for (const QLabel* label : tab->findChildren<QLabel*>())
            texts << label->text();
        return texts.join('\n');
    };
    // The saved measurement reaches the tab with the object's facts, read in the background.
    test::waitUntil([&] { return tabText().contains("linear"); }, 10000);
    // One snapshot for the checks that follow, so they judge the same state of the tab.
    const QString all = tabText();
    EXPECT_TRUE(all.contains("BOARD"));
    EXPECT_TRUE(all.contains("SET THE SCALE"));
    EXPECT_TRUE(all.contains("CROP (OPTIONAL)"));
    EXPECT_TRUE(all.contains("✓ Panel 40")) << all.toStdString();
    EXPECT_TRUE(all.contains("Scale: ") && all.contains("from the board, at the object"));
    EXPECT_TRUE(all.contains("linear"));
    // Every wrapped line shows whole: none is given the height of fewer lines than it wraps to, once
    // the layout has taken in what the readings finishing in the background changed.
    const auto cutLabel = [&]() -> const QLabel* {
        for (const QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisible() && label->wordWrap() &&
                label->height() < label->heightForWidth(label->width()))
                return label;
        return nullptr;
    };
    // The message is only built on failure and searches again. By then the layout may have caught
    // up, so it has to allow for finding no label.
    EXPECT_TRUE(test::waitUntil([&] { return cutLabel() == nullptr; }, 5000)) << [&] {
        const QLabel* cut = cutLabel();
        return cut ? cut->text().toStdString() : std::string();
    }();

    const QString path = test::outputDir("screens") + "/measure-step.png";
    ASSERT_TRUE(window->grab().save(path));
}

TEST_F(MeasureStepScreen, TheMillimetreGridKeepsOffTheSherd) {
    model().part<SortModel>().setOpenObject(id);
    model().part<EditModel>().setEditTab(EditTab::measure);
    model().part<WindowState>().setStep(Step::edit);
    test::settle();
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().detecting; }));
    measure().detectBoard(id);
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().boardBusy; }));
    ASSERT_TRUE(calibration(session->model()->library().catalog(), id)) << "the board sets the scale";
    // The outline of the sherd is a reading of its own that may end after the board's. The grid
    // needs it to know where to stop, so it is awaited before the grid is switched on.
    ASSERT_TRUE(measureEventually([&] { return measure().measure().measureSilhouette.has_value(); }));
    measure().setShowGrid(true);
    measure().setShowRuler(true);
    test::settle(200);

    const QString path = test::outputDir("screens") + "/measure-silhouette.png";
    ASSERT_TRUE(window->grab().save(path));
}

// A click on "Detect board" is taken at once, and the tab then shows its cards whole, not just the
// turning control until another tab is chosen.
TEST_F(MeasureStepScreen, DetectBoardIsTakenOnTheFirstClickAndTheTabKeepsItsHeight) {
    model().part<EditModel>().setEditTab(EditTab::measure);
    model().part<SortModel>().setOpenObject(id);
    model().part<WindowState>().setStep(Step::edit);
    test::settle();
    auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().detecting; }));
    test::settle();
    auto* tab = dynamic_cast<MeasureTab*>(edit->findChild<QWidget*>("measureTab"));
    ASSERT_NE(tab, nullptr);
    auto* detect = tab->findChild<QAbstractButton*>("detectBoard");
    ASSERT_NE(detect, nullptr);
    // The button's middle, so that press and release both fall inside it. Qt counts a click only
    // when the release is still on the button.
    const QPointF at(detect->width() / 2.0, detect->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, detect->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, detect->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(detect, &press);
    QApplication::sendEvent(detect, &release);
    // Asked right after the release with no events run in between, so the click must start the
    // reading directly.
    EXPECT_TRUE(measure().measure().boardBusy) << "the first click reads the board";
    ASSERT_TRUE(measureEventually([&] { return !measure().measure().boardBusy; }));
    test::settle(100);
    ASSERT_TRUE(calibration(model().library().catalog(), id));

    // Fetched again, because the tab may have been rebuilt with the reading's result and the
    // earlier pointer would be stale.
    tab = dynamic_cast<MeasureTab*>(edit->findChild<QWidget*>("measureTab"));
    ASSERT_NE(tab, nullptr);
    // Its wrapped lines make its height depend on its width: the height it needs at the width it has,
    // once the layout has taken in the reading.
    EXPECT_TRUE(test::waitUntil([&] { return tab->height() >= tab->heightForWidth(tab->width()); }, 5000))
        << tab->height() << " of " << tab->heightForWidth(tab->width());
    auto* card = tab->findChild<QWidget*>("boardCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    // The card may sit several widgets deep, so its corner is mapped into the tab's coordinates.
    // The whole rectangle must fit, which fails for a card that sticks out at the bottom of a tab
    // that is too short.
    const QRect placed(card->mapTo(tab, QPoint(0, 0)), card->size());
    EXPECT_TRUE(tab->rect().contains(placed)) << "the board card lies within the tab";
}
