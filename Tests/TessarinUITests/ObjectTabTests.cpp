/*
 * Checks the object tab and its sections, from the arithmetic of the colour swatches to mouse
 * clicks, menus and drawn pixels. Tests put rows in the catalogue by SQL or by actions, build one
 * section or the whole tab, act on it, and read the result from the catalogue or from the widget.
 * A section built alone can be read at once. The tab fills its sections after a first read in the
 * background, so tests wait with eventually() until angles() exists; a tab made for a still
 * picture is the exception. SQL tells no widget about a change, so a standing view needs a refresh
 * or an announcement afterwards.
 */
#include "InkCheck.h"
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/AnnotationsView.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/ObjectTab/ColoursView.h"
#include "TessarinUI/ObjectTab/FragmentView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace tessarin;

TEST(ColoursSection, SwatchesGrowWithTheRootOfTheirShareAndNeverShrinkBelowAFloor) {
    // The diameter is the largest size times the root of share over top, rounded: 38 × √(0.20 /
    // 0.40) is 26.87, so 27. A share of 0.05 would give 13.4 and is held at 16, and 0.80 gives 54,
    // as nothing caps it at the largest size. With a top of 0 there is nothing to divide by, and
    // 0.7 of the largest size is taken unrounded: 26.6 for 38 and 21 for 30.
    struct Case {
        double share, top, largest, diameter;
    } cases[] = {
        {0.40, 0.40, 38, 38}, {0.05, 0.40, 38, 16}, {0.20, 0.40, 38, 27}, {0.30, 0, 38, 26.6},
        {0.30, 0, 30, 21},    {0.80, 0.40, 38, 54}, {0.10, 0.10, 30, 30},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ColoursView::diameter(c.share, c.top, c.largest), c.diameter)
            << c.share << " " << c.top;
    // Halves round up: 12.5 becomes 13 and 0.5 becomes 1, while 0.49 becomes 0, so a swatch can be
    // labelled 0%.
    EXPECT_EQ(ColoursView::percent(0.125), 13);
    EXPECT_EQ(ColoursView::percent(0.005), 1);
    EXPECT_EQ(ColoursView::percent(0.0049), 0);
    EXPECT_EQ(ColoursView::swatchTooltip({"#8a6f4e", 0.42}), "#8a6f4e, 42% of the object");
    EXPECT_EQ(ColoursView::caption({"#e07b28", 0.07}), "orange 7%");
    // A grey has no hue to name, so there is no caption at all, rather than a bare percentage.
    EXPECT_EQ(ColoursView::caption({"#808080", 0.07}), std::nullopt) << "a grey has no family";
    EXPECT_EQ(ColoursView::fill("#8a6f4e"), QColor(0x8a, 0x6f, 0x4e));
    // A text that is no colour falls back to black, so a bad value still gives a swatch that can
    // be painted.
    EXPECT_EQ(ColoursView::fill("#zz"), QColor(Qt::black));
}

// The three objects start without colours, sides or links between them. Their names differ in one
// letter and share ".jpg", which lets a search find all of them or exactly one.
class ObjectTabTest : public ModelTest {
protected:
    qint64 a = 0, b = 0, c = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        makeModel();
    }
    // Writes one colour row directly. The channels run from 0 to 255, the share is a fraction of
    // 1, and ord gives the place within its role. Nothing is announced, so a view must be built or
    // refreshed after the call.
    void colour(qint64 id, const QString& role, int ord, QColor color, double share) {
        sql("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, role, ord, color.red(), color.green(), color.blue(), share});
    }
};

TEST_F(ObjectTabTest, ColoursNotReadYetShowTheHintAndAnalyse) {
    // Without colour rows there is nothing to focus on, so focus() is absent and its line is
    // empty. The button's wording depends on whether rows exist.
    ColoursView view(*model, a, ViewEnv{});
    EXPECT_TRUE(view.colours().bulk.empty());
    EXPECT_EQ(view.buttonTitle(), "Analyse");
    EXPECT_EQ(view.focus(), std::nullopt);
    EXPECT_EQ(view.focusLine(), "");
}

