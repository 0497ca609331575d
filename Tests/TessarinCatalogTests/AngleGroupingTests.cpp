/*
 * Checks how groupAsAngles gathers objects under one hero and which lists it refuses. A group
 * lives in the view_of column: a view's row holds its hero's id, while the hero's own stays null.
 * SetUp adds four ungrouped objects; the tests group them and read view_of back through SQL, so
 * they see what was stored as well as what was returned.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/AngleGrouping.h"

using namespace tessarin;

class AngleGroupingTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0, c = 0, d = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        d = addObject("d.jpg");
    }
    std::optional<qint64> viewOf(qint64 id) {
        return value("SELECT view_of FROM objects WHERE id = ?", {id}).optInt();
    }

    // Hands the thrown error back as a value so its kind, name and text can be compared. If
    // nothing is thrown, the failure is recorded first, so the notFound returned afterwards cannot
    // let a test pass.
    AngleError refusal(const std::vector<qint64>& ids, std::optional<qint64> hero) {
        try {
            groupAsAngles(*catalog, ids, hero);
        } catch (const AngleError& error) {
            return error;
        }
        ADD_FAILURE() << "the grouping was not refused";
        return AngleError(AngleError::Case::notFound);
    }
};

TEST_F(AngleGroupingTest, TheOthersBecomeViewsOfTheHero) {
    EXPECT_EQ(groupAsAngles(*catalog, {a, b, c}, b), b);
    EXPECT_EQ(viewOf(a), b);
    EXPECT_FALSE(viewOf(b));
    EXPECT_EQ(viewOf(c), b);
    EXPECT_EQ(heroOf(*catalog, a), b);
    EXPECT_EQ(heroOf(*catalog, b), b);
}

TEST_F(AngleGroupingTest, WithoutAHeroTheFirstLeadsAndAHeroKeepsItsViews) {
    // c is listed twice but can't become a view of itself: it leads, and d alone is put under it.
    EXPECT_EQ(groupAsAngles(*catalog, {c, d, c}, std::nullopt), c);
    EXPECT_EQ(groupAsAngles(*catalog, {a, b}, c), c); // a hero from outside the list goes in front
    for (qint64 id : {a, b, d})
        EXPECT_EQ(viewOf(id), c);
}

TEST_F(AngleGroupingTest, RefusalsLeaveTheCatalogueAsItWas) {
    groupAsAngles(*catalog, {a, b}, a);
    EXPECT_EQ(refusal({c}, std::nullopt).kind(), AngleError::Case::tooFew);
    // A hero from outside doesn't make up for a short list: one listed id is still too few.
    EXPECT_EQ(refusal({c}, d).kind(), AngleError::Case::tooFew);
    EXPECT_EQ(refusal({c, 999}, c).kind(), AngleError::Case::notFound);
    const AngleError heroIsView = refusal({b, c}, b);
    EXPECT_EQ(heroIsView.kind(), AngleError::Case::heroIsAView);
    EXPECT_EQ(heroIsView.name(), "b.jpg");
    // a already leads b, so putting it under c would make a chain of views; the error names a, not
    // the hero c.
    const AngleError carries = refusal({c, a}, c);
    EXPECT_EQ(carries.kind(), AngleError::Case::carriesViews);
    EXPECT_EQ(carries.name(), "a.jpg");
    EXPECT_FALSE(viewOf(c));
    EXPECT_FALSE(viewOf(a));
    // An object in the trash is refused just like an id that has no row.
    sql("UPDATE objects SET deleted_at = '2024-02-02 00:00:00' WHERE id = ?", {d});
    EXPECT_EQ(refusal({c, d}, c).kind(), AngleError::Case::notFound);
}

TEST_F(AngleGroupingTest, ARefusalReadsAsItsCaseNameWithTheFileName) {
    groupAsAngles(*catalog, {a, b}, a);
    const struct {
        std::vector<qint64> ids;
        std::optional<qint64> hero;
        const char* text;
    } cases[] = {
        {{b, c}, b, "heroIsAView(\"b.jpg\")"},
        {{c, a}, c, "carriesViews(\"a.jpg\")"},
        {{c}, std::nullopt, "tooFew"},
        {{c, 999}, c, "notFound"},
    };
    for (const auto& refused : cases)
        EXPECT_STREQ(refusal(refused.ids, refused.hero).what(), refused.text);
}

TEST_F(AngleGroupingTest, DetachingReleasesAView) {
    groupAsAngles(*catalog, {a, b}, a);
    detachAngle(*catalog, b);
    detachAngle(*catalog, c); // no view: nothing happens
    EXPECT_FALSE(viewOf(b));
}
