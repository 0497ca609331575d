// Opening another object in Edit reads what the step shows of it away from the window: the window
// goes on showing the object it showed until the new one is read, and a read overtaken by a later
// opening is never shown. Driven through the shown window.
#include "KeptWorkFixture.h"
#include "MeasureTestSupport.h"
#include "PoolGate.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>

using namespace tessarin;

namespace {

using test::PoolGate;

class KeptWorkEditOpening : public test::KeptWorkFixture {
protected:
    // Three photographs told apart by their shape: wide, tall and square. Small, because Qt scales a
    // large picture it paints on the shared pool, which the tests hold.
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            const QSize sizes[] = {{240, 160}, {160, 240}, {200, 200}};
            for (const QSize& size : sizes)
                ids.push_back(test::importPicture(
                    *library, folder.path(),
                    QStringLiteral("pot-%1x%2.png").arg(size.width()).arg(size.height()),
                    test::objectOnGround(size.width(), size.height(),
                                         QRect(QPoint(size.width() / 4, size.height() / 4), size / 2))));
        }
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }

    EditView* edit() { return dynamic_cast<EditView*>(window->content()->stepView()); }

    // The name the panel shows and the shape of the picture on the stage, as "name wide|tall|square".
    QString shown() {
        const EditView* view = edit();
        const auto* name = view && view->panel() ? view->panel()->findChild<QLabel*>("fileName") : nullptr;
        const auto* stage = view ? dynamic_cast<const PreviewStage*>(view->stage()) : nullptr;
        if (!name || !stage || stage->picture().isNull())
            return {};
        const QSize size = stage->picture().size();
        const char* shape = size.width() > size.height()   ? "wide"
                            : size.width() < size.height() ? "tall"
                                                           : "square";
        return name->text() + " " + shape;
    }

    std::vector<qint64> ids;
};

} // namespace

TEST_F(KeptWorkEditOpening, TheShownObjectStaysUntilTheNewOneIsReadAndAnOvertakenReadIsNeverShown) {
    model().part<SortState>().openOn(ids[0], EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return shown() == "pot-240x160.png wide"; }));
    test::settle(80);
    QThreadPool::globalInstance()->waitForDone();
    const QPointer<QWidget> firstStage = edit()->stage();

    // The opening's thread is held: nothing it reads comes back meanwhile, and what is asked for
    // waits in its queue in the order it was asked. The window paints nothing meanwhile.
    QThreadPool& pool = edit()->openingLane();
    const int threads = pool.maxThreadCount();
    window->setUpdatesEnabled(false);
    PoolGate held(pool, threads);
    std::optional<PoolGate> second;
    const auto restored = qScopeGuard([&] {
        held.open(threads);
        if (second)
            second->open(1);
        pool.waitForDone();
        window->setUpdatesEnabled(true);
    });
    ASSERT_TRUE(held.holds(threads));

    model().part<SortState>().openOn(ids[1], EditTab::object);
    test::settle(200);
    EXPECT_EQ(shown(), "pot-240x160.png wide") << "the window went on while the tall one waits to be read";
    EXPECT_EQ(edit()->stage(), firstStage.data());

    // One thread is let go: it reads the tall one, then is held again in the queue before the square
    // one's read. The tall one's read comes back after the square one was opened.
    second.emplace(pool, 1);
    model().part<SortState>().openOn(ids[2], EditTab::object);
    test::settle(80);
    held.open(1);
    ASSERT_TRUE(second->holds(1)) << "the tall one's read has run";
    test::settle(200);
    EXPECT_EQ(shown(), "pot-240x160.png wide") << "the overtaken read of the tall one is dropped";

    second->open(1);
    window->setUpdatesEnabled(true);
    ASSERT_TRUE(test::waitUntil([&] { return shown() == "pot-200x200.png square"; }));
    EXPECT_TRUE(firstStage.isNull()) << "the first object's stage went when the square one came";
    test::settle(200);
    EXPECT_EQ(shown(), "pot-200x200.png square");
    EXPECT_EQ(model().part<SortModel>().grid().openObject, ids[2]);
}

// The opening's read waits for no other background work: with every thread of the shared pool held
// (by the reads and developments an opening starts beside it), the opened object still shows.
TEST_F(KeptWorkEditOpening, TheOpenedObjectShowsWhileTheSharedPoolIsBusy) {
    model().part<SortState>().openOn(ids[0], EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return shown() == "pot-240x160.png wide"; }));
    test::settle(80);
    QThreadPool::globalInstance()->waitForDone();

    // Qt scales the pictures it paints on the shared pool: the window paints nothing meanwhile.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    window->setUpdatesEnabled(false);
    PoolGate held(pool, threads);
    const auto restored = qScopeGuard([&] {
        held.open(threads);
        pool.waitForDone();
        window->setUpdatesEnabled(true);
    });
    ASSERT_TRUE(held.holds(threads));

    model().part<SortState>().openOn(ids[1], EditTab::object);
    EXPECT_TRUE(test::waitUntil([&] { return shown() == "pot-160x240.png tall"; }, 10000))
        << "the opened object waited for the shared pool";
    EXPECT_EQ(model().part<SortModel>().grid().openObject, ids[1]);
}
