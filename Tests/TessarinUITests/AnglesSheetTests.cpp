// The angles sheet: every view of one object as a thumbnail, the hero in green.
#include "ModelFixture.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/AnglesSheetView.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPointer>

using namespace tessarin;

namespace {

// A bowl photographed from the front, from above at an angle and from the back; the back view's
// thumbnail file has gone missing.
class AnglesSheetTest : public ModelTest {
protected:
    // Set in SetUp from the ids the catalog hands out; the tests use these names instead of fixed
    // numbers.
    qint64 front = 0, angle = 0, back = 0;

    // Adds an object and a thumb row for it, and returns its id. The row is inserted whether or
    // not the picture is drawn, so with drawn false the catalog names a file that isn't on disk.
    // The stored path is relative to the library root and keeps the object's own ending:
    // bowl-front.jpg gives derivatives/bowl-front.jpg.png.
    qint64 addView(const QString& name, const QColor& clay, bool drawn) {
        const qint64 id = addObject(name);
        const QString stored = "derivatives/" + name + ".png";
        if (drawn) {
            // QImage::save doesn't create folders, so without this the picture would not be
            // written.
            QDir(library->root()).mkpath("derivatives");
            QImage picture(240, 320, QImage::Format_RGB32);
            picture.fill(QColor(230, 228, 222));
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(clay);
            painter.drawEllipse(QRectF(40, 70, 160, 180));
            painter.setBrush(clay.darker(130));
            painter.drawEllipse(QRectF(70, 90, 100, 40));
            // Painting is finished before the image is saved; otherwise the painter would stay
            // active on it until the end of the block.
            painter.end();
            picture.save(QDir(library->root()).filePath(stored));
        }
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)", {id, stored});
        return id;
    }

    // The objects, their group and the one side are in the catalog before the model is made and
    // reloaded. The angles of the front view are opened last, so a test can build its sheet
    // straight away.
    void SetUp() override {
        Fonts::install();
        front = addView("bowl-front.jpg", QColor("#9C5B3B"), true);
        angle = addView("bowl-angle.jpg", QColor("#B07A4F"), true);
        back = addView("bowl-back.jpg", QColor("#7E4A33"), false);
        groupAsAngles(catalog(), {front, angle, back}, front);
        sql("UPDATE objects SET view_angle = 'atl' WHERE id = ?", {angle});
        makeModel();
        ASSERT_TRUE(sort().reloaded());
        sort().showAngles(front);
    }
    SortModel& sort() { return model->part<SortModel>(); }
};

// Goes through the three views with the same checks: the mark is on the hero, the remove chip is
// on the others, and the edit chip is on all of them. The tooltips tell the hero from a view that
// a click would make the hero.
TEST_F(AnglesSheetTest, TheHeroLeadsInGreenAndOnlyTheOtherViewsCanBeTakenOut) {
    AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    for (qint64 id : {front, angle, back}) {
        ASSERT_NE(sheet.thumb(id), nullptr);
        EXPECT_EQ(sheet.thumb(id)->isMarked(), id == front);
        EXPECT_EQ(sheet.removeChip(id) != nullptr, id != front);
        EXPECT_NE(sheet.editChip(id), nullptr) << "every view opens in Edit";
    }
    EXPECT_TRUE(sheet.thumb(angle)->hasPicture());
    EXPECT_FALSE(sheet.thumb(back)->hasPicture()) << "a missing thumbnail shows the photo symbol";
    EXPECT_EQ(Tooltip::textOf(sheet.thumb(front)), "bowl-front.jpg — the picture that stands for the object");
    EXPECT_EQ(Tooltip::textOf(sheet.thumb(back)), "bowl-back.jpg — click to make it stand for the object");
    EXPECT_EQ(Tooltip::textOf(sheet.editChip(angle)), "Open bowl-angle.jpg in Edit");
    EXPECT_EQ(Tooltip::textOf(sheet.removeChip(back)),
              "Remove bowl-back.jpg from this object — it stands on its own again");
    sheet.resize(sheet.sizeHint());
    ASSERT_TRUE(sheet.grab().save(test::outputDir("screens") + "/angles-sheet.png"));
}

TEST_F(AnglesSheetTest, CaptionsNameTheSideOrMarkTheHero) {
    // One row: the side code to store, whether the view looked at is the hero, and the caption
    // expected. A side wins over the hero mark, so a hero with atl reads "Angle top left"; a view
    // with neither has a single space.
    struct Case {
        std::optional<QString> code;
        bool hero;
        QString caption;
    };
    for (const Case& c : {Case{std::nullopt, true, "hero"}, Case{std::nullopt, false, " "},
                          Case{"atl", false, "Angle top left"}, Case{"atl", true, "Angle top left"}}) {
        // The view looked at is front when it is to be the hero, and back otherwise, with angle as
        // the hero. In the third row angle leads, back gets atl, and the caption of back is read.
        const qint64 hero = c.hero ? front : angle;
        const qint64 shown = c.hero ? front : back;
        sort().chooseHero(hero);
        // Clears the side SetUp gave to angle and the one an earlier row stored, so each row
        // starts with no sides.
        sql("UPDATE objects SET view_angle = NULL");
        if (c.code)
            sql("UPDATE objects SET view_angle = ? WHERE id = ?", {*c.code, shown});
        // The sides were written straight to the table, so the angles are asked for again before a
        // new sheet is built.
        sort().showAngles(hero);
        AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
        ASSERT_NE(sheet.caption(shown), nullptr);
        EXPECT_EQ(sheet.caption(shown)->text(), c.caption) << c.code.value_or("none").toStdString() << c.hero;
    }
}

