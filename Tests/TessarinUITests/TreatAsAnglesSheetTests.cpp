/*
 * Checks the sheet that groups several objects as angles of one main object: the size of its grid,
 * its tiles, and what treating or closing does. Each test opens a sheet on a list of ids, may
 * choose another main angle, and then calls treat or sends a key. The outcome is read from the
 * view_of column, from the sort model's grid and selection, and from the count of close calls.
 * Changes made by direct SQL need a reload of the sort model before the sheet can follow them.
 */
#include "InkCheck.h"
#include "SortTestSupport.h"
#include "TestPaths.h"

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QLabel>
#include <QScrollArea>

using namespace tessarin;

TEST(TreatAsAnglesSheet, TheGridGrowsToFourColumnsAndScrollsPastThreeRows) {
    struct Case {
        int count, columns, height;
    } cases[] = {{0, 2, 8}, {1, 2, 172}, {2, 2, 172}, {3, 3, 172}, {5, 4, 336}, {12, 4, 460}};
    // The height is 8 plus 164 for each row: no cards give 8, one row 172, and five cards in four
    // columns make two rows and 336. Twelve cards make three rows, which would need 500, and are
    // held at 460.
    for (const Case& c : cases) {
        EXPECT_EQ(TreatAsAnglesSheet::columnsFor(c.count), c.columns) << c.count;
        EXPECT_EQ(TreatAsAnglesSheet::gridHeightFor(c.count), c.height) << c.count;
    }
}

class TreatAsAngles : public SortTest {
protected:
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        // Only a has a picture, which lets the drawing test compare a filled tile with an empty
        // one.
        giveThumbnail(a, Qt::red);
        makeModel();
    }
    // The close callback only counts, so the sheet lives on after closing until the test lets go
    // of it. It captures the fixture and refers to its model, so it must not outlive either.
    std::unique_ptr<TreatAsAnglesSheet> sheet(std::vector<qint64> ids, qint64 main) {
        return std::make_unique<TreatAsAnglesSheet>(*model, std::move(ids), main, ViewEnv{},
                                                    LightboxClose{[this]() { ++closed; }});
    }
    std::optional<qint64> viewOf(qint64 id) {
        // A null view_of comes back as an empty optional: the object is nobody's view, either
        // because it is ungrouped or because it is the main angle itself.
        return value("SELECT view_of FROM objects WHERE id = ?", {id}).optInt();
    }
    qint64 a = 0, b = 0, c = 0;
    int closed = 0;
};

TEST_F(TreatAsAngles, ShowsTheCardsOnTheGridAndMovesTheMainAngle) {
    // No card on the grid has the id 999, so it is passed over and the title counts 2, not 3.
    auto s = sheet({a, 999, b}, a);
    EXPECT_EQ(s->title(), "Treat 2 objects as angles");
    EXPECT_EQ(s->tileTooltip(a), "The main angle");
    EXPECT_EQ(s->tileTooltip(b), "Make this the main angle");
    s->chooseMain(b);
    EXPECT_EQ(s->tileTooltip(a), "Make this the main angle");
    EXPECT_EQ(s->tileTooltip(b), "The main angle");
    s->resize(s->sizeHint());
    s->grab().save(test::outputDir("screens") + "/treat-as-angles.png");
}

// A tile whose object has no picture shows only its stage fill, and its name under it; the tile
// with a picture shows the picture.
TEST_F(TreatAsAngles, ATileWithoutAPictureShowsOnlyTheStage) {
    auto s = sheet({a, b}, a);
    s->resize(s->sizeHint());
    const auto* scroller = s->findChild<QScrollArea*>();
    ASSERT_TRUE(scroller && scroller->widget());
    const QImage drawn = scroller->widget()->grab().toImage();
    const int side = TreatAsAnglesSheet::tileSide;
    const auto tile = [&](int index) {
        // Inside the tile's outline.
        return drawn.copy(4 + index * (side + TreatAsAnglesSheet::gap) + 3, 4 + 3, side - 6, side - 6);
    };
    const QImage empty = tile(1);
    // The second tile is b, which has no thumbnail. The low threshold makes even faint drawing
    // count, while the picture below has to pass a much higher one.
    EXPECT_EQ(test::inkedPixels(empty, QPoint(0, 0), 8), 0) << "nothing is drawn on the empty stage";
    EXPECT_GT(test::inkedPixels(tile(0), QPoint(0, 0), 40), 1000) << "the tile with a picture shows it";

    // A strip 16 high that starts 6 below the second tile, where its name is drawn.
    const QImage name = drawn.copy(4 + side + TreatAsAnglesSheet::gap, 4 + side + 6, side, 16);
    EXPECT_GT(test::inkedPixels(name, QPoint(side - 1, 8), 40), 20) << "the name under the tile is missing";
    s->grab().save(test::outputDir("screens") + "/treat-as-angles-without-picture.png");
}

