// The window's lists keep their rows while the model publishes: a row whose name or count changed
// is set in place, so an open menu, a note being written, the focus and the scroll stay, and a theme
// switch only recolours what is there. Everything is driven through the shown window.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Canvas/CanvasGalleryView.h"
#include "TessarinUI/Canvas/CanvasNotesPanel.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Panels/Filmstrip.h"
#include "TessarinUI/Panels/InspectorView.h"
#include "TessarinUI/Shared/CollectionGalleryView.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/PlaceRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TestPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

using namespace tessarin;

namespace {

// The tests share one pattern: hold the widgets in QPointer, publish and switch the theme, then
// check two things. A QPointer turns null when its widget is destroyed, which shows a row that was
// made again, and comparing it with what the view hands out now shows that the view still uses
// that same widget.
class KeptWorkLists : public test::ShownWindowPastGreetingTest {
protected:
    // Work the user did not start: another part's fields, a write to another object, and a write
    // to the shown object's record when `also` names it.
    void publishUnrelated(std::optional<qint64> also = std::nullopt) {
        ArchiveModel& archive = model().part<ArchiveModel>();
        // The problem is set and then cleared, with a settle between so the views can react to
        // each state; the model ends without a problem, as the test that called this expects.
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        test::settle();
        archive.setArchiveProblem(std::nullopt);
        // The tests work on ids[0] and ids[1], so ids[2] serves as the other object. A test that
        // shows or links ids[2] has to keep in mind that its title is changed here.
        model().part<RecordActions>().setMetadata(ids[2], QStringLiteral("title"), QStringLiteral("Another"));
        if (also)
            model().part<RecordActions>().setMetadata(*also, QStringLiteral("site"),
                                                      QStringLiteral("Uppåkra"));
        test::settle(80);
    }

    // Switching to the theme already on would change nothing, so a test that switches twice in a
    // row passes "light" for the way back.
    void switchTheme(const char* name = "dark") { test::switchThemeTo(*window, name); }

    // The first two objects linked as a group elsewhere, the grid read again and the group's sheet
    // opened; the group's id, the sheet's through `sheet`.
    qint64 openGroupSheet(QPointer<GroupSheetView>& sheet) {
        // The link is written straight to the catalog, as work done elsewhere would be. The model
        // learns of it through the announcement, and the grid is reloaded before the group is
        // opened so that the sheet opens on rows that already hold the group.
        const qint64 group = linkFragments(model().library().catalog(), {ids[0], ids[1]});
        model().part<CatalogChanges>().announce({{ids[0], ids[1]}, Change::grouping});
        model().part<SortModel>().reload();
        // EXPECT is used because this helper returns a value, and a fatal ASSERT can only stand in
        // a function that returns void.
        EXPECT_TRUE(model().part<SortModel>().reloaded());
        model().part<SortModel>().setOpenGroupID(group);
        test::settle(80);
        // The sheet stays null when no lightbox is open or when it shows content of another type,
        // so callers assert on it before they use it.
        if (content().lightbox())
            sheet = dynamic_cast<GroupSheetView*>(content().lightbox()->content());
        return group;
    }

    // A right click as the window system delivers it; the menu that opens.
    QPointer<QMenu> rightClick(QWidget* on) {
        // The click goes to the native window at the widget's place in it, not to the widget
        // itself. Qt then finds the widget under the point and makes the context menu event from
        // the right click, which a click sent directly to a widget would not bring about. The
        // widget's centre must therefore be in view and uncovered.
        const QPoint at = on->mapTo(window.get(), on->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        test::settle();
        // The result is null when no popup is open or the popup is not a QMenu, so callers assert
        // on it. The QPointer also tells them later whether the menu was destroyed along with its
        // row.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void leftClick(QWidget* on) {
        // This click is delivered to the widget directly, so unlike a right click it does not
        // depend on what lies at that point of the window.
        QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, on->rect().center());
        test::settle();
    }

    // Builds the text that a drag of objects carries, for dropOnFolder to read: objects 3 and 7
    // give "tessarin-objects:3,7".
    static QString objectsText(const std::vector<qint64>& objects) {
        QStringList pieces;
        for (qint64 id : objects)
            pieces << QString::number(id);
        return QStringLiteral("tessarin-objects:") + pieces.join(',');
    }

