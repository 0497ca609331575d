// A new preview of the object open in Measure is read away from the window and shows on the stage;
// a new picture of another object reads nothing for the open one. Driven through the shown window.
#include "HeldPool.h"
#include "KeptWorkFixture.h"
#include "MeasureTestSupport.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>

using namespace tessarin;

namespace {

class KeptWorkMeasurePicture : public test::KeptWorkFixture {
protected:
    // Two wide photographs, large enough that the stage draws their previews without a sharper detail
    // of the original over them.
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            for (const int left : {60, 70})
                ids.push_back(
                    test::importPicture(*library, folder.path(), QStringLiteral("pot-%1.png").arg(left),
                                        test::objectOnGround(2400, 1600, QRect(left * 10, 400, 1200, 800))));
        }
        ASSERT_NE(ids[0], ids[1]);
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }

    MeasureModel& measure() { return model().part<MeasureModel>(); }

    MeasureStage* stage() {
        const auto* edit = dynamic_cast<EditView*>(content().stepView());
        return edit ? dynamic_cast<MeasureStage*>(edit->stage()) : nullptr;
    }

    // The colour the window paints on the stage's middle, below where the object's box lies.
    QColor middle() {
        MeasureStage* shown = stage();
        if (!shown)
            return {};
        const QImage painted = shown->grab().toImage();
        return painted.pixelColor(painted.width() / 2, painted.height() * 3 / 4);
    }

    // An all-green preview of `size` put where the object's preview is kept, as a kept turn leaves one.
    void writeNewPreview(qint64 id, QSize size) {
        const std::optional<QString> path = previewPath(model().library().catalog(), id);
        ASSERT_TRUE(path);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(0, 200, 0));
        // In the format its name says, as the stage decodes it.
        ASSERT_TRUE(picture.save(model().library().url(*path)));
    }

    // Waits until the window's own work on the opened object (its display picture, its silhouette)
    // has been written and announced.
    void quiet() {
        bool written = true;
        const QMetaObject::Connection watching = QObject::connect(
            &model().part<CatalogChanges>(), &CatalogChanges::written, [&] { written = true; });
        for (int round = 0; written && round < 40; ++round) {
            written = false;
            QThreadPool::globalInstance()->waitForDone();
            test::settle(150);
        }
        QObject::disconnect(watching);
    }

    // The first object open on the measure stage, its own work done.
    void openFirstInMeasure() {
        model().part<SortState>().openOn(ids[0], EditTab::measure);
        ASSERT_TRUE(test::waitUntil([&] {
            return stage() && stage()->isVisible() && !measure().measure().detecting &&
                   measure().measure().measureImageSize;
        }));
        quiet();
    }

    static bool isGreen(const QColor& colour) {
        return colour.green() > 150 && colour.red() < 60 && colour.blue() < 60;
    }

    std::vector<qint64> ids;
};

} // namespace

TEST_F(KeptWorkMeasurePicture, ANewPreviewOfTheOpenObjectIsReadAwayFromTheWindowAndShows) {
    ASSERT_NO_FATAL_FAILURE(openFirstInMeasure());
    const QSize before = *measure().measure().measureImageSize;
    const QSize turned = before.transposed();
    const QPointer<MeasureStage> shown = stage();
    ASSERT_FALSE(isGreen(middle()));

    writeNewPreview(ids[0], turned);
    // Another object's pictures changed: nothing is read for the open one, so its new file stays
    // unseen.
    model().part<CatalogChanges>().announce({{ids[1]}, Change::pictures});
    test::settle(120);
    QThreadPool::globalInstance()->waitForDone();
    test::settle(120);
    EXPECT_EQ(measure().measure().measureImageSize, before) << "another object's write was read";
    EXPECT_FALSE(isGreen(middle())) << "another object's write read the open one's preview";

    {
        // The open object's pictures changed while every thread of the pool is held: the window goes
        // on with what it has, and reads nothing itself. It paints nothing meanwhile: Qt scales the
        // pictures it paints on the same pool.
        window->setUpdatesEnabled(false);
        const auto restored = qScopeGuard([&] { window->setUpdatesEnabled(true); });
        test::HeldPool held;
        ASSERT_TRUE(held.holds());
        model().part<CatalogChanges>().announce({{ids[0]}, Change::pictures});
        test::settle(200);
        EXPECT_EQ(measure().measure().measureImageSize, before)
            << "the new preview was read on the window's thread";
    }

    ASSERT_TRUE(test::waitUntil([&] { return measure().measure().measureImageSize == turned; }));
    ASSERT_TRUE(test::waitUntil([&] { return isGreen(middle()); })) << "the new preview shows on the stage";
    EXPECT_EQ(stage(), shown.data()) << "the stage was set in place, not made again";
}

