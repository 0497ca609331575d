/*
 * Tests the cards that stand for collections, first against a catalogue database and then as plain
 * values. The database tests create folders, change members, marks or parents, and read the cards
 * afresh after each change. The gallery tests build cards by hand and pass them through arrange,
 * which filters and sorts without a catalogue.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Objects/Collections.h"

using namespace tessarin;

// Both helpers work on the catalogue of the base fixture, so a test can change something and look
// at the resulting card in one line.
class FolderCardsTest : public ObjectCatalogTest {
protected:
    // Queries every card again on each call, so nothing is stale after a change. A missing id
    // records a failure and returns a default card, and the test goes on.
    FolderCard card(qint64 id) {
        for (const FolderCard& c : folderCards(*catalog))
            if (c.id == id)
                return c;
        ADD_FAILURE() << "no card for collection " << id;
        return {};
    }
    // Adds just the table row; no picture file is made. Several rows for one object are allowed,
    // which the newest-thumbnail check relies on.
    void thumb(qint64 id, const QString& path) {
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)", {id, path});
    }
};

TEST_F(FolderCardsTest, AnEmptyCatalogueHasNoCards) {
    EXPECT_TRUE(folderCards(*catalog).empty());
}

// Membership and being alive are separate: objects in the trash drop out of the count, the
// thumbnail and the member list, while their place in the folder is kept.
TEST_F(FolderCardsTest, CountAndThumbnailComeFromLiveMembers) {
    const qint64 folder = createFolder(*catalog, "Pit 3", std::nullopt);
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg"), c = addObject("c.jpg");
    addToFolder(*catalog, folder, {a, b, c});
    EXPECT_EQ(card(folder).count, 3);
    EXPECT_FALSE(card(folder).thumbPath); // members but no thumbnails
    // Object c has the highest id but no thumbnail, so b is next in line and its later row wins.
    // The row for a is added last of all and still loses, as the object's id is compared first.
    thumb(b, "d/b1.jpg");
    thumb(b, "d/b2.jpg");
    thumb(a, "d/a.jpg");
    EXPECT_EQ(card(folder).thumbPath, "d/b2.jpg"); // highest member id with one, its newest
    trash(a);
    trash(b);
    trash(c);
    EXPECT_EQ(card(folder).count, 0);
    EXPECT_FALSE(card(folder).thumbPath);
    EXPECT_TRUE(liveMembers(*catalog, folder).empty());
    // Clearing deleted_at brings a back without adding it to the folder again, which shows that
    // trashing did not remove the membership.
    setColumn(a, "deleted_at", SqlValue());
    EXPECT_EQ(card(folder).count, 1);
    EXPECT_EQ(card(folder).thumbPath, "d/a.jpg");
    EXPECT_EQ(liveMembers(*catalog, folder), std::vector<qint64>{a});
}

// Alpha is created last yet comes first, so names are compared before ids. The two folders called
// Same then follow in order of id.
TEST_F(FolderCardsTest, SameNamesComeOutInIdOrderAndUnknownMarksReadAsNone) {
    const qint64 first = createFolder(*catalog, "Same", std::nullopt);
    const qint64 second = createFolder(*catalog, "Same", std::nullopt);
    const qint64 early = createFolder(*catalog, "Alpha", std::nullopt);
    // Writes a colour the ColorLabel type does not know directly into the table; reading the card
    // must give no label and not fail.
    sql("UPDATE folders SET color_label = 'purple' WHERE id = ?", {first});
    const std::vector<FolderCard> cards = folderCards(*catalog);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].id, early);
    EXPECT_EQ(cards[1].id, first);
    EXPECT_EQ(cards[2].id, second);
    EXPECT_FALSE(cards[1].colorLabel);
    EXPECT_EQ(cards[0].count, 0); // an empty collection
    EXPECT_FALSE(cards[0].thumbPath);
    EXPECT_TRUE(liveMembers(*catalog, early).empty());
}

// Ratings are held between 0 and 5, so 7 becomes 5 and -1 becomes 0. Passing nullopt as a flag
// clears it.
TEST_F(FolderCardsTest, MarksAreWrittenClampedAndTrimmed) {
    const qint64 folder = createFolder(*catalog, "Finds", std::nullopt);
    setFolderRating(*catalog, 7, folder);
    EXPECT_EQ(card(folder).rating, 5);
    setFolderRating(*catalog, -1, folder);
    EXPECT_EQ(card(folder).rating, 0);
    setFolderFlag(*catalog, Flag::reject, folder);
    setFolderColorLabel(*catalog, ColorLabel::green, folder);
    EXPECT_EQ(card(folder).flag, Flag::reject);
    EXPECT_EQ(card(folder).colorLabel, ColorLabel::green);
    setFolderFlag(*catalog, std::nullopt, folder);
    EXPECT_FALSE(card(folder).flag);
    setFolderNote(*catalog, "  shelf B \n", folder);
    EXPECT_EQ(card(folder).note, "shelf B");
    EXPECT_TRUE(card(folder).noteVisible);
    // Hiding a note changes its visibility and leaves the text as it was.
    setFolderNoteVisible(*catalog, false, folder);
    EXPECT_EQ(card(folder).note, "shelf B");
    EXPECT_FALSE(card(folder).noteVisible);
    // A note that is blank after trimming is stored as none, so there is nothing left to show
    // either.
    setFolderNote(*catalog, "   ", folder);
    EXPECT_FALSE(card(folder).note);
    EXPECT_FALSE(card(folder).noteVisible);
    EXPECT_FALSE(card(folder).lastOpenedAt);
    touchFolder(*catalog, folder);
    EXPECT_TRUE(card(folder).lastOpenedAt);
    setFolderRating(*catalog, 3, 999); // an unknown collection is no error
}

// Starts from the chain A, B, C, each inside the one before, and checks that a folder can never
// end up below itself.
TEST_F(FolderCardsTest, MovesThatWouldCloseACycleAreRefused) {
    const qint64 a = createFolder(*catalog, "A", std::nullopt);
    const qint64 b = createFolder(*catalog, "B", a);
    const qint64 c = createFolder(*catalog, "C", b);
    // Turns the outcome into a value: the case of the refusal, or nullopt when the move went
    // through. Exceptions of other types are not caught and fail the test.
    const auto refusal = [&](qint64 folder,
                             std::optional<qint64> to) -> std::optional<FolderMoveError::Case> {
        try {
            moveFolder(*catalog, folder, to);
        } catch (const FolderMoveError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(refusal(a, a), FolderMoveError::Case::intoItself);
    // C is two levels below A, so looking at direct children alone would miss this cycle.
    EXPECT_EQ(refusal(a, c), FolderMoveError::Case::intoOwnSubfolder);
    EXPECT_EQ(card(a).parentID, std::nullopt);
    // Moving C to the top level breaks the chain, which is why the same move of A into C is
    // accepted right after.
    EXPECT_EQ(refusal(c, std::nullopt), std::nullopt);
    EXPECT_EQ(card(c).parentID, std::nullopt);
    EXPECT_EQ(refusal(a, c), std::nullopt);
    EXPECT_EQ(card(a).parentID, c);
    // A target that does not exist is reported by the database and not as a FolderMoveError, so
    // callers have two error types to expect.
    EXPECT_THROW(moveFolder(*catalog, b, 999), SqliteError);
}

// The object sits in the deepest folder, so its membership row disappears only if the deletion
// reaches down through B to C. The object's own row must remain.
TEST_F(FolderCardsTest, DeletingAParentRemovesItsSubtreeButNoObject) {
    const qint64 a = createFolder(*catalog, "A", std::nullopt);
    const qint64 b = createFolder(*catalog, "B", a);
    const qint64 c = createFolder(*catalog, "C", b);
    const qint64 object = addObject("x.jpg");
    addToFolder(*catalog, c, {object});
    deleteFolder(*catalog, a);
    EXPECT_TRUE(folderCards(*catalog).empty());
    EXPECT_EQ(value("SELECT count(*) FROM folder_members").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM objects").toInt(), 1);
}

namespace {

// Builds a card in memory with just the fields that filtering and sorting look at. The default
// creation time is the same for each card, so cards left at it tie when sorted by date.
FolderCard galleryCard(qint64 id, const QString& name, int rating, std::optional<Flag> flag,
                       std::optional<ColorLabel> label, std::optional<QString> opened = std::nullopt,
                       const QString& created = "2024-01-01 00:00:00") {
    FolderCard card;
    card.id = id;
    card.name = name;
    card.rating = rating;
    card.flag = flag;
    card.colorLabel = label;
    card.lastOpenedAt = opened;
    card.createdAt = created;
    return card;
}

// Reduces cards to their ids, so a failed comparison prints a short list of numbers.
std::vector<qint64> ids(const std::vector<FolderCard>& cards) {
    std::vector<qint64> list;
    for (const FolderCard& card : cards)
        list.push_back(card.id);
    return list;
}

} // namespace

// Sorting by rating throughout gives a known order, 3, 2, 1 for the ratings 5, 3 and 0, so each
// expectation tests the filter alone.
TEST(GalleryArrange, FiltersBySearchRatingLabelAndFlag) {
    const std::vector<FolderCard> cards = {
        galleryCard(1, "Pit north", 0, Flag::pick, ColorLabel::red),
        galleryCard(2, "Trench", 3, std::nullopt, std::nullopt),
        galleryCard(3, "pottery", 5, Flag::reject, ColorLabel::blue),
    };
    GalleryFilter filter;
    EXPECT_FALSE(filter.isActive());
    // Blanks do not count as a search, so all three cards come through.
    filter.search = "   ";
    EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), (std::vector<qint64>{3, 2, 1}));
    // The search is trimmed and ignores case: " PIT" finds "Pit north" but not "pottery".
    filter.search = " PIT";
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), std::vector<qint64>{1});
    // The filter is reset between rules, since conditions left set would still apply to the next
    // check.
    filter = {};
    filter.minRating = -2;
    EXPECT_EQ(arrange(cards, GallerySort::rating, filter).size(), 3u);
    filter.minRating = 3;
    EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), (std::vector<qint64>{3, 2}));
    filter = {};
    // Asks for cards without a label, which is not the same as leaving the label filter unset.
    filter.label = CardQuery::LabelFilter::none();
    EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), std::vector<qint64>{2});
    filter.label = CardQuery::LabelFilter::label(ColorLabel::blue);
    EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), std::vector<qint64>{3});
    filter = {};
    // Unflagged cards pass noRejects along with picks, so cards 2 and 1 remain there, while picks
    // alone gives card 1.
    const std::vector<std::pair<CardQuery::FlagFilter, std::vector<qint64>>> flags = {
        {CardQuery::FlagFilter::noRejects, {2, 1}},
        {CardQuery::FlagFilter::picks, {1}},
        {CardQuery::FlagFilter::unflagged, {2}},
        {CardQuery::FlagFilter::rejected, {3}},
    };
    for (const auto& [rule, expected] : flags) {
        filter.flags = rule;
        EXPECT_EQ(ids(arrange(cards, GallerySort::rating, filter)), expected) << toString(rule).toStdString();
    }
}

// The cards hold deliberate ties, and tied cards must keep their input order. By rating, card 3
// with 4 leads, then 1, 2 and 4 follow as given with 1 each, and 5 with 0 ends the list.
TEST(GalleryArrange, OrdersAreStableWithUnopenedAndUnmarkedCardsLast) {
    const std::vector<FolderCard> cards = {
        galleryCard(1, "b", 1, std::nullopt, std::nullopt, std::nullopt, "2024-01-03 00:00:00"),
        galleryCard(2, "a", 1, Flag::reject, ColorLabel::green, QString("2024-02-01 10:00:00"),
                    "2024-01-01 00:00:00"),
        galleryCard(3, "c", 4, Flag::pick, std::nullopt, std::nullopt, "2024-01-02 00:00:00"),
        galleryCard(4, "d", 1, std::nullopt, ColorLabel::red, QString("2024-03-01 10:00:00"),
                    "2024-01-04 00:00:00"),
        galleryCard(5, "e", 0, Flag::pick, std::nullopt),
    };
    // By opening time 4 (March) precedes 2 (February), then the unopened 1, 3 and 5. By creation
    // date 2 and 5 tie on the first of January. By flag the sequence is picks, unflagged, rejects.
    const std::vector<std::pair<GallerySort, std::vector<qint64>>> orders = {
        {GallerySort::opened, {4, 2, 1, 3, 5}}, {GallerySort::recent, {4, 1, 3, 2, 5}},
        {GallerySort::name, {2, 1, 3, 4, 5}},   {GallerySort::rating, {3, 1, 2, 4, 5}},
        {GallerySort::flag, {3, 5, 1, 4, 2}},   {GallerySort::color, {4, 2, 1, 3, 5}},
    };
    for (const auto& [sort, expected] : orders)
        EXPECT_EQ(ids(arrange(cards, sort, GalleryFilter{})), expected) << toString(sort).toStdString();
}

// Each sort has to survive the way to text and back. Matching is exact, so "Name" with a capital
// is unknown. The fixed count of six has to change when a sort is added.
TEST(GallerySorts, RawTextsRoundTripAndUnknownTextsGiveNone) {
    ASSERT_EQ(allGallerySorts().size(), 6u);
    for (GallerySort sort : allGallerySorts())
        EXPECT_EQ(gallerySortFromString(toString(sort)), sort);
    EXPECT_EQ(toString(GallerySort::color), "color");
    EXPECT_FALSE(gallerySortFromString("Name"));
}