    // The shown view of a kind; the views are no Qt objects of their own, so found by their C++ type.
    template <typename T> T* shown() const {
        // Walks the window's whole widget tree and returns the first visible match. Hidden views
        // of the same type are passed over, and null means none is shown yet, which lets callers
        // poll this inside waitUntil.
        for (QWidget* each : window->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<T*>(each); found && each->isVisible())
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(KeptWorkLists, ASidebarRowKeepsItsOpenMenuWhileItsCountOrNameChangesInPlace) {
    createCollection(model(), QStringLiteral("Trench 4"));
    model().part<CanvasModel>().createCanvas(QStringLiteral("Plate 1"), {});
    model().library().setKeepsPhysicalArchive(true);
    model().part<PlacesModel>().addPlace(QStringLiteral("Store room"), std::nullopt);
    test::settle(80);
    Sidebar& sidebar = *content().sidebar();
    // Exactly one row of each kind is awaited, so index 0 below can only mean the row made here.
    ASSERT_TRUE(test::waitUntil([&] {
        return sidebar.folderRows().size() == 1 && sidebar.canvasRows().size() == 1 &&
               sidebar.placeRows().size() == 1;
    }));
    const qint64 folder = sidebar.folderRows()[0]->row().folder.id;
    const qint64 canvas = sidebar.canvasRows()[0]->canvas().id;
    const qint64 place = sidebar.placeRows()[0]->place().id;
    // One kind of row to try. The row is a function and not a pointer because it is called again
    // after the change, to ask the sidebar which widget it shows now.
    struct Case {
        const char* what;
        std::function<QWidget*()> row;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    const std::vector<Case> cases{
        {"a collection gains members", [&] { return sidebar.folderRows().at(0); },
         [&] {
             // The collection starts empty, so dropping two objects on it makes the count that the
             // case waits for exactly 2.
             dropOnFolder(model(), objectsText({ids[0], ids[1]}), folder);
         },
         [&] { return sidebar.folderRows().at(0)->row().folder.objectCount == 2; }},
        {"a canvas is renamed", [&] { return sidebar.canvasRows().at(0); },
         [&] { model().part<CanvasModel>().renameCanvas(canvas, QStringLiteral("Plate 2")); },
         [&] { return sidebar.canvasRows().at(0)->text() == "Plate 2"; }},
        {"a place is renamed", [&] { return sidebar.placeRows().at(0); },
         [&] { model().part<PlacesModel>().renamePlace(place, QStringLiteral("Store room B")); },
         [&] { return sidebar.placeRows().at(0)->text() == "Store room B"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointer<QWidget> row(c.row());
        const QPointer<QMenu> menu = rightClick(row);
        ASSERT_TRUE(menu) << "the right click opens the row's menu";

        // The menu is already open here, so the unrelated writes, the row's own change and the
        // theme switch all arrive while it hangs on the row.
        publishUnrelated();
        c.change();
        ASSERT_TRUE(test::waitUntil(c.shows)) << "the change shows in the row";
        switchTheme();

        ASSERT_FALSE(row.isNull()) << "the row was made again";
        // A sidebar that kept the old row alive but put a new one in its place would pass the null
        // check above; this comparison catches it.
        EXPECT_EQ(c.row(), row.data());
        ASSERT_FALSE(menu.isNull()) << "the menu went with its row";
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
        // The menu must be gone before the next case, because rightClick takes whatever popup is
        // active as the menu it opened. Going back to light makes the next case's switch to dark a
        // real change again.
        menu->close();
        test::settle();
        switchTheme("light");
    }
}

TEST_F(KeptWorkLists, ATextTypedInARecordFieldStaysThroughAThemeSwitch) {
    model().part<SortState>().openOn(ids[0], EditTab::record);
    QPointer<QLineEdit> field;
    ASSERT_TRUE(test::waitUntil([&] {
        // The placeholder text is what tells the title field from the record's other line edits,
        // so a change to that wording has to be made here too.
        for (QLineEdit* each : window->findChildren<QLineEdit*>())
            if (each->isVisible() && each->isEnabled() && !each->isReadOnly() &&
                each->placeholderText() == QStringLiteral("e.g. Bird-shaped brooch")) {
                field = each;
                return true;
            }
        return false;
    })) << "the record's title field shows";
    leftClick(field);
    ASSERT_EQ(focus(), field.data());
    type(QStringLiteral("Bowl rim"));
    // Return is not pressed, so the typed text is still being edited when the theme switches and
    // the other records are written. The writes fall between the two switches, while the dark
    // theme is on.
    const int cursor = field->cursorPosition();

    switchTheme();
    publishUnrelated();
    switchTheme("light");

    ASSERT_FALSE(field.isNull()) << "the field was made again";
    EXPECT_EQ(field->text(), "Bowl rim");
    EXPECT_EQ(field->cursorPosition(), cursor);
    EXPECT_EQ(focus(), field.data());
}

TEST_F(KeptWorkLists, ANoteBeingWrittenKeepsItsFieldWhileItAndOtherNotesChangeAndTheThemeSwitches) {
    CanvasModel& canvases = model().part<CanvasModel>();
    canvases.createCanvas(QStringLiteral("Notes"), {ids[0]});
    test::settle(80);
    canvases.setNotesShown(true);
    canvases.addCanvasAnnotation(10, 10, QStringLiteral("Trench edge"), std::nullopt, false);
    test::settle(80);
    CanvasNotesPanel* panel = shown<CanvasNotesPanel>();
    ASSERT_NE(panel, nullptr);
    QLabel* note = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QLabel* each : panel->findChildren<QLabel*>())
            if (each->isVisible() && each->text() == "Trench edge")
                note = each;
        return note != nullptr;
    }));
    // The row is held rather than the label, since the click below puts an edit field to work on
    // the note and it is the row around it that has to last.
    const QPointer<QWidget> row(note->parentWidget());
    leftClick(note);
    const QPointer<QLineEdit> field(panel->field());
    ASSERT_FALSE(field.isNull()) << "a click writes in the note";
    ASSERT_EQ(focus(), field.data());
    // The typed text goes after what the note already says, so the field reads "Trench edge,
    // south".
    type(QStringLiteral(", south"));

    // The very note being written is changed in the model as well, so the model says "Trench edge,
    // cut" while the field says "Trench edge, south". The field must keep the user's text, and
    // Return below then writes that text over the other.
    canvases.editCanvasAnnotation(0, QStringLiteral("Trench edge, cut"));
    canvases.addCanvasAnnotation(40, 40, QStringLiteral("Post hole"), std::nullopt, false);
    publishUnrelated();
    switchTheme();
    // The header counts both notes only once the panel has taken in the second one. Checking
    // sooner could look at a panel that has not yet reacted to the change.
    ASSERT_TRUE(test::waitUntil([&] { return panel->header()->text() == "Notes (2)"; }));

    ASSERT_FALSE(row.isNull()) << "the note's row was made again";
    ASSERT_FALSE(field.isNull()) << "the field being written in was made again";
    EXPECT_EQ(field->text(), "Trench edge, south");
    EXPECT_EQ(focus(), field.data());
    key(Qt::Key_Return);
    EXPECT_EQ(canvases.state().annotations.at(0).text, "Trench edge, south");
    EXPECT_FALSE(row.isNull());
}

TEST_F(KeptWorkLists, AGalleryCardKeepsItsMenuWhileItsCountOrNameChangesInPlace) {
    createCollection(model(), QStringLiteral("Trench 4"));
    test::settle(80);
    const qint64 folder = content().sidebar()->folderRows().at(0)->row().folder.id;
    openGallery(model());
    QPointer<CollectionGalleryView> collections;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            collections = shown<CollectionGalleryView>();
            return collections && collections->cards().size() == 1;
        },
        1000));
    const QPointer<GalleryCard> card(collections->cards().front());
    const QPointer<QMenu> menu = rightClick(card);
    ASSERT_TRUE(menu);
    publishUnrelated();
    dropOnFolder(model(), objectsText({ids[0], ids[1]}), folder);
    // A drop leaves the cards as they were read; asking for the gallery again reads them.
    openGallery(model());
    // The null check comes first so that a card that was destroyed makes the wait fail instead of
    // being read through a null pointer. The text is "2 objects" because the collection was empty
    // before the drop.
    ASSERT_TRUE(test::waitUntil([&] { return !card.isNull() && card->countText() == "2 objects"; }))
        << "the card shows its new count";
    switchTheme();
    ASSERT_FALSE(card.isNull()) << "the card was made again";
    EXPECT_EQ(collections->cards().front(), card.data());
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    // This menu is closed before the canvas half begins, as rightClick would otherwise find it
    // still open as the active popup.
    menu->close();
    test::settle();

    CanvasModel& canvases = model().part<CanvasModel>();
    canvases.createCanvas(QStringLiteral("Plate 1"), {ids[0]});
    test::settle(80);
    canvases.closeCanvas();
    CanvasGalleryView* gallery = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        gallery = shown<CanvasGalleryView>();
        return gallery && gallery->cards().size() == 1;
    }));
    const QPointer<CanvasCardView> canvasCard(gallery->cards().front());
    const QPointer<QMenu> canvasMenu = rightClick(canvasCard);
    ASSERT_TRUE(canvasMenu);
    publishUnrelated();
    canvases.renameCanvas(canvasCard->card().id, QStringLiteral("Plate 2"));
    ASSERT_TRUE(
        test::waitUntil([&] { return !canvasCard.isNull() && canvasCard->card().name == "Plate 2"; }));
    // The first half left the window dark, so light is the switch that changes something here.
    switchTheme("light");
    ASSERT_FALSE(canvasCard.isNull()) << "the canvas card was made again";
    EXPECT_EQ(gallery->cards().front(), canvasCard.data());
    ASSERT_FALSE(canvasMenu.isNull());
    EXPECT_TRUE(canvasMenu->isVisible());
    canvasMenu->close();
}