TEST_F(ObjectTabTest, TheFocusFollowsThePointerThenThePickAndAClickCopies) {
    colour(a, "bulk", 0, QColor(0x8a, 0x6f, 0x4e), 0.42);
    colour(a, "bulk", 1, QColor(0x20, 0x20, 0x20), 0.30);
    colour(a, "tinge", 0, QColor(0xe0, 0x7b, 0x28), 0.07);
    ColoursView view(*model, a, ViewEnv{});
    EXPECT_EQ(view.buttonTitle(), "Analyse again");
    // With neither pointer nor pick, the focus rests on the first bulk colour. A pick takes its
    // place, and a pointer over a swatch goes before both.
    EXPECT_EQ(view.focusLine(), "#8a6f4e  42% of the object · click to copy");
    // Picking does two things: it puts the hex text on the clipboard and keeps the colour in
    // focus. The end of the line changes from the invitation to the confirmation.
    view.pick("#202020");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "#202020");
    EXPECT_EQ(view.focusLine(), "#202020  30% of the object · copied");
    view.hover(QStringLiteral("#e07b28"));
    EXPECT_EQ(view.focusLine(), "#e07b28  7% of the object · click to copy");
    // Pointing at another colour only covers the pick for a while; when the pointer leaves, the
    // picked colour is in focus again.
    view.hover(std::nullopt);
    EXPECT_EQ(view.focus(), "#202020");
    // The pick outlives the rows it came from. Its share can no longer be looked up, so that part
    // of the line stays blank, while the text that was copied can still be read.
    sql("DELETE FROM object_colors");
    view.refresh();
    EXPECT_EQ(view.focusLine(), "#202020   · copied") << "a picked colour that is gone keeps its text";
}

TEST_F(ObjectTabTest, ThePickerStartsOnTheCornerPlanForAnAngleAndMarksTakenSides) {
    // Two views of the same object claim the same side on purpose, and the object itself holds a
    // corner. That sets up both the tie and the choice of the first plan.
    sql("UPDATE objects SET view_of = ?, view_angle = 'front' WHERE id = ?", {a, b});
    sql("UPDATE objects SET view_of = ?, view_angle = 'front' WHERE id = ?", {a, c});
    sql("UPDATE objects SET view_angle = 'atr' WHERE id = ?", {a});
    AnglesView view(*model, a, ViewEnv{});
    EXPECT_FALSE(view.showsHint()) << "a is the hero";
    EXPECT_EQ(view.ownSide(), "atr");
    // Only the sides of the other pictures count as taken; the object's own "atr" is missing from
    // the map. For "front", the entry of b.jpg stays and c.jpg does not overwrite it.
    EXPECT_EQ(view.takenSides(), (std::map<QString, QString>{{"front", "b.jpg"}}))
        << "the first in group order wins";
    AnglePicker* picker = view.picker();
    // The plan shown first follows the object's own side: "atr" lies on the corner plan, so the
    // picker opens there. The later tests, whose object has no side yet, open on the other plan.
    EXPECT_TRUE(picker->diagonals());
    EXPECT_NEAR(picker->planHeight(), 260, 0.01);
    view.resize(320, 700);
    EXPECT_TRUE(picker->grab().save(test::outputDir("screens") + "/angle-picker-corners.png"));
    picker->setDiagonals(false);
    EXPECT_TRUE(picker->grab().save(test::outputDir("screens") + "/angle-picker-sides.png"));
    // Each plan keeps its drawing's proportions at a width of 260. The square corner drawing gives
    // 260, the one for the sides, 820 by 841, about 266.66.
    EXPECT_NEAR(picker->planHeight(), 841 * 260 / 820.0, 0.01);
    const AnglePicker::Hotspot& front = AnglePicker::sides().front();
    // The letter is 0.56 of its spot's width, so 13.3 belongs to a spot about 23.75 pixels wide.
    // The size is a fraction, which the test of the current spot's letter builds on.
    EXPECT_NEAR(picker->spotRect(front).width() * 0.56, 13.3, 0.05);
    EXPECT_TRUE(picker->spotTooltip(front).endsWith(" — already b.jpg. Click to move it here."));
    // The order of sides() matters to these tests: the first entry is "front", the one at index 2
    // is "right", and the last is no side at all but the switch to the corners. The ASSERT guards
    // that last assumption.
    const AnglePicker::Hotspot& corners = AnglePicker::sides().back();
    ASSERT_TRUE(corners.toDiagonals);
    picker->click(corners);
    EXPECT_TRUE(picker->diagonals()) << "the upper right spot switches plans and picks nothing";
    // The switch goes through the same click() as a real side, so the catalogue is read to make
    // sure that nothing was written.
    EXPECT_EQ(value("SELECT view_angle FROM objects WHERE id = ?", {a}).toText(), "atr");
    EXPECT_EQ(AnglesView::sideChoices().size(), 11u);
}

