// Parts of the shown main window that are set in place: the menu bar keeps an open menu and sets its
// items where they stand, the watch sheet keeps the user's choice and follows the collections as
// they are read, the Record view shows an entry the procedure sheet saves, and the views that colour
// their own texts take the new theme's colours on a switch.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/AiAdmin/AIAdminSection.h"
#include "TessarinUI/Archive/RetractBox.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Canvas/CanvasGroundControls.h"
#include "TessarinUI/Canvas/CanvasStageView.h"
#include "TessarinUI/Capture/CaptureCameraColumn.h"
#include "TessarinUI/Collections/ProcedureEntrySheet.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/ExposureSections.h"
#include "TessarinUI/Export/ArchiveCard.h"
#include "TessarinUI/Export/ExportExplanation.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Settings/AccountSection.h"
#include "TessarinUI/Settings/ShortcutsView.h"
#include "TessarinUI/Shared/PlaceTreeChoices.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/SettingsForm.h"
#include "TessarinUI/Sort/TrashOriginalsAsk.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/WatchSettingsView.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>

using namespace tessarin;

namespace {

// Shared by all the tests below: the window, its model and the ids of the objects come from the
// base fixture. The tests keep QPointers to widgets and actions, since a QPointer turns null when
// its object is deleted; a part made again thus shows as a failed assertion instead of a read of
// freed memory.
class KeptWorkWindowParts : public test::ShownWindowPastGreetingTest {
protected:
    // Runs also when an ASSERT has left a test halfway through its dark pass, so the window is put
    // back to light however the body ended.
    void TearDown() override { window->setThemeName(QStringLiteral("light")); }

    MenuBar* menuBar() const { return window->menuBar(); }

    // Work the user did not start: a notice, a write to another object, a write to the object in
    // view of what no part here shows, and a theme switch there and back.
    void publishUnrelated() {
        // Each piece of news is settled before the next is sent, so the window meets them one
        // after another and not as a single combined update.
        model().part<NoticeModel>().setNotice(QStringLiteral("Synced 1 of 1 object"));
        test::settle();
        // No test here selects or opens ids[2], so this stands for a change to an object out of
        // view.
        model().part<CatalogChanges>().announce({{ids[2]}, Change::record});
        test::settle();
        // The menu test has ids[0] selected at this point, so this write does concern the object
        // in view, but only its rating and flag.
        model().part<CatalogChanges>().announce({{ids[0]}, Change::rating | Change::flag});
        test::settle();
        // Going to dark and back leaves the caller in the theme it began with, while a part that
        // is rebuilt on either switch still nulls the caller's pointers.
        window->setThemeName(QStringLiteral("dark"));
        test::settle(80);
        window->setThemeName(QStringLiteral("light"));
        test::settle(80);
    }

    // Null both when no lightbox is open and when the open one holds something else, so it can
    // serve as the condition of a wait as well as a lookup.
    WatchSettingsView* watchSheet() const {
        return content().lightbox() ? dynamic_cast<WatchSettingsView*>(content().lightbox()->content())
                                    : nullptr;
    }
};

} // namespace

