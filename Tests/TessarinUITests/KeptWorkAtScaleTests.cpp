// The at-scale view of the shown window while its objects are edited from elsewhere: a renamed
// object's tile says its new name and a new picture shows in its tile, with no full read of the grid
// between, while the model publishes work the view does not show.
#include "HeldPool.h"
#include "KeptWorkFixture.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Measure/AtScaleView.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/ViewControls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <algorithm>

using namespace tessarin;

namespace keptworkatscale {

class KeptWorkAtScale : public test::KeptWorkFixture {
protected:
    // Four objects on 640 x 480 photographs: the first two measured, the last two without a scale,
    // drawn as dimmed squares of their own thumbnails.
    void SetUp() override {
        const QString root = pinnedLibrary();
        ids = test::addObjects(root, {"amphora.jpg", "lamp.jpg", "coin.jpg", "bead.jpg"});
        auto library = TessarinLibrary::open(root, false);
        library->catalog().writer().write([&](Connection& db) {
            for (const qint64 id : {ids[0], ids[1]}) {
                db.execute("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) "
                           "VALUES (?, 4, 40, 10)",
                           {id});
                db.execute(
                    "UPDATE objects SET auto_dims_json = ? WHERE id = ?",
                    {QStringLiteral(R"({"bbox":{"h":288,"w":384,"x":128,"y":96},"imgH":480,"imgW":640})"),
                     id});
            }
        });
        library.reset();
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    void TearDown() override {
        QTest::mouseMove(window->windowHandle(), QPoint(2, 2));
        test::settle();
        test::KeptWorkFixture::TearDown();
    }

    // The at-scale view, turned on with the toolbar's buttons and its pictures loaded.
    AtScaleView* showAtScale() {
        auto* sort = dynamic_cast<SortView*>(content().stepView());
        if (!sort) {
            ADD_FAILURE() << "the window opens on Sort";
            return nullptr;
        }
        ViewControls* controls = sort->toolbar()->viewControls();
        test::clickInView(controls->cleanToggle());
        test::clickInView(controls->atScaleToggle());
        EXPECT_TRUE(model().part<SortModel>().reloaded());
        AtScaleView* view = sort->atScaleView();
        EXPECT_TRUE(test::waitUntil([&] {
            return sort->showsAtScale() && view->isVisible() && view->packed() && !view->isPacking() &&
                   view->packed()->key == view->currentKey() && view->picturesLoading() == 0;
        }));
        settleReads();
        return view;
    }

    // A new display thumbnail of one colour for the object, written and announced as the window's
    // display picture work writes one.
    void giveNewPicture(qint64 id, const QColor& colour) {
        const QString path = QStringLiteral("derivatives/display-%1.png").arg(id);
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QDir(model().library().root()).filePath(path)));
        model().library().catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'display-thumb', ?)",
                       {id, path});
        });
        model().part<CatalogChanges>().announce({{id}, Change::pictures});
    }

    // The tooltip the window shows with the pointer resting on the middle of the object's tile.
    QString restOn(AtScaleView* view, qint64 id) {
        QTest::mouseMove(window->windowHandle(), QPoint(2, 2));
        test::settle();
        const QPointF middle = view->frames().at(id).center() - QPointF(0, view->scrollOffset());
        QTest::mouseMove(window->windowHandle(), view->viewport()->mapTo(window.get(), middle.toPoint()));
        TooltipWindow& tooltips = TooltipWindow::shared();
        test::waitUntil([&] { return tooltips.isShown(); }, TooltipWindow::delayMilliseconds + 2000);
        return tooltips.shownText();
    }

    // The colour the window paints in the middle of the object's tile.
    static QColor painted(AtScaleView* view, qint64 id) {
        const QImage shown = view->viewport()->grab().toImage();
        const QPointF middle = view->frames().at(id).center() - QPointF(0, view->scrollOffset());
        return shown.pixelColor(middle.toPoint());
    }
    // A green picture drawn dimmed on the white canvas.
    static bool isDimmedGreen(const QColor& colour) {
        return colour.green() - colour.red() > 30 && colour.green() - colour.blue() > 30;
    }

    std::vector<qint64> ids;
};