namespace {

// A paint device that keeps the size every text drawn on it takes on screen: the screen draws a font
// at a whole pixel size, which the painter's scale then shrinks or grows.
class TextSizes : public QPaintDevice {
public:
    // Sizes are kept in drawing order with the scale already applied. Letters of other spots land
    // here too, so a reader has to search the list.
    std::vector<double> sizes;
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Qt asks the device for its size and resolution before it lays out text. The resolution is
    // the primary screen's, so fonts given in points come to the same pixels here as in a window.
    int metric(PaintDeviceMetric metric) const override {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // Larger than the 320-wide view whose picker is drawn on it.
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(std::round(dpi));
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same factor to get the device pixel ratio, so the ratio
            // comes out as 1. The plain 1 of the default branch would make it almost zero.
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // By claiming all features, the engine has the painter pass transforms and text on instead
        // of working them out first. Text then arrives in its own font with the scale set apart.
        explicit Engine(TextSizes& device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // The state is sent with flags for what has changed, so the scale is taken only when the
        // transform is among them and otherwise stays as it was. m22 is the vertical factor, which
        // is the text's scale as long as nothing is rotated.
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform)
                scale_ = state.transform().m22();
        }
        // Pictures and shapes are dropped, as only text is measured.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            const QFont font = item.font();
            // pixelSize() is -1 for a font set in points. Such a size is converted and rounded to
            // whole pixels first, as the screen would do it: 10 points at 96 dpi are 13.33, so 13,
            // and a scale of 1.5 makes that 19.5. Rounding after scaling would hide the fraction
            // the test looks for.
            const double pixels = font.pixelSize() > 0
                                      ? font.pixelSize()
                                      : std::round(font.pointSizeF() * device_.logicalDpiY() / 72.0);
            device_.sizes.push_back(pixels * scale_);
        }
        Type type() const override { return User; }

    private:
        TextSizes& device_;
        double scale_ = 1;
    };
    // Mutable because paintEngine() is const and yet has to hand out an engine that can be
    // changed. The engine keeps a reference to its device, which is sound because it is a member
    // and dies with it.
    mutable Engine engine_{*this};
};

} // namespace