TEST_F(KeptWorkWindowParts, AnOpenMenuStaysOpenAndItsItemsAreSetInPlace) {
    MenuBar* bar = menuBar();
    ASSERT_NE(bar, nullptr);
    const QPointer<QMenu> object(bar->menu(QStringLiteral("Object")));
    ASSERT_FALSE(object.isNull());
    // The item is found by its full text, shortcut included, in the platform's own spelling. That
    // text changes with the selection, so the lookup is made once, before anything is selected
    // here, and the pointer is used from then on.
    const QPointer<QAction> trash(
        bar->item(QStringLiteral("Object"),
                  QStringLiteral("Move to Trash  (") +
                      QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText) + ")"));
    ASSERT_FALSE(trash.isNull());
    // One object is selected before the menu opens, so that the item starts out enabled and its
    // later disabling is a real change.
    model().part<SortModel>().setSelection({ids[0]});
    test::settle();
    // Making the menu's action the active one on the bar opens its popup, with no need for a mouse
    // position.
    bar->setActiveAction(object->menuAction());
    ASSERT_TRUE(test::waitUntil([&] { return object && object->isVisible(); }));
    // The list holds pointers, so comparing it later checks that the same actions stand in the
    // same order. It says nothing of their texts, which may change.
    const QList<QAction*> items = object->actions();
    EXPECT_TRUE(trash->isEnabled());

    publishUnrelated();
    ASSERT_FALSE(object.isNull());
    EXPECT_TRUE(object->isVisible()) << "the open menu stays open";
    EXPECT_EQ(object->actions(), items) << "the menu's items stand";
    EXPECT_EQ(bar->menu(QStringLiteral("Object")), object.data());

    // A change of what the items show sets them where they stand, under the open menu.
    model().part<SortModel>().setSelection({ids[0], ids[1]});
    // The 2 comes from the two ids just selected. Only the start of the text is compared, and the
    // ampersand in it is the menu's mnemonic mark. The pointer is tested first because the wait
    // runs events, which could delete the action.
    ASSERT_TRUE(
        test::waitUntil([&] { return trash && trash->text().startsWith("Move 2 Objects to &Trash"); }));
    EXPECT_TRUE(object->isVisible());
    EXPECT_EQ(object->actions(), items);
    model().part<SortModel>().setSelection({});
    ASSERT_TRUE(test::waitUntil([&] { return trash && !trash->isEnabled(); }))
        << "no selection, nothing to trash";
    EXPECT_TRUE(object->isVisible());
    // An open popup keeps the keyboard, so it is closed before the test ends.
    object->hide();
}

