/*
 * Checks a finished group of angles: reading it, changing its hero and labelling its views. SetUp
 * makes one hero with two views, so the tests start from the same three members. Labels and file
 * names are tied together, since setting a label also rewrites the letter after the underscore,
 * and a change of hero can move both from one object to the other. The tests therefore read the
 * filename column as well as the label.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/AngleGrouping.h"

using namespace tessarin;

class AngleViewsTest : public ObjectCatalogTest {
protected:
    qint64 hero = 0, front = 0, back = 0;
    void SetUp() override {
        hero = addObject("sherd-14.jpg");
        front = addObject("sherd-14b.jpg");
        back = addObject("sherd-14c.jpg");
        groupAsAngles(*catalog, {hero, front, back}, hero);
    }
    QString filename(qint64 id) { return value("SELECT filename FROM objects WHERE id = ?", {id}).toText(); }
    void thumb(qint64 id, const QString& path) {
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)", {id, path});
    }
};

TEST_F(AngleViewsTest, AnyMemberReadsTheWholeGroupHeroFirst) {
    setColumn(hero, "view_of", SqlValue());
    // front gets two thumbnails; the group must show the one inserted last, new.jpg.
    thumb(front, "derivatives/old.jpg");
    thumb(front, "derivatives/new.jpg");
    setAngleLabel(*catalog, front, "front");
    const ObjectAngles group = angles(*catalog, back);
    EXPECT_EQ(group, angles(*catalog, hero));
    EXPECT_EQ(group.heroID, hero);
    ASSERT_EQ(group.views.size(), 3u);
    EXPECT_EQ(group.views[0], (AngleView{hero, "sherd-14.jpg", std::nullopt, std::nullopt}));
    // The stored name was sherd-14b.jpg; the label "front" set above added the _F.
    EXPECT_EQ(group.views[1],
              (AngleView{front, "sherd-14b_F.jpg", QString("front"), QString("derivatives/new.jpg")}));
    EXPECT_EQ(group.views[2].id, back);
}

TEST_F(AngleViewsTest, TrashedMembersLeaveAndATrashedHeroHidesTheGroup) {
    trash(back);
    EXPECT_EQ(angles(*catalog, hero).views.size(), 2u);
    trash(hero);
    // The view still names its hero, but with that hero in the trash no views are listed, not even
    // front itself.
    const ObjectAngles hidden = angles(*catalog, front);
    EXPECT_EQ(hidden.heroID, hero);
    EXPECT_TRUE(hidden.views.empty());
    // An unknown id comes back as its own hero with no views, whereas a lone object, below, is a
    // group of one.
    EXPECT_EQ(angles(*catalog, 999), (ObjectAngles{999, {}}));
    const qint64 single = addObject("alone.jpg");
    EXPECT_EQ(angles(*catalog, single).views.size(), 1u);
}

TEST_F(AngleViewsTest, SetHeroSwapsPlacesAndSides) {
    setAngleLabel(*catalog, front, "front");
    trash(back);
    setHero(*catalog, front);
    EXPECT_FALSE(value("SELECT view_of FROM objects WHERE id = ?", {front}).optInt());
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {hero}).optInt(), front);
    // A view in the trash moves to the new hero too.
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {back}).optInt(), front);
    // The old hero had no side: it takes the chosen view's, and its letter; the new hero loses both.
    EXPECT_EQ(viewAngle(*catalog, hero), "front");
    EXPECT_EQ(filename(hero), "sherd-14_F.jpg");
    EXPECT_FALSE(viewAngle(*catalog, front));
    EXPECT_EQ(filename(front), "sherd-14b.jpg");
}

TEST_F(AngleViewsTest, SetHeroKeepsTheOldHerosOwnSideAndIgnoresNonViews) {
    setAngleLabel(*catalog, hero, "top");
    setAngleLabel(*catalog, back, "back");
    // The old hero already has "top", so it doesn't take over "back" from the new one. The other
    // view, front, must follow to the new hero.
    setHero(*catalog, back);
    EXPECT_EQ(viewAngle(*catalog, hero), "top");
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {front}).optInt(), back);
    setHero(*catalog, back); // already the hero
    EXPECT_FALSE(value("SELECT view_of FROM objects WHERE id = ?", {back}).optInt());
    try {
        // Calling it on the present hero is quietly ignored, but an id without a row throws.
        setHero(*catalog, 999);
        FAIL() << "an unknown object was made the hero";
    } catch (const AngleError& error) {
        EXPECT_EQ(error.kind(), AngleError::Case::notFound);
    }
}

TEST_F(AngleViewsTest, LabelsAreTrimmedAndMoveTheFileNamesLetter) {
    struct Case {
        QString label;
        std::optional<QString> stored;
        QString filename;
    };
    // The cases run in order on one object, so each starts from the name the last one left: _B
    // gives way to _ATL, "detail" is stored but has no letter and removes it, and "front" twice
    // must not yield _F_F. Blanks alone trim to nothing and clear both label and letter.
    const std::vector<Case> cases = {
        {" back\n", QString("back"), "sherd-14b_B.jpg"}, {"atl", QString("atl"), "sherd-14b_ATL.jpg"},
        {"detail", QString("detail"), "sherd-14b.jpg"},  {"front", QString("front"), "sherd-14b_F.jpg"},
        {"front", QString("front"), "sherd-14b_F.jpg"},  {"   ", std::nullopt, "sherd-14b.jpg"},
    };
    for (const Case& c : cases) {
        setAngleLabel(*catalog, front, c.label);
        EXPECT_EQ(viewAngle(*catalog, front), c.stored) << c.label.toStdString();
        EXPECT_EQ(filename(front), c.filename) << c.label.toStdString();
    }
    setAngleLabel(*catalog, 999, "front"); // an unknown object changes nothing
    EXPECT_FALSE(viewAngle(*catalog, 999));
}

TEST(AngleLabels, TenViewCodesThenDetailAndOther) {
    // The vectors are compared element by element, so the order of the labels is fixed too.
    const std::vector<QString> expected = {"front", "back", "top", "down", "left",   "right",
                                           "atl",   "atr",  "adl", "adr",  "detail", "other"};
    EXPECT_EQ(angleLabels(), expected);
}
