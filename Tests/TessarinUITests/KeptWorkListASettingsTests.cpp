// Each settings pane keeps what the user holds in it — typed levels with their cursor, an open menu,
// an opened entry, the focused button and the widgets themselves — while a phone streams, the themes
// are read again, the archive reports, records are written and the theme is switched there and back;
// and what the pane shows is set where it stands. Driven through the shown windows.
#include "KeptWorkListASupport.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tessarin;

namespace keptlistasettings {

class KeptWorkListASettings : public test::ShownWindowTest {
protected:
    void TearDown() override { window->setThemeName(QStringLiteral("light")); }

    SettingsView& settingsOn(SettingsPane pane) { return test::settingsOn(*window, pane); }

    // Every widget of the pane, to see that none was made again.
    static std::vector<QPointer<QWidget>> widgetsOf(QWidget* pane) {
        const QList<QWidget*> all = pane->findChildren<QWidget*>();
        return {all.begin(), all.end()};
    }
    static int lost(const std::vector<QPointer<QWidget>>& widgets) {
        return int(std::count_if(widgets.begin(), widgets.end(), [](const auto& w) { return w.isNull(); }));
    }

    // Work elsewhere: a phone streaming to the capture step, a check of the organisation's schema,
    // the themes read again, the archive failing and recovering, records of other objects written,
    // and the theme switched there and back.
    void publishAndSwitch() {
        test::streamFromAPhone(model().part<CaptureModel>());
        test::checkSchemaReadThemesAndWrite(model(), ids[1]);
        model().part<CatalogChanges>().announce({{}, Change::record});
        test::settle(80);
        test::switchThemeThereAndBack(*window);
    }
};

} // namespace keptlistasettings

using keptlistasettings::KeptWorkListASettings;

TEST_F(KeptWorkListASettings, TypedLevelsKeepTheirCursorAndThePaneItsScrollThroughASwitch) {
    SettingsView& view = settingsOn(SettingsPane::collectionManagement);
    QPointer<QLineEdit> levels = view.findChild<QLineEdit*>(QStringLiteral("storageLevels"));
    ASSERT_FALSE(levels.isNull());
    test::clickInView(levels);
    ASSERT_EQ(focus(), levels.data());
    key(Qt::Key_End);
    type(QStringLiteral("; Drawer"));
    key(Qt::Key_Left);
    key(Qt::Key_Left, Qt::ShiftModifier);
    const QString typed = levels->text();
    ASSERT_TRUE(typed.endsWith(QStringLiteral("; Drawer")));
    const int cursor = levels->cursorPosition();
    QScrollBar* scroll = view.findChild<QScrollArea*>()->verticalScrollBar();
    const int scrolled = scroll->value();
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(view.paneContent());

    publishAndSwitch();

    ASSERT_FALSE(levels.isNull()) << "the pane was made again under the user's typing";
    EXPECT_EQ(lost(widgets), 0) << "widgets of the pane were made again";
    EXPECT_EQ(levels->text(), typed);
    EXPECT_EQ(levels->cursorPosition(), cursor);
    EXPECT_EQ(levels->selectedText(), "e");
    EXPECT_EQ(focus(), levels.data());
    EXPECT_EQ(scroll->value(), scrolled);

    // Return keeps the levels, and what the tree reads shows beside them in place.
    key(Qt::Key_Return);
    auto* reads = view.findChild<QLabel*>(QStringLiteral("storeReads"));
    ASSERT_NE(reads, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return reads->text().endsWith(QString::fromUtf8("› Drawer")); }))
        << reads->text().toStdString();
    EXPECT_EQ(lost(widgets), 0);
}

// The store map's row stands, with its words and its button, while the store changes in the sidebar:
// another object moved into a box, the box moved to another shelf with the object, and the theme
// switched there and back; the keys stay in the pane and the pane where it was scrolled.
TEST_F(KeptWorkListASettings, TheStoreMapRowStandsWhileTheStoreMoves) {
    const Catalog& catalog = model().library().catalog();
    const qint64 room = addPlace(catalog, QStringLiteral("Room A"), std::nullopt);
    const qint64 firstShelf = addPlace(catalog, QStringLiteral("Shelf 1"), room);
    const qint64 secondShelf = addPlace(catalog, QStringLiteral("Shelf 2"), room);
    const qint64 box = addPlace(catalog, QStringLiteral("Box 3"), firstShelf);
    PlacesModel& places = model().part<PlacesModel>();
    places.reload();
    places.moveObjects({ids[0]}, box);
    test::settle(80);

    SettingsView& view = settingsOn(SettingsPane::collectionManagement);
    QPointer<QLabel> words = view.findChild<QLabel*>(QStringLiteral("storeMapWords"));
    QPointer<QPushButton> whatIsShared = view.findChild<QPushButton*>(QStringLiteral("whatIsShared"));
    ASSERT_TRUE(words && whatIsShared);
    ASSERT_TRUE(words->isVisible());
    QPointer<QWidget> row = words->parentWidget();
    QPointer<QLineEdit> levels = view.findChild<QLineEdit*>(QStringLiteral("storageLevels"));
    ASSERT_FALSE(levels.isNull());
    test::clickInView(levels);
    ASSERT_EQ(focus(), levels.data());
    QScrollBar* scroll = view.findChild<QScrollArea*>()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    test::settle();
    const int scrolled = scroll->value();
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(view.paneContent());

    places.moveObjects({ids[1]}, box);
    test::settle(80);
    places.dropOnPlace(QStringLiteral("tessarin-place:") + QString::number(box), secondShelf);
    test::settle(80);
    test::switchThemeThereAndBack(*window);

    ASSERT_FALSE(row.isNull()) << "the store map's row was made again";
    ASSERT_FALSE(words.isNull());
    ASSERT_FALSE(whatIsShared.isNull());
    EXPECT_EQ(lost(widgets), 0) << "widgets of the pane were made again";
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->text(), model().part<PlaceSharingModel>().placeSharingWords());
    EXPECT_EQ(whatIsShared->isVisible(), model().part<PlaceSharingModel>().placeSharing().isOn());
    EXPECT_EQ(focus(), levels.data()) << "the keys stay in the pane";
    EXPECT_EQ(scroll->value(), scrolled) << "the pane stays where it was scrolled";
}

