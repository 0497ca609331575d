// The settings panes keep what the user is in the middle of while other parts of the model publish:
// a phone streaming its viewfinder, a check of the organisation's schema, the themes read again, an
// AI tool calling, the archive reporting, a record written. Typed text, the cursor, the focus, an open
// menu and an opened entry stay, on the same widgets; what a pane shows changes where it stands.
#include "KeptWorkListASupport.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace tessarin;

namespace keptsettings {

class KeptWorkSettingsTest : public test::ShownWindowTest {
protected:
    // The settings window on a pane, shown and active, as the user opens it.
    SettingsView& settingsOn(SettingsPane pane) { return test::settingsOn(*window, pane); }

    // A click on a widget of the settings window, as the mouse gives it.
    void clickOn(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        test::settle();
    }

    // A phone connected to the capture step, sending viewfinder frames, status and a photograph's
    // bytes, as one does while the user works in the settings.
    void streamFromAPhone(int frames = 4) {
        CaptureModel& capture = model().part<CaptureModel>();
        model().part<WindowState>().setStep(Step::capture);
        Capture::State link;
        link.running = true;
        link.device = Capture::Device{"P1", "Field phone", QString("iPhone 15 Pro"), std::nullopt};
        capture.handleCapture(Capture::Events::StateChanged{link});
        test::streamViewfinder(capture, frames);
        test::settle();
    }

    // Work elsewhere in the model: the phone, a check of the organisation's schema, the themes read
    // again, the archive failing and recovering, and a record written.
    void publishUnrelated() {
        streamFromAPhone();
        test::checkSchemaReadThemesAndWrite(model(), ids[1]);
        test::settle(80);
    }
};

} // namespace keptsettings

using keptsettings::KeptWorkSettingsTest;

TEST_F(KeptWorkSettingsTest, LevelsBeingTypedStayWhileAPhoneStreamsAndThemesAreReadAgain) {
    SettingsView& view = settingsOn(SettingsPane::collectionManagement);
    QPointer<QLineEdit> levels = view.findChild<QLineEdit*>(QStringLiteral("storageLevels"));
    ASSERT_FALSE(levels.isNull());
    ASSERT_TRUE(levels->isVisible());
    clickOn(levels);
    ASSERT_EQ(focus(), levels.data());
    key(Qt::Key_End);
    type(QStringLiteral("; Tray"));
    key(Qt::Key_Left);
    const QString typed = levels->text();
    ASSERT_EQ(typed, "Room; Shelf; Box; Tray");
    const int cursor = levels->cursorPosition();
    QPointer<QLabel> reads = view.findChild<QLabel*>(QStringLiteral("storeReads"));

    publishUnrelated();

    ASSERT_FALSE(levels.isNull()) << "the pane was made again under the user's typing";
    EXPECT_EQ(levels->text(), typed);
    EXPECT_EQ(levels->cursorPosition(), cursor);
    EXPECT_EQ(focus(), levels.data());
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("storeReads")), reads.data());

    // What the organisation prescribes shows in the same widgets once its schema is installed; the
    // levels the user typed are theirs until kept or taken back.
    setOrganisationCollectionManagement(model().library().catalog(), std::nullopt,
                                        std::vector<QString>{"Depot", "Rack"});
    model().part<RecordThemes>().loadThemes();
    ASSERT_TRUE(test::waitUntil([&] { return reads && reads->text() == QString::fromUtf8("Depot › Rack"); }));
    ASSERT_FALSE(levels.isNull());
    EXPECT_FALSE(levels->isEnabled()) << "the organisation's levels lock the field";
    EXPECT_EQ(levels->text(), typed);
}

TEST_F(KeptWorkSettingsTest, TheStoredLevelsShowInTheFieldTheUserIsNotTypingIn) {
    SettingsView& view = settingsOn(SettingsPane::collectionManagement);
    QPointer<QLineEdit> levels = view.findChild<QLineEdit*>(QStringLiteral("storageLevels"));
    ASSERT_FALSE(levels.isNull());
    setOrganisationCollectionManagement(model().library().catalog(), std::nullopt,
                                        std::vector<QString>{"Depot", "Rack"});
    model().part<RecordThemes>().loadThemes();
    ASSERT_TRUE(test::waitUntil([&] { return levels && levels->text() == "Depot; Rack"; }));
    EXPECT_FALSE(levels->isEnabled());
}

// The session's capture service reads its pairings from the keyring, which a test does not reach:
// the pane lists no phone, and its lines must stand while one streams.
TEST_F(KeptWorkSettingsTest, ThePhonesPaneStandsWhileAPhoneStreams) {
    SettingsView& view = settingsOn(SettingsPane::phones);
    auto* pane = view.paneContent()->findChild<QWidget*>(QStringLiteral("phones"));
    ASSERT_NE(pane, nullptr);
    QPointer<QLabel> none;
    for (QLabel* label : pane->findChildren<QLabel*>())
        if (label->text() == "No phone is paired with this computer.")
            none = label;
    ASSERT_FALSE(none.isNull());
    EXPECT_TRUE(none->isVisible());
    const QList<QWidget*> before = pane->findChildren<QWidget*>();

    publishUnrelated();

    ASSERT_FALSE(none.isNull()) << "the pane was made again for a viewfinder frame";
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(pane->findChildren<QWidget*>(), before) << "every widget of the pane stands";
}

