// The contact-sheet dialog in the shown window while its PDF is written: how the writing ends, and
// what the user is told, whether the dialog stays or is closed from its backdrop.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSlider>
#include <QThreadPool>
#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace tessarin;

namespace {

// The drawing lock held on a thread of its own until a task queued on the shared pool behind the
// waiting drawings has run, or until a bound passes. Were the waiters to keep every thread of the
// pool, the task would never run while the lock is held, nor would the window's thread, which
// paints through that pool, get on: the bound turns that hang into a failure.
class DrawingLockHeldForThePool {
public:
    DrawingLockHeldForThePool() {
        std::promise<void> taken;
        std::future<void> behind = ranBehind_->get_future();
        holder_ = std::thread([this, &taken, behind = std::move(behind)] {
            const std::lock_guard held(PlaceLabels::drawingLock());
            taken.set_value();
            ranWhileHeld_ =
                behind.wait_for(std::chrono::milliseconds(test::patient(10000))) == std::future_status::ready;
        });
        taken.get_future().wait();
    }
    ~DrawingLockHeldForThePool() {
        if (holder_.joinable())
            holder_.join();
    }
    void queueBehind() {
        QThreadPool::globalInstance()->start([ran = ranBehind_] { ran->set_value(); });
    }
    // Waits for the holder to let go.
    bool ranWhileHeld() {
        holder_.join();
        return ranWhileHeld_;
    }

private:
    std::shared_ptr<std::promise<void>> ranBehind_ = std::make_shared<std::promise<void>>();
    bool ranWhileHeld_ = false;
    std::thread holder_;
};

class ContactSheetSaving : public test::ShownWindowTest {
protected:
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        sql("INSERT INTO folders (id, name) VALUES (1, 'Finds')");
        for (const qint64 id : ids)
            sql("INSERT INTO folder_members (folder_id, object_id) VALUES (1, ?)", {id});
    }
    void sql(const QString& statement, const SqlArgs& args = {}) {
        model().library().catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    ContactSheetView* dialog() const {
        return content().lightbox() ? dynamic_cast<ContactSheetView*>(content().lightbox()->content())
                                    : nullptr;
    }
    ContactSheetView* open() {
        presentContactSheetForFolder(model(), 1, "Finds");
        test::settle();
        return dialog();
    }
    void clickBackdrop() {
        QTest::mouseClick(content().lightbox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        test::settle();
    }
    QString notice() { return model().part<NoticeModel>().notice().value_or(QString()); }
    QString failure() { return model().part<NoticeModel>().failure().value_or(QString()); }
    QString path(const QString& name) const { return folder.filePath(name); }
};

} // namespace

// The writing waits for the drawing lock the test holds, so the dialog is closed mid-writing.
TEST_F(ContactSheetSaving, ASheetWhoseDialogIsClosedFromTheBackdropIsFinishedAndReported) {
    ContactSheetView* view = open();
    ASSERT_NE(view, nullptr);
    {
        const std::lock_guard held(PlaceLabels::drawingLock());
        view->saveTo(path("Finds.pdf"));
        clickBackdrop();
        EXPECT_FALSE(content().isLightboxOpen());
    }
    ASSERT_TRUE(test::waitUntil([&] { return !notice().isEmpty(); }));
    QStringList told;
    for (int drawn = 0; drawn <= 3; ++drawn)
        told << contactSheetNotice(drawn, 3, "Finds.pdf");
    EXPECT_TRUE(told.contains(notice())) << notice().toStdString();
    EXPECT_TRUE(QFile::exists(path("Finds.pdf")));
    EXPECT_TRUE(failure().isEmpty());
}

TEST_F(ContactSheetSaving, ATreeWhoseDialogIsClosedFromTheBackdropIsStillReported) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'ROOM', 1, 'Store')");
    moveObjects(model().library().catalog(), ids, 1, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    ContactSheetView* view = open();
    ASSERT_NE(view, nullptr);
    {
        const std::lock_guard held(PlaceLabels::drawingLock());
        view->saveTreeTo(path("Finds – places.pdf"));
        clickBackdrop();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !notice().isEmpty(); }));
    EXPECT_EQ(notice(), "The correlation tree → Finds – places.pdf");
    EXPECT_TRUE(QFile::exists(path("Finds – places.pdf")));
}

