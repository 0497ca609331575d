#pragma once

#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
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

// A phone connected to the capture step, reporting its name and ISO.
inline void connectPhone(CaptureModel& capture, const QString& name, int iso = 100) {
    Capture::State link;
    link.running = true;
    link.device = Capture::Device{"P1", name, QString("iPhone 15 Pro"), std::nullopt};
    link.facts = FactsMessage{};
    link.facts->iso = iso;
    capture.handleCapture(Capture::Events::StateChanged{link});
    settle();
}

// The capture step with the phone `phone` connected, as the user has it.
inline CaptureView& openCaptureWith(MainWindow& window, AppModel& model, const QString& phone) {
    window.resize(1280, 620);
    model.part<WindowState>().setStep(Step::capture);
    connectPhone(model.part<CaptureModel>(), phone);
    waitUntil([&] {
        auto* view = dynamic_cast<CaptureView*>(window.content()->stepView());
        return view && view->isVisible();
    });
    settle(80);
    return *dynamic_cast<CaptureView*>(window.content()->stepView());
}

// The label below `root` that shows `text`.
inline QLabel* labelSaying(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root))
            return label;
    return nullptr;
}

// The settings window on a pane, shown and active, as the user opens it.
inline SettingsView& settingsOn(MainWindow& window, SettingsPane pane) {
    window.openSettings();
    auto* view = dynamic_cast<SettingsView*>(window.settingsWindow());
    EXPECT_NE(view, nullptr);
    view->select(pane);
    view->activateWindow();
    waitUntil([&] { return view->isActiveWindow(); }, 2000);
    settle(80);
    return *view;
}

// Work elsewhere in the model: a check of the organisation's schema, the themes read again, the
// archive failing and recovering, and the record of `other` written.
inline void checkSchemaReadThemesAndWrite(AppModel& model, qint64 other) {
    RecordThemes& themes = model.part<RecordThemes>();
    themes.setSchemaChecking(true);
    settle();
    themes.setSchemaChecking(false);
    themes.loadThemes();
    ArchiveModel& archive = model.part<ArchiveModel>();
    archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
    settle();
    archive.setArchiveProblem(std::nullopt);
    model.part<RecordActions>().setMetadata(other, QStringLiteral("material"), QStringLiteral("clay"));
}

} // namespace tessarin::test
