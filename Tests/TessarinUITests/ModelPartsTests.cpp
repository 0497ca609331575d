/*
 * Checks that a change to one part of the model reaches the views that show it and no others. The
 * tests act through the model's parts and watch three things: the signals those parts send, the
 * counters they keep for records and grid reads, and the paint events a widget receives. Published
 * changes are gathered until the event loop turns, so nearly every test runs the loop at chosen
 * points, and where it does so decides what is counted together. The last two tests break the
 * catalogue on purpose by renaming a table, and look at where the error ends up.
 */
#include "LogCapture.h"
#include "SortTestSupport.h"

#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Publisher.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/ColorSearch.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortView.h"

using namespace tessarin;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Tests set this back to zero or remember its value, so that only the paints after a known
    // point count.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint and 0 for every other event.
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

// A publish of one field of the model, and whether the watched widget shows it.
struct ShownFieldCase {
    const char* what;
    std::function<void()> publish;
    // True waits for at least one paint; false demands that none comes.
    bool drawn;
};

// The three objects stand in the catalogue before the model is made, and one turn of the event
// loop follows, so what the model queued while starting is not counted by a test.
class ModelPartsTest : public SortTest {
protected:
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        makeModel();
        QCoreApplication::processEvents();
    }
    SortModel& sort() { return model->part<SortModel>(); }
    // Throws for an id that has no card. The reference points into the model's index, so a test
    // that compares across an edit keeps a copy.
    const ObjectCard& card(qint64 id) { return sort().cardIndex().at(id); }
    // Publishes each case after the turns before it have settled, and checks that `watched` is drawn
    // again only for the fields it shows.
    static void expectRepaintedOnlyForShown(QWidget* watched, const std::vector<ShownFieldCase>& cases) {
        // One turn can queue work for the next, so a single turn would not be enough to call the
        // widget quiet.
        const auto settled = [] {
            for (int turn = 0; turn < 4; ++turn)
                QCoreApplication::processEvents();
        };
        PaintCounter counter;
        watched->installEventFilter(&counter);
        for (const ShownFieldCase& each : cases) {
            SCOPED_TRACE(each.what);
            settled();
            counter.paints = 0;
            each.publish();
            if (each.drawn) {
                EXPECT_TRUE(eventually([&] { return counter.paints > 0; }));
            } else {
                // There is no event to wait for when nothing should be drawn, so four turns are
                // given in which a wrong paint would show up.
                settled();
                EXPECT_EQ(counter.paints, 0);
            }
        }
        watched->removeEventFilter(&counter);
    }
    qint64 a = 0, b = 0, c = 0;
};

} // namespace

// The cases run in order on the same object and build on each other: it ends with the name of the
// third case and the title of the second. A rename needs a grid read only when the grid is ordered
// by name, since only then can the card change its place.
TEST_F(ModelPartsTest, ARecordEditRefreshesItsCardWithoutAGridRead) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        CardQuery::Order order;
        bool gridRead;
        int cardPublications; // without a grid read: the card is read again, published when it differs
    };
    const std::vector<Case> cases{
        {"rename", [&] { model->part<RecordActions>().renameInCatalog(a, "Amphora.jpg"); },
         CardQuery::Order::newest, false, 1},
        {"record field", [&] { model->part<RecordActions>().setMetadata(a, "title", "Jug"); },
         CardQuery::Order::newest, false, 0},
        {"rename in name order", [&] { model->part<RecordActions>().renameInCatalog(a, "Zeta.jpg"); },
         CardQuery::Order::name, true, 0},
        {"fragment link",
         [&] {
             model->part<RecordActions>().linkFragment(a, LinkTarget{b, "b.jpg", {}});
         },
         CardQuery::Order::newest, true, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CardQuery query;
        query.order = each.order;
        // The query is set before the counters are taken, so a grid read it causes itself is not
        // charged to the edit.
        sort().setQuery(query);
        // A copy, because the index may hold a new card after the edit.
        const ObjectCard untouched = card(c);
        const qint64 tick = model->part<EditModel>().edit().recordTick;
        const qint64 generation = sort().reading().reloadGeneration;
        int cardPublications = 0;
        const auto counting = QObject::connect(&sort(), &SortModel::changed, [&](SortModel::Field field) {
            cardPublications += field == SortModel::Field::cards;
        });
        // Counting stops as soon as the edit returns, so only what is published during the call
        // itself is seen. The connection also has to end here because it writes to a variable of
        // this turn of the loop.
        each.edit();
        QObject::disconnect(counting);
        EXPECT_EQ(sort().reading().reloadGeneration > generation, each.gridRead);
        // Exactly one step for each edit, whether or not the grid was read again.
        EXPECT_EQ(model->part<EditModel>().edit().recordTick, tick + 1);
        EXPECT_EQ(card(c), untouched);
        // When the grid is read again its cards are published as part of that, so the count says
        // nothing there.
        if (!each.gridRead) {
            EXPECT_EQ(cardPublications, each.cardPublications);
        }
    }
    EXPECT_EQ(card(a).filename, "Zeta.jpg");
    EXPECT_EQ(metadataValues(catalog(), a).at("title"), "Jug");
}