TEST_F(KeptWorkWindowParts, TheWatchSheetKeepsTheChoiceAndTakesANewCollectionInPlace) {
    // The collection is written straight to the catalog, so the model has to reload before the
    // sheet can list it. The reload is asserted before the sheet opens, which makes the picker's
    // first count dependable.
    createFolder(model().library().catalog(), QStringLiteral("Field photos"), std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    model().part<WindowState>().setWatchSettingsOpen(true);
    ASSERT_TRUE(test::waitUntil([&] { return watchSheet() && watchSheet()->isVisible(); }));
    const QPointer<WatchSettingsView> sheet(watchSheet());
    const QPointer<QComboBox> picker(sheet->targetPicker());
    // One entry that is there from the start and "Field photos". The next steps rely on this
    // count: Down moves from the first to the second, and a later collection makes it 3.
    ASSERT_EQ(picker->count(), 2);
    // Chosen as a user chooses: the picker has the keys and Down picks the collection.
    picker->setFocus(Qt::TabFocusReason);
    test::settle();
    ASSERT_EQ(focus(), picker.data());
    // On a closed combo box Down moves the choice by one entry without opening the list, and it
    // reports the change as a user's choice does.
    key(Qt::Key_Down);
    ASSERT_EQ(picker->currentText(), "Field photos");
    // Kept as the value to compare with later. It must hold an id here, or the later comparisons
    // would pass with two empty values.
    const std::optional<qint64> chosen = model().part<WatchedFolder>().watch().targetFolderID;
    ASSERT_TRUE(chosen.has_value()) << "the user's choice is written";

    publishUnrelated();
    ASSERT_FALSE(sheet.isNull()) << "the sheet was made again";
    EXPECT_EQ(watchSheet(), sheet.data());
    ASSERT_FALSE(picker.isNull());
    EXPECT_EQ(focus(), picker.data());
    EXPECT_EQ(picker->currentText(), "Field photos");
    // The text in the picker alone is not enough: refilling a combo box can change its current
    // index for a moment, and a handler of that signal could write another target while the text
    // ends up right.
    EXPECT_EQ(model().part<WatchedFolder>().watch().targetFolderID, chosen);

    // A collection made meanwhile arrives in the same picker, the choice standing.
    createFolder(model().library().catalog(), QStringLiteral("Drawers"), std::nullopt);
    model().part<SortModel>().reload();
    // This reload is not asserted by itself; the wait for the third entry covers it.
    ASSERT_TRUE(test::waitUntil([&] { return picker && picker->count() == 3; }));
    // Compared by text and not by index, since the new entry may be placed before the chosen one
    // and shift it.
    EXPECT_EQ(picker->currentText(), "Field photos");
    EXPECT_EQ(focus(), picker.data());
    EXPECT_EQ(model().part<WatchedFolder>().watch().targetFolderID, chosen);
}

TEST_F(KeptWorkWindowParts, AnEntrySavedByTheProcedureSheetShowsInTheOpenRecordView) {
    // Written before the object is opened, so the setting is already in force when the record tab
    // is built. The wait below needs the tab to have its collection management section.
    defaults->setValue(RecordTab::collectionManagementKey(), true);
    model().part<SortState>().openOn(ids[0], EditTab::record);
    RecordTab* tab = nullptr;
    // The view, its panel, the panel's content and the tab come into being step by step, so the
    // whole path is walked again at each try. The predicate sets tab through its capture, and once
    // the wait has succeeded tab is not null.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto* edit = dynamic_cast<EditView*>(content().stepView());
        QWidget* shown = edit && edit->panel() ? edit->panel()->content() : nullptr;
        tab = shown ? shown->findChild<RecordTab*>() : nullptr;
        return tab && tab->collectionManagement() && tab->isVisible();
    }));
    const QPointer<CollectionManagementSection> section(tab->collectionManagement());
    // Looks the label up afresh at each call, so the block inside may be rebuilt freely; only the
    // section itself has to stay the same. A missing section, block or label and a hidden label
    // all give an empty string, which here means that no count shows.
    const auto count = [&] {
        QWidget* block =
            section ? section->findChild<QWidget*>(QStringLiteral("procedure.condition")) : nullptr;
        auto* number = block ? block->findChild<QLabel*>(QStringLiteral("count")) : nullptr;
        return number && number->isVisible() ? number->text() : QString();
    };
    // The starting point: with no entry no number is shown, so the "1" awaited later can only come
    // from the save.
    ASSERT_EQ(count(), QString());

    // Saved as the sheet saves it, with no sheet opened or closed around it.
    const std::map<QString, QString> values{{"date", "2024-01-01"}, {"condition", "Good"}};
    ASSERT_FALSE(saveProcedureEntry(model(), ProcedureForm{"condition", {ids[0]}, std::nullopt}, values, {}));
    ASSERT_TRUE(test::waitUntil([&] { return count() == "1"; })) << "the new entry shows in place";
    EXPECT_FALSE(section.isNull());
    EXPECT_EQ(tab->collectionManagement(), section.data());
}

