#pragma once

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QSize>
#include <memory>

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

    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace tessarin::test
