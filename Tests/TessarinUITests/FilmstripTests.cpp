/*
 * Checks the filmstrip under the edit step: which tabs it offers, which objects it shows, how it
 * folds and scrolls, and how stepping differs from opening. Most tests set up groups in the
 * catalogue, reload the listing, open an object and then build a strip on the same model. The
 * grid's listing, the open object and the stored `filmstripOpen` setting are the state the strip
 * follows, so tests change these and look at the strip afterwards. Pieces and sides are read off
 * the window's thread, hence the waits before many checks. The last test runs the whole window and
 * saves a picture of it.
 */
#include "ModelFixture.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/Filmstrip.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <QAbstractButton>
#include <QPainter>
#include <QRadialGradient>

using namespace tessarin;

namespace {

// Gives each test a model over six objects, piece-0.jpg to piece-5.jpg, none of them in a group.
// Tests that need groups link them and call `reload` before opening anything.
class FilmstripTest : public ModelTest {
protected:
    std::vector<qint64> ids;

    // The objects are added before the model is made, and the listing is loaded last, so a test
    // starts with all six in the grid.
    void SetUp() override {
        for (int i = 0; i < 6; ++i)
            ids.push_back(addObject(QStringLiteral("piece-%1.jpg").arg(i)));
        makeModel();
        reload();
    }
    // Asks for the listing again and waits for it, so that the grid's cards are current when the
    // test goes on. ASSERT leaves just this helper on failure; the calling test carries on.
    void reload() {
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    void open(qint64 id) { model->part<SortState>().open(id); }
    // The ids in the grid's own order, which the strip's listing tab has to match.
    std::vector<qint64> gridIds() const {
        std::vector<qint64> shown;
        for (const ObjectCard& card : model->part<SortModel>().grid().cards)
            shown.push_back(card.id);
        return shown;
    }
    // A tab that is not offered has no button; an empty title then lets a wait go on polling
    // instead of crashing on null.
    static QString titleOf(Filmstrip& strip, StripTab tab) {
        QAbstractButton* button = strip.tabButton(tab);
        return button ? button->text() : QString();
    }
    void settle() {
        eventually([] { return false; }, 50);
    }
    // The open object's pieces and sides, read off the window's thread, have arrived.
    static void ready(const Filmstrip& strip) {
        EXPECT_TRUE(eventually([&] { return !strip.reading(); }));
    }
};

} // namespace

// The counts include the open object itself: a hero with two sides makes three angles, and a group
// of two pieces makes two fragments. The listing tab is offered in all four cases.
TEST_F(FilmstripTest, TabsAreOfferedOnlyForListsOfTwoOrMore) {
    linkFragments(catalog(), {ids[0], ids[1]});
    groupAsAngles(catalog(), {ids[2], ids[3], ids[4]}, ids[2]);
    reload();
    struct Case {
        const char* what;
        qint64 object;
        std::vector<StripTab> tabs;
        size_t fragments;
        size_t angles;
    };
    const std::vector<Case> cases = {
        {"no group and no sides", ids[5], {StripTab::listing}, 0, 0},
        {"a group of two pieces", ids[0], {StripTab::listing, StripTab::fragments}, 2, 0},
        {"a hero with two sides", ids[2], {StripTab::listing, StripTab::angles}, 0, 3},
        {"one of the sides", ids[4], {StripTab::listing, StripTab::angles}, 0, 3},
    };
    for (const Case& c : cases) {
        // The object is opened before the strip is built, and a new strip is made for each case,
        // so no tab carries over from the case before.
        open(c.object);
        Filmstrip strip(*model, ViewEnv{});
        ready(strip);
        EXPECT_EQ(strip.offeredTabs(), c.tabs) << c.what;
        // Read straight from the catalogue, so the lists behind the tabs are checked apart from
        // the strip.
        const StripLists lists = StripLists::read(catalog(), c.object);
        EXPECT_EQ(lists.fragments.size(), c.fragments) << c.what;
        EXPECT_EQ(lists.angles.size(), c.angles) << c.what;
    }
    // Opened from a side, ids[4], the list still begins with the hero, ids[2], and not with the
    // open object.
    const StripLists sides = StripLists::read(catalog(), ids[4]);
    EXPECT_EQ(sides.angles.front().id, ids[2]) << "the hero first";
    EXPECT_EQ(StripLists::read(catalog(), ids[0]).fragments.front().filename, "piece-0.jpg");
    open(ids[0]);
    Filmstrip strip(*model, ViewEnv{});
    ready(strip);
    EXPECT_EQ(titleOf(strip, StripTab::listing), "All objects");
    EXPECT_EQ(titleOf(strip, StripTab::fragments), "Fragments");
    EXPECT_EQ(Tooltip::textOf(strip.tabButton(StripTab::listing)),
              "Every object in the listing this one was opened from");
    EXPECT_EQ(Tooltip::textOf(strip.tabButton(StripTab::fragments)),
              "The other pieces of this broken object");

    // The listing's title follows what the grid shows.
    sql("INSERT INTO folders (id, name) VALUES (7, 'Rim sherds')");
    sql("INSERT INTO folder_members (folder_id, object_id) VALUES (7, ?)", {ids[0]});
    // Changing a copy of the current query keeps its other settings and narrows the listing to the
    // folder.
    CardQuery query = model->part<SortModel>().grid().query;
    query.folderID = 7;
    model->part<SortModel>().setQuery(query);
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    // The strip was built while the title was still "All objects", so this proves that a living
    // strip takes up the new title.
    ASSERT_TRUE(eventually([&] { return titleOf(strip, StripTab::listing) == "Rim sherds"; }));
}

TEST_F(FilmstripTest, TheCurrentTabFoldsAndUnfoldsAnotherIsChosenOpenAndTheFoldIsKept) {
    linkFragments(catalog(), {ids[0], ids[1]});
    reload();
    open(ids[0]);
    {
        // The inner scope destroys this strip before the next is built, so what the second one
        // knows of the fold can come just from the stored setting.
        Filmstrip strip(*model, ViewEnv{});
        strip.show();
        ready(strip);
        EXPECT_FALSE(strip.isOpen()) << "folded on a fresh installation";
        EXPECT_TRUE(strip.shownIds().empty());
        strip.clickTab(StripTab::listing);
        EXPECT_TRUE(strip.isOpen());
        EXPECT_EQ(strip.shownIds(), gridIds());
        // The second click on the same tab folds the strip again, which sets up the next check:
        // from folded, a click on a different tab must both choose it and unfold.
        strip.clickTab(StripTab::listing);
        EXPECT_FALSE(strip.isOpen());
        strip.clickTab(StripTab::fragments);
        EXPECT_TRUE(strip.isOpen()) << "another tab of a folded strip is chosen and unfolds it in one click";
        EXPECT_EQ(strip.tab(), StripTab::fragments);
        EXPECT_EQ(strip.shownIds(), (std::vector<qint64>{ids[0], ids[1]}));
    }
    // The same object is still open and still has fragments, so the strip could have come back on
    // that tab; it starts on the listing instead.
    Filmstrip again(*model, ViewEnv{});
    EXPECT_TRUE(again.isOpen()) << "the fold is the user's";
    EXPECT_EQ(again.tab(), StripTab::listing) << "the tab is not kept";
    EXPECT_EQ(defaults.value("filmstripOpen").toBool(), true);
}

// Moves through objects in two ways and compares what survives. `stepTo` changes the open object
// and the selection but leaves the edit tab and zoom alone, while `open` goes back to the fitted
// picture.
TEST_F(FilmstripTest, SteppingKeepsTheEditTabAndTheMeasureZoomWhereOpeningDoesNot) {
    EditModel& edit = model->part<EditModel>();
    MeasureModel& measure = model->part<MeasureModel>();
    open(ids[0]);
    edit.setEditTab(EditTab::record);
    // Any zoom that is not the fitted one would do; it must differ from the fitted one, or keeping
    // and resetting would look the same.
    const MeasureZoom zoomed{3.5, 120, -40};
    measure.setMeasureZoom(zoomed);
    model->part<SortState>().stepTo(ids[1]);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, ids[1]);
    EXPECT_EQ(model->part<SortModel>().grid().selection, std::set<qint64>{ids[1]});
    EXPECT_EQ(edit.edit().editTab, EditTab::record);
    EXPECT_EQ(measure.measure().measureZoom, zoomed);

