// The correlation tree: which places and objects it holds in which order, and where they stand on
// the page.
#include "../PhotoLibraryFixture.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"
#include "TessarinCatalog/Places/PlaceMoves.h"

using namespace tessarin;

namespace {

using Type = PlaceTreeNode::Kind::Type;

// Room › Shelf › Box and a Hall beside, numbered so that the Hall comes first; objects 1–4.
class PlaceTreeTest : public test::PhotoLibrary {
protected:
    // The numbers deliberately run against the ids: Empty has 1, Hall 2 and Room 5, so an order by
    // id would show. The objects get a file name only, which is the label they fall back on.
    void SetUp() override {
        execute("INSERT INTO places (id, uid, number, name) VALUES (1, 'room', 5, 'Room'), (2, 'shelf', 6, "
                "'Shelf'), "
                "(3, 'box', 7, 'Box'), (4, 'hall', 2, 'Hall'), (5, 'empty', 1, 'Empty')");
        execute("UPDATE places SET parent_id = 1 WHERE id = 2");
        execute("UPDATE places SET parent_id = 2 WHERE id = 3");
        for (int i = 1; i <= 4; ++i)
            execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, 's', '/x', ?)",
                    {QStringLiteral("u%1").arg(i), QStringLiteral("IMG_%1.jpg").arg(i)});
    }

    void move(qint64 object, qint64 place) {
        moveObjects(catalog, {object}, place, QStringLiteral("Ann"), std::nullopt, "2026-01-02",
                    std::nullopt);
    }

    // Reads one level of the tree and does not go down into the children.
    static std::vector<QString> labels(const std::vector<PlaceTreeNode>& nodes) {
        std::vector<QString> list;
        for (const PlaceTreeNode& node : nodes)
            list.push_back(node.label);
        return list;
    }
};

TEST_F(PlaceTreeTest, OnlyPlacesHoldingChosenObjectsAndTheirAncestorsAreShown) {
    move(1, 3);
    move(2, 1);
    move(3, 4);
    // The three kinds of label meet in this test: object 1 has a title, object 2 only an object
    // type, and objects 3 and 4 nothing but their file names. The inventory number goes into the
    // detail, not the label.
    setMetadata(catalog, 1, "title", "Amphora");
    setMetadata(catalog, 1, "inventory_no", "A-17");
    setMetadata(catalog, 2, "object_type", "Sherd");
    const PlaceTreeNode root = PlaceTree::build(catalog, {4, 3, 2, 1}, QStringLiteral("Physical archive"));
    EXPECT_EQ(root.kind.type, Type::root);
    // By number: the Hall (2) before the Room (5); the Empty place holds nothing chosen.
    EXPECT_EQ(labels(root.children), (std::vector<QString>{"Hall", "Room", "Not placed"}));
    const PlaceTreeNode& room = root.children[1];
    // Sub-places first, then the place's own objects.
    EXPECT_EQ(labels(room.children), (std::vector<QString>{"Shelf", "Sherd"}));
    // Goes down Room, Shelf and Box to object 1. Shelf holds no object itself and is there only
    // because Box below it does.
    const PlaceTreeNode& object = room.children[0].children[0].children[0];
    EXPECT_EQ(object.kind, (PlaceTreeNode::Kind{Type::object, 1}));
    EXPECT_EQ(object.label, "Amphora");
    EXPECT_EQ(object.detail, QStringLiteral("A-17"));
    EXPECT_EQ(root.children[0].children[0].label, "IMG_3.jpg");
    EXPECT_EQ(root.children[2].children[0].label, "IMG_4.jpg");
    EXPECT_EQ(root.objectCount(), 4);
    // Hall, Room, Shelf and Box. Neither the root nor the "Not placed" branch counts as a place.
    EXPECT_EQ(root.placeCount(), 4);
}

TEST_F(PlaceTreeTest, ObjectsSortByLabelAsAFileBrowserDoesKeepingTheGivenOrderForTies) {
    for (qint64 id : {1, 2, 3, 4})
        move(id, 4);
    setMetadata(catalog, 1, "title", "Pot 10");
    setMetadata(catalog, 2, "title", "Pot 2");
    setMetadata(catalog, 3, "title", "Lid");
    setMetadata(catalog, 4, "title", "Lid");
    const PlaceTreeNode root = PlaceTree::build(catalog, {4, 1, 3, 2}, QStringLiteral("Physical archive"));
    const std::vector<PlaceTreeNode>& objects = root.children[0].children;
    // Digits are compared as numbers, so "Pot 2" comes before "Pot 10". The two lids tie and keep
    // the order in which their ids were passed in, 4 before 3.
    EXPECT_EQ(labels(objects), (std::vector<QString>{"Lid", "Lid", "Pot 2", "Pot 10"}));
    EXPECT_EQ(objects[0].kind.id, 4);
    EXPECT_EQ(objects[1].kind.id, 3);
}