TEST_F(TreatAsAngles, TreatGroupsWithTheChosenMainAngle) {
    auto s = sheet({a, b, c}, a);
    s->chooseMain(c);
    s->treat();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(viewOf(a), c);
    EXPECT_EQ(viewOf(b), c);
    // The main angle does not point to itself; its empty view_of is what keeps it on the grid.
    EXPECT_FALSE(viewOf(c));
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{c}));
    EXPECT_EQ(model->part<SortModel>().grid().cards.size(), 1u); // the views stand behind their hero
    EXPECT_EQ(model->part<SortModel>().sortView().openAnglesID, c) << "the sheet opens on the new group";
    ASSERT_TRUE(model->part<SortModel>().sortView().openAngles);
    // The opened group lists the main angle along with the other two, so it holds 3 while the grid
    // holds 1 card.
    EXPECT_EQ(model->part<SortModel>().sortView().openAngles->views.size(), 3u);
}

TEST_F(TreatAsAngles, CancelAndEscapeCloseWithoutChange) {
    auto s = sheet({a, b}, a);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(s.get(), &escape);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(viewOf(b));
    // The same sheet is still alive after Escape, so Return can now show that it would have
    // grouped b under a.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(s.get(), &enter);
    EXPECT_EQ(viewOf(b), a);
}

TEST_F(TreatAsAngles, OneCardOnTheGridGroupsNothing) {
    auto s = sheet({a, 999}, a);
    s->treat();
    EXPECT_EQ(closed, 1);
    // The selection holds the ids as they were given, 999 included, even though only one of them
    // has a card.
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{a, 999}));
    EXPECT_FALSE(model->part<NoticeModel>().failure());
    EXPECT_EQ(model->part<SortModel>().grid().cards.size(), 3u);
}

TEST_F(TreatAsAngles, AFailureIsReportedOnTheFailureLine) {
    // Makes a the main angle of a group behind the model's back, so the reload has to come before
    // the sheet is opened. Treating a as an angle of c is then refused, because a has a view of
    // its own.
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, b});
    model->part<SortModel>().reload();
    auto s = sheet({c, a}, c); // a carries b as its view
    s->treat();
    // The refusal's case and the file it is about, behind the window's own words.
    EXPECT_EQ(model->part<NoticeModel>().failure(), "Not treated as angles: carriesViews(\"a.jpg\")");
}

// The grid read again under the open sheet: the tiles and the count follow it, the chosen main angle
// and the selection made elsewhere stay.
TEST_F(TreatAsAngles, TheTilesFollowTheGridWhileTheSheetIsOpen) {
    auto s = sheet({a, b, c}, a);
    s->show();
    s->chooseMain(c);
    // The pointer to the heading is kept throughout, so the later checks also show that the label
    // is updated in place and not replaced.
    const auto* heading = s->findChild<QLabel*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Treat 3 objects as angles");

    sql("UPDATE objects SET deleted_at = '2024-02-01 00:00:00' WHERE id = ?", {b});
    model->part<SortModel>().reload();
    model->part<SortModel>().setSelection({a});
    // The sheet may take up the new grid only after events have run, so the check waits instead of
    // reading at once.
    ASSERT_TRUE(eventually([&] { return s->shownCards().size() == 2; }));
    EXPECT_EQ(s->shownCards()[0].id, a);
    EXPECT_EQ(s->shownCards()[1].id, c);
    EXPECT_EQ(heading->text(), "Treat 2 objects as angles");
    EXPECT_EQ(s->main(), c);
    // Two and three cards both fit in one row, so the height is 172 before and after.
    EXPECT_EQ(s->findChild<QScrollArea*>()->height(), TreatAsAnglesSheet::gridHeightFor(2));

    sql("UPDATE objects SET deleted_at = NULL WHERE id = ?", {b});
    model->part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return s->shownCards().size() == 3; }));
    EXPECT_EQ(heading->text(), "Treat 3 objects as angles");
    // The main angle is held by id, so cards that go and come back do not move it.
    EXPECT_EQ(s->tileTooltip(c), "The main angle");
}