// The current spot's letter is as large as the spot's share of it, to the fraction of a pixel.
TEST_F(ObjectTabTest, TheCurrentSpotsLetterKeepsItsFractionalSize) {
    sql("UPDATE objects SET view_of = ?, view_angle = 'left' WHERE id = ?", {a, b});
    AnglesView view(*model, b, ViewEnv{});
    view.resize(320, 700);
    AnglePicker* picker = view.picker();
    picker->setDiagonals(false);
    // begin() and end() come from separate calls, so this holds only while sides() hands out the
    // same container each time.
    const auto spot = std::find_if(AnglePicker::sides().begin(), AnglePicker::sides().end(),
                                   [](const AnglePicker::Hotspot& each) { return each.angle == "left"; });
    ASSERT_NE(spot, AnglePicker::sides().end());
    ASSERT_EQ(spot->w, spot->h) << "a round spot, whose letter follows its size";
    const double expected = picker->spotRect(*spot).width() * 0.56;
    // If the expected size were a whole number, a letter rounded to whole pixels would pass as
    // well and the test would prove nothing. A change of the spot's size that makes it whole stops
    // here.
    ASSERT_NE(expected, std::round(expected)) << "a size between whole pixels";
    TextSizes device;
    {
        // The painter ends with this block, before the recorded sizes are read.
        QPainter painter(&device);
        picker->render(&painter);
    }
    EXPECT_TRUE(picker->grab().save(test::outputDir("screens") + "/angle-picker-current-side.png"));
    // The other spots draw letters too, so one match is enough. The tolerance of 0.05 absorbs the
    // rounding of the scale but not a jump to the next whole pixel in general.
    EXPECT_TRUE(std::any_of(device.sizes.begin(), device.sizes.end(),
                            [expected](double size) { return std::abs(size - expected) < 0.05; }))
        << "the letter is drawn " << expected << " pixels large";
}

// The plan changes only by the user's hand: a corner angle given to the photograph from elsewhere
// (another window, the AI admin) leaves the plan of the sides showing.
TEST_F(ObjectTabTest, ASideSetFromElsewhereLeavesThePlanAsItWas) {
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, b});
    ObjectTab tab(*model, b, ViewEnv{});
    // The tab has no angles section until its background read has come back, so angles() must not
    // be dereferenced earlier.
    ASSERT_TRUE(eventually([&] { return tab.angles() != nullptr; })) << "the first read comes back";
    AnglePicker* picker = tab.angles()->picker();
    ASSERT_FALSE(picker->diagonals());
    // The write alone reaches no widget. The announcement names the object and the kind of change,
    // and that makes the tab read again, just as for a change made in another window.
    sql("UPDATE objects SET view_angle = 'atr' WHERE id = ?", {b});
    model->part<CatalogChanges>().announce({{b}, Change::record});
    ASSERT_TRUE(eventually([&] { return tab.angles()->ownSide() == QStringLiteral("atr"); }));
    // The picker must be the same object with a new value. A new one would choose its plan from
    // "atr" and open on the corners, which is what must not happen under the user's hand.
    EXPECT_EQ(tab.angles()->picker(), picker);
    EXPECT_EQ(picker->value(), QStringLiteral("atr"));
    EXPECT_FALSE(picker->diagonals()) << "the plan of the sides stays";
}

