#pragma once

#include "MeasureTestSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <vector>

namespace tessarin::test {

// The main window on the library the test pinned and filled, opened as the user opens it: shown,
// active, its first read done and the greeting gone.
class KeptWorkFixture : public ::testing::Test, protected WindowFixture {
protected:
    // Call through ASSERT_NO_FATAL_FAILURE: a window that did not open ends the test.
    void openWindow(QSize size = {1280, 860}) {
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(size);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        waitUntil([&] { return window->isActiveWindow(); }, 2000);
        ASSERT_TRUE(closeGreeting(*window));
        settle();
    }

    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }

    // A library of four photographs: the first with a view (the second), a piece it belongs with (the
    // third) and a pinned note; the fourth stands alone. Their ids.
    static std::vector<qint64> objectWithAViewAPieceAndANote(const QString& root) {
        const std::vector<qint64> ids =
            addObjects(root, {"sherd-1.jpg", "sherd-2.jpg", "sherd-3.jpg", "sherd-4.jpg"});
        auto library = TessarinLibrary::open(root, false);
        const Catalog& catalog = library->catalog();
        groupAsAngles(catalog, {ids[0], ids[1]}, ids[0]);
        setFragment(catalog, ids[0], true);
        setFragment(catalog, ids[2], true);
        linkFragments(catalog, {ids[0], ids[2]});
        addObjectNote(catalog, ids[0], QStringLiteral("rim chipped"), 0.4, 0.4, std::nullopt, false);
        return ids;
    }

    // Two photographs of a drawn object on a plain ground, named after `pattern` (its %1 the number),
    // the second's object `shift` pixels right of the first's. Their ids.
    std::vector<qint64> addTwoDrawnObjects(const TessarinLibrary& library, const QString& pattern,
                                           const QRect& first, int shift) {
        std::vector<qint64> added;
        for (int i = 0; i < 2; ++i)
            added.push_back(importPicture(library, folder.path(), pattern.arg(i),
                                          objectOnGround(600, 400, first.translated(shift * i, 0))));
        return added;
    }

    // Opens the object on a tab of the Edit step; the tab's content once its heading shows.
    QWidget& openInEdit(qint64 id, EditTab tab) {
        model().part<SortState>().openOn(id, tab);
        EXPECT_TRUE(waitUntil([&] {
            const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
            const auto* heading =
                edit && edit->panel() ? edit->panel()->findChild<QLabel*>("tabTitle") : nullptr;
            return heading && heading->text() == title(tab) && heading->isVisible();
        }));
        settle(80);
        return *dynamic_cast<EditView*>(window->content()->stepView())->panel()->content();
    }

    // The edit panel's part named `name` on the object's tab, once the tab shows it and the object's
    // reads (detection, assessment) have settled.
    QWidget* openTab(qint64 id, EditTab tab, const char* name) {
        model().part<SortState>().openOn(id, tab);
        QWidget* part = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto* view = dynamic_cast<EditView*>(window->content()->stepView());
                part = view && view->panel() ? view->panel()->findChild<QWidget*>(QString::fromLatin1(name))
                                             : nullptr;
                return part && part->isVisible() && !model().part<MeasureModel>().measure().detecting &&
                       model().library().assessmentReadings().waiting() == 0;
            },
            20000));
        settleReads();
        return part;
    }
    // Work elsewhere in the model, each publishing: the culling of `shown` changed (which the views
    // these tests hold do not show), the archive failing and recovering, and a sync notice.
    void publishCullingArchiveAndNotice(qint64 shown) {
        model().part<CatalogChanges>().announce({{shown}, Change::rating | Change::flag});
        settle();
        ArchiveModel& archive = model().part<ArchiveModel>();
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        settle();
        archive.setArchiveProblem(std::nullopt);
        model().part<NoticeModel>().setNotice(QStringLiteral("Synced 1 of 1 object"));
    }

    // The reads the window started on the thread pool done, and what they published shown.
    static void settleReads() {
        settle(80);
        QThreadPool::globalInstance()->waitForDone();
        settle(80);
    }

    // The scroll bar of the scroll area round `inside`, as the edit panel's.
    static QScrollBar* panelScroll(const QWidget* inside) {
        for (QWidget* up = inside->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up))
                return scroll->verticalScrollBar();
        return nullptr;
    }

    // Keys as the window system delivers them, to the widget with the focus.
    static void type(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    void press(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), key);
        settle();
    }
    // Clicks into `field` and types `text` at its end, leaving the cursor one character back, as the
    // user is in the middle of typing. Call through ASSERT_NO_FATAL_FAILURE.
    void typeAtTheEnd(QLineEdit* field, const QString& text) {
        clickInView(field);
        ASSERT_EQ(QApplication::focusWidget(), field) << "the click gives the field the keys";
        press(Qt::Key_End);
        type(text);
        press(Qt::Key_Left);
    }
    // Tab through the window's focus chain to `target`, as a user reaches it with the keys.
    void tabTo(QWidget* target) {
        for (int i = 0; i < 400 && QApplication::focusWidget() != target; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                            Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QApplication::focusWidget(), target) << "reached with Tab";
    }

    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace tessarin::test