namespace {

// Counts the paints the watched widget gets.
struct PaintCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A publish of one field of the model, and whether the watched widget shows it.
struct PublishCase {
    const char* what;
    std::function<void()> publish;
    bool drawn;
};

// Whether `watched` is drawn in the turns after `publish`, once it has rested: pictures still
// arriving from earlier work draw the widget too.
bool drawnAfter(QWidget* watched, PaintCount& paints, const std::function<void()>& publish) {
    for (int round = 0; round < 40; ++round) {
        paints.count = 0;
        test::settle(150);
        if (paints.count == 0)
            break;
    }
    paints.count = 0;
    publish();
    test::settle(120);
    return paints.count > 0;
}

// Publishes each case in its own turn and checks that `watched` is drawn again only for the fields it
// shows. A view that follows the field is drawn after every publish of it, so a field it does not
// show must leave it undrawn in one of three publishes; a stray paint of a busy machine may take one.
void expectDrawnOnlyForShown(QWidget* watched, const std::vector<PublishCase>& cases) {
    PaintCount paints;
    watched->installEventFilter(&paints);
    for (const PublishCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool drawn = drawnAfter(watched, paints, c.publish);
        for (int again = 0; drawn && !c.drawn && again < 2; ++again)
            drawn = drawnAfter(watched, paints, c.publish);
        EXPECT_EQ(drawn, c.drawn);
    }
    watched->removeEventFilter(&paints);
}

} // namespace

TEST_F(KeptWorkMeasurePicture, TheStageIsDrawnAgainOnlyForWhatItShows) {
    ASSERT_NO_FATAL_FAILURE(openFirstInMeasure());
    EditModel& edit = model().part<EditModel>();
    expectDrawnOnlyForShown(
        stage(),
        {
            {"clipping shown elsewhere", [&] { edit.setShowClipping(!edit.edit().showClipping); }, false},
            {"the dust brush", [&] { edit.setDustSize(edit.edit().dustSize * 1.5); }, false},
            {"the matte brush", [&] { edit.setMatteBrush(edit.edit().matteBrush * 1.5); }, false},
            {"the reference length typed",
             [&] {
                 measure().setRefMm(measure().measure().refMm == u"42" ? QStringLiteral("43")
                                                                       : QStringLiteral("42"));
             },
             false},
            {"the grid", [&] { measure().setShowGrid(!measure().measure().showGrid); }, true},
            {"the ruler", [&] { measure().setShowRuler(!measure().measure().showRuler); }, true},
        });
}

TEST_F(KeptWorkMeasurePicture, TheHistogramIsDrawnAgainOnlyForWhatItShows) {
    model().part<SortState>().openOn(ids[0], EditTab::exposure);
    QWidget* plot = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        plot = window->findChild<QWidget*>(QStringLiteral("histogramPlot"));
        return plot && plot->isVisible() && measure().measure().exposureHistogram;
    }));
    quiet();
    EditModel& edit = model().part<EditModel>();
    expectDrawnOnlyForShown(
        plot, {
                  {"the measure grid", [&] { measure().setShowGrid(!measure().measure().showGrid); }, false},
                  {"the reference length typed",
                   [&] {
                       measure().setRefMm(measure().measure().refMm == u"42" ? QStringLiteral("43")
                                                                             : QStringLiteral("42"));
                   },
                   false},
                  {"the dust brush", [&] { edit.setDustSize(edit.edit().dustSize * 1.5); }, false},
                  {"a new measure",
                   [&] {
                       model().part<CatalogChanges>().announce({{ids[0]}, Change::measure});
                   },
                   true},
              });
}
