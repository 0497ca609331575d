/*
 * Opens the settings window, or the shortcut editor alone, on a test model and works it as a user
 * would, through widgets looked up by object name. Results are read back from three places: the
 * widgets, the defaults, and the model parts or the shared ShortcutStore behind them. The checks
 * on looks walk settingsGroups(), so a pane added there is covered without a change here. Events
 * are processed after a pane is selected wherever sizes or pictures matter, because layout has to
 * settle first.
 */
#include "GlyphCheck.h"
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/AppVersion.h"
#include "TessarinUI/Settings/SettingsPanes.h"
#include "TessarinUI/Settings/SettingsView.h"
#include "TessarinUI/Settings/ShortcutsView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace tessarin;

namespace {

// Gives the tests a model with two paired phones, an opener for the settings window and a way to
// send key presses, and puts the shared shortcuts back afterwards.
class SettingsWindowTest : public ModelTest {
protected:
    // The model comes first, since the key store is handed to its CaptureModel; a model made later
    // in a test does not get this store from here.
    void SetUp() override {
        makeModel();
        // The phones pane reads pairings from this store, never from the user's keyring.
        auto keys = std::make_shared<MemoryCaptureKeyStore>();
        // One pairing has a name and the other has none, so the phones pane has to show both kinds
        // of row.
        keys->setKey("k1", "phone-1", QString("Field iPhone"));
        keys->setKey("k2", "phone-2", std::nullopt);
        model->part<CaptureModel>().setCaptureKeys(keys);
    }
    // The store is shared by the whole process, so a combo recorded in one test would otherwise
    // still hold in the next.
    void TearDown() override { ShortcutStore::shared().resetAll(); }

    // The caller owns the view. It is shown and its events are run before it is returned, so
    // visibility and sizes can be checked straight away.
    std::unique_ptr<SettingsView> open() {
        auto view = std::make_unique<SettingsView>(*model, defaults, Theme::light(), SettingsView::Actions{});
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = {}) {
        // sendEvent delivers the key to the widget directly and returns when it is handled, so
        // focus plays no part and the result can be checked on the next line.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &event);
    }

    QString headerTitle(const SettingsView& view) const {
        return view.findChild<QLabel*>(QStringLiteral("settingsTitle"))->text();
    }
};

} // namespace

TEST_F(SettingsWindowTest, OpensOnTheLastPaneAndAPaneAskedForElsewhereComesForward) {
    defaults.setValue("settings.pane", "Measurements"); // another case names no pane
    auto view = open();
    EXPECT_NE(view->selectedPane(), SettingsPane::measurements);

    view->select(SettingsPane::measurements);
    // The name is stored in lower case, which is why the capitalised one above matched no pane.
    EXPECT_EQ(defaults.text("settings.pane"), "measurements");
    EXPECT_EQ(headerTitle(*view), "Measurements");

    // Another part of the program asks for a pane by setting the focus. The open view follows it
    // and then clears it.
    model->part<WindowState>().setSettingsFocus(SettingsPane::shortcuts);
    EXPECT_EQ(view->selectedPane(), SettingsPane::shortcuts);
    EXPECT_FALSE(model->part<WindowState>().settingsFocus()) << "the request is used up";
    EXPECT_TRUE(view->paneContent()->findChild<QWidget*>(QStringLiteral("shortcutsEditor")));

    view->select(SettingsPane::privacy);
    EXPECT_FALSE(view->paneContent()->findChild<QWidget*>(QStringLiteral("shortcutsEditor")))
        << "the editor exists only on its pane";
    // This works only because the first request was cleared: a value still set to shortcuts would
    // not change when set again.
    model->part<WindowState>().setSettingsFocus(SettingsPane::shortcuts);
    EXPECT_EQ(view->selectedPane(), SettingsPane::shortcuts) << "the same request twice comes forward twice";
}

TEST_F(SettingsWindowTest, TheMeasurementsPaneWritesTheSampleAndKeepsTheChoice) {
    defaults.setValue("settings.pane", "measurements");
    auto view = open();
    auto* sample = view->paneContent()->findChild<QLabel*>(QStringLiteral("writtenAs"));
    EXPECT_EQ(sample->text(), "123.46 mm · 1234.50 mm²");
    // Index 1 is centimetres here and, in the next box, one decimal. The length 123.46 mm becomes
    // 12.346 cm and is written 12.3; the area is divided by 100, so 1234.50 mm² becomes 12.345 cm²
    // and is also written 12.3.
    view->paneContent()->findChild<QComboBox*>(QStringLiteral("lengthUnit"))->setCurrentIndex(1);
    view->paneContent()->findChild<QComboBox*>(QStringLiteral("decimals"))->setCurrentIndex(1);
    // The label found before the changes is read again, so the pane has to update it in place
    // rather than build a new one.
    EXPECT_EQ(sample->text(), "12.3 cm · 12.3 cm²");
    EXPECT_EQ(model->part<MeasureDisplay>().measureSettings(),
              (MeasureSettings{MeasureSettings::LengthUnit::cm, 1}));

    // A second model stands for the restart; the unit can reach it only through what was stored.
    makeModel();
    EXPECT_EQ(model->part<MeasureDisplay>().measureSettings().lengthUnit, MeasureSettings::LengthUnit::cm)
        << "kept over a restart";
}