    // Stepping to the open object itself changes nothing, not even the selection.
    model->part<SortModel>().setSelection({ids[1], ids[2]});
    model->part<SortState>().stepTo(ids[1]);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{ids[1], ids[2]}));
    EXPECT_EQ(measure.measure().measureZoom, zoomed);

    open(ids[2]);
    EXPECT_TRUE(measure.measure().measureZoom.isFitted()) << "a plain open shows the whole picture";
}

// Follows the fragments tab across two moves: to another piece of the same group, where it stays,
// and to an object without a group, where it is no longer offered and the strip must fall back.
TEST_F(FilmstripTest, AClickOnAThumbnailStepsAndAnObjectOfNoGroupTakesTheStripBackToTheListing) {
    linkFragments(catalog(), {ids[0], ids[1]});
    reload();
    open(ids[0]);
    // Starts the strip unfolded, since the last check is that losing the tab does not fold it.
    defaults.setValue("filmstripOpen", true);
    Filmstrip strip(*model, ViewEnv{});
    strip.resize(900, 120);
    strip.show();
    ready(strip);
    strip.clickTab(StripTab::fragments);
    strip.clickThumb(ids[1]);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, ids[1]);
    ASSERT_TRUE(eventually([&] { return strip.shownIds() == std::vector<qint64>{ids[0], ids[1]}; }));
    EXPECT_EQ(strip.tab(), StripTab::fragments) << "the group holds both";
    // ids[4] is in no group, so the fragments tab goes away while it is the current one.
    open(ids[4]);
    ASSERT_TRUE(eventually([&] { return strip.tab() == StripTab::listing; }));
    EXPECT_EQ(strip.offeredTabs(), std::vector<StripTab>{StripTab::listing});
    EXPECT_TRUE(strip.isOpen()) << "the fold is not touched";
}