TEST_F(PlaceTreeTest, WithNothingPlacedTheOnlyBranchIsNotPlaced) {
    const PlaceTreeNode root = PlaceTree::build(catalog, {2, 1}, QStringLiteral("Physical archive"));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].kind.type, Type::unplaced);
    EXPECT_EQ(root.children[0].children.size(), 2u);
    const PlaceTreeLayout layout(root, {});
    EXPECT_EQ(layout.points[1].depth, 1);
    EXPECT_EQ(layout.points[1].branch, 0);
    // The colours of the branches repeat after six, so branches 0 and 6 look alike. The root has
    // branch -1 and a colour that differs from that of the first branch.
    EXPECT_EQ(PlaceTree::color(layout.points[1].branch), PlaceTree::color(6));
    EXPECT_NE(PlaceTree::color(0), PlaceTree::color(-1));
}

// Builds a single line of places with the given number of objects in the box. It works from the
// inside out, because each node is copied into its parent and later additions to box would not
// reach the tree.
PlaceTreeNode chain(int objects) {
    PlaceTreeNode box{{Type::place, 3}, "Box", std::nullopt, {}};
    for (int i = 0; i < objects; ++i)
        box.children.push_back({{Type::object, i + 1}, "O", std::nullopt, {}});
    PlaceTreeNode shelf{{Type::place, 2}, "Shelf", std::nullopt, {box}};
    PlaceTreeNode room{{Type::place, 1}, "Room", std::nullopt, {shelf}};
    return {{Type::root, 0}, "Physical archive", std::nullopt, {room}};
}

TEST(PlaceTreeLayout, WorkedExamplesOnA3OnItsSide) {
    struct Case {
        const char* name;
        int objects;
        bool captions;
        double slot, picture, captionLength, leafY;
    };
    // The leaves share a width of 388, so ten get 38.8 each. A picture takes 0.78 of its slot but
    // stays between 1.6 and 11: 500 objects would get 0.605 and are drawn at 1.6, overlapping. The
    // leaf stands at half a picture plus the caption length plus 52, which for ten objects is 5.5
    // + 62 + 52 = 119.5, and 57.5 without captions.
    const Case cases[] = {
        {"ten objects", 10, true, 38.8, 11, 62, 119.5},
        {"120 objects", 120, true, 388.0 / 120, 388.0 / 120 * 0.78, 62, 388.0 / 120 * 0.39 + 114},
        {"500 objects overlap", 500, true, 0.776, 1.6, 62, 114.8},
        {"captions off", 10, false, 38.8, 11, 0, 57.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceTreeOptions options;
        options.captions = c.captions;
        const PlaceTreeLayout layout(chain(c.objects), options);
        EXPECT_NEAR(layout.slot, c.slot, 1e-9);
        EXPECT_NEAR(layout.picture, c.picture, 1e-9);
        EXPECT_NEAR(layout.captionLength, c.captionLength, 1e-9);
        // The last point is an object and the first is the root, which stays at 271 however many
        // objects there are.
        EXPECT_NEAR(layout.points.back().y, c.leafY, 1e-9);
        EXPECT_NEAR(layout.points.front().y, 271, 1e-9);
    }
}

TEST(PlaceTreeLayout, OneObjectStandsMidPageWithItsPlacesOneStepApartAbove) {
    const PlaceTreeLayout layout(chain(1), {});
    ASSERT_EQ(layout.points.size(), 5u);
    // Room, shelf, box and object: four levels above the root.
    const double step = (271 - 119.5) / 4;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // With one child at each level, every point stands straight over its parent, in the middle
        // of a page 420 wide. Each step is 151.5 / 4 = 37.875, so the heights run 271, 233.125,
        // 195.25, 157.375 and 119.5.
        EXPECT_NEAR(layout.points[i].x, 210, 1e-9);
        EXPECT_EQ(layout.points[i].depth, int(i));
        EXPECT_EQ(layout.points[i].parent, i == 0 ? std::nullopt : std::optional<int>(int(i) - 1));
        EXPECT_NEAR(layout.points[i].y, 271 - step * double(i), 1e-9);
    }
    // The root belongs to no branch. Points below it carry the index of the top-level branch they
    // descend from, here 0 for the object four levels down.
    EXPECT_EQ(layout.points[0].branch, -1);
    EXPECT_EQ(layout.points[4].branch, 0);
}

TEST(PlaceTreeLayout, CaptionRoomFollowsThePaper) {
    using P = ContactSheetOptions::Paper;
    // The expected lengths fit 0.34 of the page height less 66, with 62 as the most. A4 on its
    // side gives 0.34 × (210 − 66) = 48.96, while a height of 297, as A4 upright and A3 on its
    // side have, would give 78.54 and is held at 62.
    const std::pair<P, double> cases[] = {
        {P::a4Portrait, 62}, {P::a4Landscape, 48.96}, {P::letterLandscape, 50.966}, {P::a3Landscape, 62}};
    for (const auto& [paper, room] : cases) {
        PlaceTreeOptions options;
        options.paper = paper;
        EXPECT_NEAR(PlaceTreeLayout(chain(2), options).captionLength, room, 0.01);
    }
}

} // namespace