TEST_F(SettingsWindowTest, AShortcutIsRecordedFromTheKeyboardAndAClashIsTakenFromItsHolder) {
    ShortcutsView editor(Theme::light());
    editor.show();
    editor.startRecording(ShortcutAction::goToCanvas);
    EXPECT_EQ(editor.notice(), "Press the keys for go to canvas — Escape to leave it.");
    auto* button = editor.findChild<QPushButton*>(QStringLiteral("combo.goToCanvas"));
    EXPECT_EQ(button->text(), "Press keys…");

    // A refused key changes the notice but leaves the recording open, so the user can try another
    // key without starting over.
    press(&editor, Qt::Key_Left);
    EXPECT_EQ(editor.notice(), "That key belongs to the system; choose a letter, digit or sign.");
    EXPECT_TRUE(editor.recording()) << "recording goes on";

    // Control with A arrives with the control character 1 as its text, not the letter, so the
    // combo has to be taken from the key code.
    press(&editor, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_FALSE(editor.recording());
    EXPECT_EQ(editor.notice(), label(ShortcutStore::shared().combo(ShortcutAction::goToCanvas)) +
                                   " was select every object in the view's; that one now has no shortcut.");
    // A combo has one holder at a time: select all loses its shortcut when go to canvas takes it.
    EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("combo.selectAll"))->text(), "None");

    editor.startRecording(ShortcutAction::pick);
    // Escape ends the recording and is not itself recorded, so pick keeps its standard keys.
    press(&editor, Qt::Key_Escape);
    EXPECT_EQ(ShortcutStore::shared().combo(ShortcutAction::pick), standardKeys(ShortcutAction::pick));
    EXPECT_TRUE(editor.notice().isEmpty()) << "Escape brings the hint back";

    // A fresh store on the same defaults has to read the combo back, which it could not if the
    // change lived only in the shared store's memory.
    ShortcutStore restarted(UserDefaults::standard());
    EXPECT_EQ(restarted.combo(ShortcutAction::goToCanvas),
              ShortcutStore::shared().combo(ShortcutAction::goToCanvas))
        << "kept in the user defaults";
}

TEST_F(SettingsWindowTest, PhonesAreListedAndForgottenOneByOne) {
    auto view = open();
    view->select(SettingsPane::phones);
    QCoreApplication::processEvents();
    QPushButton* forget = view->findChild<QPushButton*>("forget-phone-2");
    ASSERT_TRUE(forget);
    bool unnamed = false;
    for (QLabel* label : view->findChildren<QLabel*>())
        unnamed |= label->text() == "A phone";
    EXPECT_TRUE(unnamed) << "a pairing without a name";
    forget->click();
    // The row may go some time after the click, so its button is looked up again until it is no
    // longer found.
    ASSERT_TRUE(eventually([&] { return !view->findChild<QPushButton*>("forget-phone-2"); }));
    view->findChild<QPushButton*>("forget-phone-1")->click();
    // The sentence counts only while it is shown, as a label with this text could also be there
    // but hidden.
    ASSERT_TRUE(eventually([&] {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text() == "No phone is paired with this computer." && label->isVisibleTo(view.get()))
                return true;
        return false;
    }));
    // With no phone left the button for forgetting all is hidden, not removed; the lookup still
    // has to find it.
    EXPECT_FALSE(view->findChild<QPushButton*>("forgetAll")->isVisibleTo(view.get()));
}

TEST_F(SettingsWindowTest, SavesAPictureOfEveryPane) {
    auto view = open();
    for (const SettingsGroup& group : settingsGroups())
        for (SettingsPane pane : group.panes) {
            view->select(pane);
            QCoreApplication::processEvents();
            // The appearance pane's picture is named plain "settings"; the others add their pane's
            // name, which keeps one picture from overwriting another.
            const QString name = pane == SettingsPane::appearance
                                     ? QStringLiteral("settings")
                                     : QStringLiteral("settings-") + toString(pane);
            ASSERT_TRUE(view->grab().save(test::outputDir("screens") + "/" + name + ".png"))
                << name.toStdString();
            EXPECT_EQ(test::missingGlyphs(*view), QStringList{}) << name.toStdString();
        }
}

