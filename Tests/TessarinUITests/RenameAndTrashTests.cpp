/*
 * Checks renaming many objects, in the catalog alone or together with their files, and the notice
 * and question that follow moving objects to the trash. RenameManyTest puts real files on disk and
 * drives a RenameManySheet, whose input goes through Renaming to the catalog and comes back as
 * messages, change announcements and a reloaded grid. TrashNoticeTest shows the Sort view, trashes
 * a selection and works the notice's undo and close. Views catch up only after settle, so checks
 * on the grid or the notice come after it.
 */
#include "SortStepTestSupport.h"

#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Menus/RenameManySheet.h"
#include "TessarinUI/Menus/Renaming.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sort/TrashNotice.h"
#include "TessarinUI/Sort/TrashOriginalsAsk.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tessarin;

TEST(RenameStartNumber, WholeNumbersFromZeroToNineDigits) {
    // An empty start means that the text is no valid number. Surrounding blanks, a plus sign and
    // leading zeros are accepted, so "007" gives 7. Nine digits are the limit: 999999999 passes
    // and 1000000000 does not, and the twenty-digit entry would not even fit into qint64.
    struct Case {
        const char* typed;
        std::optional<qint64> start;
    } cases[] = {
        {"1", 1},    {" 12\t", 12},
        {"+5", 5},   {"007", 7},
        {"0", 0},    {"999999999", 999999999},
        {"", {}},    {"1000000000", {}},
        {"-1", {}},  {"1.5", {}},
        {"ab", {}},  {"+", {}},
        {"1 2", {}}, {"99999999999999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renaming::startNumber(c.typed), c.start) << c.typed;
}

class RenameManyTest : public SortStepTest {
protected:
    qint64 a = 0, b = 0, c = 0;
    void SetUp() override {
        QDir().mkpath(folder.path() + "/photos");
        for (const char* name : {"a.jpg", "b.jpg", "c.tif"}) {
            QFile file(folder.path() + "/photos/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file contains its own first name, so a later read tells which file lies under a
            // name, whatever it is called by then.
            file.write(name);
        }
        a = addObject("a.jpg", folder.path() + "/photos/a.jpg");
        b = addObject("b.jpg", folder.path() + "/photos/b.jpg");
        c = addObject("c.tif", folder.path() + "/photos/c.tif");
        makeModel();
        // The sheet is made after the model it refers to, and the order a, b, c given here is the
        // order of numbering. Closing only counts up, which lets a test tell a sheet that stayed
        // open (0) from one that closed once (1).
        sheet = std::make_unique<RenameManySheet>(*model, std::vector<qint64>{a, b, c}, QString(), ViewEnv{},
                                                  LightboxClose{[this] { ++closed; }});
    }
    QString name(qint64 id) { return value("SELECT filename FROM objects WHERE id = ?", {id}).toText(); }
    std::unique_ptr<RenameManySheet> sheet;
    int closed = 0;
};

TEST_F(RenameManyTest, TheSheetOpensEmptyAndPreviewsAsItIsTyped) {
    EXPECT_EQ(sheet->title(), "Rename 3 objects");
    EXPECT_EQ(sheet->preview(), "—");
    EXPECT_TRUE(sheet->numberedBox()->isChecked());
    EXPECT_FALSE(sheet->onDiskBox()->isChecked());
    EXPECT_EQ(sheet->explanation(), "The original file keeps its name. Only the catalog entry changes.");
    // Blanks around the name are dropped in the preview.
    sheet->baseField()->setText("  Vase ");
    EXPECT_EQ(sheet->preview(), "Vase-1, Vase-2, …");
    sheet->startField()->setText("+5");
    EXPECT_EQ(sheet->preview(), "Vase-5, Vase-6, …");
    // "%2" and "%3" look like the place markers of QString::arg. Filling in the name and then the
    // number by chained calls would replace them, so the preview must show them untouched.
    sheet->baseField()->setText("Vase%2%3");
    EXPECT_EQ(sheet->preview(), "Vase%2%3-5, Vase%2%3-6, …") << "the typed name is kept as it is";
    sheet->baseField()->setText("  Vase ");
    // Ten digits give no starting number, so the preview falls back to the bare name.
    sheet->startField()->setText("1000000000");
    EXPECT_EQ(sheet->preview(), "Vase");
    sheet->numberedBox()->click();
    EXPECT_FALSE(sheet->startShown());
    EXPECT_EQ(sheet->preview(), "Vase");
    sheet->onDiskBox()->click();
    EXPECT_TRUE(sheet->explanation().startsWith("The file itself is renamed where it lies."));
}

TEST_F(RenameManyTest, RefusalsKeepTheSheetOpenAndSayWhy) {
    // Each refusal replaces the previous failure, so the three messages are checked one after
    // another on the same sheet.
    sheet->baseField()->setText(" \t ");
    sheet->rename();
    EXPECT_EQ(model->part<NoticeModel>().failure(), "Give the objects a name first");
    sheet->baseField()->setText("Vase");
    sheet->startField()->setText("-1");
    sheet->rename();
    EXPECT_EQ(model->part<NoticeModel>().failure(), "The sequence needs a starting number");
    // Called directly because the sheet can't get here: its field turns text outside the range
    // into no number at all, which gives the message above.
    EXPECT_FALSE(Renaming::renameMany(*model, {a}, "Vase", 1'000'000'000, true, false));
    EXPECT_EQ(model->part<NoticeModel>().failure(), "The sequence starts at a number from 0 to 999,999,999");
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(name(a), "a.jpg");
}

TEST_F(RenameManyTest, RenamingInTheCatalogNumbersInTheSheetsOrder) {
    std::vector<ChangeSet> announced;
    QObject::connect(&model->part<CatalogChanges>(), &CatalogChanges::written, model.get(),
                     [&](const ChangeSet& changes) { announced.push_back(changes); });
    // The window state holds the ids while the sheet is wanted. A rename that ran must clear them,
    // as checked below.
    model->part<WindowState>().setRenameManyIDs(std::vector<qint64>{a, b, c});
    sheet->baseField()->setText("Vase");
    sheet->startField()->setText("7");
    sheet->rename();
    EXPECT_EQ(name(a), "Vase-7.jpg");
    EXPECT_EQ(name(b), "Vase-8.jpg");
    EXPECT_EQ(name(c), "Vase-9.tif");
    // Three renamed objects make one announcement that carries all ids, not one for each object.
    ASSERT_EQ(announced.size(), 1u) << "the views that show the names are told";
    EXPECT_EQ(announced.front().ids, (std::vector<qint64>{a, b, c}));
    EXPECT_TRUE(announced.front().what.testFlag(Change::name));
    EXPECT_TRUE(QFile::exists(folder.path() + "/photos/a.jpg")) << "the files keep their names";
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Renamed 3 objects");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(model->part<WindowState>().renameManyIDs().has_value());
    settle();
    EXPECT_EQ(sort().cardIndex().at(a).filename, "Vase-7.jpg") << "the grid is read again";
}

TEST_F(RenameManyTest, OnDiskAClashIsListedAndNoFileIsReplaced) {
    // Without numbers a.jpg and b.jpg both want Bowl.jpg. The first takes it, the second is
    // refused, and c.tif becomes Bowl.tif because each object keeps its own suffix. The batch goes
    // on past the clash, hence 2 renamed and 1 failed.
    sheet->baseField()->setText("Bowl");
    sheet->numberedBox()->click();
    sheet->onDiskBox()->click();
    sheet->rename();
    EXPECT_EQ(name(a), "Bowl.jpg");
    EXPECT_EQ(name(b), "b.jpg");
    EXPECT_EQ(name(c), "Bowl.tif");
    QFile kept(folder.path() + "/photos/b.jpg");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "b.jpg");
    // Bowl.jpg still holds the text "a.jpg", which proves that b.jpg was not moved over it.
    QFile moved(folder.path() + "/photos/Bowl.jpg");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "a.jpg");
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              "2 renamed · 1 failed: b.jpg: a file with that name is already there");
    EXPECT_EQ(closed, 1) << "a batch that ran closes the sheet";
}

class TrashNoticeTest : public SortStepTest {
protected:
    qint64 a = 0, b = 0, c = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        makeModel();
        show();
    }
    TrashNotice* notice() { return view->trashNotice(); }
    // trashSelection works on the current selection, so that is set first. Settling lets the grid
    // and the notice catch up before the caller checks them.
    void trash(std::set<qint64> ids) {
        sort().setSelection(std::move(ids));
        model->part<TrashModel>().trashSelection();
        settle();
    }
};

TEST(TrashOriginalsAsk, TheTitleCountsTheFiles) {
    EXPECT_EQ(TrashOriginalsAsk::title(1), "Move the original photograph to the Trash as well?");
    EXPECT_EQ(TrashOriginalsAsk::title(3), "Move the 3 original photographs to the Trash as well?");
}

// Nine objects trashed at once are spoken of as objects, and their files as files, in the shown card.
TEST_F(TrashNoticeTest, TheOriginalsQuestionSpeaksOfAsManyObjectsAndFilesAsThereAre) {
    struct Case {
        int objects, files;
        QString removed, untouched;
    };
    // The two counts are independent: with 2 objects and 1 file the first sentence is plural and
    // the second singular.
    const std::vector<Case> cases = {
        {1, 1, "The object has been removed from the catalog, and that alone can be undone.",
         "The original file is untouched so far. Moving it to the Trash takes it out of the catalog’s reach "
         "— "
         "you can put it back from the Trash, but not with Ctrl+Z."},
        {9, 9, "The objects have been removed from the catalog, and that alone can be undone.",
         "The original files are untouched so far. Moving them to the Trash takes them out of the catalog’s "
         "reach — you can put them back from the Trash, but not with Ctrl+Z."},
        {2, 1, "The objects have been removed from the catalog, and that alone can be undone.",
         "The original file is untouched so far. Moving it to the Trash takes it out of the catalog’s reach "
         "— "
         "you can put it back from the Trash, but not with Ctrl+Z."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.objects);
        TrashOriginalsAsk ask(*model, each.objects, each.files, ViewEnv());
        QStringList texts;
        // The texts are compared as a whole list, so an extra label or another order fails as well
        // as a wrong word.
        for (const QLabel* label : ask.findChildren<QLabel*>())
            texts.append(label->text());
        EXPECT_EQ(texts, (QStringList{TrashOriginalsAsk::title(each.files), each.removed, each.untouched}));
    }
}

TEST_F(TrashNoticeTest, TheNoticeCountsTheMoveAndUndoBringsTheObjectsBack) {
    EXPECT_TRUE(notice()->isHidden());
    trash({a});
    EXPECT_FALSE(notice()->isHidden());
    EXPECT_EQ(notice()->text(), "1 object moved to the trash. Emptied after 30 days.");
    // A second move starts its own count, so the notice says 2 and not 3.
    trash({b, c});
    EXPECT_EQ(notice()->text(), "2 objects moved to the trash. Emptied after 30 days.");
    notice()->undoButton()->click();
    settle();
    // All three objects were in the trash. Undo returns b and c, while a stays there from the
    // earlier move.
    EXPECT_EQ(sort().grid().cards.size(), 2u) << "only the newest move comes back";
    EXPECT_TRUE(notice()->isHidden());
}

TEST_F(TrashNoticeTest, UndoLeavesANewerChangeAloneAndCloseKeepsTheObjectsInTheTrash) {
    trash({a});
    sort().setSelection({b});
    // The rating is now the newest change, so the notice's undo no longer refers to the last step
    // and must do nothing. It neither takes back the rating nor returns a, and the notice stays.
    sort().cull(CullAction::rate(4));
    settle();
    notice()->undo();
    settle();
    EXPECT_EQ(value("SELECT rating FROM objects WHERE id = ?", {b}).toInt(), 4) << "the rating is not undone";
    EXPECT_EQ(sort().grid().cards.size(), 2u);
    EXPECT_FALSE(notice()->isHidden());
    // Closing only hides the notice: b and c are still the two cards shown.
    notice()->dismiss();
    settle();
    EXPECT_TRUE(notice()->isHidden());
    EXPECT_EQ(sort().grid().cards.size(), 2u);
}
