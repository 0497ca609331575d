/*
 * Opens the whole main window on a library with one drawn lamp and saves pictures of the edit step
 * to the output folder. The fixture imports the photograph and pins a note to it, closes the
 * library, and then starts the session whose model the tests drive. A test sets the tab, the
 * object and the step, waits until the background work has arrived, lets the window settle and
 * grabs it. The pictures are for looking at: the checks ask that the file is saved and larger than
 * 20000 bytes, and compare no pixels.
 */
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Edit/EditInfoTab.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QThreadPool>

using namespace tessarin;

namespace {

// A lamp on a grey ground with a grey scale: the photograph the edit step shows.
QImage drawnLamp(int width, int height) {
    // Places and sizes are shares of the picture; the shadow's offset and the pen's width are
    // fixed. At 1200 by 800 the centre is (600, 400) and r is 240, so the body is 480 wide and
    // about 298 high.
    QImage scene(width, height, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(width * 0.45, height * 0.4), width * 0.8);
    light.setColorAt(0, QColor(222, 220, 214));
    light.setColorAt(1, QColor(168, 166, 160));
    painter.fillRect(scene.rect(), light);
    const QPointF c(width * 0.5, height * 0.5);
    const double r = std::min(width, height) * 0.3;
    // Body and nozzle become one outline. Drawn apart, their translucent shadows would be darker
    // where they overlap.
    QPainterPath lamp;
    lamp.addEllipse(c, r, r * 0.62);
    QPainterPath nozzle;
    nozzle.addRoundedRect(QRectF(c.x() + r * 0.7, c.y() - r * 0.2, r * 0.75, r * 0.4), r * 0.2, r * 0.2);
    lamp = lamp.united(nozzle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 55));
    painter.drawPath(lamp.translated(10, 12));
    QLinearGradient clay(c - QPointF(r, r), c + QPointF(r, r));
    clay.setColorAt(0, QColor(214, 150, 98));
    clay.setColorAt(1, QColor(142, 82, 48));
    painter.setBrush(clay);
    painter.drawPath(lamp);
    painter.setBrush(QColor(90, 50, 30));
    painter.drawEllipse(c, r * 0.22, r * 0.16);
    painter.drawEllipse(QPointF(c.x() + r * 1.25, c.y()), r * 0.08, r * 0.08);
    painter.setPen(QPen(QColor(120, 70, 40), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, r * 0.42, r * 0.3);
    painter.setPen(Qt::NoPen);
    // Six patches with the levels 30, 72, 114, 156, 198 and 240, from dark at the left to light at
    // the right.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(
            QRectF(width * 0.08 + i * width * 0.035, height * 0.86, width * 0.035, height * 0.06),
            QColor::fromHsv(0, 0, 30 + i * 42));
    return scene;
}

class EditStepScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        const QString photo = folder.filePath("oil-lamp.jpg");
        // Larger than the stage shows it, and small enough that finding the object, which goes on after
        // a test, takes a few seconds.
        ASSERT_TRUE(drawnLamp(1200, 800).save(photo, "JPEG", 92));
        {
            // The library is opened, filled and let go within this block, so the session finds the
            // photograph and its note when it opens the same root.
            auto library = TessarinLibrary::open(root, false);
            const ImportResult result = importFiles(*library, {photo}, std::nullopt);
            ASSERT_EQ(result.importedIDs.size(), 1u);
            id = result.importedIDs.front();
            addObjectNote(library->catalog(), id, "Soot on the nozzle", 0.8, 0.5, std::nullopt, false);
        }
        // An ASSERT that fails inside the helper returns from the helper alone; this wrapper ends
        // the set-up as well, before a missing window is used.
        ASSERT_NO_FATAL_FAILURE(showWindow(session, window, {1280, 820}));
        // The launch card is clicked away, as a user does.
        ASSERT_TRUE(test::waitUntil([&] { return launchCard() != nullptr; }));
        launchCard()->fade();
        // Waits until the card has been deleted, since one that is still fading would lie over the
        // pictures grabbed later.
        ASSERT_TRUE(test::waitUntil([&] { return launchCard() == nullptr; }));
    }
    // Searches anew at each call and keeps no pointer, because the card goes away once it has
    // faded.
    LaunchCard* launchCard() const {
        for (QWidget* child : window->findChildren<QWidget*>())
            if (auto* card = dynamic_cast<LaunchCard*>(child))
                return card;
        return nullptr;
    }
    AppModel& model() { return *session->model(); }

    qint64 id = 0;
    // Declared before the window and so destroyed after it, as members go in reverse order.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(EditStepScreen, TheEditStepWithTheExposureTabAndThePreviewStage) {
    model().part<SortModel>().setOpenObject(id);
    model().part<WindowState>().setStep(Step::edit);
    ASSERT_TRUE(
        test::waitUntil([&] { return dynamic_cast<EditView*>(window->content()->stepView()) != nullptr; }));
    EditModel& edit = model().part<EditModel>();
    Presentation look;
    look.exposure = 0.35;
    look.contrast = 0.2;
    edit.draftPresentation(look);
    // A picture, no development under way and a matching key are all needed. Without the key, the
    // picture of the look before the draft could satisfy the other two.
    ASSERT_TRUE(test::waitUntil([&] {
        return !edit.edit().exposurePicture.isNull() && !edit.edit().exposureDeveloping &&
               edit.edit().exposureKey == edit.exposureKeyFor(id);
    }));
    // The wait above ends when the model has its picture; this gives the window time to paint it.
    test::settle(600);
    const QImage exposure = window->grab().toImage();

    edit.setEditTab(EditTab::info);
    ASSERT_TRUE(test::waitUntil([&] {
        // View and stage are fetched on each turn and tested for null, since the stage is
        // exchanged when the tab changes.
        auto* view = dynamic_cast<EditView*>(window->content()->stepView());
        return view && view->stage() && view->stage()->objectName() == QStringLiteral("previewStage");
    }));
    test::settle(200);
    const QImage preview = window->grab().toImage();

    // The exposure picture goes on top, the preview below it. The image is sized in device pixels,
    // while drawing positions follow the pixel ratio: at a ratio of 2 a window 820 high gives 1640
    // pixels, and the second picture is placed at 820.
    QImage both(exposure.width(), exposure.height() + preview.height(), QImage::Format_RGB32);
    both.setDevicePixelRatio(exposure.devicePixelRatio());
    QPainter painter(&both);
    painter.drawImage(0, 0, exposure);
    painter.drawImage(QPointF(0, exposure.deviceIndependentSize().height()), preview);
    painter.end();
    const QString path = test::outputDir("screens") + "/edit-step.png";
    ASSERT_TRUE(both.save(path));
    EXPECT_GT(QFileInfo(path).size(), 20000);
}

