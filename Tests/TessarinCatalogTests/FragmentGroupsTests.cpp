/*
 * Links catalogue objects into fragment groups, takes them apart again and searches for further
 * objects to link. The fixture's four objects start loose; the tests change them through free
 * functions that take the catalogue, then check what those functions report and, where a rule
 * concerns storage, the rows themselves. Two facts are kept apart throughout: membership of a
 * group, held in objects.fragment_group, and the fragment mark that isFragment reads, which can
 * exist without a group. The order of ids passed to linkFragments matters, since the first one
 * leads.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"

using namespace tessarin;

namespace {

// Keeps the order of group.members, so comparisons also check the sorting: the leading piece comes
// first, the others follow by id.
std::vector<qint64> memberIds(const FragmentGroup& group) {
    std::vector<qint64> ids;
    for (const FragmentMember& member : group.members)
        ids.push_back(member.id);
    return ids;
}

} // namespace

class FragmentGroupsTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0, c = 0, d = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        d = addObject("d.jpg");
    }
    // Reads the column directly, because fragmentGroup also gives nullopt for a group that exists
    // but is not listed. NULL becomes nullopt.
    std::optional<qint64> groupOf(qint64 id) {
        return value("SELECT fragment_group FROM objects WHERE id = ?", {id}).optInt();
    }
};

TEST_F(FragmentGroupsTest, LinkingTwoLooseObjectsMakesAGroupLedByTheFirst) {
    // The same id twice is one object, too few for a group; the call throws and leaves no row
    // behind.
    EXPECT_THROW(linkFragments(*catalog, {a, a}), FragmentError);
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups").toInt(), 0);

    // The repeated b counts once, and b leads although a has the lower id.
    const qint64 group = linkFragments(*catalog, {b, a, b});
    const auto groups = fragmentGroups(*catalog);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].id, group);
    EXPECT_EQ(groups[0].display, GroupDisplay::pieces);
    EXPECT_EQ(memberIds(groups[0]), std::vector<qint64>({b, a}));
    EXPECT_EQ(groups[0].title(), "b.jpg");
    EXPECT_TRUE(isFragment(*catalog, a));
}

TEST_F(FragmentGroupsTest, LinkingMergesIntoTheFirstObjectsGroup) {
    const qint64 g = linkFragments(*catalog, {b, c});
    // Names are trimmed before they are stored, line breaks included, so the title below is plain
    // "Amphora".
    setGroupName(*catalog, g, "  Amphora\n");
    setGroupDisplay(*catalog, g, GroupDisplay::replace);

    EXPECT_EQ(linkFragments(*catalog, {c, d}), g) << "c's group takes d and keeps its name";
    auto group = fragmentGroup(*catalog, d);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), "Amphora");
    EXPECT_EQ(group->display, GroupDisplay::replace);

    // Here the first object, a, is loose, so a new group is made with a new id. Naming b brings c
    // and d along, and the emptied row of g is deleted.
    const qint64 fresh = linkFragments(*catalog, {a, b});
    EXPECT_NE(fresh, g);
    EXPECT_EQ(groupOf(c), fresh) << "all of b's old group moved";
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups WHERE id = ?", {g}).toInt(), 0);
    EXPECT_EQ(memberIds(fragmentGroups(*catalog).at(0)), std::vector<qint64>({a, b, c, d}));
}

TEST_F(FragmentGroupsTest, LinkingATrashedObjectChangesNothing) {
    trash(d);
    try {
        linkFragments(*catalog, {a, d});
        FAIL();
    } catch (const FragmentError& error) {
        EXPECT_EQ(error.kind(), FragmentError::Case::notFound);
    }
    // The refusal covers the whole call: a is valid, yet it gets neither a group nor a mark.
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups").toInt(), 0);
    EXPECT_FALSE(isFragment(*catalog, a));
}

TEST_F(FragmentGroupsTest, UnlinkingDissolvesSmallGroupsAndPassesTheLead) {
    const qint64 g = linkFragments(*catalog, {c, a, b});
    // c led the group. Two pieces remain, enough to keep it, so the lead has to pass on; c itself
    // keeps its mark.
    unlinkFragment(*catalog, c);
    auto group = fragmentGroup(*catalog, a);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->primaryID, a) << "the remaining piece with the lower id leads";
    EXPECT_TRUE(isFragment(*catalog, c));

    // This would leave b alone, so the group is dissolved with it. The mark on b stays.
    unlinkFragment(*catalog, a);
    EXPECT_EQ(groupOf(b), std::nullopt);
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups WHERE id = ?", {g}).toInt(), 0);
    EXPECT_TRUE(isFragment(*catalog, b));
}

TEST_F(FragmentGroupsTest, GroupWithTrashedPiecesIsNotListed) {
    linkFragments(*catalog, {a, b, c});
    trash(b);
    trash(c);
    // With b and c in the trash one visible piece is left, too few to show as a group. The row
    // itself stays, unlike after unlinking.
    EXPECT_TRUE(fragmentGroups(*catalog).empty());
    EXPECT_EQ(fragmentGroup(*catalog, a), std::nullopt);
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups").toInt(), 1);
}

TEST_F(FragmentGroupsTest, LeadingPieceNameAndMark) {
    const qint64 g = linkFragments(*catalog, {a, b, c});
    setGroupPrimary(*catalog, g, c);
    EXPECT_EQ(memberIds(*fragmentGroup(*catalog, a)), std::vector<qint64>({c, a, b}));
    EXPECT_THROW(setGroupPrimary(*catalog, g, d), FragmentError);
    // A blank name is stored as no name, and title() falls back to the file name of the leading
    // piece, c.
    setGroupName(*catalog, g, "   ");
    EXPECT_EQ(fragmentGroup(*catalog, a)->name, std::nullopt);
    EXPECT_EQ(fragmentGroup(*catalog, a)->title(), "c.jpg");

    // Marking an object does not need a group, but taking the mark away, as with c below, also
    // takes the object out of its group.
    setFragment(*catalog, d, true);
    EXPECT_TRUE(isFragment(*catalog, d));
    EXPECT_EQ(groupOf(d), std::nullopt);
    setFragment(*catalog, c, false);
    EXPECT_FALSE(isFragment(*catalog, c));
    EXPECT_EQ(groupOf(c), std::nullopt);
    EXPECT_FALSE(isFragment(*catalog, 4242));
}

TEST_F(FragmentGroupsTest, LinkTargetsPutMarkedFragmentsFirstAndLeaveOutTheOwnGroup) {
    linkFragments(*catalog, {a, b});
    const qint64 e = addObject("e.jpg");
    trash(addObject("gone.jpg"));
    setFragment(*catalog, c, true);
    setMetadata(*catalog, d, "title", "Rim sherd");

    auto ids = [](const std::vector<LinkTarget>& targets) {
        std::vector<qint64> list;
        for (const LinkTarget& target : targets)
            list.push_back(target.id);
        return list;
    };
    // b is missing as a member of a's own group and gone.jpg as trashed. The marked c leads; among
    // the unmarked, the later added e precedes d.
    EXPECT_EQ(ids(searchLinkTargets(*catalog, "", a)), std::vector<qint64>({c, e, d}));
    EXPECT_EQ(ids(searchLinkTargets(*catalog, "sherd", a)), std::vector<qint64>({d}));
}

TEST_F(FragmentGroupsTest, ALargeGroupLeavesRoomForTheObjectsThatCanStillBeLinked) {
    // Marked pieces sort first, so thirty of them would fill the list if they were left out after it.
    std::vector<qint64> pieces{a};
    // With a, the 31 new pieces make a group of 32, none of which may use up a place in the list.
    for (int i = 0; i < 31; ++i)
        pieces.push_back(addObject(QStringLiteral("piece-%1.jpg").arg(i)));
    linkFragments(*catalog, pieces);
    const auto targets = searchLinkTargets(*catalog, "", a);
    std::vector<qint64> found;
    for (const LinkTarget& target : targets)
        found.push_back(target.id);
    EXPECT_EQ(found, std::vector<qint64>({d, c, b}));
}
