// Keys pressed while a sheet of the lightbox shows, and after the trash notice is used, as the window
// system delivers them: to the focused widget of the shown window.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinUI/Archive/RetractBox.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Menus/RenameManySheet.h"
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Collections/ProcedureForm.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AddModelLinkSheet.h"
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/TrashNotice.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tessarin;

namespace {

using SheetKeysTest = test::ShownWindowTest;

// Every kind of sheet takes the keys when it opens; Return presses its default button (a disabled
// one keeps the sheet open), and the keys go back where they were when it closes.
TEST_F(SheetKeysTest, EverySheetTakesTheKeysAndReturnPressesItsDefaultButton) {
    const qint64 folder = createFolder(model().library().catalog(), "Amphorae", std::nullopt);
    addToFolder(model().library().catalog(), folder, {ids[0]});
    struct Case {
        const char* what;
        std::function<void()> show;
        QString typed;       // typed into the sheet before Return
        bool closesOnReturn; // else a sheet stays: its default is disabled, or opened the next sheet
        std::function<bool()> done = [] { return true; };
    };
    const std::vector<Case> cases{
        {"treat as angles",
         [&] {
             presentTreatAsAngles(model(), {ids[0], ids[1]}, ids[0]);
         },
         "", false,
         [&] {
             return test::waitUntil([&] {
                 return viewOf(ids[1]) == ids[0] &&
                        model().part<SortModel>().sortView().openAnglesID == ids[0];
             });
         }},
        {"the file metadata", [&] { showFileMetadata(model(), ids[0]); }, "", true},
        {"the watch settings", [&] { model().part<WindowState>().setWatchSettingsOpen(true); }, "", true},
        {"the collection's metadata",
         [&] {
             model().part<WindowState>().setMetaFolder(FolderRef{folder, "Amphorae"});
         },
         "", true},
        {"a custom field without a name", [&] { AddCustomFieldSheet::present(model()); }, "", false},
        {"a model link without an address", [&] { AddModelLinkSheet::present(model(), ids[0]); }, "", false},
        {"rename many",
         [&] {
             presentRenameMany(model(), {ids[0], ids[1]});
         },
         "pot", false,
         [&] {
             // Return presses nothing here: Rename has no key, so no Return renames files on disk.
             return count("SELECT count(*) FROM objects WHERE filename LIKE 'pot%'") == 0;
         }},
        {"the web archive", [&] { model().part<WindowState>().presentPanel(WindowState::ModelPanel::cloud); },
         "", true},
        {"place sharing",
         [&] { model().part<WindowState>().presentPanel(WindowState::ModelPanel::placeSharing); }, "", true},
        {"the withdrawal question",
         [&] {
             model().part<WindowState>().presentLightbox(
                 [this](const ViewEnv& env, const LightboxClose& close) {
                     return new RetractBox(model(), {ids[0]}, env, close);
                 });
         },
         "", true, [&] { return !model().part<NoticeModel>().failure(); }},
        {"a capture fact",
         [&] {
             CaptureFactEdit edit;
             edit.steps = {1};
             model().part<CaptureModel>().setCaptureEditing(edit);
         },
         "", true},
        // Last: a new collection opens in Sort, leaving the grid empty.
        {"a new collection", [&] { model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); },
         "Lamps", true, [&] { return count("SELECT count(*) FROM folders WHERE name = 'Lamps'") == 1; }},
        {"a new collection without a name",
         [&] { model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); }, "", false},
    };
    QLineEdit* search = content().header()->searchBox()->field();
    ASSERT_NE(search, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys start in the search field, and come back to it.
        search->setFocus();
        test::settle();
        ASSERT_EQ(focus(), search);
        model().part<NoticeModel>().setFailure(std::nullopt);
        c.show();
        test::settle();
        ASSERT_TRUE(content().isLightboxOpen());
        EXPECT_TRUE(focusIsInTheSheet())
            << "the keys are with " << (focus() ? focus()->metaObject()->className() : "no one");
        if (!c.typed.isEmpty())
            type(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(!content().isLightboxOpen(), c.closesOnReturn);
        EXPECT_TRUE(c.done()) << model().part<NoticeModel>().failure().value_or("").toStdString();
        if (content().isLightboxOpen()) {
            key(Qt::Key_Escape);
            EXPECT_FALSE(content().isLightboxOpen()) << "Escape closes it";
        }
        EXPECT_EQ(focus(), search) << "the keys go back to the search field";
    }
}

