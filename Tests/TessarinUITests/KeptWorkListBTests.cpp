// The views that once were made again whenever a value they show differed keep what the user is in
// the middle of — the opened list or block, the typed text and its cursor, the keys, the scroll and
// the very widgets — while other objects are written, other parts of the model publish, the shown
// object's other parts change and the theme switches; a change they show is set in place. Driven
// through the shown main window, keys to the widget with the focus.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "MeasureTestSupport.h"
#include "SilentVoice.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Canvas/CanvasGalleryView.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Panels/InspectorView.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"
#include "TessarinUI/RecordTab/FindSpotSection.h"
#include "TessarinUI/RecordTab/LicenseView.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Shared/CollectionGalleryView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

using namespace tessarin;

// The record form's field of `key`, shown.
CommitField* formField(QWidget& tab, const QString& key);

namespace {

class KeptWorkListB : public test::KeptWorkFixture {
protected:
    // Four photographs: the first with a view (the second), a piece it belongs with (the third) and a
    // pinned note; the fourth stands alone.
    void SetUp() override {
        root = pinnedLibrary();
        ids = objectWithAViewAPieceAndANote(root);
        defaults->setValue("theme", "light");
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 760}));
    }

    const Catalog& catalog() { return model().library().catalog(); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    // Opens the first object on a tab of the Edit step; the tab's content once it is read.
    QWidget& openOn(EditTab tab) {
        QWidget& shown = openInEdit(ids[0], tab);
        settleReads();
        return shown;
    }
    // The View menu's keys for the theme, pressed where the focus is; while a menu is open, which
    // holds the keys, the window is switched as the system's appearance switches it.
    void switchTheme(const char* name) { test::switchThemeWithKeys(*window, name); }

    // Work the user did not start, each publishing while the view is in use: another object's record
    // written and read for its assessment, the shown object's culling changed (which none of these
    // views shows), other parts of the model, and the theme switched to dark.
    void publishUnrelated() {
        model().part<RecordActions>().setMetadata(ids[3], QStringLiteral("title"), QStringLiteral("Lid"));
        model().library().assessmentReadings().onMeasured()(ids[3]);
        model().part<MeasureModel>().measureChanged(ids[3]);
        test::settle();
        publishCullingArchiveAndNotice(ids[0]);
        settleReads();
        switchTheme("dark");
        settleReads();
    }

    // A gallery scrolled to the foot of its cards, with the menu of a card in view there opened by a
    // right click, as the user leaves it.
    template <typename View, typename Card> struct ScrolledGallery {
        QPointer<View> gallery;
        QScrollBar* scroll = nullptr;
        int offset = 0;
        std::vector<QPointer<Card>> cards;
        QPointer<Card> card;
        QPointer<QMenu> menu;
    };
    template <typename View, typename Card>
    void scrollDownAndOpenAMenu(ScrolledGallery<View, Card>& shown, std::size_t count) {
        ASSERT_TRUE(test::waitUntil([&] {
            for (QWidget* each : window->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<View*>(each); found && each->isVisible())
                    shown.gallery = found;
            return shown.gallery && shown.gallery->cards().size() == count;
        }));
        QScrollArea* area = nullptr;
        for (QScrollArea* each : shown.gallery->template findChildren<QScrollArea*>())
            if (each->isAncestorOf(shown.gallery->cards().front()))
                area = each;
        ASSERT_NE(area, nullptr);
        shown.scroll = area->verticalScrollBar();
        ASSERT_TRUE(test::waitUntil([&] { return shown.scroll->maximum() > 100; }))
            << "the cards run past the area";
        shown.scroll->setValue(shown.scroll->maximum());
        test::settle();
        shown.offset = shown.scroll->value();
        for (Card* card : shown.gallery->cards()) {
            shown.cards.emplace_back(card);
            if (area->viewport()->rect().contains(card->mapTo(area->viewport(), card->rect().center())))
                shown.card = card;
        }
        ASSERT_FALSE(shown.card.isNull());
        const QPoint at = shown.card->mapTo(window.get(), shown.card->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        test::settle();
        shown.menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(shown.menu) << "the right click opens the card's menu";
    }
    // The same cards, the scroll where the user left it and the menu still open.
    template <typename View, typename Card> static void expectKept(const ScrolledGallery<View, Card>& shown) {
        ASSERT_FALSE(shown.gallery.isNull());
        ASSERT_EQ(shown.gallery->cards().size(), shown.cards.size());
        // A card may move, as a renamed canvas to its new place in the order; none is made again.
        const auto& now = shown.gallery->cards();
        for (std::size_t i = 0; i < shown.cards.size(); ++i)
            EXPECT_TRUE(std::find(now.begin(), now.end(), shown.cards[i].data()) != now.end())
                << "card " << i << " was made again";
        EXPECT_EQ(shown.scroll->value(), shown.offset) << "the gallery stays where the user scrolled it";
        ASSERT_FALSE(shown.menu.isNull()) << "the menu went with its card";
        EXPECT_TRUE(shown.menu->isVisible());
        shown.menu->close();
    }

    QString root;
    std::vector<qint64> ids;
};

} // namespace

