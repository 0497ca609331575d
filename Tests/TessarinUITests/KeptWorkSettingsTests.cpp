// The settings panes keep what the user is in the middle of while other parts of the model publish:
// a phone streaming its viewfinder, a check of the organisation's schema, the themes read again, an
// AI tool calling, the archive reporting, a record written. Typed text, the cursor, the focus, an open
// menu and an opened entry stay, on the same widgets; what a pane shows changes where it stands.
#include "KeptWorkListASupport.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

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
    void streamFromAPhone() {
        model().part<WindowState>().setStep(Step::capture);
        test::streamFromAPhone(model().part<CaptureModel>());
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
    const auto [pane, noPhone] = test::phonesPaneWithNoPhone(view);
    ASSERT_NE(pane, nullptr);
    const QPointer<QLabel> none = noPhone;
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
    const auto [firstRow, more] = test::schemaRowAndMenu(view, themes.themes().at(0).id());
    ASSERT_NE(firstRow, nullptr);
    ASSERT_NE(more, nullptr);
    const QPointer<QWidget> row = firstRow;

    const auto [opened, stayed] = test::workWhileMenuOpen(more, more->menu(), [&] { publishUnrelated(); });
    EXPECT_TRUE(opened) << "the click opens the row's menu";
    EXPECT_TRUE(stayed) << "the menu went with its row";
    ASSERT_FALSE(row.isNull()) << "the row was made again";

    const QString other = themes.themes().at(1).id();
    const QPointer<QWidget> otherRow = test::schemaRowAndMenu(view, other).first;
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
    SettingsView* pane = nullptr;
    QPointer<QPushButton> entry;
    ASSERT_NO_FATAL_FAILURE(test::focusAIAdminEntry(*window, admin, pane, entry));
    SettingsView& view = *pane;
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
    QPointer<QPushButton> signIn = test::shownButtonSaying(&view, QString::fromUtf8("Sign In…"));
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