// With the shared pool down to one thread or two, as on a small machine, a sheet or a tree saved
// while another thread draws, and the preview drawn beside it, wait for the drawing lock without
// keeping the pool from the window; the dialog closed meanwhile, the saving is finished and told.
TEST_F(ContactSheetSaving, SavesWaitingToDrawLeaveTheSharedPoolToTheWindow) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'ROOM', 1, 'Store')");
    moveObjects(model().library().catalog(), ids, 1, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto restored =
        qScopeGuard([pool, threads = pool->maxThreadCount()] { pool->setMaxThreadCount(threads); });
    QStringList sheetNotices;
    for (int drawn = 0; drawn <= 3; ++drawn)
        sheetNotices << contactSheetNotice(drawn, 3, "Finds.pdf");
    struct Case {
        int threads;
        bool tree;
        QString file;
        QStringList told;
    };
    const Case cases[] = {
        {1, false, "Finds.pdf", sheetNotices},
        {2, false, "Finds.pdf", sheetNotices},
        {1, true, "Finds – places.pdf", {"The correlation tree → Finds – places.pdf"}},
        {2, true, "Finds – places.pdf", {"The correlation tree → Finds – places.pdf"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 threads")
                         .arg(test.tree ? "tree" : "sheet")
                         .arg(test.threads)
                         .toStdString());
        pool->setMaxThreadCount(test.threads);
        model().part<NoticeModel>().setNotice(std::nullopt);
        QFile::remove(path(test.file));
        ContactSheetView* view = open();
        ASSERT_NE(view, nullptr);
        auto* drawingPreview = view->findChild<QProgressBar*>();
        ASSERT_NE(drawingPreview, nullptr);
        // The preview of the opening is in, so that the one asked for below waits for the lock.
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        ASSERT_TRUE(test::waitUntil([&] {
            return std::any_of(labels.begin(), labels.end(),
                               [](QLabel* each) { return !each->pixmap().isNull(); });
        }));
        {
            DrawingLockHeldForThePool held;
            view->setKind(test.tree);
            // A change of the choices, whichever kind the dialog opened on, draws the preview again.
            QSlider* across = view->acrossSlider();
            across->setValue(across->value() == across->minimum() ? across->maximum() : across->minimum());
            EXPECT_TRUE(test::waitUntil([&] { return drawingPreview->isVisible(); }));
            if (test.tree)
                view->saveTreeTo(path(test.file));
            else
                view->saveTo(path(test.file));
            clickBackdrop();
            held.queueBehind();
            EXPECT_TRUE(held.ranWhileHeld());
        }
        ASSERT_TRUE(test::waitUntil([&] { return !notice().isEmpty(); }));
        EXPECT_TRUE(test.told.contains(notice())) << notice().toStdString();
        EXPECT_TRUE(QFile::exists(path(test.file)));
        EXPECT_TRUE(failure().isEmpty()) << failure().toStdString();
    }
}

// A failed writing is told in the window and the dialog goes, as after a success; a stop through
// Escape leaves the dialog open, ready to save again, and tells nothing.
TEST_F(ContactSheetSaving, AFailureClosesTheDialogAndAStopKeepsIt) {
    ContactSheetView* view = open();
    ASSERT_NE(view, nullptr);
    view->saveTo(path("no such folder/Finds.pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return !failure().isEmpty(); }));
    EXPECT_EQ(failure(), "The contact sheet was not saved: The file could not be written.");
    EXPECT_FALSE(content().isLightboxOpen());

    model().part<NoticeModel>().setFailure(std::nullopt);
    view = open();
    ASSERT_NE(view, nullptr);
    {
        const std::lock_guard held(PlaceLabels::drawingLock());
        view->saveTo(path("Stopped.pdf"));
        ASSERT_TRUE(view->isSaving());
        key(Qt::Key_Escape);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !view->isSaving(); }));
    test::settle();
    EXPECT_EQ(dialog(), view);
    EXPECT_FALSE(QFile::exists(path("Stopped.pdf")));
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_TRUE(failure().isEmpty());
}

// A collection or place whose objects cannot be read is a failure, not an empty one; a place
// whose objects are read but not their file names still gets its sheet.
TEST_F(ContactSheetSaving, AnUnreadCollectionOrPlaceIsAFailureNotAnEmptyOne) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'ROOM', 1, 'Store')");
    moveObjects(model().library().catalog(), ids, 1, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);

    sql("ALTER TABLE objects RENAME COLUMN filename TO filename_gone");
    presentContactSheetForPlace(model(), 1, "Store");
    test::settle();
    ASSERT_NE(dialog(), nullptr) << failure().toStdString() << notice().toStdString();
    EXPECT_TRUE(notice().isEmpty());
    clickBackdrop();
    sql("ALTER TABLE objects RENAME COLUMN filename_gone TO filename");

    struct Case {
        const char* what;
        const char* broken;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"collection", "folder_members", [&] { presentContactSheetForFolder(model(), 1, "Finds"); }},
        {"place", "procedure_entry_objects", [&] { presentContactSheetForPlace(model(), 1, "Store"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        model().part<NoticeModel>().setFailure(std::nullopt);
        model().part<NoticeModel>().setNotice(std::nullopt);
        sql(QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(test.broken));
        test.open();
        test::settle();
        EXPECT_TRUE(failure().startsWith("No contact sheet: ")) << failure().toStdString();
        EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
        EXPECT_FALSE(content().isLightboxOpen());
        sql(QStringLiteral("ALTER TABLE gone RENAME TO %1").arg(test.broken));
    }
}