TEST_F(ObjectTabTest, PickingASideAndMakingAViewTheHeroGoThroughTheRecordActions) {
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, b});
    ObjectTab tab(*model, b, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return tab.angles() != nullptr; })) << "the first read comes back";
    EXPECT_TRUE(tab.angles()->showsHint());
    // The group counts the hero as well as its view, so one link makes two.
    EXPECT_EQ(tab.angles()->group().views.size(), 2u);
    AnglePicker* picker = tab.angles()->picker();
    EXPECT_FALSE(picker->diagonals());
    picker->click(AnglePicker::sides()[2]); // right
    EXPECT_EQ(value("SELECT view_angle FROM objects WHERE id = ?", {b}).toText(), "right");
    // The catalogue holds the new side straight after the click, but the tab shows it only once it
    // has read again. The first can be checked at once; this one has to be waited for.
    ASSERT_TRUE(eventually([&] { return tab.angles()->ownSide() == QStringLiteral("right"); }))
        << "the tab reads again after the action";

    colour(b, "bulk", 0, QColor(0x8a, 0x6f, 0x4e), 0.42);
    colour(b, "bulk", 1, QColor(0xc8, 0xb4, 0x96), 0.21);
    colour(b, "bulk", 2, QColor(0x3a, 0x30, 0x28), 0.08);
    colour(b, "tinge", 0, QColor(0xe0, 0x7b, 0x28), 0.07);
    colour(b, "tinge", 1, QColor(0x4a, 0x7a, 0x3a), 0.02);
    // The colours were inserted by SQL without an announcement, so the tab is told to read them
    // before its picture is taken.
    tab.refresh();
    tab.resize(300, 1100);
    tab.setAutoFillBackground(true);
    ASSERT_TRUE(tab.grab().save(test::outputDir("screens") + "/object-tab.png"));
    // Beside a row's buttons a short name still stands whole.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A rebuilt section leaves its old rows waiting for deletion, and findChildren() would still
    // find them. The deferred deletions are carried out just before, so the count of two covers
    // the rows that stand now.
    int names = 0;
    for (const MiddleElidedLabel* name : tab.findChildren<MiddleElidedLabel*>("angleName")) {
        if (!name->isVisibleTo(&tab))
            continue;
        ++names;
        EXPECT_EQ(name->text(), name->fullText());
    }
    EXPECT_EQ(names, 2);
    // The pictures of these angles are not made yet: each row's square shows only its plain ground.
    int squares = 0;
    for (Thumbnail* square : tab.angles()->findChildren<Thumbnail*>()) {
        // The width of 40 tells the rows' squares from other thumbnails in the section.
        if (!square->isVisibleTo(&tab) || square->width() != 40)
            continue;
        ++squares;
        const QImage drawn = square->grab().toImage();
        // Only the middle half is examined, which keeps the border out. In a picture 40 pixels
        // wide that is a box of 20 by 20 starting at 10. The measure is taken from the picture
        // because a screen with a higher pixel ratio gives a larger one.
        const int middle = drawn.width() / 4;
        EXPECT_EQ(test::inkedPixels(drawn.copy(middle, middle, 2 * middle, 2 * middle), QPoint(0, 0), 40), 0);
    }
    EXPECT_EQ(squares, 2);

    // Making a view the hero clears its own link to the former one. The hint is shown for views
    // alone, so it goes once the tab has read again.
    model->part<RecordActions>().makeHero(b);
    EXPECT_TRUE(value("SELECT view_of FROM objects WHERE id = ?", {b}).isNull());
    ASSERT_TRUE(eventually([&] { return !tab.angles()->showsHint(); }));
}

TEST_F(ObjectTabTest, AnotherPicturesRowOffersItsSideAndTheHeroOrDetachAsThePanelsControls) {
    sql("UPDATE objects SET view_of = ?, view_angle = 'back' WHERE id = ?", {a, b});
    AnglesView view(*model, b, ViewEnv{});
    ASSERT_NE(view.findChild<Hint*>(), nullptr) << "b is a view of a";
    // The box is found by its object name. On this view there is just the one in the hero's row,
    // since the open picture picks its side on the plan.
    ChoiceBox* side = nullptr;
    for (ChoiceBox* box : view.findChildren<ChoiceBox*>("angleSide"))
        side = box;
    ASSERT_NE(side, nullptr) << "only the hero's row has one: b's own side is picked on the plan";
    EXPECT_EQ(side->text(), "— side —");
    // buildMenu() hands over a menu that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(side->buildMenu());
    const QList<QAction*> choices = menu->actions();
    // The eleven sides plus the entry for no side in front of them. Index 1 is therefore the first
    // real side, the same as the front of sideChoices().
    ASSERT_EQ(choices.size(), 12);
    EXPECT_EQ(shownText(choices.front()->text()), "— side —");
    EXPECT_EQ(shownText(choices.back()->text()), "Detail");
    choices[1]->trigger();
    // The choice is written to the object whose row it is, although another one is open.
    EXPECT_EQ(value("SELECT view_angle FROM objects WHERE id = ?", {a}).toText(),
              AnglesView::sideChoices().front());
    QStringList buttons;
    // The panel has buttons of other kinds, so only its sheet buttons are counted. The view is
    // never shown, so visibility is asked relative to it.
    for (const QPushButton* button : view.findChildren<QPushButton*>())
        if (dynamic_cast<const SheetButton*>(button) && button->isVisibleTo(&view))
            buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"Make hero", "Detach"})) << "b's own row, as b is not the hero";
}