namespace {

// The colour a label of its own colour shows: from its style sheet, else from its palette; none for
// a label that takes the window's.
std::optional<QColor> ownColor(const QLabel& label) {
    // The character before "color:" must be the start, a semicolon, a brace or a space, which
    // keeps "background-color:" out. From "background-color:#ffffff; color:#1a2b3c" it takes
    // #1a2b3c.
    static const QRegularExpression styled(QStringLiteral("(?:^|[;{\\s])color:\\s*(#[0-9a-fA-F]{6,8})"));
    // The style sheet is asked first because Qt draws a label's text in a style sheet's colour
    // even when the palette holds another.
    if (const QRegularExpressionMatch found = styled.match(label.styleSheet()); found.hasMatch())
        return QColor(found.captured(1));
    // A palette gives a colour for every role, set or not. Without this test each plain label
    // would count as having a colour of its own.
    if (label.palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return label.palette().color(QPalette::WindowText);
    return std::nullopt;
}

} // namespace

// Each view that colours its own texts takes the dark theme's ink, muted and stone on a switch: none
// keeps a colour of the light theme.
TEST_F(KeptWorkWindowParts, TheTextsAViewColoursItselfTakeTheNewThemeOnASwitch) {
    // A copy that the test may overwrite. The env holds its address, so assigning another theme to
    // it changes what the views read, and the announcement tells them to read it. It is declared
    // before the views and so outlives them.
    Theme theme = Theme::light();
    const ViewEnv env{&theme, false};
    // The view is made by a function and not stored, so that it is built in its own round, after
    // the theme has been set to light.
    struct Case {
        const char* view;
        std::function<QWidget*()> make;
    };
    // One row has a limit and a note, the other leaves both empty, so the labels of a full and of
    // a sparse row are both looked at.
    Assessment::Result assessed;
    assessed.rows = {
        {Assessment::Criterion::resolution, std::nullopt, "6000 × 4000 px", "Limited by its size", "a note"},
        {Assessment::Criterion::sharpness, std::nullopt, "Not measured yet", std::nullopt, std::nullopt,
         false}};
    const std::vector<Case> cases{
        {"AI admin", [&] { return new AIAdminSection(model(), theme); }},
        {"camera column", [&] { return new CaptureCameraColumn(model(), env); }},
        {"collection management", [&] { return new CollectionManagementSection(model(), ids[0], env); }},
        {"embargo", [&] { return new EmbargoSection(model(), ids[0], env); }},
        {"place tree", [&] { return new PlaceTreeChoices(model().defaults(), 3, theme, [] {}); }},
        {"watch sheet", [&] { return new WatchSettingsView(model(), env, LightboxClose{}); }},
        {"export run bar", [&] { return new ExportRunBar(model(), env); }},
        {"archive card", [&] { return new ArchiveCard(model(), theme); }},
        {"account", [&] { return new AccountSection(model(), theme); }},
        {"assessment rows", [&] { return new AssessmentRows(assessed, env); }},
        {"retract box", [&] { return new RetractBox(model(), {ids[0]}, env, LightboxClose{}); }},
        {"trash originals question", [&] { return new TrashOriginalsAsk(model(), 1, 1, env); }},
        {"export explanation",
         [&] {
             return new ExportExplanation(QStringLiteral("Formats"), QStringLiteral("TIFF"), std::nullopt,
                                          theme);
         }},
    };
    const Theme& light = Theme::light();
    const Theme& dark = Theme::dark();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.view);
        // The round before left the copy dark. It has to be light before the view is made, or
        // there would be no light colour to lose.
        theme = light;
        ThemeSwitch::instance().announce();
        const std::unique_ptr<QWidget> view(each.make());
        test::settle();
        // Guards against an empty pass: the loop after the switch skips labels without a colour of
        // their own, so a view with none would meet no check at all.
        int own = 0;
        for (const QLabel* label : view->findChildren<QLabel*>())
            own += ownColor(*label).has_value();
        ASSERT_GT(own, 0) << "the view colours texts of its own";

        theme = dark;
        ThemeSwitch::instance().announce();
        test::settle();
        // The labels are collected again, since a view may replace them on a switch. This test
        // asks only for the colours, not for the same widgets.
        for (const QLabel* label : view->findChildren<QLabel*>()) {
            const std::optional<QColor> color = ownColor(*label);
            if (!color)
                continue;
            // The role a label was meant to have is not known here, so its colour is held against
            // all three light ones and not against one dark one. A role that is equal in both
            // themes is left out, as the right dark colour would fail there.
            for (QColor Theme::*role : {&Theme::ink, &Theme::muted, &Theme::stone}) {
                if (light.*role != dark.*role) {
                    EXPECT_NE(color->rgb(), (light.*role).rgb())
                        << '"' << label->text().toStdString() << "\" keeps the light theme's colour";
                }
            }
        }
    }
    theme = light;
    ThemeSwitch::instance().announce();
}

namespace {

// No button and an icon with no visible pixel both give none, so the caller's ASSERT tells a
// symbol that is missing from one in the wrong colour.
std::optional<QColor> iconColor(const QAbstractButton* button) {
    return button ? test::symbolColor(button->icon().pixmap(button->iconSize())) : std::nullopt;
}

// The ground a style sheet gives.
std::optional<QColor> styledGround(const QWidget& widget) {
    // Matches the short form "background:" only; a sheet that says "background-color:" gives no
    // ground.
    static const QRegularExpression ground(QStringLiteral("background:\\s*(#[0-9a-fA-F]{6,8})"));
    const QRegularExpressionMatch found = ground.match(widget.styleSheet());
    return found.hasMatch() ? std::optional(QColor(found.captured(1))) : std::nullopt;
}

} // namespace