TEST_F(KeptWorkAtScale, ARenamedObjectAndANewPictureShowInTheirTilesWhereTheyStand) {
    AtScaleView* view = showAtScale();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->frames().size(), ids.size());
    const QPointer<AtScaleView> shown = view;
    const std::map<qint64, QRectF> frames = view->frames();
    ASSERT_EQ(restOn(view, ids[0]).toStdString(), "amphora.jpg");
    ASSERT_FALSE(isDimmedGreen(painted(view, ids[2])));
    const qint64 revision = model().part<SortModel>().sortView().scaleRevision;
    const qint64 generation = view->generation();

    model().part<RecordActions>().renameInCatalog(ids[0], QStringLiteral("amphora-rim.jpg"));
    ASSERT_NO_FATAL_FAILURE(giveNewPicture(ids[2], QColor(0, 200, 0)));
    publishCullingArchiveAndNotice(ids[1]);
    model().part<SortModel>().setSelection({ids[3]});
    settleReads();
    ASSERT_TRUE(test::waitUntil([&] { return view->picturesLoading() == 0; }));
    settleReads();
    SortModel& sort = model().part<SortModel>();
    ASSERT_EQ(sort.sortView().scaleRevision, revision)
        << "the edits were patched in place, not read with the whole grid";
    const auto& cards = sort.grid().cards;
    ASSERT_TRUE(std::any_of(cards.begin(), cards.end(), [&](const ObjectCard& card) {
        return card.filename == "amphora-rim.jpg";
    })) << "the model holds the new name";

    EXPECT_EQ(restOn(view, ids[0]).toStdString(), "amphora-rim.jpg");
    EXPECT_EQ(restOn(view, ids[2]).toStdString(), "coin.jpg\nNo scale yet — set one in Measure");
    EXPECT_TRUE(test::waitUntil([&] { return isDimmedGreen(painted(view, ids[2])); }, 3000))
        << "the new picture shows in its tile";
    EXPECT_EQ(shown.data(), dynamic_cast<SortView*>(content().stepView())->atScaleView())
        << "the view was kept, not made again";
    EXPECT_EQ(view->frames(), frames) << "no tile moved";
    EXPECT_EQ(view->generation(), generation) << "the tiles were not packed again";
}

// The window made narrower asks for a new packing, with the cards as they are then; an object renamed
// before it comes back says its new name in the tiles it brings.
TEST_F(KeptWorkAtScale, AnObjectRenamedWhileTheTilesArePackedSaysItsNewName) {
    AtScaleView* view = showAtScale();
    ASSERT_NE(view, nullptr);
    {
        // The packing waits while every thread of the pool is held; the window paints nothing
        // meanwhile, as Qt scales the pictures it paints on the same pool.
        window->setUpdatesEnabled(false);
        const auto restored = qScopeGuard([&] { window->setUpdatesEnabled(true); });
        test::HeldPool held;
        ASSERT_TRUE(held.holds());
        window->resize(900, 860);
        test::settle(80);
        ASSERT_TRUE(view->isPacking()) << "the narrower window asks for a new packing";
        model().part<RecordActions>().renameInCatalog(ids[1], QStringLiteral("lamp-nozzle.jpg"));
        publishCullingArchiveAndNotice(ids[3]);
        test::settle(80);
    }
    ASSERT_TRUE(test::waitUntil(
        [&] { return !view->isPacking() && view->packed() && view->packed()->key == view->currentKey(); }));
    settleReads();
    EXPECT_EQ(restOn(view, ids[1]).toStdString(), "lamp-nozzle.jpg");
}

} // namespace keptworkatscale