// The record form, the licence, the find spot and the collection-management blocks, all at once: a
// licence list opened, a procedure unfolded, a title being typed and the panel scrolled.
TEST_F(KeptWorkListB, TheRecordSectionsKeepTheOpenedListsTheTypingAndTheScrollThroughAThemeSwitch) {
    const qint64 first = addProcedureEntry(catalog(), QStringLiteral("condition"), {ids[0]},
                                           {{{QStringLiteral("date"), QStringLiteral("2024-01-01")},
                                             {QStringLiteral("condition"), QStringLiteral("Good")}},
                                            {}},
                                           QStringLiteral("2024-01-01"));
    defaults->setValue(RecordTab::collectionManagementKey(), true);
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, "title") && formField(shown, "weight_g"); }));
    auto* tab = shown.findChild<RecordTab*>();
    ASSERT_TRUE(tab && tab->collectionManagement());

    test::clickInView(tab->license()->button("Pick a licence"));
    ASSERT_EQ(tab->license()->mode(), LicenseView::Mode::pick);
    const QPointer<QWidget> statement = tab->license()->findChild<QWidget*>("statement:CC BY");
    ASSERT_TRUE(statement && statement->isVisible());
    const QPointer<QWidget> block = tab->collectionManagement()->findChild<QWidget*>("procedure.condition");
    ASSERT_TRUE(block);
    test::clickInView(block->findChild<QAbstractButton*>("fold"));
    const QPointer<QWidget> entry = block->findChild<QWidget*>(QStringLiteral("entry.%1").arg(first));
    ASSERT_TRUE(entry && entry->isVisible()) << "the click unfolds the entries";
    const QPointer<QPushButton> pin = tab->findSpot()->mapButton();
    const QPointer<QWidget> section = tab->collectionManagement();

    const QPointer<CommitField> title = formField(shown, "title");
    const QPointer<CommitField> weight = formField(shown, "weight_g");
    const QPointer<QLineEdit> field(title->editor());
    test::clickInView(field);
    ASSERT_EQ(focus(), field.data()) << "the click gives the title the keys";
    type(QStringLiteral("Amphora"));
    press(Qt::Key_Left);
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0) << "the panel is taller than its area";
    scroll->setValue(std::min(scroll->maximum(), 30));
    const int offset = scroll->value();

    publishUnrelated();

    ASSERT_FALSE(field.isNull()) << "the title was made again under the user's hands";
    EXPECT_EQ(focus(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("Amphora"));
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_EQ(scroll->value(), offset) << "the panel stays where the user scrolled it";
    EXPECT_EQ(tab->license()->mode(), LicenseView::Mode::pick) << "the licence list stays open";
    EXPECT_FALSE(statement.isNull()) << "the licence list was made again";
    EXPECT_FALSE(pin.isNull()) << "the find spot was made again";
    EXPECT_FALSE(section.isNull()) << "the collection management was made again";
    EXPECT_FALSE(entry.isNull()) << "the unfolded procedure was made again";
    EXPECT_TRUE(entry && entry->isVisible()) << "the procedure stays unfolded";

    // The same object's other fields, its licence and its find spot written elsewhere: each shows in
    // the widget that shows it, and the typing stands.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("weight_g"), QStringLiteral("412"));
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("dc:rights"),
                                              QStringLiteral("CC BY 4.0"));
    setFindSpot(model(), ids[0], FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
    ASSERT_TRUE(test::waitUntil([&] {
        return weight && weight->text() == "412" && pin && pin->text() == "Move Pin" &&
               tab->license()->button("Clear") != nullptr;
    })) << "the weight, the find spot and the licence show what was written, in place";
    switchTheme("light");

    EXPECT_EQ(formField(shown, "title"), title.data());
    EXPECT_EQ(formField(shown, "weight_g"), weight.data());
    EXPECT_EQ(tab->findSpot()->mapButton(), pin.data());
    EXPECT_EQ(tab->collectionManagement(), section.data());
    EXPECT_EQ(tab->findSpot()->shownLines(), (QStringList{"Athens", "37.97150, 23.72570"}));
    EXPECT_FALSE(statement.isNull());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(focus(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("Amphora"));
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_EQ(scroll->value(), offset);
}

// The Object tab's view and piece rows, with a note being typed and the panel scrolled.
TEST_F(KeptWorkListB, TheViewAndPieceRowsKeepTheNoteBeingTypedThroughAThemeSwitchAndShowASideInPlace) {
    QWidget& shown = openOn(EditTab::object);
    QPointer<QWidget> viewRow;
    QPointer<QWidget> pieceRow;
    QPointer<CommitField> note;
    QPointer<ChoiceBox> side;
    ASSERT_TRUE(test::waitUntil([&] {
        for (ChoiceBox* each : shown.findChildren<ChoiceBox*>(QStringLiteral("angleSide")))
            if (each->isVisible())
                side = each;
        for (QLabel* piece : shown.findChildren<QLabel*>(QStringLiteral("piece")))
            if (piece->isVisible())
                pieceRow = piece->parentWidget();
        for (CommitField* each : shown.findChildren<CommitField*>())
            if (each->isVisible() && each->objectName().startsWith(QStringLiteral("note:")))
                note = each;
        return side && pieceRow && note;
    }));
    viewRow = side->parentWidget();
    const QPointer<QLineEdit> field(note->editor());
    ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(field, QStringLiteral(" at the foot")));
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0) << "the tab is taller than the panel";
    scroll->setValue(std::min(scroll->maximum(), 30));
    ASSERT_EQ(focus(), field.data()) << "scrolling leaves the keys in the note";
    const int offset = scroll->value();

    publishUnrelated();
    // A view's side, written as its row's menu writes it: the write names the view, not the hero.
    model().part<RecordActions>().setSide(ids[1], QStringLiteral("back"));
    ASSERT_TRUE(test::waitUntil([&] { return side && side->text() == "Back"; }))
        << "the view's row shows its new side in place";
    switchTheme("light");

    ASSERT_FALSE(field.isNull()) << "the note was made again under the user's hands";
    EXPECT_FALSE(viewRow.isNull()) << "the view's row was made again";
    EXPECT_FALSE(pieceRow.isNull()) << "the piece's row was made again";
    EXPECT_EQ(side->parentWidget(), viewRow.data());
    EXPECT_EQ(focus(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("rim chipped at the foot"));
    EXPECT_EQ(field->cursorPosition(), field->text().size() - 1);
    EXPECT_EQ(scroll->value(), offset);
    EXPECT_EQ(objectNotes(catalog(), ids[0]).at(0).text, "rim chipped") << "nothing typed is written yet";
}

