/*
 * Calls record actions on a small catalogue of three objects and compares what is left behind: the
 * stored values, the undo steps, the notice or failure line, and the edit model's record tick. The
 * tick ties these together, for an action that changed the record moves it by one, and one that
 * was refused or had nothing to write leaves it where it was. Grid and card index are the sort
 * model's own reading of the catalogue, so several tests that write past the actions reload that
 * model before they go on.
 */
#include "SortTestSupport.h"

#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

using namespace tessarin;

class RecordActionsTest : public SortTest {
protected:
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        makeModel();
    }
    RecordActions& actions() { return model->part<RecordActions>(); }
    // Returns the number by value, so a test can keep it from before the call and compare it
    // afterwards.
    qint64 tick() { return model->part<EditModel>().edit().recordTick; }
    // A missing value and a stored empty one both come back as an empty string; a test that must
    // tell them apart cannot use this.
    QString field(qint64 id, const QString& key) {
        const auto values = metadataValues(catalog(), id);
        const auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    }
    qint64 a = 0, b = 0, c = 0;
};

TEST_F(RecordActionsTest, UnchangedValuesWriteNothing) {
    setMetadata(catalog(), a, "title", "Amphora");
    model->part<SortModel>().reload();
    // Taken after the direct write and the reload, so that the comparison covers the action alone.
    const qint64 before = tick();
    // Trimmed, the title equals the stored "Amphora", and the blank material stands for no value
    // where none is stored. Neither field is a change, so there is nothing to undo either.
    actions().setMetadata(a, {{"title", "  Amphora \n"}, {"material", "  "}});
    EXPECT_EQ(tick(), before);
    EXPECT_FALSE(model->part<UndoModel>().canUndo());
}

TEST_F(RecordActionsTest, ChangedFieldsAreOneUndoStepInKeyOrder) {
    setMetadata(catalog(), a, "title", "Amphora");
    const qint64 before = tick();
    // Three fields go in and two change: the empty period has no stored value to replace and drops
    // out. The tick still moves once for the whole call, not once for a field.
    actions().setMetadata(a, {{"title", "Jug"}, {"material", "clay"}, {"period", ""}});
    EXPECT_EQ(tick(), before + 1);
    EXPECT_EQ(field(a, "title"), "Jug");
    EXPECT_EQ(field(a, "material"), "clay");
    ASSERT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), 1u);
    const auto* batch =
        std::get_if<UndoStep::Batch>(&model->part<UndoModel>().undoState().undoSteps.back().kind);
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->steps.size(), 2u);
    // A step holds the values from before the write. Material had none, so its earlier value is
    // empty, and it comes before title although title was named first.
    EXPECT_EQ(std::get<UndoStep::Metadata>(batch->steps[0].kind),
              (UndoStep::Metadata{"material", {{a, QString()}}}));
    EXPECT_EQ(std::get<UndoStep::Metadata>(batch->steps[1].kind),
              (UndoStep::Metadata{"title", {{a, "Amphora"}}}));
    // One undo takes back both fields, because they were pushed as one batch.
    model->part<UndoModel>().undo();
    EXPECT_EQ(field(a, "title"), "Amphora");
    EXPECT_EQ(field(a, "material"), "");

    actions().setMetadata(b, "title", "Lamp");
    // A single changed field is pushed as a plain metadata step without a batch around it, so code
    // that reads the undo stack has to handle both shapes.
    ASSERT_TRUE(std::holds_alternative<UndoStep::Metadata>(
        model->part<UndoModel>().undoState().undoSteps.back().kind));
}

TEST_F(RecordActionsTest, RenamingTrimsAndIgnoresBlankNames) {
    const qint64 before = tick();
    actions().renameInCatalog(a, "   \n");
    EXPECT_EQ(tick(), before);
    actions().renameInCatalog(a, "  Bowl 12.jpg ");
    // The card already carries the trimmed name when the call returns; the test does not reload
    // the grid itself.
    EXPECT_EQ(model->part<SortModel>().cardIndex().at(a).filename, "Bowl 12.jpg");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Renamed");
    EXPECT_EQ(tick(), before + 1);
}

TEST_F(RecordActionsTest, AttachingAViewGoesToTheHero) {
    groupAsAngles(catalog(), {a, b}, a);
    actions().attachView(LinkTarget{c, "c.jpg", std::nullopt}, b); // b is a view of a
    // Views stay one level deep: c was to be attached to b, but b is no hero, so c ends up under
    // b's hero.
    EXPECT_EQ(heroOf(catalog(), c), a);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "c.jpg is now a view of this object");
    // Three objects, one card: b and c are now both views of a and have no cards of their own.
    EXPECT_EQ(model->part<SortModel>().grid().cards.size(), 1u);

    actions().detachView(c);
    // An object that stands alone is its own hero.
    EXPECT_EQ(heroOf(catalog(), c), c);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "View detached — it stands as its own object again");
}

