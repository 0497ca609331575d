/*
 * Checks that lighting, run marks and the progress bar move gradually in a live window and jump to
 * their end when drawn for a snapshot. The fixture turns animations on, and easesTo() samples a
 * drawn value while events run, so a test can tell a gradual change from a jump. Several tests put
 * a live widget and a snapshot widget on the same model and send both through the same steps. The
 * starting value must be set before the change under test, because an object that is new to the
 * gallery has nothing to ease from.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportThumbLooks.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Export/ExportModel.h"

#include <QApplication>
#include <functional>

namespace tessarin {
namespace {

// Turns the window's animations on for one test; other tests run with them off.
class ExportEasingTest : public ModelTest {
protected:
    void SetUp() override {
        Animation::setEnabled(true);
        makeModel();
    }
    // The switch is static and outlives the fixture, so leaving it on would make later tests in
    // the same process see values halfway through.
    void TearDown() override { Animation::setEnabled(false); }

    // Watches a drawn value until it reaches `end`; answers whether it got there and passed through a
    // value strictly between `start` and `end` on the way.
    static std::pair<bool, bool> easesTo(const std::function<double()>& value, double start, double end) {
        bool between = false;
        const bool reached = eventually(
            [&] {
                const double now = value();
                // The margin keeps rounding near either end from counting as movement: from 0 to
                // 1, a sample of 0.4 counts and 0.9999999 does not. A jump gives no sample in
                // between and leaves `between` false.
                between = between || (now > std::min(start, end) + 1e-6 && now < std::max(start, end) - 1e-6);
                return std::abs(now - end) < 1e-9;
            },
            3000);
        return {reached, between};
    }
};

// Fills in the ids and the lighting alone; plan, parts and fitness stay empty, as these tests look
// at nothing else.
ExportGallery::Inputs galleryOf(const std::vector<qint64>& ids, std::optional<ExportLit> lit = std::nullopt) {
    ExportGallery::Inputs in;
    in.ids = ids;
    in.lit = std::move(lit);
    return in;
}

TEST_F(ExportEasingTest, GalleryLightingEasesInAndOutAndSnapshotsShowTheEndAtOnce) {
    ExportHover hover;
    ExportGallery gallery(*model, hover, {}, ViewEnv{});
    gallery.resize(600, 200);
    gallery.show();
    // The objects are shown unlit first, so that the light set next has a state to start from.
    gallery.setInputs(galleryOf({1, 2, 3}));
    EXPECT_EQ(gallery.litShare(2), 0.0);

    const ExportLit lit{{2}, QColor(0x30, 0xD1, 0x58), QString()};
    gallery.setInputs(galleryOf({1, 2, 3}, lit));
    // Read before any event has run, so the animation has had no time to finish.
    EXPECT_LT(gallery.litShare(2), 1.0) << "the light does not jump on";
    auto [reached, between] = easesTo([&] { return gallery.litShare(2); }, 0, 1);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between);
    EXPECT_EQ(gallery.litShare(1), 0.0) << "only the lit group lights up";

    gallery.setInputs(galleryOf({1, 2, 3}));
    std::tie(reached, between) = easesTo([&] { return gallery.litShare(2); }, 1, 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between) << "and it fades out again";

    ExportGallery still(*model, hover, {}, ViewEnv{&Theme::light(), true});
    still.setInputs(galleryOf({1, 2, 3}, lit));
    EXPECT_EQ(still.litShare(2), 1.0);
    EXPECT_EQ(still.litShare(3), 0.0);
}

TEST_F(ExportEasingTest, RunMarksFadeInWhenAnObjectIsDoneAndOutWhenANewRunClearsThem) {
    ExportHover hover;
    ExportGallery gallery(*model, hover, {}, ViewEnv{});
    // Both galleries follow the same model, so one run's progress reaches the two of them.
    ExportGallery still(*model, hover, {}, ViewEnv{&Theme::light(), true});
    gallery.setInputs(galleryOf({4, 5}));
    still.setInputs(galleryOf({4, 5}));
    ExportModel& exporting = model->part<ExportModel>();
    // Progress is reported between the start and the end of the run, and the marks are read after
    // it has ended: they outlast the run that made them.
    exporting.setExportBusy(true);
    ExportProgress done;
    done.finished = 4;
    exporting.takeProgress(done);
    exporting.setExportBusy(false);

    auto [reached, between] = easesTo([&] { return gallery.markOpacity(4); }, 0, 1);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between);
    EXPECT_EQ(gallery.markOpacity(5), 0.0);
    EXPECT_EQ(still.markOpacity(4), 1.0) << "a snapshot never catches a mark half faded";

    exporting.setExportBusy(true); // a new run starts without marks
    ExportProgress failed;
    // An object that failed gets a mark as well, not just one that was written.
    failed.finished = 5;
    failed.ok = false;
    exporting.takeProgress(failed);
    exporting.setExportBusy(false);
    ASSERT_TRUE(eventually([&] { return gallery.markOpacity(5) == 1.0; }, 3000));
    EXPECT_EQ(gallery.markOpacity(4), 1.0) << "marks of one run stay together";
}

TEST(ExportThumbLooksEasing, ObjectsNewToTheGalleryAndMarksTurnedOffShowAtOnce) {
    int redraws = 0;
    ExportThumbLooks looks([&] { ++redraws; }, nullptr);
    const ExportThumbLook lit{1, 0, 0, Qt::red};
    // Easing is asked for with `true`, yet the object was unknown until now and takes its look at
    // once.
    looks.setLooks({{1, lit}}, true);
    EXPECT_EQ(looks.look(1), lit) << "nothing to ease from";
    EXPECT_GT(redraws, 0);
    // Object 1 is known by now, so here it is the `false` that makes it jump from lit to unlit.
    looks.setLooks({{1, ExportThumbLook{0, 1, 0, QColor()}}}, false);
    EXPECT_EQ(looks.look(1).unlit, 1.0);
    EXPECT_EQ(looks.look(1).lit, 0.0);

    looks.setMarks({{7, LightOrPending::green}}, false);
    EXPECT_EQ(looks.markOpacity(7), 1.0);
    EXPECT_EQ(looks.markLight(7), LightOrPending::green);
    // Object 7 is absent from the new set, which removes its mark: the opacity drops to 0 and
    // there is no light left to ask for.
    looks.setMarks({}, false);
    EXPECT_EQ(looks.markOpacity(7), 0.0);
    EXPECT_FALSE(looks.markLight(7));
}

TEST_F(ExportEasingTest, SummaryPhrasesEaseTheirLightingUnlessDrawnForASnapshot) {
    // The summary reads and writes the lighting through these callbacks, which refer to the two
    // locals. They are declared ahead of the summary and so outlive it.
    std::optional<ExportLit> lit, pinned;
    const ExportSelectionSummary::Lighting lighting{
        [&] { return lit; }, [&](std::optional<ExportLit> l) { lit = l; }, [&] { return pinned; },
        [&](std::optional<ExportLit> p) { pinned = p; }};
    ExportFitness jpeg;
    jpeg.id = 1;
    jpeg.format = "JPEG";
    ExportFitness tiff;
    tiff.id = 2;
    tiff.format = "TIFF";
    ExportSelectionSummary summary(*model, 2, {jpeg, tiff}, false, lighting, Theme::light());
    summary.show();
    const QString id = "format-TIFF";
    ASSERT_TRUE(summary.partLabel(id));

    // Changing the variable alone tells the summary nothing; showLighting() makes it read the
    // callbacks again.
    lit = ExportLit{{2}, Qt::blue, QString()};
    summary.showLighting();
    EXPECT_LT(summary.partLitShare(id), 1.0);
    auto [reached, between] = easesTo([&] { return summary.partLitShare(id); }, 0, 1);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between);
    EXPECT_EQ(summary.partLitShare("format-JPEG"), 0.0);

    // With easing off, the light is out as soon as showLighting() returns, so no waiting is
    // needed.
    summary.setEased(false);
    lit.reset();
    summary.showLighting();
    EXPECT_EQ(summary.partLitShare(id), 0.0);
}

TEST_F(ExportEasingTest, TheProgressBarEasesOnFromWhereItWasAndSnapshotsDrawTheShareDone) {
    ExportModel& exporting = model->part<ExportModel>();
    ExportRunBar bar(*model, ViewEnv{});
    ExportRunBar still(*model, ViewEnv{&Theme::light(), true});
    bar.resize(600, 200);
    bar.show();
    exporting.setExportBusy(true);
    // The first two values are objects done and objects in all. Waiting for the bar to exist at 0
    // of 4 gives the next step, 2 of 4 or 0.5, a place to start from.
    exporting.setExportProgress(ExportProgress{0, 4, {}, QStringLiteral("Starting"), 0, {}, true, false});
    ASSERT_TRUE(eventually([&] { return bar.findChild<QWidget*>("runProgressBar") != nullptr; }));
    EXPECT_EQ(bar.progressShown(), 0.0);

    exporting.setExportProgress(ExportProgress{2, 4, "a.tif", QStringLiteral("Writing"), 0, {}, true, false});
    auto [reached, between] = easesTo([&] { return bar.progressShown(); }, 0, 0.5);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between);
    EXPECT_EQ(still.progressShown(), 0.5);

    // 3 of 4 is 0.75. Samples count when they lie between 0.5 and 0.75, which the bar also has to
    // pass if it starts again from 0, so the starting value is given as 0.5.
    exporting.setExportProgress(ExportProgress{3, 4, "b.tif", QStringLiteral("Writing"), 0, {}, true, false});
    std::tie(reached, between) = easesTo([&] { return bar.progressShown(); }, 0.5, 0.75);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(between) << "from the last share, not from the start";
    exporting.setExportBusy(false);
}

} // namespace
} // namespace tessarin