// The Info tab's words about the object being read aloud, with the keys on the sharpness switch below
// them and the panel scrolled.
TEST_F(KeptWorkListB, TheInWordsPanelGoesOnReadingThroughAThemeSwitchAndSetsNewWordsInPlace) {
    test::SilentVoice voice;
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("clay"));
    QWidget& shown = openOn(EditTab::info);
    QPointer<InWordsPanel> words;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            words = shown.findChild<InWordsPanel*>(QStringLiteral("inWords"));
            return words && words->isVisible() && words->description().text.contains("clay");
        },
        20000));
    settleReads();
    words = shown.findChild<InWordsPanel*>(QStringLiteral("inWords"));
    test::clickInView(words->speakButton());
    ASSERT_EQ(voice.spoken.size(), 1);
    ASSERT_EQ(words->speakButton()->text(), "Stop");
    // The first place below the words that takes the keys.
    QPointer<QWidget> toggle;
    for (QWidget* each : shown.findChildren<QWidget*>())
        if (!toggle && each->isVisible() && (each->focusPolicy() & Qt::TabFocus) &&
            !words->isAncestorOf(each) &&
            each->mapTo(&shown, QPoint()).y() > words->mapTo(&shown, QPoint()).y())
            toggle = each;
    ASSERT_FALSE(toggle.isNull());
    ASSERT_NO_FATAL_FAILURE(tabTo(toggle));
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    scroll->setValue(std::min(scroll->maximum(), 20));
    const int offset = scroll->value();

    publishUnrelated();
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("bronze"));
    ASSERT_TRUE(test::waitUntil([&] { return words && words->description().text.contains("bronze"); }, 20000))
        << "the new words show in the same panel";
    settleReads();
    switchTheme("light");

    ASSERT_FALSE(words.isNull()) << "the words were made again under the user's hands";
    EXPECT_EQ(shown.findChild<InWordsPanel*>(QStringLiteral("inWords")), words.data());
    EXPECT_EQ(words->speakButton()->text(), "Stop") << "the voice is still reading";
    EXPECT_EQ(voice.stopped, 0);
    ASSERT_FALSE(toggle.isNull());
    EXPECT_EQ(focus(), toggle.data()) << "the keys stay on the switch";
    EXPECT_EQ(scroll->value(), offset);
    test::clickInView(words->speakButton());
    EXPECT_EQ(voice.stopped, 1) << "the same button stops the voice";
}