TEST_F(FilmstripTest, TheOpenObjectIsScrolledToTheMiddleAndAnObjectFromElsewhereIsNot) {
    // Together with the six from SetUp this makes forty cards, far more than a strip 700 wide can
    // show at once.
    addObjects(34);
    reload();
    const std::vector<qint64> shown = gridIds();
    ASSERT_EQ(shown.size(), 40u);
    defaults.setValue("filmstripOpen", true);
    // The thirtieth of forty needs enough cards on both sides: near an end the row could not
    // scroll far enough to centre it.
    open(shown[29]);
    Filmstrip strip(*model, ViewEnv{});
    strip.resize(700, 120);
    strip.show();
    // Given in the row's own coordinates, not those of the visible part, so it can be read before
    // the scrolling has happened and compared afterwards.
    const QRect cell = strip.thumbRect(shown[29]);
    ASSERT_FALSE(cell.isNull());
    ASSERT_TRUE(eventually([&] { return strip.scrollOffset() > 0; }));
    // Half of the strip's width of 700 is 350. A cell centred at 2000 would call for an offset of
    // 1650; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(strip.scrollOffset(), cell.center().x() - 350, 2);

    // Objects shown by another listing than the grid's are not in the strip.
    CardQuery query = model->part<SortModel>().grid().query;
    // Matches the six pieces from SetUp. The open object is expected to be one of the other 34, so
    // it drops out of the strip and its rectangle is null.
    query.search = QStringLiteral("piece-");
    model->part<SortModel>().setQuery(query);
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    ASSERT_TRUE(eventually([&] { return strip.shownIds().size() == 6; }));
    EXPECT_TRUE(strip.thumbRect(shown[29]).isNull());
}