TEST_F(KeptWorkLists, TheInspectorSetsItsReadingsInPlaceAndReadsOnlyForTheShownObject) {
    model().part<SortModel>().setSelection({ids[0]});
    InspectorView* inspector = content().sidebar()->inspector();
    // The first read has to be over before anything is published; only then does a reading
    // inspector further down mean that the unrelated writes set off a new read.
    ASSERT_TRUE(test::waitUntil([&] { return inspector->isVisible() && !inspector->reading(); }));
    const QPointer<QWidget> readings(inspector->readings());
    QLabel* note = inspector->findChild<QLabel*>("inspectorNote");
    ASSERT_NE(note, nullptr);
    // The object has no private note yet, so the label exists but is hidden. The same label is
    // later shown with the text, and the last check of the test compares against it.
    EXPECT_FALSE(note->isVisibleTo(inspector));

    publishUnrelated();
    EXPECT_FALSE(inspector->reading()) << "writes to other objects and other parts read nothing";
    ObjectParts::setPrivateNote(model(), ids[0], QStringLiteral("Burnt on the inside"));
    ASSERT_TRUE(test::waitUntil([&] {
        return note->isVisibleTo(inspector) && note->text() == "Burnt on the inside";
    })) << "a write to the shown object shows";
    switchTheme();
    EXPECT_EQ(inspector->readings(), readings.data()) << "the readings were made again";
    EXPECT_FALSE(readings.isNull());
    EXPECT_EQ(inspector->findChild<QLabel*>("inspectorNote"), note);
}

