#pragma once

#include "KeptWorkThemeSwitch.h"
#include "PhoneStream.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Capture/CaptureCameraColumn.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/Filmstrip.h"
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
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>

namespace tessarin::test {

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

// The settings pane's push button that reads `text`, among those shown.
inline QPushButton* shownButtonSaying(QWidget* root, const QString& text) {
    for (QPushButton* each : root->findChildren<QPushButton*>())
        if (each->text() == text && each->isVisible())
            return each;
    return nullptr;
}

// The phones pane and its line for no phone paired, as the session shows them: its capture service
// reads its pairings from the keyring, which a test does not reach.
inline std::pair<QWidget*, QLabel*> phonesPaneWithNoPhone(SettingsView& view) {
    auto* pane = view.paneContent()->findChild<QWidget*>(QStringLiteral("phones"));
    QLabel* none = nullptr;
    if (pane)
        for (QLabel* label : pane->findChildren<QLabel*>())
            if (label->text() == "No phone is paired with this computer.")
                none = label;
    return {pane, none};
}

// The row of the schema `id` in the schemas pane and the button that opens its menu.
inline std::pair<QWidget*, QToolButton*> schemaRowAndMenu(SettingsView& view, const QString& id) {
    auto* row = view.findChild<QWidget*>(QStringLiteral("schema-") + id);
    return {row, row ? row->findChild<QToolButton*>(QStringLiteral("schemaMenu")) : nullptr};
}

// A phone connected to the capture step and streaming its viewfinder, as one does while the user
// works elsewhere.
inline void streamFromAPhone(CaptureModel& capture, int frames = 4) {
    Capture::State link;
    link.running = true;
    link.device = Capture::Device{"P1", "Field phone", QString("iPhone 15 Pro"), std::nullopt};
    capture.handleCapture(Capture::Events::StateChanged{link});
    streamViewfinder(capture, frames);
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

// The phone streaming viewfinder frames with its status, and a shot exposed and done.
inline void streamAndExpose(CaptureModel& capture, int frames = 4) {
    streamViewfinder(capture, frames);
    capture.handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
    settle();
    capture.handleCapture(Capture::Events::Status{QString("Ready"), false, 0});
}

// The camera column with its details opened and scrolled 40 pixels down, as the user leaves it.
struct OpenedCameraDetails {
    CaptureCameraColumn* camera = nullptr;
    QPointer<QWidget> shown;
    QPointer<QAbstractButton> disclosure;
    QScrollBar* bar = nullptr;
    QPointer<QLabel> name;
};
// Call through ASSERT_NO_FATAL_FAILURE.
inline void openCameraDetails(CaptureView& view, const QString& phone, OpenedCameraDetails& opened) {
    opened.camera = view.cameraColumn();
    opened.shown = opened.camera->content();
    opened.disclosure = opened.camera->findChild<QAbstractButton*>(QStringLiteral("detailsDisclosure"));
    ASSERT_FALSE(opened.disclosure.isNull());
    QTest::mouseClick(opened.disclosure, Qt::LeftButton, Qt::NoModifier, opened.disclosure->rect().center());
    settle(80);
    auto* scroll = opened.camera->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    opened.bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return opened.bar->maximum() > 40; }))
        << "the opened details run past the column";
    opened.bar->setValue(40);
    opened.name = labelSaying(opened.camera, phone);
    ASSERT_FALSE(opened.name.isNull());
}

// The "Save to" menu of the sitting column opened with a click; it, once open.
inline QPointer<QMenu> openSaveToMenu(QAbstractButton* saveTo) {
    QTest::mouseClick(saveTo, Qt::LeftButton, Qt::NoModifier, saveTo->rect().center());
    settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The "Save to" menu still open on top after work elsewhere, over the same choices and shutter.
inline void expectSaveToMenuStands(const QPointer<QMenu>& menu, const QPointer<QAbstractButton>& saveTo,
                                   CaptureSittingColumn* sitting, const QPointer<QAbstractButton>& shutter) {
    ASSERT_FALSE(saveTo.isNull()) << "the choices were made again under the open menu";
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    EXPECT_EQ(sitting->shutterButton(), shutter.data());
}

// An arrival the capture step could not import, its tile shown in the strip; the tile and the strip's
// caption. Call through ASSERT_NO_FATAL_FAILURE.
inline void showFailedArrival(CaptureModel& capture, CaptureStrip* strip, const QString& file,
                              QPointer<QWidget>& tile, QPointer<QLabel>& caption) {
    capture.handleCapture(
        Capture::Events::Received{file, {}, false, 2900000, 1200, Capture::Transport::network});
    capture.handleCapture(
        Capture::Events::Imported{file, false, QString("The file is not a picture."), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return strip->findChild<QWidget*>(QStringLiteral("failureTile")); }));
    tile = strip->findChild<QWidget*>(QStringLiteral("failureTile"));
    caption = strip->findChild<QLabel*>(QStringLiteral("stripCaption"));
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

// AI admin switched on and listening, and its settings pane shown with the entry of the other tools
// opened and its copy button focused; the pane and the button. Call through ASSERT_NO_FATAL_FAILURE.
inline void focusAIAdminEntry(MainWindow& window, AIAdminModel& admin, SettingsView*& view,
                              QPointer<QPushButton>& entry) {
    admin.setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return admin.listening(); }));
    view = &settingsOn(window, SettingsPane::aiAdmin);
    auto* disclosure = view->findChild<QToolButton*>(QStringLiteral("otherTools"));
    ASSERT_NE(disclosure, nullptr);
    QTest::mouseClick(disclosure, Qt::LeftButton, Qt::NoModifier, disclosure->rect().center());
    settle();
    entry = shownButtonSaying(view, QStringLiteral("Copy the Entry"));
    ASSERT_FALSE(entry.isNull()) << "the click opens the entry";
    entry->setFocus(Qt::TabFocusReason);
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

// The filmstrip the window shows, once it has read its lists and shows the tab of pieces; none until
// then.
inline Filmstrip* filmstripWithPieces(MainWindow& window) {
    Filmstrip* strip = nullptr;
    for (QWidget* each : window.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<Filmstrip*>(each); found && each->isVisible())
            strip = found;
    return strip && !strip->reading() && strip->tabButton(StripTab::fragments) ? strip : nullptr;
}

} // namespace tessarin::test