// Return in the rename-many sheet renames nothing, with the files on disk ticked too; a name prompt
// asked for while it shows (File > New Collection...) is shown over it, and Cancel is plain while
// Rename is the prominent footer button.
TEST_F(SheetKeysTest, TheRenameManySheetHasNoReturnKeyAndYieldsToANamePrompt) {
    presentRenameMany(model(), {ids[0], ids[1]});
    test::settle();
    auto* sheet = dynamic_cast<RenameManySheet*>(content().lightbox()->content());
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->cancelButton()->isProminent());
    EXPECT_TRUE(sheet->renameButton()->isProminent());
    EXPECT_FALSE(sheet->renameButton()->isDefault());
    type("pot");
    EXPECT_TRUE(content().lightbox()->grab().save(test::outputDir("screens") + "/rename-many-sheet.png"));
    QTest::mouseClick(sheet->onDiskBox(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(sheet->onDiskBox()->isChecked());
    for (QWidget* where : std::vector<QWidget*>{sheet->baseField(), sheet->onDiskBox()}) {
        where->setFocus();
        test::settle();
        key(Qt::Key_Return);
        key(Qt::Key_Enter);
    }
    EXPECT_EQ(content().lightbox()->content(), sheet) << "the sheet stays open";
    EXPECT_EQ(count("SELECT count(*) FROM objects WHERE filename LIKE 'pot%'"), 0);
    EXPECT_EQ(model().part<WindowState>().renameManyIDs(), (std::vector<qint64>{ids[0], ids[1]}));

    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(model().part<WindowState>().namePrompt().has_value()) << "Ctrl+N asks for a name";
    EXPECT_NE(dynamic_cast<NamePromptView*>(content().lightbox()->content()), nullptr)
        << "the name prompt comes first";
    type("Lamps");
    key(Qt::Key_Return);
    EXPECT_EQ(count("SELECT count(*) FROM folders WHERE name = 'Lamps'"), 1);
    EXPECT_FALSE(content().isLightboxOpen());
}

// A theme switch while a sheet is open recolours it in place: the sheet, the text typed into it and
// the keys stay.
TEST_F(SheetKeysTest, ASheetFollowsAThemeSwitchInPlace) {
    const struct {
        const char* what;
        std::function<void()> show;
    } cases[] = {
        {"rename many",
         [&] {
             presentRenameMany(model(), {ids[0], ids[1]});
         }},
        {"a name prompt", [&] { model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setThemeName("light");
        test::settle(80);
        c.show();
        test::settle();
        QWidget* sheet = content().lightbox()->content();
        ASSERT_NE(sheet, nullptr);
        type("pot");
        QLineEdit* typed = qobject_cast<QLineEdit*>(focus());
        ASSERT_NE(typed, nullptr);
        window->setThemeName("dark");
        test::settle(80);
        EXPECT_EQ(content().lightbox()->content(), sheet) << "the same sheet";
        EXPECT_EQ(focus(), typed);
        EXPECT_EQ(typed->text(), "pot");
        const QLabel* title = sheet->findChildren<QLabel*>().front();
        const QColor ink = Theme::named("dark").ink;
        EXPECT_TRUE(title->styleSheet().contains(ink.name()) ||
                    title->palette().color(QPalette::WindowText) == ink)
            << title->text().toStdString() << " " << title->styleSheet().toStdString();
        key(Qt::Key_Escape);
        EXPECT_FALSE(content().isLightboxOpen());
    }
    window->setThemeName("light");
    test::settle(80);
}

// Undo on the trash notice, clicked with the mouse, leaves the Sort keys working on the grid.
TEST_F(SheetKeysTest, TheSortKeysWorkRightAfterUndoOnTheTrashNotice) {
    const auto rating = [&](qint64 id) {
        for (const ObjectCard& card : model().part<SortModel>().grid().cards)
            if (card.id == id)
                return card.rating;
        return -1;
    };
    for (const char* button : {"undo", "close"}) {
        SCOPED_TRACE(button);
        model().part<SortModel>().setSelection({ids[0]});
        test::settle();
        key(Qt::Key_Backspace, Qt::ControlModifier);
        if (model().part<TrashModel>().trash().trashAsk)
            model().part<TrashModel>().keepOriginals();
        test::settle();
        ASSERT_EQ(model().part<TrashModel>().trash().lastTrashed, std::vector<qint64>{ids[0]});
        auto* sort = dynamic_cast<SortView*>(content().stepView());
        ASSERT_NE(sort, nullptr);
        TrashNotice* notice = sort->trashNotice();
        ASSERT_TRUE(notice->isVisible());
        QAbstractButton* clicked =
            std::string(button) == "undo" ? notice->undoButton() : notice->closeButton();
        ASSERT_NE(clicked, nullptr);
        QTest::mouseClick(clicked, Qt::LeftButton);
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
        EXPECT_EQ(focus(), sort) << "the keys are with "
                                 << (focus() ? focus()->metaObject()->className() : "no one");
        const qint64 rated = std::string(button) == "undo" ? ids[0] : ids[1];
        model().part<SortModel>().setSelection({rated});
        test::settle();
        QTest::keyClicks(focus() ? focus() : window.get(), "4");
        EXPECT_TRUE(test::waitUntil([&] { return rating(rated) == 4; })) << "the rating key acts on the grid";
    }
}

} // namespace