TEST_F(KeptWorkSettingsTest, ASchemasMenuStaysOpenWhileTheSchemaIsCheckedAndTheDefaultMovesInPlace) {
    SettingsView& view = settingsOn(SettingsPane::schemas);
    RecordThemes& themes = model().part<RecordThemes>();
    const QString first = themes.themes().at(0).id();
    QPointer<QWidget> row = view.findChild<QWidget*>(QStringLiteral("schema-") + first);
    ASSERT_FALSE(row.isNull());
    auto* more = row->findChild<QToolButton*>(QStringLiteral("schemaMenu"));
    ASSERT_NE(more, nullptr);
    QPointer<QMenu> menu = more->menu();

    // The menu runs its own loop while it is open: the work arrives and is looked at from inside it.
    bool opened = false;
    bool stayed = false;
    QTimer::singleShot(0, &view, [&] {
        opened = QApplication::activePopupWidget() == menu.data();
        publishUnrelated();
        stayed = !menu.isNull() && menu->isVisible() && QApplication::activePopupWidget() == menu.data();
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    clickOn(more);
    EXPECT_TRUE(opened) << "the click opens the row's menu";
    EXPECT_TRUE(stayed) << "the menu went with its row";
    ASSERT_FALSE(row.isNull()) << "the row was made again";

    const QString other = themes.themes().at(1).id();
    QPointer<QWidget> otherRow = view.findChild<QWidget*>(QStringLiteral("schema-") + other);
    ASSERT_FALSE(otherRow.isNull());
    themes.setDefaultTheme(other);
    ASSERT_TRUE(test::waitUntil([&] {
        auto* badge = otherRow ? otherRow->findChild<QLabel*>(QStringLiteral("defaultBadge")) : nullptr;
        return badge && badge->isVisibleTo(otherRow);
    })) << "the badge moves to the new default";
    EXPECT_FALSE(row.isNull());
    EXPECT_FALSE(row->findChild<QLabel*>(QStringLiteral("defaultBadge"))->isVisibleTo(row));
}

TEST_F(KeptWorkSettingsTest, TheAIAdminPaneKeepsTheOpenedEntryAndTheFocusWhileAToolCalls) {
    AIAdminModel& admin = model().part<AIAdminModel>();
    admin.setEnabled(true);
    ASSERT_TRUE(test::waitUntil([&] { return admin.listening(); }));
    SettingsView& view = settingsOn(SettingsPane::aiAdmin);
    auto* disclosure = view.findChild<QToolButton*>(QStringLiteral("otherTools"));
    ASSERT_NE(disclosure, nullptr);
    clickOn(disclosure);
    QPointer<QPushButton> entry;
    for (QPushButton* each : view.findChildren<QPushButton*>())
        if (each->text() == "Copy the Entry")
            entry = each;
    ASSERT_FALSE(entry.isNull());
    ASSERT_TRUE(entry->isVisible()) << "the click opens the entry";
    entry->setFocus(Qt::TabFocusReason);
    QPointer<QLabel> used = view.findChild<QLabel*>(QStringLiteral("lastUsed"));
    ASSERT_FALSE(used.isNull());
    EXPECT_EQ(used->text(), "Not yet");

    admin.noteAIContact(QString("claude-ai"));
    admin.refreshAIAdmin();
    publishUnrelated();

    ASSERT_FALSE(entry.isNull()) << "the pane was made again while the tool called";
    EXPECT_TRUE(entry->isVisible()) << "the entry stays open";
    EXPECT_EQ(focus(), entry.data());
    ASSERT_FALSE(used.isNull());
    EXPECT_EQ(used->text(), "Claude · just now") << "the call shows where it stands";
    admin.setEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return !admin.listening(); }));
}

TEST_F(KeptWorkSettingsTest, TheAccountPaneKeepsItsFocusedButtonAndShowsWhySignInFailedInPlace) {
    SettingsView& view = settingsOn(SettingsPane::account);
    QPointer<QPushButton> signIn;
    for (QPushButton* each : view.findChildren<QPushButton*>())
        if (each->text() == QString::fromUtf8("Sign In…") && each->isVisible())
            signIn = each;
    ASSERT_FALSE(signIn.isNull());
    signIn->setFocus(Qt::TabFocusReason);

    publishUnrelated();
    ArchiveModel& archive = model().part<ArchiveModel>();
    archive.setArchiveProblem(QStringLiteral("No web browser was found to sign in with."));
    test::settle();

    ASSERT_FALSE(signIn.isNull()) << "the pane was made again when the archive reported";
    EXPECT_EQ(focus(), signIn.data());
    auto* why = view.findChild<QLabel*>(QStringLiteral("signInProblem"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), "No web browser was found to sign in with.");
    archive.setArchiveProblem(std::nullopt);
    EXPECT_FALSE(why->isVisible());
    EXPECT_EQ(focus(), signIn.data());
}
