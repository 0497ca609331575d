#pragma once

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Window/MainWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>

namespace tessarin::test {

// The theme switched by name, as the View menu's items switch it, and shown.
inline void switchThemeTo(MainWindow& window, const QString& name) {
    window.setThemeName(name);
    settle(80);
    EXPECT_EQ(window.palette().color(QPalette::Window), Theme::named(name).ground);
}

// The theme switched with the View menu's keys (Ctrl+Alt+2 dark, Ctrl+Alt+1 light) sent to the widget
// with the focus, and shown; by name while a popup holds the keys. Call through ASSERT_NO_FATAL_FAILURE.
inline void switchThemeWithKeys(MainWindow& window, const char* name) {
    if (QApplication::activePopupWidget())
        window.setThemeName(QString::fromLatin1(name));
    else
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        std::string(name) == "dark" ? Qt::Key_2 : Qt::Key_1,
                        Qt::AltModifier | Qt::ControlModifier);
    settle(80);
    ASSERT_EQ(window.themeName(), name);
    EXPECT_EQ(window.palette().color(QPalette::Window), Theme::named(name).ground);
}

// The theme switched to dark and back to light, as the View menu switches it, each shown.
inline void switchThemeThereAndBack(MainWindow& window) {
    for (const char* name : {"dark", "light"})
        switchThemeTo(window, QString::fromLatin1(name));
}

} // namespace tessarin::test