// Each symbol, rule and count a view tints itself takes the dark theme's colour on a switch, on the
// same widget, and the light theme's again on the way back.
TEST_F(KeptWorkWindowParts, TheSymbolsRulesAndCountsAViewTintsItselfTakeTheNewThemeOnASwitch) {
    Theme theme = Theme::light();
    const ViewEnv env{&theme, false};
    ImportProgress importing(10, ImportProgress::Phase::importing);
    importing.processed = 3;
    // The duplicates case looks for a label reading exactly "2 duplicate", so this number and that
    // text have to change together.
    importing.skipped = 2;
    importing.current = QStringLiteral("IMG_0042.CR3");
    importing.currentIsRaw = true;
    // Visibility is not asked for, because the views in this test are built but never shown.
    const auto labelled = [](QWidget* view, const QString& text) -> QLabel* {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    struct Case {
        const char* part;
        std::function<QWidget*()> make;
        // The colour the part shows; none when it is not found.
        std::function<std::optional<QColor>(QWidget*)> shown;
        // A pointer to a member, so that one case can read the same role from either theme, as
        // light.*role and dark.*role.
        QColor Theme::*role;
    };
    const std::vector<Case> cases{
        {"settings rule", [&] { return settingsRule(theme); },
         [](QWidget* rule) { return styledGround(*rule); }, &Theme::line},
        {"shortcut's reset button", [&] { return new ShortcutsView(theme); },
         [](QWidget* view) {
             for (auto* button : view->findChildren<QPushButton*>())
                 if (button->isFlat() && !button->icon().isNull())
                     return iconColor(button);
             // Spelled out as a type because this lambda declares no return type: both returns
             // must deduce the same one, and a bare std::nullopt would not compile beside
             // iconColor's result.
             return std::optional<QColor>();
         },
         &Theme::ink},
        {"canvas opacity close", [&] { return new CanvasOpacityPanel(model(), env, nullptr); },
         [](QWidget* view) {
             for (auto* button : view->findChildren<QPushButton*>())
                 if (!button->icon().isNull())
                     return iconColor(button);
             return std::optional<QColor>();
         },
         &Theme::stone},
        {"canvas grey chevron", [&] { return new CanvasStageView(model(), env); },
         [](QWidget* view) { return iconColor(static_cast<CanvasStageView*>(view)->greyChevron()); },
         &Theme::stone},
        {"import duplicates count",
         [&] {
             return new ImportProgressCard(
                 importing, false, [] {}, env);
         },
         [&](QWidget* view) {
             const QLabel* count = labelled(view, QStringLiteral("2 duplicate"));
             return count ? std::optional(count->palette().color(QPalette::WindowText)) : std::nullopt;
         },
         &Theme::muted},
        {"import raw span",
         [&] {
             return new ImportProgressCard(
                 importing, false, [] {}, env);
         },
         [](QWidget* view) -> std::optional<QColor> {
             // This colour is written inside the label's rich text, where neither a palette nor a
             // style sheet reaches it. It changes only when the text itself is set again.
             static const QRegularExpression span(QStringLiteral("color:(#[0-9a-fA-F]{6})"));
             for (const QLabel* label : view->findChildren<QLabel*>())
                 if (const auto found = span.match(label->text()); found.hasMatch())
                     return QColor(found.captured(1));
             return std::nullopt;
         },
         &Theme::stone},
        {"calibration chip", [&] { return new EditPanel(model(), ids[0], ObjectDetails{}, env); },
         [](QWidget* view) -> std::optional<QColor> {
             const auto* chip = view->findChild<QLabel*>(QStringLiteral("calibrationChip"));
             return chip ? std::optional(chip->palette().color(QPalette::WindowText)) : std::nullopt;
         },
         &Theme::muted},
    };
    const Theme& light = Theme::light();
    const Theme& dark = Theme::dark();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.part);
        // nearColor allows a difference of 6 in each channel: 100 and 106 count as the same, 100
        // and 107 do not. Were the two themes that close in this role, a part that kept its old
        // colour would pass.
        ASSERT_FALSE(test::nearColor(light.*each.role, dark.*each.role))
            << "the themes differ in this colour";
        theme = light;
        ThemeSwitch::instance().announce();
        const std::unique_ptr<QWidget> view(each.make());
        test::settle();
        // The colour is checked before any switch too, so a part that never had the light colour
        // fails here and not as a fault of the switch.
        std::optional<QColor> shown = each.shown(view.get());
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(test::nearColor(*shown, light.*each.role)) << shown->name().toStdString();
        // Dark comes first because the view was built in light, which makes both rounds a real
        // change. The way back catches a part that follows only the first switch.
        for (const Theme* now : {&dark, &light}) {
            theme = *now;
            ThemeSwitch::instance().announce();
            test::settle();
            shown = each.shown(view.get());
            ASSERT_TRUE(shown.has_value());
            EXPECT_TRUE(test::nearColor(*shown, (*now).*each.role))
                << shown->name().toStdString() << " for " << ((*now).*each.role).name().toStdString();
        }
    }
    theme = light;
    ThemeSwitch::instance().announce();
}