// The import sheet's destinations, with the keys on one of them, while collections come and go.
TEST_F(KeptWorkListB, TheImportSheetKeepsItsRowsAndTheKeysWhileACollectionJoinsAndTheThemeSwitches) {
    createCollection(model(), QStringLiteral("Trench 4"));
    createCollection(model(), QStringLiteral("Trench 5"));
    settleReads();
    ImportModel& imports = model().part<ImportModel>();
    imports.setImportSheet(
        ImportSheet{false, {folder.filePath("a.jpg"), folder.filePath("b.jpg")}, std::nullopt});
    ImportSheetView* sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        ImportOverlay* overlay = content().importOverlay();
        sheet = overlay ? overlay->sheet() : nullptr;
        return sheet && sheet->isVisible() && sheet->rows().size() == 3;
    })) << "the sheet shows All objects and both collections";
    const QPointer<ImportSheetView> shownSheet(sheet);
    std::vector<QPointer<DestinationRow>> rows;
    for (DestinationRow* row : sheet->rows())
        rows.emplace_back(row);
    // The keys go round the sheet's destinations with Tab.
    for (int i = 0; i < 6 && focus() != rows[2].data(); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focus(), rows[2].data()) << "Tab reaches the last collection";

    publishUnrelated();
    createCollection(model(), QStringLiteral("Trench 6"));
    ASSERT_TRUE(test::waitUntil([&] { return shownSheet && shownSheet->rows().size() == 4; }))
        << "the new collection shows in the open sheet";
    switchTheme("light");

    ASSERT_FALSE(shownSheet.isNull()) << "the sheet was made again";
    ASSERT_EQ(content().importOverlay()->sheet(), shownSheet.data());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(rows[i].isNull()) << "a destination that stayed was made again";
        EXPECT_TRUE(shownSheet->rows().contains(rows[i].data()));
    }
    EXPECT_EQ(focus(), rows[2].data()) << "the keys stay on the destination they were on";
    EXPECT_EQ(imports.importSheet()->pending.size(), 2) << "the files still wait";
}

// The collections' gallery scrolled down a long list, with a card's menu open, while a collection
// gains members and the theme switches.
TEST_F(KeptWorkListB, TheCollectionsGalleryKeepsItsScrollTheOpenMenuAndItsCardsAsACountChanges) {
    for (int i = 1; i <= 60; ++i)
        createCollection(model(), QStringLiteral("Trench %1").arg(i, 2, 10, QLatin1Char('0')));
    settleReads();
    openGallery(model());
    ScrolledGallery<CollectionGalleryView, GalleryCard> shown;
    ASSERT_NO_FATAL_FAILURE(scrollDownAndOpenAMenu(shown, 60));

    publishUnrelated();
    dropOnFolder(model(), QStringLiteral("tessarin-objects:%1,%2").arg(ids[0]).arg(ids[3]),
                 shown.card->card().id);
    openGallery(model());
    ASSERT_TRUE(test::waitUntil([&] { return shown.card && shown.card->countText() == "2 objects"; }))
        << "the card shows its new count in place";
    switchTheme("light");

    expectKept(shown);
}