TEST_F(KeptWorkListASettings, ThePhonesPaneKeepsEveryWidgetThroughAStreamAndASwitch) {
    SettingsView& view = settingsOn(SettingsPane::phones);
    const auto [pane, noPhone] = test::phonesPaneWithNoPhone(view);
    ASSERT_NE(pane, nullptr);
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(pane);
    ASSERT_FALSE(widgets.empty());
    const QPointer<QLabel> none = noPhone;
    ASSERT_FALSE(none.isNull());

    publishAndSwitch();
    publishAndSwitch();

    EXPECT_EQ(lost(widgets), 0) << "the pane was made again for the phone's frames or the switch";
    ASSERT_FALSE(none.isNull());
    EXPECT_TRUE(none->isVisible());
}

TEST_F(KeptWorkListASettings, ASchemasMenuStaysOpenThroughASwitch) {
    SettingsView& view = settingsOn(SettingsPane::schemas);
    RecordThemes& themes = model().part<RecordThemes>();
    const auto [row, more] = test::schemaRowAndMenu(view, themes.themes().at(0).id());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(more, nullptr);
    const QPointer<QMenu> menu = more->menu();
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(view.paneContent());

    const auto [opened, stayed] = test::workWhileMenuOpen(more, menu, [&] { publishAndSwitch(); });
    EXPECT_TRUE(opened) << "the click opens the row's menu";
    EXPECT_TRUE(stayed) << "the menu went with its row";
    EXPECT_EQ(lost(widgets), 0) << "the pane was made again";
}

TEST_F(KeptWorkListASettings, TheAccountPaneKeepsItsFocusedButtonThroughASwitchAndSaysWhyInPlace) {
    SettingsView& view = settingsOn(SettingsPane::account);
    QPointer<QPushButton> signIn = test::shownButtonSaying(&view, QString::fromUtf8("Sign In…"));
    ASSERT_FALSE(signIn.isNull());
    signIn->setFocus(Qt::TabFocusReason);
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(view.paneContent());

    publishAndSwitch();

    ASSERT_FALSE(signIn.isNull()) << "the pane was made again";
    EXPECT_EQ(lost(widgets), 0);
    EXPECT_EQ(focus(), signIn.data());
    const QString why = QStringLiteral("No web browser was found to sign in with.");
    model().part<ArchiveModel>().setArchiveProblem(why);
    test::settle();
    auto* problem = view.findChild<QLabel*>(QStringLiteral("signInProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), why);
    EXPECT_EQ(focus(), signIn.data());
    EXPECT_EQ(lost(widgets), 0);
    model().part<ArchiveModel>().setArchiveProblem(std::nullopt);
}

TEST_F(KeptWorkListASettings, TheAIAdminPaneKeepsTheOpenedEntryAndTheFocusThroughASwitch) {
    AIAdminModel& admin = model().part<AIAdminModel>();
    SettingsView* pane = nullptr;
    QPointer<QPushButton> entry;
    ASSERT_NO_FATAL_FAILURE(test::focusAIAdminEntry(*window, admin, pane, entry));
    SettingsView& view = *pane;
    const std::vector<QPointer<QWidget>> widgets = widgetsOf(view.paneContent());

    publishAndSwitch();
    admin.noteAIContact(QString("claude-ai"));
    admin.refreshAIAdmin();
    test::settle(80);

    ASSERT_FALSE(entry.isNull()) << "the pane was made again";
    EXPECT_EQ(lost(widgets), 0);
    EXPECT_TRUE(entry->isVisible()) << "the entry stays open";
    EXPECT_EQ(focus(), entry.data());
    auto* used = view.findChild<QLabel*>(QStringLiteral("lastUsed"));
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->text(), "Claude · just now");
    admin.setEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return !admin.listening(); }));
}
