#pragma once

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Window/MainWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <optional>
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

// Whether two colours are the same but for the rounding of drawing.
inline bool nearColor(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

// The colour a symbol is drawn in: that of its most opaque pixel; none for an empty one.
inline std::optional<QColor> symbolColor(const QPixmap& symbol) {
    const QImage image = symbol.toImage();
    std::optional<QColor> most;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y);
                c.alpha() > 0 && (!most || c.alpha() > most->alpha()))
                most = c;
    return most;
}

} // namespace tessarin::test