// The sidebar scrolled down a long list of collections, with a row's menu open, while a collection
// gains members and the theme switches.
TEST_F(KeptWorkListB, TheSidebarKeepsItsScrollTheOpenMenuAndItsRowsAsACountChanges) {
    for (int i = 1; i <= 40; ++i)
        createCollection(model(), QStringLiteral("Trench %1").arg(i, 2, 10, QLatin1Char('0')));
    Sidebar& sidebar = *content().sidebar();
    ASSERT_TRUE(test::waitUntil([&] { return sidebar.folderRows().size() == 40; }));
    settleReads();
    QScrollBar* scroll = nullptr;
    for (QScrollArea* area : sidebar.findChildren<QScrollArea*>())
        if (area->isVisible() && area->isAncestorOf(sidebar.folderRows().front()))
            scroll = area->verticalScrollBar();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return scroll->maximum() > 100; })) << "the rows run past the sidebar";
    scroll->setValue(scroll->maximum());
    test::settle();
    const int offset = scroll->value();
    std::vector<QPointer<FolderTreeRow>> rows;
    for (FolderTreeRow* row : sidebar.folderRows())
        rows.emplace_back(row);
    const QPointer<FolderTreeRow> last = rows.back();
    const QPoint at = last->mapTo(window.get(), last->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    test::settle();
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "the right click opens the row's menu";

    publishUnrelated();
    dropOnFolder(model(), QStringLiteral("tessarin-objects:%1,%2").arg(ids[0]).arg(ids[3]),
                 last->row().folder.id);
    ASSERT_TRUE(test::waitUntil([&] { return last && last->row().folder.objectCount == 2; }))
        << "the row shows its new count in place";
    switchTheme("light");

    ASSERT_EQ(sidebar.folderRows().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sidebar.folderRows()[i], rows[i].data()) << "row " << i << " was made again";
    EXPECT_EQ(scroll->value(), offset) << "the sidebar stays where the user scrolled it";
    ASSERT_FALSE(menu.isNull()) << "the menu went with its row";
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

// The inspector's readings, made taller than the sidebar by a long note and scrolled, while other
// objects are written, the note is written again and the theme switches.
TEST_F(KeptWorkListB, TheInspectorKeepsItsReadingsAndTheirScrollAndShowsANoteInPlace) {
    const auto longNote = [](const QString& word) {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("%1 %2.").arg(word).arg(i);
        return lines.join('\n');
    };
    ObjectParts::setPrivateNote(model(), ids[2], longNote(QStringLiteral("Burnt")));
    model().part<SortModel>().setSelection({ids[2]});
    InspectorView* inspector = content().sidebar()->inspector();
    ASSERT_TRUE(test::waitUntil([&] { return inspector->isVisible() && !inspector->reading(); }));
    settleReads();
    const QPointer<QWidget> readings(inspector->readings());
    auto* area = qobject_cast<QScrollArea*>(readings.data());
    ASSERT_NE(area, nullptr);
    QScrollBar* scroll = area->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return scroll->maximum() > 40; })) << "the readings scroll";
    scroll->setValue(40);
    test::settle();
    auto* note = inspector->findChild<QLabel*>("inspectorNote");
    ASSERT_NE(note, nullptr);

    publishUnrelated();
    ObjectParts::setPrivateNote(model(), ids[2], longNote(QStringLiteral("Sooted")));
    ASSERT_TRUE(test::waitUntil([&] { return note->text().startsWith("Sooted 1."); }))
        << "the chosen object's note shows in place";
    switchTheme("light");

    ASSERT_FALSE(readings.isNull()) << "the readings were made again";
    EXPECT_EQ(inspector->readings(), readings.data());
    EXPECT_EQ(inspector->findChild<QLabel*>("inspectorNote"), note);
    EXPECT_EQ(scroll->value(), 40) << "the readings stay scrolled where the user left them";
}

// The canvases' gallery scrolled down a long list, with a card's menu open, while a canvas is
// renamed and the theme switches.
TEST_F(KeptWorkListB, TheCanvasGalleryKeepsItsScrollTheOpenMenuAndItsCardsAsACanvasIsRenamed) {
    CanvasModel& canvases = model().part<CanvasModel>();
    for (int i = 1; i <= 30; ++i)
        canvases.createCanvas(QStringLiteral("Plate %1").arg(i, 2, 10, QLatin1Char('0')), {});
    settleReads();
    canvases.closeCanvas();
    ScrolledGallery<CanvasGalleryView, CanvasCardView> shown;
    ASSERT_NO_FATAL_FAILURE(scrollDownAndOpenAMenu(shown, 30));

    publishUnrelated();
    canvases.renameCanvas(shown.card->card().id, QStringLiteral("Plate 99"));
    ASSERT_TRUE(test::waitUntil([&] { return shown.card && shown.card->card().name == "Plate 99"; }))
        << "the card shows its new name in place";
    switchTheme("light");

    expectKept(shown);
}