TEST_F(AnglesSheetTest, ClickingTheHeroKeepsItAndAnotherViewTakesOver) {
    {
        // Each sheet lives in its own block and is gone before the next one is built on the
        // changed group.
        AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
        sheet.thumb(front)->click();
    }
    EXPECT_EQ(heroOf(catalog(), front), front);
    {
        AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
        sheet.thumb(angle)->click();
    }
    EXPECT_EQ(sort().sortView().openAnglesID, angle) << "the sheet follows the new hero";
    AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    EXPECT_TRUE(sheet.thumb(angle)->isMarked());
    EXPECT_EQ(sort().sortView().openAngles->views.front().id, angle) << "the new hero comes first";
}

// A view that becomes the hero, or gets a picture, is set in its own square: the green mark and the
// chips follow the hero, and the picture shows, while the sheet stays open.
TEST_F(AnglesSheetTest, ANewHeroAndANewPictureAreSetInTheSameSquares) {
    AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    sheet.show();
    // A QPointer turns null when its widget is deleted, so a square that was replaced shows up as
    // null instead of leaving a dangling pointer to compare with.
    const QPointer<LightboxThumb> frontThumb = sheet.thumb(front);
    const QPointer<LightboxThumb> angleThumb = sheet.thumb(angle);
    const QPointer<LightboxThumb> backThumb = sheet.thumb(back);
    ASSERT_TRUE(frontThumb && angleThumb && backThumb);
    ASSERT_FALSE(backThumb->hasPicture());

    QImage drawn(240, 320, QImage::Format_RGB32);
    drawn.fill(QColor("#7E4A33"));
    ASSERT_TRUE(drawn.save(QDir(library->root()).filePath("derivatives/bowl-back-again.png")));
    // Adds a second thumb row for back; the first one, whose file doesn't exist, stays. The row is
    // in place before the hero changes, so the single wait below comes after both changes.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', "
        "'derivatives/bowl-back-again.png')",
        {back});
    sort().chooseHero(angle);
    // The pointer is tested first because the square could be deleted while waiting. If a new
    // square took over the mark, this condition would stay false and the wait would fail.
    ASSERT_TRUE(test::waitUntil([&] { return angleThumb && angleThumb->isMarked(); }))
        << "the new hero is marked in its own square";

    EXPECT_EQ(sheet.thumb(front), frontThumb.data());
    EXPECT_EQ(sheet.thumb(angle), angleThumb.data());
    EXPECT_EQ(sheet.thumb(back), backThumb.data()) << "no square is made again";
    EXPECT_FALSE(frontThumb->isMarked());
    EXPECT_TRUE(backThumb->hasPicture()) << "the new picture shows in the view's square";
    EXPECT_EQ(sheet.removeChip(angle), nullptr) << "the hero cannot be taken out";
    EXPECT_NE(sheet.removeChip(front), nullptr) << "the former hero can";
    EXPECT_EQ(Tooltip::textOf(angleThumb), "bowl-angle.jpg — the picture that stands for the object");
}

// Leaving the sheet in two ways: through an edit chip, which also moves the window to Edit, and
// through the close button, which also calls the callback handed to the sheet.
TEST_F(AnglesSheetTest, TheEditChipOpensThatViewAndCloseEndsTheSheet) {
    {
        AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
        sheet.editChip(back)->click();
    }
    EXPECT_FALSE(sort().sortView().openAnglesID);
    EXPECT_EQ(sort().grid().openObject, back) << "the view, not the hero";
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);

    sort().showAngles(front);
    // Declared before the sheet because the callback holds a reference to it and must not outlive
    // it.
    bool dismissed = false;
    AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{[&] { dismissed = true; }});
    EXPECT_EQ(sheet.canvasButton()->text(), "Open on canvas");
    EXPECT_EQ(sheet.collectionButton()->text(), "Create collection");
    EXPECT_TRUE(sheet.closeButton()->isProminent());
    sheet.closeButton()->click();
    EXPECT_FALSE(sort().sortView().openAnglesID);
    EXPECT_FALSE(sort().sortView().openAngles);
    EXPECT_TRUE(dismissed);
}

TEST_F(AnglesSheetTest, WithoutOpenAnglesTheSheetSaysThereAreNoOtherViews) {
    sort().showAngles(std::nullopt);
    AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    // findChildren searches the whole tree below the sheet, so a count of one also shows that no
    // captions were made.
    const auto labels = sheet.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "This object has no other views.");
    EXPECT_EQ(sheet.thumb(front), nullptr);
}

} // namespace
