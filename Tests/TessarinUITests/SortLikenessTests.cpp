/*
 * Checks ordering the grid by likeness to a reference object, along with the bar, questions, badge
 * sheets and shared scale that belong to the same sort model. Most tests run on six objects with
 * small hand-made prints, one of them left without a print so that the undescribed case is always
 * present. A change to the sort is followed by reloaded() before the grid is read, since the cards
 * shown come from that reload. The last test uses real imported pictures and a held thread pool to
 * close the model while its describing is still queued.
 */
#include "ModelFixture.h"
#include "PoolGate.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SimilarBar.h"

#include <QImage>
#include <QLabel>

using namespace tessarin;

namespace {

class SortLikeness : public ModelTest {
protected:
    SortModel& sort() { return model->part<SortModel>(); }

    // Objects 1–6; 1 is the reference, 2 nearly the same, 3 and 4 somewhat alike, 5 unlike; 6 has
    // no print when `describeAll` is off.
    void SetUp() override {
        addObjects(6);
        const std::vector<Similarity::Vector> prints{
            {1, 0, 0}, {0.99f, 0.05f, 0}, {0.6f, 0.8f, 0}, {0.5f, 0.86f, 0}, {0, 0, 1}, {0.1f, 0.1f, 0.98f}};
        // Stops one short of the list, so prints land on objects 1 to 5 and object 6 starts
        // without one. The sixth vector goes unused here; the bar test stores the same values
        // itself.
        for (size_t i = 0; i < prints.size() - 1; ++i)
            storeEmbedding(catalog(), qint64(i + 1), 1, prints[i], std::nullopt, std::nullopt);
        makeModel();
        ASSERT_TRUE(sort().reloaded());
    }

    // The ids in the order the grid shows them, which is what the likeness tests compare.
    std::vector<qint64> shown() {
        std::vector<qint64> ids;
        for (const ObjectCard& card : sort().grid().cards)
            ids.push_back(card.id);
        return ids;
    }
};

TEST_F(SortLikeness, OrdersByLikenessWithTheReferenceFirstAndTurnsReversalOff) {
    sort().setTightness(Similarity::Tightness::all);
    // Reversal is switched on first so that the check further down can tell that sorting by
    // appearance switched it off.
    sort().setOrderReversed(true);
    ASSERT_TRUE(sort().reloaded());
    sort().sortByAppearance(1);
    ASSERT_TRUE(sort().reloaded());
    ASSERT_TRUE(sort().sortView().similar);
    EXPECT_FALSE(sort().sortView().orderReversed);
    // Five objects have prints and the reference is not compared with itself, which leaves 4. The
    // described count below is 5 because it includes the reference.
    EXPECT_EQ(sort().sortView().similar->compared, 4);
    const auto ids = shown();
    ASSERT_EQ(ids.size(), 5u) << "the undescribed object has no score and is left out";
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids.back(), 5);
    EXPECT_EQ(sort().similarityNote(1), QString("the one being matched"));
    EXPECT_FALSE(sort().similarityNote(6).has_value());
    EXPECT_TRUE(sort().similarityNote(2).has_value());
    // Nothing hidden out of four, as the tightness was set to show all of them.
    EXPECT_EQ(sort().similarHidden(), (SortModel::Hidden{0, 4}));
    ASSERT_TRUE(sort().sortView().similarityStatus);
    EXPECT_EQ(sort().sortView().similarityStatus->described, 5);

    // Reversal turns the whole list round, the reference included.
    sort().setOrderReversed(true);
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(shown().back(), 1);

    // A tighter choice only hides; it never loses the ordering.
    sort().setTightness(Similarity::Tightness::closest);
    ASSERT_TRUE(sort().reloaded());
    const auto hidden = sort().similarHidden();
    ASSERT_TRUE(hidden);
    // The reference is shown whatever the tightness and is not part of the total. If three of four
    // were hidden, 1 + 4 - 3 = 2 cards would be left.
    EXPECT_EQ(int(shown().size()), 1 + hidden->total - hidden->hidden);
}

// The bar offers to describe the objects that likeness cannot use yet, and only those.
TEST_F(SortLikeness, TheSimilarBarOffersToDescribeTheRest) {
    sort().sortByAppearance(1);
    ASSERT_TRUE(sort().reloaded());
    SimilarBar bar(*model, ViewEnv{});
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.describingText()->isHidden()) << "no description run";
    // The bar itself is never shown in this test, so isVisible would be false for its children.
    // isVisibleTo asks whether the button would appear if the bar did.
    ASSERT_TRUE(bar.describeButton()->isVisibleTo(&bar));
    EXPECT_EQ(bar.describeButton()->text(), "Describe the other 1");
    EXPECT_EQ(Tooltip::of(bar.describeButton())->text(),
              "1 objects have not been described yet, so they cannot take part");

    // Gives object 6 its print and sorts again. The bar built earlier must follow the change, as
    // it is not made anew.
    storeEmbedding(catalog(), 6, 1, {0.1f, 0.1f, 0.98f}, std::nullopt, std::nullopt);
    sort().sortByAppearance(1);
    ASSERT_TRUE(sort().reloaded());
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.describeButton()->isVisibleTo(&bar)) << "every object is described";
}