TEST_F(ObjectTabTest, TheSearchAddsAnotherPictureAsAViewAndLeavesTheGroupOut) {
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, b});
    AnglesView view(*model, a, ViewEnv{});
    LinkSearch* search = view.search();
    // All three names match, so what is missing from the result was left out by the view: the open
    // object, and b because it already belongs to the group.
    search->field()->setText(".jpg");
    std::vector<qint64> found;
    for (const LinkTarget& target : search->matches())
        found.push_back(target.id);
    EXPECT_EQ(found, std::vector<qint64>{c}) << "the object and its views are left out";
    search->field()->setText("nothing like it");
    EXPECT_TRUE(search->showsNoMatches());
    search->field()->setText("c.jpg");
    search->choose(0);
    // Choosing links the found picture to the open object, so it becomes a view of it and not the
    // other way round.
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {c}).toInt(), a);
}

// Choosing a found object writes the catalogue, so only a left click released on its row chooses
// it: a right click, another button or a press dragged off the row leaves it unlinked.
TEST_F(ObjectTabTest, OnlyALeftClickReleasedOnAFoundRowChoosesIt) {
    AnglesView view(*model, a, ViewEnv{});
    view.resize(320, 400);
    view.show();
    LinkSearch* search = view.search();
    search->field()->setText("c.jpg");
    // The row is looked up again before each use, because a click could rebuild or close the list
    // and leave a stored pointer dangling. Anything other than exactly one row counts as none.
    const auto row = [&] {
        const QList<QWidget*> rows = search->findChildren<QWidget*>("linkResult");
        return rows.size() == 1 ? rows.front() : nullptr;
    };
    ASSERT_NE(row(), nullptr);
    const auto linked = [&] { return !value("SELECT view_of FROM objects WHERE id = ?", {c}).isNull(); };
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(row(), button);
        QCoreApplication::processEvents();
        EXPECT_FALSE(linked()) << "button " << int(button);
        ASSERT_NE(row(), nullptr) << "the list stays open";
    }
    QTest::mousePress(row(), Qt::LeftButton);
    // The release goes to the pressed widget, as it does while a mouse button is held, but at a
    // point left of and below the row. The position, not the receiver, has to decide.
    QTest::mouseRelease(row(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, row()->height() + 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(linked()) << "dragged off the row";
    ASSERT_NE(row(), nullptr);
    // The same row does react to a proper click. Without this, the checks above would also pass
    // for a row that ignores the mouse altogether.
    QTest::mouseClick(row(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {c}).toInt(), a);
}

// Only a left click on an attachment's square opens it. The library's copy is gone here, so an
// opening shows up as the failure line.
TEST_F(ObjectTabTest, OnlyALeftClickOnTheSquareOpensAnAttachment) {
    const QString file = folder.path() + "/drawing.pdf";
    {
        // The inner block closes the file, so its content is on disk before it is attached.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF");
    }
    ASSERT_EQ(addAttachments(*library, a, {file}).added, 1);
    const auto rows = attachments(catalog(), a);
    // Removing the copy turns opening into something the test can see: no outside program is
    // started, and the failure line tells that an opening was tried.
    ASSERT_TRUE(QFile::remove(ObjectParts::attachmentFile(*model, rows[0])));
    AttachmentsView view(*model, a, ViewEnv{});
    view.resize(320, 300);
    view.show();
    Thumbnail* square = nullptr;
    for (Thumbnail* each : view.findChildren<Thumbnail*>())
        if (each->width() == 40)
            square = each;
    ASSERT_NE(square, nullptr);
    // No failure is read as an empty text, which lets both outcomes be compared as strings.
    const auto failure = [&] { return model->part<NoticeModel>().failure().value_or(QString()); };
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(square, button);
        EXPECT_EQ(failure(), "") << "button " << int(button);
    }
    QTest::mouseClick(square, Qt::LeftButton);
    EXPECT_EQ(failure(), "That file could not be found in the library");
}