TEST_F(KeptWorkLists, TheFilmstripsTabsStayAndATabAppearsInPlaceForANewGroup) {
    // The setting is stored before the object is opened, so that the filmstrip is open when the
    // editing view comes up.
    defaults->setValue("filmstripOpen", true);
    model().part<SortState>().openOn(ids[0], EditTab::object);
    QPointer<Filmstrip> strip;
    ASSERT_TRUE(test::waitUntil([&] {
        strip = shown<Filmstrip>();
        return strip && !strip->reading() && strip->tabButton(StripTab::listing);
    }));
    const QPointer<QAbstractButton> listing(strip->tabButton(StripTab::listing));
    // The object belongs to no group yet, so the listing is the only tab offered; the fragments
    // tab can then only come from the link made below.
    EXPECT_EQ(strip->offeredTabs(), std::vector<StripTab>{StripTab::listing});

    // Here the shown object's own record is written too, which must not make the tabs again
    // either.
    publishUnrelated(ids[0]);
    switchTheme();
    // Unlike in openGroupSheet, the grid is not reloaded: the announcement alone has to bring the
    // new tab.
    linkFragments(model().library().catalog(), {ids[0], ids[1]});
    model().part<CatalogChanges>().announce({{ids[0], ids[1]}, Change::grouping});
    ASSERT_TRUE(test::waitUntil([&] { return strip && strip->tabButton(StripTab::fragments) != nullptr; }))
        << "the new group's tab shows";
    ASSERT_FALSE(listing.isNull()) << "the tabs were made again";
    EXPECT_EQ(strip->tabButton(StripTab::listing), listing.data());
    EXPECT_TRUE(listing->isVisible());
}

// A switch recolours the window where it stands: the sidebar, its rows and the inspector are drawn
// in the new theme, and back.
TEST_F(KeptWorkLists, AThemeSwitchRecoloursTheSidebarWhereItStands) {
    createCollection(model(), QStringLiteral("Trench 4"));
    model().part<CanvasModel>().createCanvas(QStringLiteral("Plate 1"), {});
    model().part<WindowState>().setStep(Step::sort);
    model().part<SortModel>().setSelection({ids[0]});
    Sidebar& sidebar = *content().sidebar();
    ASSERT_TRUE(
        test::waitUntil([&] { return sidebar.inspector()->isVisible() && !sidebar.inspector()->reading(); }));
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchTheme(name);
        // The sidebar's own ground, above its first caption.
        EXPECT_EQ(sidebar.grab().toImage().pixelColor(2, 2).rgb(), Theme::named(name).plate.rgb());
        EXPECT_TRUE(
            window->grab().save(test::outputDir("screens") + "/main-window-switched-" + name + ".png"));
    }
}