// Every text button of every pane is the program's own button, its trailing dots one ellipsis; the
// shortcut panes's key fields are buttons that show a key, not an action.
TEST_F(SettingsWindowTest, EveryTextButtonHasTheProgramsLook) {
    auto view = open();
    int seen = 0;
    for (const SettingsGroup& group : settingsGroups())
        for (SettingsPane pane : group.panes) {
            view->select(pane);
            QCoreApplication::processEvents();
            for (QPushButton* button : view->paneContent()->findChildren<QPushButton*>()) {
                if (button->text().isEmpty() || button->objectName().startsWith(QStringLiteral("combo.")))
                    continue;
                ++seen;
                EXPECT_TRUE(dynamic_cast<SheetButton*>(button))
                    << toString(pane).toStdString() << ": " << button->text().toStdString();
                EXPECT_FALSE(button->text().contains(QStringLiteral("...")))
                    << toString(pane).toStdString() << ": " << button->text().toStdString();
            }
        }
    // A lower bound, so the test cannot pass by finding no buttons to check.
    EXPECT_GE(seen, 10);
}

// The longest pane title, in the weight a chosen row draws it in, stands whole in the sidebar.
TEST_F(SettingsWindowTest, EveryPaneTitleFitsTheSidebar) {
    auto view = open();
    const QWidget* sidebar = view->findChild<QWidget*>(QStringLiteral("settingsSidebar"));
    ASSERT_TRUE(sidebar);
    // A chosen row is drawn bolder and so wider than the rest; measuring every title in this
    // weight covers the moment it is chosen.
    const QFontMetrics chosen(Fonts::system(13, QFont::DemiBold));
    const QList<QAbstractButton*> rows = sidebar->findChildren<QAbstractButton*>();
    ASSERT_FALSE(rows.isEmpty());
    for (const QAbstractButton* row : rows) {
        // The symbol and its gap come before the title, a margin after it.
        EXPECT_LE(39 + chosen.horizontalAdvance(row->text()) + 10, row->width()) << row->text().toStdString();
        // A row can be wide enough and still be cut off if the sidebar is wider than the widget
        // that holds it, so the row's right edge is compared with that parent's, both in the
        // view's coordinates.
        EXPECT_LE(
            row->mapTo(view.get(), QPoint(row->width(), 0)).x(),
            sidebar->parentWidget()->mapTo(view.get(), QPoint(sidebar->parentWidget()->width(), 0)).x());
    }
}

// A build without an updater shows its version and the one sentence that says so, nothing else.
TEST_F(SettingsWindowTest, TheUpdatesPaneShowsTheVersionAndThatThisBuildHasNoUpdater) {
    // The build number goes in brackets and is left out when empty. Without a short version the
    // build alone is not shown: "57" gives "Development build".
    const struct {
        QString shortVersion, build, label;
    } versions[] = {{"1.2", "57", "1.2 (57)"}, {"1.2", "", "1.2"}, {"", "57", "Development build"}};
    for (const auto& each : versions)
        EXPECT_EQ(AppVersion::label(each.shortVersion, each.build), each.label) << each.label.toStdString();

    auto view = open();
    view->select(SettingsPane::updates);
    QStringList texts;
    for (QLabel* label : view->paneContent()->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    // The whole list is compared, so an extra label or another order fails too. The version comes
    // from the running program, which keeps the test independent of its number.
    EXPECT_EQ(texts,
              (QStringList{"This version", AppVersion::label(),
                           "Updates are looked for by the installed app; this build has no updater."}));
    EXPECT_TRUE(view->paneContent()->findChildren<QPushButton*>().isEmpty());
}

// Word-wrapped tables must fit the form: a column pushed past the form's right edge is cut off unseen.
TEST_F(SettingsWindowTest, EveryPaneFitsItsTextIntoTheFormWidth) {
    auto view = open();
    std::vector<SettingsPane> panes;
    for (const SettingsGroup& group : settingsGroups())
        panes.insert(panes.end(), group.panes.begin(), group.panes.end());
    for (SettingsPane pane : panes) {
        view->select(pane);
        QCoreApplication::processEvents();
        // The pane's content sits in this parent, and whatever reaches past its edge is clipped,
        // so labels are measured in its coordinates.
        const QWidget* viewport = view->paneContent()->parentWidget();
        for (QLabel* label : view->paneContent()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
            EXPECT_LE(shown.right(), viewport->width())
                << toString(pane).toStdString() << ": " << label->text().toStdString();
            // A wrapped label can fit in width and still lose its last lines. Its height has to be
            // at least what the text needs when broken at the width it was given.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << toString(pane).toStdString() << ": " << label->text().toStdString();
            }
        }
    }
}