TEST_F(RecordActionsTest, AViewWithViewsOfItsOwnIsNotAttached) {
    groupAsAngles(catalog(), {b, c}, b);
    model->part<SortModel>().reload();
    const qint64 before = tick();
    // Here b is the hero of c. Attaching it to a would put a view under a view, so the call is
    // refused before it writes.
    actions().attachView(LinkTarget{b, "b.jpg", std::nullopt}, a);
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              "Could not attach that view: b.jpg has views of its own — detach them first");
    EXPECT_EQ(tick(), before);
    EXPECT_EQ(heroOf(catalog(), b), b);
}

TEST_F(RecordActionsTest, FragmentsLinkAndUnlink) {
    actions().linkFragment(a, LinkTarget{b, "b.jpg", std::nullopt});
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Linked with b.jpg — together they form a group");
    EXPECT_TRUE(fragmentGroup(catalog(), a));
    actions().unlinkFragment(a);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Fragment unlinked");
    // Asked of b although a was unlinked: a group of two cannot lose one member and go on, so the
    // other is freed as well.
    EXPECT_FALSE(fragmentGroup(catalog(), b));
    actions().setFragment(c, true);
    EXPECT_TRUE(model->part<SortModel>().cardIndex().at(c).isFragment);
}

TEST_F(RecordActionsTest, StepsToNeighboursWithoutWrapping) {
    const auto& cards = model->part<SortModel>().grid().cards; // c, b, a
    model->part<SortModel>().setOpenObject(cards.back().id);
    // The open card is the last one, so a step forward leaves it open; the step back below reaches
    // the middle card.
    actions().openAdjacent(1);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, cards.back().id);
    actions().openAdjacent(-1);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, cards[1].id);

    groupAsAngles(catalog(), {c, a}, c); // a becomes a view of c, the first card
    model->part<SortModel>().reload();
    model->part<SortModel>().setOpenObject(a);
    // As a view, a has no card any more. The step counts from the card of its hero c, at index 0,
    // so one forward is b.
    actions().openAdjacent(1);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, b);
}

TEST_F(RecordActionsTest, ColorsOfAnObjectWithoutAPreviewFail) {
    const qint64 before = tick();
    // The flag is up as soon as the call returns, while the outcome arrives later through the
    // event loop.
    actions().analyzeColors(a);
    EXPECT_TRUE(actions().readingColors());
    actions().analyzeColors(b); // nothing while one runs
    ASSERT_TRUE(eventually([&]() { return !actions().readingColors(); }));
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              "The colours could not be read — this object has no preview yet");
    // One and not two: the call for b was dropped while the first ran. The failed reading still
    // moves the tick.
    EXPECT_EQ(tick(), before + 1);
}

// A refused call reads the grid no more, so its failure line stays on screen.
TEST_F(RecordActionsTest, AHeroThatCouldNotBeMadeLeavesItsFailureAndTheGridAlone) {
    const qint64 before = tick();
    int reads = 0;
    QObject::connect(&model->part<SortModel>(), &SortModel::gridApplied, [&reads] { ++reads; });
    // No object has this id, so the action fails in the catalogue.
    actions().makeHero(999);
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Could not make that the hero: "));
    // Gives work the call may have queued on this thread its turn before the reads are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 0) << "no grid read was started";
    ASSERT_TRUE(model->part<NoticeModel>().failure()) << "the failure is not wiped by a read";
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Could not make that the hero: "));
    EXPECT_EQ(tick(), before);
}

// A term is only "added" when the field took it too.
TEST_F(RecordActionsTest, ATermWhoseFieldWasNotWrittenIsNotReportedAdded) {
    // The trigger blocks inserts into the metadata table alone, so the field fails whatever
    // happens to the vocabulary term.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON metadata "
        "BEGIN SELECT RAISE(ABORT, 'the record is locked'); END");
    actions().addVocabTerm("material", "faience", "material", a);
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("The field was not saved: "));
    EXPECT_NE(model->part<NoticeModel>().notice(), "Term added");

    sql("DROP TRIGGER refuse");
    // A different term, so that this half does not depend on whether the refused call left
    // "faience" in the vocabulary.
    actions().addVocabTerm("material", "bone", "material", a);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Term added");
    EXPECT_EQ(field(a, "material"), "bone");
}
