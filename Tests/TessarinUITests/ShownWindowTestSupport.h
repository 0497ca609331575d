/*
 * Provides the fixtures for tests that need a real window: a Session and its MainWindow on a
 * pinned library of three objects, plus helpers that send keys to the focused widget and query the
 * catalog. SetUp goes from library to session to window and waits for the grid to reload before a
 * test body runs. The key helpers settle after sending, so a test can check the outcome straight
 * away.
 */
#pragma once

#include "TessarinCatalog/Database/Database.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace tessarin::test {

// The main window on a library of three drawn objects, shown and active, as a user has it.
class ShownWindowTest : public ::testing::Test, protected WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        ids = addObjects(root, {"sherd-1.jpg", "sherd-2.jpg", "sherd-3.jpg"});
        // Stored before the session and the window are built from these defaults, so that they
        // start in the light theme.
        defaults->setValue("theme", "light");
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        // Qt reports no focus widget while no window of the application is active. The wait ends
        // after 2000 ms at the latest, and its result is not asserted.
        waitUntil([&] { return window->isActiveWindow(); }, 2000);
        settle();
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() const { return *window->content(); }
    QWidget* focus() const { return QApplication::focusWidget(); }

    // A key through Qt's whole key path, to the widget with the focus.
    void key(int code, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Without a focus widget the window itself gets the key.
        QTest::keyClick(focus() ? focus() : window.get(), Qt::Key(code), mods);
        settle();
    }
    void type(const QString& text) {
        QTest::keyClicks(focus() ? focus() : window.get(), text);
        settle();
    }
    bool focusIsInTheSheet() const {
        const QWidget* sheet = content().lightbox() ? content().lightbox()->content() : nullptr;
        // isAncestorOf() is false for the widget itself, so a sheet that holds the focus directly
        // needs its own comparison.
        return sheet && focus() && (focus() == sheet || sheet->isAncestorOf(focus()));
    }
    std::optional<qint64> viewOf(qint64 id) {
        return model().library().catalog().writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT view_of FROM objects WHERE id = ?"), {id}).optInt();
        });
    }
    qint64 count(const QString& sql) {
        return model().library().catalog().writer().read(
            [&](Connection& db) { return db.fetchValue(sql).toInt(); });
    }

    QString root;
    std::vector<qint64> ids;
    // Keep the session above the window: members are destroyed in reverse order, and the window
    // was built on a reference to the session.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

// The same window with its greeting closed, as the user has it once past the greeting.
class ShownWindowPastGreetingTest : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        ASSERT_TRUE(closeGreeting(*window));
        settle();
    }
};

} // namespace tessarin::test