TEST_F(EditStepScreen, TheInfoTabWithTheObjectInWordsAndItsArchiveStanding) {
    // The push and the two parts sent are written and then loaded into the model before the tab
    // opens, so the tab finds its standing at once.
    logArchivePush(model().library(), id, "obj-1", "sha", true);
    recordArchiveSync(model().library(), id, {ArchiveSyncPart::metadata, ArchiveSyncPart::picture},
                      std::nullopt, std::nullopt, std::nullopt);
    model().part<ArchiveModel>().loadArchiveStatesNow();
    // Tall enough to show the whole column down to the archive and the printable size.
    window->resize(1280, 1420);
    // The tab is chosen first, so the step comes up on it.
    model().part<EditModel>().setEditTab(EditTab::info);
    model().part<SortModel>().setOpenObject(id);
    model().part<WindowState>().setStep(Step::edit);
    const auto infoTab = [&]() -> EditInfoTab* {
        for (QWidget* child : window->findChildren<QWidget*>(QStringLiteral("infoTab")))
            if (auto* tab = dynamic_cast<EditInfoTab*>(child))
                return tab;
        return nullptr;
    };
    // The tab is made some time after the step changes, and its description comes later from the
    // background, so both are asked for on each turn.
    ASSERT_TRUE(test::waitUntil([&] { return infoTab() && infoTab()->description(); }));
    test::settle(300);
    const QString path = test::outputDir("screens") + "/edit-info.png";
    ASSERT_TRUE(window->grab().toImage().save(path));
    EXPECT_GT(QFileInfo(path).size(), 20000);
}

TEST_F(EditStepScreen, TheExposureTabWithItsAutomaticButtonsAndTheChartReading) {
    // Tall enough for the whole tab, from the turn down to the reading of a new card.
    window->resize(1280, 2000);
    model().part<EditModel>().setEditTab(EditTab::exposure);
    model().part<SortModel>().setOpenObject(id);
    model().part<WindowState>().setStep(Step::edit);
    EditModel& edit = model().part<EditModel>();
    // A look without the white ground or sharpening: finding the object for those takes long on a busy
    // machine and would run on into the next test.
    Presentation look;
    look.exposure = 0.2;
    look.contrast = 0.1;
    edit.draftPresentation(look);
    // Pointing is switched on before the points are given. They are shares of the picture, and
    // they let the tab be grabbed with a chart reading begun.
    edit.pointAtChart(id, false);
    edit.exposurePoint({0.3, 0.3}, id);
    edit.exposurePoint({0.6, 0.3}, id);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !edit.edit().exposurePicture.isNull() && !edit.edit().exposureDeveloping &&
                   edit.edit().exposureKey == edit.exposureKeyFor(id);
        },
        60000))
        << "finding the object for the white ground takes a while";
    test::settle(600);
    const QString path = test::outputDir("screens") + "/edit-exposure.png";
    ASSERT_TRUE(window->grab().toImage().save(path));
    EXPECT_GT(QFileInfo(path).size(), 20000);
}