TEST_F(ModelPartsTest, PublishedOnlyForARealChange) {
    int published = 0;
    QObject::connect(&model->publisher(), &Publisher::published, [&] { ++published; });
    // These three calls set what already stands: the tile size is its own current value, there is
    // no notice, and the step is the sort step.
    sort().setTileSize(sort().grid().tileSize);
    model->part<NoticeModel>().setNotice(std::nullopt);
    model->part<WindowState>().setStep(Step::sort);
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 0);
    // Two parts change before the loop turns, yet the publisher signals once, so the count goes
    // from 0 to 1 and not to 2.
    sort().setTileSize(240);
    model->part<WindowState>().setStep(Step::export_);
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 1);
    EXPECT_EQ(model->part<ExportModel>().exportStep().exportScope, ExportScope::all)
        << "the export part reacts to the step on its own";
}

TEST_F(ModelPartsTest, TheGridDoesNotRepaintForPartsItDoesNotShow) {
    SortView view(*model, ViewEnv{});
    view.resize(820, 600);
    view.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    // The filter sits on the viewport because a scroll area paints its content there, not on
    // itself.
    view.grid()->viewport()->installEventFilter(&counter);

    model->part<WindowState>().setWatchSettingsOpen(true);
    model->part<CaptureModel>().loadCaptureStrip();
    model->part<NoticeModel>().setNotice(QStringLiteral("Elsewhere"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    sort().setTileSize(240);
    ASSERT_TRUE(eventually([&] { return counter.paints > 0; }));
    // The first change may have taken more than one paint, so the next check counts from here.
    const int afterOneChange = counter.paints;
    // Three changes without a turn of the loop between them: if the count stood at 1, it must be 2
    // afterwards and not 4.
    sort().setTileSize(260);
    sort().setSelection({a});
    sort().setSelection({a, b});
    ASSERT_TRUE(eventually([&] { return counter.paints > afterOneChange; }));
    EXPECT_EQ(counter.paints, afterOneChange + 1) << "several changes in one turn paint once";
}

TEST_F(ModelPartsTest, TheGridAndTheListRepaintOnlyForTheFieldsTheyShow) {
    SortView view(*model, ViewEnv{});
    view.resize(820, 600);
    view.show();
    QCoreApplication::processEvents();
    SortState& state = model->part<SortState>();
    // The list is used twice, for the grid and then for the list, so each case starts from the
    // present value and changes it both times. The selection, for example, goes from nothing to
    // the first object and back to nothing.
    const std::vector<ShownFieldCase> cases{
        {"the air of the at-scale view, only stored",
         [&] { sort().setPadScale(sort().sortView().padScale + 0.5); }, false},
        {"the shade of the closed colour wheel",
         [&] { state.setColorBrightness(state.colorBrightness() / 2); }, false},
        {"the selection",
         [&] { sort().setSelection(sort().grid().selection.count(a) ? std::set<qint64>{} : std::set{a}); },
         true},
    };
    for (const bool asList : {false, true}) {
        SCOPED_TRACE(asList ? "list" : "grid");
        model->part<SidebarModel>().setSortAsList(asList);
        // The switch shows only after the loop has run; the viewport to watch is picked once the
        // right view is up.
        ASSERT_TRUE(eventually([&] { return view.showsList() == asList; }));
        expectRepaintedOnlyForShown(asList ? view.list()->viewport() : view.grid()->viewport(), cases);
    }
}

TEST_F(ModelPartsTest, TheColourSearchButtonRepaintsOnlyForTheColourSearched) {
    SortView view(*model, ViewEnv{});
    view.resize(820, 600);
    view.show();
    sort().setFiltersOpen(true);
    ColorSearchButton* button = view.findChild<ColorSearchButton*>();
    ASSERT_TRUE(button);
    // A widget that is hidden or has no height gets no paint events, so the check would pass or
    // fail for the wrong reason without this wait.
    ASSERT_TRUE(eventually([&] { return button->isVisible() && button->height() > 0; }));
    SortState& state = model->part<SortState>();
    expectRepaintedOnlyForShown(button,
                                {
                                    {"the shade of the wheel", [&] { state.setColorBrightness(0.4); }, false},
                                    {"the colour searched",
                                     [&] {
                                         // Starts from the query in use, so the colour is the only
                                         // thing that changes.
                                         CardQuery query = sort().grid().query;
                                         query.colorQuery = QStringLiteral("#a05030");
                                         sort().setQuery(query);
                                     },
                                     true},
                                });
}

TEST_F(ModelPartsTest, CaughtErrorsThatNoViewShowsAreLogged) {
    test::LogCapture log;
    // With the table under another name, each statement that reads it fails in SQLite.
    sql("ALTER TABLE objects RENAME TO objects_gone");
    model->part<CaptureModel>().loadCaptureStrip();
    EXPECT_TRUE(model->part<CaptureModel>().capture().captureStrip.empty());
    const auto logged = log.of("tessarin.ui");
    ASSERT_FALSE(logged.empty());
    const QString& last = logged.back().text;
    EXPECT_TRUE(last.contains("The capture strip could not be read")) << last.toStdString();
    EXPECT_TRUE(last.contains("objects")) << "the error's own message is kept";
}

TEST_F(ModelPartsTest, AFailingCatalogueIsNotTakenForAMissingPreview) {
    sql("ALTER TABLE derivatives RENAME TO derivatives_gone");
    RecordActions& actions = model->part<RecordActions>();
    actions.analyzeColors(a);
    // The colours are read in the background, so the failure is looked at only once that reading
    // has ended.
    ASSERT_TRUE(eventually([&] { return !actions.readingColors(); }));
    const auto failure = model->part<NoticeModel>().failure();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith("The colours could not be read: ")) << failure->toStdString();
    // A preview that is merely absent has its own wording, which must not hide a catalogue that
    // cannot be read.
    EXPECT_FALSE(failure->contains("no preview")) << failure->toStdString();
}