TEST_F(KeptWorkLists, TheGroupSheetKeepsItsPiecesAndTheNameBeingTypedWhileAPieceJoins) {
    QPointer<GroupSheetView> sheet;
    openGroupSheet(sheet);
    ASSERT_FALSE(sheet.isNull()) << "the group's sheet shows";
    // Each piece in the sheet is known by its take-out chip, looked up by object, so the chips
    // stand for the pieces that must last.
    const QPointer<LightboxChip> first(sheet->takeOutChip(ids[0]));
    const QPointer<LightboxChip> second(sheet->takeOutChip(ids[1]));
    ASSERT_TRUE(first && second);
    const QPointer<QLineEdit> name(sheet->nameField());
    leftClick(name);
    ASSERT_EQ(focus(), name.data());
    type(QStringLiteral("Storage jar"));

    publishUnrelated();
    // The first object is already in the group, so linking the third to it brings the third into
    // the group whose sheet is open, and its chip appears there.
    linkFragments(model().library().catalog(), {ids[0], ids[2]});
    model().part<CatalogChanges>().announce({{ids[0], ids[2]}, Change::grouping});
    model().part<SortModel>().reload();
    ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->takeOutChip(ids[2]) != nullptr; }))
        << "the piece that joined shows";
    switchTheme();

    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(first.isNull()) << "a piece that stayed was made again";
    EXPECT_FALSE(second.isNull()) << "a piece that stayed was made again";
    EXPECT_EQ(sheet->takeOutChip(ids[0]), first.data());
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name->text(), "Storage jar");
    EXPECT_EQ(focus(), name.data());
}

// A name given to the group elsewhere shows in the open sheet's field, unless the user is typing one.
TEST_F(KeptWorkLists, TheGroupSheetShowsANameGivenElsewhereButNotOverOneBeingTyped) {
    QPointer<GroupSheetView> sheet;
    const qint64 group = openGroupSheet(sheet);
    ASSERT_FALSE(sheet.isNull()) << "the group's sheet shows";
    const QPointer<QLineEdit> name(sheet->nameField());
    ASSERT_EQ(name->text(), "");
    // Names the group directly in the catalog, then announces and reloads as openGroupSheet does,
    // since the write alone tells the model nothing.
    const auto renameElsewhere = [&](const QString& to) {
        setGroupName(model().library().catalog(), group, to);
        model().part<CatalogChanges>().announce({{ids[0], ids[1]}, Change::grouping});
        model().part<SortModel>().reload();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
    };

    publishUnrelated();
    // The field does not have the focus yet, so the name from elsewhere may fill it. After the
    // click below the same kind of change must leave it alone.
    renameElsewhere(QStringLiteral("Storage jar"));
    EXPECT_TRUE(test::waitUntil([&] { return name && name->text() == "Storage jar"; }))
        << "the sheet shows the name given elsewhere";

    leftClick(name);
    ASSERT_EQ(focus(), name.data());
    // Selecting the whole text first makes the typing replace "Storage jar" and not add to it, so
    // the field reads just "Amphora".
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Amphora"));
    renameElsewhere(QStringLiteral("Cooking pot"));
    publishUnrelated();
    switchTheme();
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name->text(), "Amphora") << "what is being typed stays";
    EXPECT_EQ(focus(), name.data());
}

TEST_F(KeptWorkLists, TheMeasurementsSheetKeepsItsRowsWhenTheUnitChanges) {
    model().part<SortModel>().showMeasurements(ids[0]);
    presentBadgeSheet(model());
    test::settle(80);
    ASSERT_NE(content().lightbox(), nullptr);
    QWidget* sheet = content().lightbox()->content();
    ASSERT_NE(sheet, nullptr);
    const QPointer<QLabel> noScale(sheet->findChild<QLabel*>("badgeNoScale"));
    ASSERT_FALSE(noScale.isNull()) << "an object without a scale says so";

    publishUnrelated();
    // Only the length unit differs from the default settings, so the sheet has one change to show
    // in its rows.
    MeasureSettings cm;
    cm.lengthUnit = MeasureSettings::LengthUnit::cm;
    model().part<MeasureDisplay>().setMeasureSettings(cm);
    switchTheme();

    ASSERT_FALSE(noScale.isNull()) << "the rows were made again";
    // Finding the label by name again must give the one held since before the change; a sheet
    // filled anew would hand out another.
    EXPECT_EQ(sheet->findChild<QLabel*>("badgeNoScale"), noScale.data());
    EXPECT_TRUE(noScale->isVisible());
}