TEST_F(ObjectTabTest, AnAttachmentGoesOnlyAfterTheQuestionIsAnsweredWithRemove) {
    const QString file = folder.path() + "/drawing.pdf";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF");
    }
    // The same file twice gives two rows; they are not merged. So one can be removed while the
    // other shows that nothing more went.
    ASSERT_EQ(addAttachments(*library, a, {file, file}).added, 2);
    const auto rows = attachments(catalog(), a);
    ObjectTab tab(*model, a, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return tab.angles() != nullptr; })) << "the first read comes back";
    RecordActions& actions = model->part<RecordActions>();

    // Marking a row does not delete it. It makes the tab put up its question at once, and the row
    // goes only after the answer.
    actions.setAttachmentToRemove(rows[0]);
    ASSERT_NE(tab.removalQuestion(), nullptr);
    // The question itself is in the box, not only in a window title the desktop does not draw.
    EXPECT_EQ(tab.removalQuestion()->text(), "Remove this file from the object?");
    EXPECT_TRUE(
        tab.removalQuestion()->informativeText().startsWith("drawing.pdf — the library's copy is deleted."));
    tab.removalQuestion()->reject(); // Escape
    QCoreApplication::processEvents();
    // Either answer has to clear the mark; a mark left behind would keep a question pending that
    // has already been answered. Here both rows must still be there as well.
    EXPECT_FALSE(actions.attachmentToRemove().has_value());
    EXPECT_EQ(attachments(catalog(), a).size(), 2u);

    actions.setAttachmentToRemove(rows[1]);
    ASSERT_NE(tab.removalQuestion(), nullptr);
    for (QAbstractButton* button : tab.removalQuestion()->buttons())
        if (button->text() == "Remove")
            button->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(actions.attachmentToRemove().has_value());
    EXPECT_EQ(attachments(catalog(), a).size(), 1u);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Removed from the object");
    EXPECT_TRUE(QFile::exists(file)) << "the attached file stays where it lies";
}

TEST_F(ObjectTabTest, TheSectionsStandInTheirOrderAlsoAfterARebuild) {
    ObjectTab tab(*model, a, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return tab.angles() != nullptr; })) << "the first read comes back";
    // Writes the layout down as text: headings by their name, sections as a dot. The layout's own
    // order is read because that is what decides where things stand, whatever order the widgets
    // were made in.
    auto column = [&tab] {
        QStringList order;
        QLayout* layout = tab.layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (auto* heading = dynamic_cast<RecordSection*>(widget))
                order << heading->text();
            else if (widget == tab.colours() || widget == tab.angles() || widget == tab.attachments() ||
                     widget == tab.fragments() || widget == tab.annotations())
                order << "·";
        }
        return order.join(' ').toStdString();
    };
    const std::string expected = "COLOURS · ANGLES · ATTACHMENTS · FRAGMENTS · ANNOTATIONS ·";
    EXPECT_EQ(column(), expected);
    // A refresh replaces the angles section. Were the new one added at the end instead, the text
    // would read "ANGLES ATTACHMENTS" without a dot between them and have two dots at the close.
    tab.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(column(), expected) << "the angles are made anew in their own place";
}

// A still picture cannot wait for the background: the tab drawn for one shows its sections at once,
// from the catalogue as it stands.
TEST_F(ObjectTabTest, AStillPictureOfTheTabShowsItsSectionsAtOnce) {
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, b});
    ObjectTab tab(*model, b, ViewEnv{&Theme::light(), true});
    // There is no eventually() here on purpose: the sections must be there when the constructor
    // returns, since a picture may be taken right after it.
    ASSERT_NE(tab.angles(), nullptr);
    EXPECT_EQ(tab.angles()->group().views.size(), 2u);
    EXPECT_TRUE(tab.angles()->showsHint());
}