TEST_F(SortLikeness, AReferenceWithNothingToCompareAsksToDescribeTheRest) {
    // Leaves the reference as the only described object. Instead of sorting, the model then asks
    // about the other five, objects 2 to 6, and remembers which reference was wanted.
    sql("DELETE FROM embeddings WHERE object_id <> 1");
    sort().sortByAppearance(1);
    EXPECT_FALSE(sort().sortView().similar);
    EXPECT_EQ(sort().sortView().askToDescribe, 5);
    EXPECT_EQ(sort().sortView().pendingReference, 1);

    // With every other object in the trash there is nothing left to ask about.
    sort().setAskToDescribe(std::nullopt);
    sql("UPDATE objects SET deleted_at = '2024-01-02 00:00:00' WHERE id <> 1");
    sort().sortByAppearance(1);
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              QString("There is nothing else in the catalog to compare this with"));
}

TEST_F(SortLikeness, BadgeSheetsOpenOnlyWithSomethingToShow) {
    sort().showNote(3);
    EXPECT_FALSE(sort().sortView().badgeSheet) << "no culling note and no pinned note";
    setCullingNote(catalog(), "cracked", {3});
    addObjectNote(catalog(), 3, "rim", 0.5, 0.5, std::nullopt, false);
    sort().showNote(3);
    ASSERT_TRUE(sort().sortView().badgeSheet);
    // std::get throws if the sheet is of another kind, so this line also checks that a note sheet
    // was opened.
    const auto& note = std::get<NoteBadge>(*sort().sortView().badgeSheet);
    EXPECT_EQ(note.name, "n3.jpg");
    // The culling note comes first, then the pinned note, with a blank line between them.
    EXPECT_EQ(note.text, "cracked\n\nrim");
    EXPECT_EQ(badgeSheetID(*sort().sortView().badgeSheet), "note-n3.jpg");

    sort().setBadgeSheet(std::nullopt);
    // No object has the id 999, so the request must leave the sheet closed.
    sort().showMeasurements(999);
    EXPECT_FALSE(sort().sortView().badgeSheet);
    sort().showMeasurements(2);
    ASSERT_TRUE(sort().sortView().badgeSheet);
    EXPECT_EQ(badgeSheetID(*sort().sortView().badgeSheet), "measurements-2");
}

TEST_F(SortLikeness, TheSharedScaleFitsTheLargestKnownObjectInACard) {
    EXPECT_FALSE(sort().scaleFactor()) << "off while the clean and at-scale views are off";
    sort().setCleanView(true);
    sort().setAtScale(true);
    ASSERT_TRUE(sort().reloaded());
    // All the cards shown take part in the shared scale, yet there is still no factor, because a
    // factor needs at least one object whose size is known.
    EXPECT_EQ(sort().atScaleIDs(), shown());
    EXPECT_FALSE(sort().scaleFactor()) << "no object has a known size";
}

} // namespace

namespace {

// Has no set-up of its own: the pictures must be imported and their prints deleted before the
// model is made.
class SortDescribing : public ModelTest {};

} // namespace

// Closing the model while the describing of the collection waits for a thread: once it runs, it
// begins no object, so no print is stored for the photographs that have none.
TEST_F(SortDescribing, ClosingTheModelStopsTheDescribingBeforeItsFirstObject) {
    QStringList photos;
    for (int seed = 1; seed <= 2; ++seed) {
        QImage picture(160, 120, QImage::Format_RGB32);
        // Hues 90 and 180, so the two files differ in content as well as in name.
        picture.fill(QColor::fromHsv(seed * 90, 120, 200));
        photos << folder.filePath(QStringLiteral("pot%1.png").arg(seed));
        ASSERT_TRUE(picture.save(photos.back()));
    }
    const ImportResult imported = importFiles(*library, photos, std::nullopt);
    ASSERT_EQ(imported.importedIDs.size(), 2u);
    // Proves that these pictures can be described at all. Otherwise the missing prints at the end
    // would show nothing.
    for (const qint64 id : imported.importedIDs)
        ASSERT_TRUE(storedEmbedding(catalog(), id)) << "the import describes them, so the describing could";
    sql(QStringLiteral("DELETE FROM embeddings"));
    makeModel();
    // The pool is held before the describing starts, so its work can only queue. The model is then
    // destroyed with that work still waiting, and only afterwards is the pool let go.
    test::SharedPoolHeld pool;
    ASSERT_TRUE(pool.held());
    model->part<SortModel>().describeCollection();
    ASSERT_TRUE(model->part<SortModel>().sortView().describing);
    model.reset();
    // Waits for the queued work to have its turn; checking sooner would find no prints even if the
    // describing were still about to store some.
    ASSERT_TRUE(pool.letGoAndWait());
    for (const qint64 id : imported.importedIDs)
        EXPECT_FALSE(storedEmbedding(catalog(), id)) << id;
}