TEST_F(FilmstripTest, ASnapshotShowsTheOpenObjectAndThoseAfterItAtMostSixteen) {
    addObjects(34);
    reload();
    const std::vector<qint64> shown = gridIds();
    defaults.setValue("filmstripOpen", true);
    // Positions count from 1. With forty cards, position 30 leaves 40 - 30 + 1 = 11 to show,
    // position 3 leaves 38 and is cut to 16, and position 40 leaves itself alone.
    for (const auto& [position, count] : {std::pair{30, 11}, {3, 16}, {40, 1}}) {
        open(shown[size_t(position - 1)]);
        // The ids are checked straight after construction, with no wait: a snapshot must have its
        // row ready at once.
        Filmstrip strip(*model, ViewEnv{&Theme::light(), true});
        const std::vector<qint64> expected(shown.begin() + (position - 1),
                                           shown.begin() + (position - 1) + count);
        EXPECT_EQ(strip.shownIds(), expected) << "open at " << position;
    }
    // Set directly on the model, as no object with this id was added. The row stays empty and does
    // not fall back to the start of the listing.
    model->part<SortModel>().setOpenObject(99999);
    Filmstrip elsewhere(*model, ViewEnv{&Theme::light(), true});
    EXPECT_TRUE(elsewhere.shownIds().empty()) << "an object not in the listing leaves the row empty";
}

// The listing tab is exempt from the rule of two or more: it stays with no cards at all, so the
// strip keeps a tab row.
TEST_F(FilmstripTest, AnEmptyListingLeavesTheTabRowAndAnEmptyRow) {
    defaults.setValue("filmstripOpen", true);
    // The open object exists but the search below leaves it out, so neither the listing nor the
    // open object has anything to put in the row.
    model->part<SortModel>().setOpenObject(ids[0]);
    CardQuery query = model->part<SortModel>().grid().query;
    query.search = QStringLiteral("nothing is called this");
    model->part<SortModel>().setQuery(query);
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    Filmstrip strip(*model, ViewEnv{});
    strip.show();
    // On a loaded machine the listing may still be settling when the strip is made.
    ASSERT_TRUE(eventually([&] { return strip.tabButton(StripTab::listing) != nullptr; }))
        << "the listing's tab is not offered";
    EXPECT_TRUE(strip.shownIds().empty());
    EXPECT_EQ(strip.offeredTabs(), std::vector<StripTab>{StripTab::listing});
    EXPECT_TRUE(strip.tabButton(StripTab::listing)->isVisible());
}

namespace {

// A sherd of red-slipped ware on a grey ground: the photograph open in the edit step.
QImage drawnStripSherd(int width, int height) {
    // The outline and most details are fractions of the size, so the picture scales: the first
    // corner, at 0.30 and 0.30, falls on 360, 240 in a picture of 1200 by 800.
    QImage scene(width, height, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(width * 0.45, height * 0.4), width * 0.8);
    light.setColorAt(0, QColor(224, 222, 216));
    light.setColorAt(1, QColor(170, 168, 162));
    painter.fillRect(scene.rect(), light);
    QPolygonF sherd;
    for (const QPointF& at : {QPointF(0.30, 0.30), QPointF(0.58, 0.22), QPointF(0.72, 0.42),
                              QPointF(0.66, 0.70), QPointF(0.44, 0.78), QPointF(0.28, 0.58)})
        sherd << QPointF(at.x() * width, at.y() * height);
    painter.setPen(Qt::NoPen);
    // The shadow is painted first, moved by a fixed 10 and 12 pixels, so that the sherd covers all
    // but its edge.
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawPolygon(sherd.translated(10, 12));
    QRadialGradient slip(QPointF(width * 0.45, height * 0.42), width * 0.3);
    slip.setColorAt(0, QColor(190, 92, 58));
    slip.setColorAt(1, QColor(132, 58, 36));
    painter.setBrush(slip);
    painter.drawPolygon(sherd);
    painter.setPen(QPen(QColor(96, 44, 28), 4));
    painter.drawLine(QPointF(width * 0.36, height * 0.40), QPointF(width * 0.62, height * 0.34));
    painter.drawLine(QPointF(width * 0.35, height * 0.48), QPointF(width * 0.64, height * 0.42));
    painter.setPen(Qt::NoPen);
    // Six grey patches side by side, from value 30 to 30 + 5 * 42 = 240, which stays within the
    // 255 that fromHsv accepts.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(
            QRectF(width * 0.08 + i * width * 0.035, height * 0.86, width * 0.035, height * 0.06),
            QColor::fromHsv(0, 0, 30 + i * 42));
    return scene;
}

// Protected inheritance still lets the test bodies use the fixture's members, since TEST_F derives
// its class from this one.
class FilmstripScreen : public ::testing::Test, protected test::WindowFixture {};

} // namespace

