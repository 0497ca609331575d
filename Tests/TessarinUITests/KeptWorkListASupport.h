#pragma once

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Window/MainWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tessarin::test {

// The theme switched to dark and back to light, as the View menu switches it, each shown.
inline void switchThemeThereAndBack(MainWindow& window) {
    for (const char* name : {"dark", "light"}) {
        window.setThemeName(QString::fromLatin1(name));
        settle(80);
        EXPECT_EQ(window.palette().color(QPalette::Window), Theme::named(name).ground);
    }
}

// Clicks the button that opens `menu` and runs `work` while it is open (an open menu runs its own
// loop, so the work arrives from inside it); says whether the menu opened and was still open once
// the work was done. The menu is closed with Escape.
inline std::pair<bool, bool> workWhileMenuOpen(QAbstractButton* opener, QMenu* menu,
                                               const std::function<void()>& work) {
    const QPointer<QMenu> shown(menu);
    bool opened = false;
    bool stayed = false;
    QTimer::singleShot(0, opener, [&] {
        opened = QApplication::activePopupWidget() == shown.data();
        work();
        stayed = !shown.isNull() && shown->isVisible() && QApplication::activePopupWidget() == shown.data();
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    QTest::mouseClick(opener, Qt::LeftButton, Qt::NoModifier, opener->rect().center());
    settle();
    return {opened, stayed};
}

} // namespace tessarin::test