// The Library menu's AI admin symbol is drawn in the ink of the theme switched to, on the same item.
TEST_F(KeptWorkWindowParts, TheMenusSymbolTakesTheNewThemesInk) {
    // This menu belongs to the shown window, so the theme is switched through the window and not
    // through a local copy and an announcement.
    const QPointer<QMenu> library(menuBar()->menu(QStringLiteral("Library")));
    ASSERT_FALSE(library.isNull());
    QPointer<QAction> symbolled;
    // Runs through all the items, so the last one with an icon is taken if there are several.
    for (QAction* item : library->actions())
        if (!item->icon().isNull())
            symbolled = item;
    ASSERT_FALSE(symbolled.isNull());
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        window->setThemeName(QString::fromLatin1(name));
        test::settle(80);
        ASSERT_FALSE(symbolled.isNull()) << "the menu was made again";
        const std::optional<QColor> drawn = test::symbolColor(symbolled->icon().pixmap(16));
        ASSERT_TRUE(drawn.has_value());
        EXPECT_TRUE(test::nearColor(*drawn, Theme::named(QString::fromLatin1(name)).ink))
            << drawn->name().toStdString();
    }
}

// The lines under the look's sliders are coloured by what they say as well as by the theme: a look
// that is not the chart's own keeps its line in the muted ink across a switch, in the new theme's.
TEST_F(KeptWorkWindowParts, TheLooksStandingKeepsTheColourOfItsStateOnASwitch) {
    Theme theme = Theme::light();
    const ViewEnv env{&theme, false};
    EditModel& edit = model().part<EditModel>();
    Presentation look = edit.edit().presentationDraft;
    look.exposure = 0.5;
    // The look is a copy, so changing its exposure does nothing until it is handed back as the
    // draft. The assertion after it makes sure that the change really took the look away from
    // chart-true, the state on which the expected colour depends.
    edit.draftPresentation(look);
    ASSERT_FALSE(edit.edit().presentationDraft.isChartTrue());
    // Built on the stack after theme and env, so it is destroyed before the theme it reads.
    PresentationSection section(model(), ids[0], false, false, env);
    const QLabel* standing = section.findChild<QLabel*>(QStringLiteral("standing"));
    ASSERT_NE(standing, nullptr);
    for (const Theme* switched : {&Theme::dark(), &Theme::light()}) {
        theme = *switched;
        ThemeSwitch::instance().announce();
        test::settle();
        // Compared exactly and not through nearColor, since a palette colour is read as it was
        // set, with no drawing to round it. Both a label left in the old theme and one recoloured
        // without regard to its state fail here.
        EXPECT_EQ(standing->palette().color(QPalette::WindowText).rgb(), switched->muted.rgb())
            << "\"" << standing->text().toStdString() << "\" takes the stone of a chart-true look";
    }
}