// Runs the real path from import to window: a photograph is imported and linked with three plain
// objects, then a session opens on the library and the strip is used inside the edit view.
TEST_F(FilmstripScreen, TheEditStepWithTheFilmstripUnfoldedOnTheFragments) {
    const QString root = pinnedLibrary();
    const QString photo = folder.filePath("sherd-rim.jpg");
    // Larger than the stage shows it, and small enough that finding the object, which goes on after the
    // test, takes a few seconds.
    ASSERT_TRUE(drawnStripSherd(1200, 800).save(photo, "JPEG", 92));
    qint64 sherd = 0;
    std::vector<qint64> others =
        test::addObjects(root, {"bowl-base", "bowl-wall", "lamp", "coin", "bead", "spindle-whorl", "brooch",
                                "loom-weight", "needle", "comb", "key", "sherd-body"});
    {
        // The scope lets go of this library before the session is built, and the links are in the
        // catalogue by then.
        auto library = TessarinLibrary::open(root, false);
        const ImportResult result = importFiles(*library, {photo}, std::nullopt);
        ASSERT_EQ(result.importedIDs.size(), 1u);
        sherd = result.importedIDs.front();
        // Four pieces: the imported sherd, bowl-base, bowl-wall and sherd-body, the last of the
        // twelve. The wait for four shown ids further down depends on this number.
        linkFragments(library->catalog(), {sherd, others[0], others[1], others.back()});
    }
    // Stored before the window is made, so the strip comes up unfolded and the click on the
    // fragments tab has just to choose it.
    defaults->setValue("filmstripOpen", true);
    Session session(*defaults, environment);
    ASSERT_NE(session.model(), nullptr);
    MainWindow window(session, *defaults, false);
    window.resize(1280, 820);
    window.show();
    AppModel& model = *session.model();
    ASSERT_TRUE(model.part<SortModel>().reloaded());
    // The launch card is clicked away, as a user does.
    auto launchCard = [&]() -> LaunchCard* {
        for (QWidget* child : window.findChildren<QWidget*>())
            if (auto* card = dynamic_cast<LaunchCard*>(child))
                return card;
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return launchCard() != nullptr; }));
    launchCard()->fade();
    // The card has to be gone before the window is grabbed, or it could be in the picture.
    ASSERT_TRUE(test::waitUntil([&] { return launchCard() == nullptr; }));
    model.part<SortState>().open(sherd);
    // Set after opening, since a plain open is not bound to keep the edit tab. The same tab is
    // checked again after the click on a thumbnail.
    model.part<EditModel>().setEditTab(EditTab::info);
    EditView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // The view is assigned inside the condition and used after the wait. The cast gives null
        // while another step is showing, and the stage's name tells that the preview is the one in
        // place.
        view = dynamic_cast<EditView*>(window.content()->stepView());
        return view && view->stage() && view->stage()->objectName() == QStringLiteral("previewStage");
    }));
    Filmstrip* strip = view->filmstrip();
    ASSERT_TRUE(test::waitUntil([&] { return strip->isVisible(); }));
    strip->clickTab(StripTab::fragments);
    ASSERT_TRUE(test::waitUntil([&] { return strip->shownIds().size() == 4; }));
    EXPECT_EQ(strip->offeredTabs(), (std::vector<StripTab>{StripTab::listing, StripTab::fragments}));
    // The ids are known before everything is painted, so the window gets some time before it is
    // grabbed.
    test::settle(600);
    ASSERT_TRUE(window.grab().save(test::outputDir("screens") + "/edit-filmstrip.png"));

    // A click on a thumbnail opens that piece in place, on the same tab.
    const QRect cell = strip->thumbRect(others[1]);
    // A null rectangle would mean that the piece has no place in the row, and the click below
    // would prove nothing.
    ASSERT_FALSE(cell.isNull());
    strip->clickThumb(others[1]);
    ASSERT_TRUE(test::waitUntil([&] { return model.part<SortModel>().grid().openObject == others[1]; }));
    // The piece changed while the tab and step stayed, so the click acted as a step within the
    // edit view and not as a new opening.
    EXPECT_EQ(model.part<EditModel>().edit().editTab, EditTab::info);
    EXPECT_EQ(model.part<WindowState>().step(), Step::edit);
}
