/*
 * Tests how the export window sums up a selection and draws it as thumbnails. Small builders make
 * fitness readings, ExportSelectionSummary::rows() turns them into rows of phrases, and each
 * phrase carries the ids it stands for. Hovering or clicking a phrase sets a lighting through
 * callbacks, and the gallery takes that lighting as part of its inputs. ExportHover separately
 * decides which object's parts list is open, by timers and by pins. Fixtures build on each other:
 * the card fixture makes the model and holds the lighting, and the gallery fixture adds pictures
 * with an angle view and a fragment group.
 */
#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tessarin {
namespace {

using Assessment::Criterion;
using Assessment::Level;
using Part = ExportSelectionSummary::Part;

// Runs the event loop for a while, so that timers due in that time fire.
void waitMs(int ms) {
    QElapsedTimer timer;
    timer.start();
    // processEvents() returns early when nothing is pending, so the loop goes by the clock and not
    // by a number of rounds.
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Sends press and release straight to the widget, at a point in its own coordinates. The release
// names the left button as its cause but reports no button as still held, as a real one does.
void clickAt(QWidget* widget, const QPoint& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// An assessment at a level, with the sharpness and resolution rows the summary reads.
Assessment::Result assessed(std::optional<Level> level, std::optional<Level> sharp, bool sharpMeasured = true,
                            std::optional<Level> resolution = Level::study, bool provisional = false) {
    Assessment::Result result;
    result.level = level;
    Assessment::Row s;
    s.criterion = Criterion::sharpness;
    s.allows = sharp;
    // A row can allow a level and still be unmeasured, as in assessed(study, study, false). The
    // summary has to put such an image under "not measured yet" and not under its level.
    s.measured = sharpMeasured;
    s.detail = sharpMeasured ? "92 % in focus" : "not measured yet";
    result.rows.push_back(s);
    Assessment::Row r;
    r.criterion = Criterion::resolution;
    r.allows = resolution;
    r.detail = "14 px/mm";
    result.rows.push_back(r);
    // Adds a further criterion without a measurement, while the overall level stays as given. Such
    // an image has a level that may still change.
    if (provisional) {
        Assessment::Row e;
        e.criterion = Criterion::exposure;
        e.measured = false;
        e.detail = "not measured yet";
        result.rows.push_back(e);
    }
    return result;
}

ExportFitness reading(qint64 id, const QString& format, std::optional<int> bits,
                      std::optional<Assessment::Result> result, std::vector<QString> missing = {}) {
    ExportFitness fitness;
    fitness.id = id;
    fitness.format = format;
    fitness.bitDepth = bits;
    fitness.assessment = std::move(result);
    fitness.missing = std::move(missing);
    // The light follows from the gaps: green without any, amber otherwise. A test that needs
    // another pairing overwrites it afterwards.
    fitness.light[CheckResult::Key::metadata] =
        fitness.missing.empty() ? LightOrPending::green : LightOrPending::amber;
    return fitness;
}

// The result refers into `rows`, so the vector has to outlive its use. A temporary is fine within
// a single expression, but a reference kept from one would dangle.
const ExportSelectionSummary::Row& rowTitled(const std::vector<ExportSelectionSummary::Row>& rows,
                                             const QString& title) {
    for (const auto& row : rows)
        if (row.title == title)
            return row;
    // Gives the reference something to point to when the title is missing. The failure is
    // recorded, and the test goes on with an empty row instead of crashing.
    static const ExportSelectionSummary::Row none;
    ADD_FAILURE() << "no row " << title.toStdString();
    return none;
}

// Joins id and words in the row's order, so that one comparison covers which phrases there are,
// their counts, their texts and their sequence.
QStringList wordsOf(const ExportSelectionSummary::Row& row) {
    QStringList words;
    for (const Part& part : row.parts)
        words.append(part.id + "=" + part.words);
    return words;
}

TEST(ExportSummaryRows, LevelsSharpnessAndResolutionFromTheAssessment) {
    const std::vector<ExportFitness> fitness = {
        reading(1, "JPEG", 8, assessed(Level::recordShot, Level::recordShot)),
        reading(2, "JPEG", 8, assessed(Level::study, Level::study, false, Level::study, true)),
        reading(3, "TIFF", 16, assessed(Level::study, Level::reproduction, true, Level::reproduction)),
        reading(4, "TIFF", 12, assessed(std::nullopt, std::nullopt, true, std::nullopt)),
        reading(5, "CR3", std::nullopt, std::nullopt),
    };
    const auto rows = ExportSelectionSummary::rows(fitness, false);
    ASSERT_EQ(rows.size(), 6u);
    // An image can count twice or not at all. Images 2 and 3 are study, 1 is a record shot and 4
    // has no level; 2 appears again as still to be measured, and 5, without an assessment, is in
    // no phrase.
    EXPECT_EQ(wordsOf(rowTitled(rows, "Fit for")),
              (QStringList{"level-2=2 study", "level-1=1 record shot", "level-below=1 below a record shot",
                           "level-provisional=1 still to be measured"}));
    // Image 3 is in the top group and 1 in the lowest. Image 2 allows study but is unmeasured, so
    // it is pending.
    EXPECT_EQ(wordsOf(rowTitled(rows, "Sharpness")),
              (QStringList{"sharp-3=1 at least 95 % in focus", "sharp-1=1 under 80 % in focus",
                           "sharp-pending=1 not measured yet"}))
        << "a measured row that allows no level is in no part";
    // Images 1 and 2 take the builder's default of study, 3 allows reproduction, and 4 allows
    // nothing and so falls below the limit.
    EXPECT_EQ(wordsOf(rowTitled(rows, "Resolution")),
              (QStringList{"res-3=1 enough for reproduction", "res-2=2 enough for study",
                           "res-below=1 under 4 px/mm"}));
    EXPECT_EQ(wordsOf(rowTitled(rows, "Bit depth")),
              (QStringList{"bits-16=1 16-bit", "bits-deeper=1 recorded in 10–14 bits", "bits-8=2 8-bit",
                           "bits-other=1 unread"}));
    // Image 5 has no assessment at all and is no candidate; image 2 has one with unmeasured rows.
    EXPECT_EQ(ExportSelectionSummary::measureCandidates(fitness), std::vector<qint64>{2});
    EXPECT_EQ(rowTitled(rows, "Fit for").parts[0].color, QColor("#FF9F0A"));

    const auto two = ExportSelectionSummary::rows({reading(1, "JPEG", 32, assessed(Level::recordShot, {})),
                                                   reading(2, "JPEG", 1, assessed(Level::recordShot, {}))},
                                                  false);
    // From two images on the words turn plural, "record shots", whereas "study" above stays the
    // same for two.
    EXPECT_EQ(wordsOf(rowTitled(two, "Fit for")), QStringList{"level-1=2 record shots"});
    EXPECT_EQ(wordsOf(rowTitled(two, "Bit depth")),
              (QStringList{"bits-deeper=1 recorded in 10–14 bits", "bits-other=1 unread"}));
}

TEST(ExportSummaryRows, FormatsByCountThenNameWithSevenColoursOverAndOver) {
    std::vector<ExportFitness> fitness;
    const QStringList formats = {"TIFF", "JPEG", "PNG", "HEIC", "CR3", "NEF", "ARW", "DNG"};
    qint64 id = 0;
    // The first two formats get three images each and the other six get one, twelve in all. TIFF
    // is listed before JPEG here, so the order expected below cannot come from the input.
    for (int i = 0; i < formats.size(); ++i)
        for (int n = 0; n < (i < 2 ? 3 : 1); ++n)
            fitness.push_back(reading(++id, formats[i], 8, std::nullopt));
    const auto rows = ExportSelectionSummary::rows(fitness, false);
    const auto& parts = rowTitled(rows, "Formats").parts;
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[0].id, "format-JPEG") << "equal counts in ascending text order";
    EXPECT_EQ(parts[1].id, "format-TIFF");
    EXPECT_EQ(parts[0].words, "3 JPEG");
    // With seven colours, index 7 wraps round to index 0.
    EXPECT_EQ(parts[7].color, QColor("#3B82F6")) << "the eighth format takes the first colour again";
    EXPECT_EQ(parts[7].color, parts[0].color);
}

TEST(ExportSummaryRows, MetadataNamesTheThreeCommonestGapsAndStandardsFollowTheGrades) {
    std::vector<ExportFitness> fitness = {
        reading(1, "TIFF", 16, std::nullopt, {"Site", "Dating", "Material", "Licence"}),
        reading(2, "TIFF", 16, std::nullopt, {"Site", "Dating"}),
        reading(3, "TIFF", 16, std::nullopt, {"Site"}),
        reading(4, "TIFF", 16, std::nullopt),
        reading(5, "TIFF", 16, std::nullopt),
    };
    fitness[4].light[CheckResult::Key::metadata] = LightOrPending::amber;
    // Site is missing three times, dating twice, material and licence once each; the tie for third
    // place goes to licence. Image 5 has an amber light without a named gap and still counts,
    // which makes four with images 1 to 3.
    EXPECT_EQ(wordsOf(rowTitled(ExportSelectionSummary::rows(fitness, false), "Metadata")),
              (QStringList{"meta-ok=1 with enough metadata",
                           "meta-missing=4 missing metadata (site, dating, licence)"}));
    // When no image names a gap, the brackets are left out altogether.
    EXPECT_EQ(wordsOf(rowTitled(ExportSelectionSummary::rows({fitness[4]}, false), "Metadata")),
              QStringList{"meta-missing=1 missing metadata"});

    Standards::Grade stars;
    stars.standard = Standards::Standard::fadgi;
    stars.level = "3★";
    stars.light = LightOrPending::green;
    // Each further grade is a copy of an earlier one with just the light changed, so the level
    // stays empty from here on.
    Standards::Grade below = stars;
    below.level.reset();
    below.light = LightOrPending::red;
    Standards::Grade amberNoLevel = below;
    amberNoLevel.light = LightOrPending::amber;
    Standards::Grade pending = below;
    pending.light = LightOrPending::pending;
    fitness[0].grades = {stars};
    fitness[1].grades = {below};
    fitness[2].grades = {amberNoLevel};
    fitness[3].grades = {pending};
    const auto rows = ExportSelectionSummary::rows(fitness, true);
    // Asking for the standards adds three rows to the six that are there without them.
    ASSERT_EQ(rows.size(), 9u);
    // A red light without a level means below the lowest star, and a pending one means the scale
    // is unknown. The amber grade without a level belongs to neither, so four images give three
    // phrases.
    EXPECT_EQ(wordsOf(rowTitled(rows, "FADGI")),
              (QStringList{"fadgi-3★=1 at 3★", "fadgi-below=1 below 1★", "fadgi-pending=1 without a scale"}));
    // A standard for which no image has a grade keeps its row, with no phrases in it.
    EXPECT_TRUE(rowTitled(rows, "ISO 19264").parts.empty());
}

class ExportCardTest : public ModelTest {
protected:
    void SetUp() override {
        Animation::setEnabled(false);
        makeModel();
    }
    std::optional<ExportLit> lit, pinned;
    // Two pairs of getter and setter, first for the lighting under the pointer and then for the
    // pinned one. They work on the fixture's members, so a test can see what the summary wrote and
    // the summary holds no copy that could differ.
    ExportSelectionSummary::Lighting lighting() {
        return {[this] { return lit; }, [this](std::optional<ExportLit> l) { lit = l; },
                [this] { return pinned; }, [this](std::optional<ExportLit> p) { pinned = p; }};
    }
};

TEST_F(ExportCardTest, SummaryShowsTheReadingLineThenItsRows) {
    // While it is reading and has no results yet, the summary shows one line and hides its rows.
    ExportSelectionSummary summary(*model, 1, {}, true, lighting(), Theme::light());
    QStringList texts;
    for (QLabel* label : summary.findChildren<QLabel*>())
        if (label->isVisibleTo(&summary))
            texts.append(label->text());
    EXPECT_EQ(texts, QStringList{"Reading 1 image…"});
    summary.setInputs(0, {}, true);
    EXPECT_EQ(summary.findChild<QLabel*>()->text(), "Reading 0 images…");

    // An empty selection that has been read shows the six row titles all the same, but neither
    // standards nor a button to measure.
    summary.setInputs(0, {}, false);
    for (const char* title : {"Fit for", "Sharpness", "Formats", "Resolution", "Bit depth", "Metadata"})
        EXPECT_TRUE(summary.rowTitle(title)) << title;
    EXPECT_FALSE(summary.rowTitle("FADGI"));
    EXPECT_FALSE(summary.measureButton());

    // The flag still says reading, but one result has arrived, and that is enough for the button
    // to appear. It counts the images with something left to measure.
    summary.setInputs(
        1, {reading(7, "JPEG", 8, assessed(Level::study, Level::study, false, Level::study, true))}, true);
    ASSERT_TRUE(summary.measureButton());
    EXPECT_EQ(static_cast<QAbstractButton*>(summary.measureButton())->text(),
              "Measure exposure and sharpness (1)");

    // The summary notices this change in the model by itself; setInputs() is not called again.
    model->part<EditModel>().setFlatOriginals(true);
    ASSERT_TRUE(eventually([&] { return summary.rowTitle("Metamorfoze") != nullptr; }));

    ExportSelectionSummary titled(*model, 0, {}, false, lighting(), Theme::light(), nullptr, true);
    EXPECT_TRUE(titled.findChild<ExportStepTitle*>());
    EXPECT_FALSE(summary.findChild<ExportStepTitle*>());
}

TEST_F(ExportCardTest, HoveringLightsAndAClickPinsAndExplains) {
    const std::vector<ExportFitness> fitness = {
        reading(1, "JPEG", 8, assessed(Level::study, Level::study)),
        reading(2, "TIFF", 16, assessed(Level::study, Level::study)),
        reading(3, "TIFF", 16, assessed(Level::recordShot, Level::study))};
    ExportSelectionSummary summary(*model, 3, fitness, false, lighting(), Theme::light());
    summary.resize(600, 300);
    summary.show();
    const auto rows = ExportSelectionSummary::rows(fitness, false);
    // Image 3 is a record shot, so this phrase stands for images 1 and 2, while the TIFF phrase
    // stands for 2 and 3. The two sets overlap but differ, which the hover steps below depend on.
    const Part study = rowTitled(rows, "Fit for").parts[0];
    const Part tiff = rowTitled(rows, "Formats").parts[0];
    ASSERT_EQ(tiff.id, "format-TIFF");

    summary.clickPart(tiff);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->key, "format-TIFF");
    EXPECT_EQ(summary.explaining(), "format-TIFF");
    ASSERT_TRUE(summary.popover());
    EXPECT_EQ(summary.popover()->explanation()->titleLabel()->text(), "2 TIFF");
    EXPECT_EQ(summary.popover()->explanation()->textLabel()->text(), "TIFF is lossless: right for a master.");
    EXPECT_EQ(Tooltip::textOf(summary.partLabel("format-TIFF")), "Click to let go");

    // Hovering another part lights it over the pin; leaving it empties only its own lighting.
    summary.hoverPart(study, true);
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->ids, (std::set<qint64>{1, 2}));
    // A hover lighting has no key, whereas a pin carries the id of its phrase.
    EXPECT_EQ(lit->key, "");
    // Moving from one phrase to the next can report the leaving after the entering. The summary
    // compares the ids, {2, 3} against the lit {1, 2}, and so the late message does not put out
    // the new light.
    summary.hoverPart(tiff, false);
    EXPECT_TRUE(lit) << "a lighting of another set is left alone";
    summary.hoverPart(study, false);
    EXPECT_FALSE(lit);
    EXPECT_TRUE(pinned);

    // A second part moves the pin and the explanation; clicking the pinned part lets go.
    summary.clickPart(study);
    EXPECT_EQ(pinned->key, "level-2");
    EXPECT_EQ(summary.explaining(), "level-2");
    EXPECT_EQ(summary.popover()->explanation()->textLabel()->text(), "These 2 images are fit for study.");
    summary.clickPart(study);
    EXPECT_FALSE(pinned);
    EXPECT_EQ(summary.explaining(), "");

    // Titles are explained under "row:" and the title, which keeps them apart from the ids of
    // phrases.
    summary.clickTitle("Formats");
    EXPECT_EQ(summary.explaining(), "row:Formats");
    EXPECT_EQ(summary.popover()->explanation()->titleLabel()->text(), "Formats");
    // Closing the popover from outside also has to clear what is being explained, or the summary
    // would believe it still open.
    summary.popover()->close();
    EXPECT_EQ(summary.explaining(), "");
}

TEST_F(ExportCardTest, APhraseThatStaysKeepsItsLabelWhileOthersComeAndGo) {
    const auto fitness = [](std::vector<std::pair<qint64, QString>> images) {
        std::vector<ExportFitness> all;
        for (const auto& [id, format] : images)
            all.push_back(reading(id, format, 8, assessed(Level::study, Level::study)));
        return all;
    };
    // TIFF is there throughout but changes its words and its place: second after JPEG at one each,
    // first with two images, then second after PNG. JPEG goes in the last step.
    const std::vector<std::vector<ExportFitness>> steps = {
        fitness({{1, "JPEG"}, {2, "TIFF"}}),
        fitness({{1, "JPEG"}, {2, "TIFF"}, {3, "PNG"}, {4, "TIFF"}}),
        fitness({{2, "TIFF"}, {3, "PNG"}}),
    };
    ExportSelectionSummary summary(*model, 2, steps[0], false, lighting(), Theme::light());
    summary.resize(600, 300);
    summary.show();
    // A QPointer turns null when its widget is deleted, so a label that was destroyed and made
    // anew does not pass for the old one.
    QPointer<QWidget> tiff = summary.partLabel("format-TIFF");
    ASSERT_FALSE(tiff.isNull());

    for (const std::vector<ExportFitness>& step : steps) {
        summary.setInputs(qint64(step.size()), step, false);
        // The positions read below are right after the layout has run, which happens in the event
        // loop.
        QApplication::processEvents();
        EXPECT_EQ(summary.partLabel("format-TIFF"), tiff.data()) << "the staying phrase is the same label";
        EXPECT_EQ(Tooltip::textOf(tiff), "Click to keep these lit and read what it means");
        const auto rows = ExportSelectionSummary::rows(step, false);
        const std::vector<Part>& parts = rowTitled(rows, "Formats").parts;
        const QFontMetrics metrics(Fonts::system(12));
        // Starts below 0 so that a first label at the very left edge passes too.
        int left = -1;
        for (const Part& part : parts) {
            QWidget* label = summary.partLabel(part.id);
            ASSERT_NE(label, nullptr) << part.id.toStdString();
            EXPECT_TRUE(label->isVisible());
            // A kept label must take a new width when "1 TIFF" becomes "2 TIFF". The 12 is the
            // space the label adds to the bare width of its text.
            EXPECT_EQ(label->sizeHint().width(), metrics.horizontalAdvance(part.words) + 12)
                << "the label is sized for its own words: " << part.words.toStdString();
            EXPECT_GT(label->x(), left) << "the phrases stand in the row's order";
            left = label->x();
        }
    }
    EXPECT_EQ(summary.partLabel("format-JPEG"), nullptr) << "a phrase that went is gone";
    ASSERT_TRUE(summary.grab().save(test::outputDir("screens") + "/export-summary-phrases-kept.png"));
}

TEST_F(ExportCardTest, HoverOpensAfterARestAndClosesAfterLeaving) {
    ExportHover hover;
    // The arguments are the object, whether the pointer is on its thumbnail, and whether it has
    // companions to list. The waits run in real time and add up to about three seconds.
    hover.thumb(1, true, true);
    waitMs(100);
    hover.thumb(1, false, true);
    waitMs(400);
    EXPECT_FALSE(hover.listed()) << "a short rest opens nothing";

    hover.thumb(2, true, false);
    waitMs(400);
    EXPECT_FALSE(hover.listed()) << "no companions, no list";

    hover.thumb(1, true, true);
    waitMs(350);
    EXPECT_EQ(hover.listed(), 1);
    // Onto the list within the delay keeps it; off the list into empty space closes it.
    hover.thumb(1, false, true);
    // Leaving the thumbnail starts the closing, and reaching the list has to call it off, or
    // nobody could move the pointer from one to the other.
    hover.setOnList(true);
    waitMs(450);
    EXPECT_EQ(hover.listed(), 1);
    hover.setOnList(false);
    waitMs(100);
    hover.thumb(1, true, true); // back onto the thumbnail in time
    waitMs(450);
    EXPECT_EQ(hover.listed(), 1);

    // Straight to another thumbnail with companions switches the list.
    hover.thumb(1, false, true);
    hover.thumb(3, true, true);
    waitMs(450);
    EXPECT_EQ(hover.listed(), 3);

    // Pinning: a click pins, a click elsewhere moves it, a second click closes; hovering never closes it.
    hover.pin(3);
    EXPECT_TRUE(hover.pinned());
    hover.thumb(3, false, true);
    waitMs(450);
    EXPECT_EQ(hover.listed(), 3);
    hover.pin(4);
    EXPECT_EQ(hover.listed(), 4);
    // Pinning the object that is already pinned works as a toggle and closes the list at once,
    // without the delay that hovering has.
    hover.pin(4);
    EXPECT_FALSE(hover.listed());
    EXPECT_FALSE(hover.pinned());
}

// Objects with pictures: a bowl with an angle view and a fragment group, a jar, a lid.
class ExportGalleryTest : public ExportCardTest {
protected:
    qint64 bowl = 0, side = 0, shard = 0, jar = 0, lid = 0;
    std::optional<qint64> focused;
    ExportHover hover;

    // Shape 0 is an ellipse, 1 a rounded upright form, and any other number a triangle. Different
    // outlines and colours make the objects easy to tell apart in the saved screens.
    QImage drawn(const QColor& color, int shape) {
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(QColor(238, 235, 229));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient light(QPointF(200, 140), 220);
        light.setColorAt(0, color.lighter(135));
        light.setColorAt(1, color.darker(130));
        painter.setBrush(light);
        painter.setPen(Qt::NoPen);
        if (shape == 0)
            painter.drawEllipse(QRectF(90, 80, 300, 210));
        else if (shape == 1)
            painter.drawRoundedRect(QRectF(150, 40, 180, 280), 60, 60);
        else
            painter.drawPolygon(QPolygonF({QPointF(120, 270), QPointF(240, 70), QPointF(370, 250)}));
        return picture;
    }
    qint64 add(const QString& name, const QColor& color, int shape) {
        return test::importPicture(*library, folder.path(), name, drawn(color, shape));
    }
    void SetUp() override {
        // The base fixture has to run first, since it makes the model that is reloaded below.
        ExportCardTest::SetUp();
        bowl = add("bowl.png", QColor(150, 92, 58), 0);
        side = add("bowl-side.png", QColor(150, 92, 58), 1);
        shard = add("shard.png", QColor(170, 110, 70), 2);
        jar = add("jar.png", QColor(84, 104, 120), 1);
        lid = add("lid.png", QColor(120, 120, 96), 0);
        groupAsAngles(catalog(), {bowl, side}, bowl);
        linkFragments(catalog(), {bowl, shard});
        model->part<SortModel>().reload();
        // Five pictures give four cards, because the angle view shares the card of the bowl it is
        // grouped under. The shard is linked as a fragment and keeps a card of its own.
        ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().cards.size() == 4; }));
    }
    // Hands the gallery a getter and a setter for the focused object, so that a click shows up in
    // `focused`.
    ExportGallery::Focus focus() {
        return {[this] { return focused; }, [this](qint64 id) { focused = id; }};
    }
    // The plan can hold more objects than were asked for: bowl, jar and lid bring in the shard
    // through its fragment group. The parts are therefore looked up for the planned ids, not for
    // the ones passed in.
    ExportGallery::Inputs inputs(const std::vector<qint64>& ids) {
        ExportGallery::Inputs in;
        for (const ExportItem& item :
             exportPlan(catalog(), ids, model->part<ExportModel>().exportStep().exportParts)) {
            in.ids.push_back(item.id);
            in.planIndex.emplace(item.id, item);
        }
        in.partsIndex = exportParts(catalog(), in.ids);
        return in;
    }
};

TEST_F(ExportGalleryTest, ThumbnailsTakeClicksBadgesAndTooltips) {
    ExportGallery gallery(*model, hover, focus(), ViewEnv{});
    gallery.resize(600, 10);
    gallery.setInputs(inputs({bowl, jar, lid}));
    gallery.show();
    EXPECT_FALSE(gallery.scrolls());
    const std::map<qint64, QRect> bounds = gallery.thumbBounds();
    ASSERT_EQ(bounds.size(), 4u);
    EXPECT_EQ(bounds.at(bowl).size(), QSize(84, 84));

    clickAt(gallery.grid(), bounds.at(jar).center());
    EXPECT_EQ(focused, jar);
    // A point 8 pixels in from the lower left corner lies on the badges, which take the click for
    // themselves: the list is pinned and the focus stays on the jar.
    clickAt(gallery.grid(), bounds.at(bowl).bottomLeft() + QPoint(8, -8));
    EXPECT_EQ(hover.listed(), bowl) << "the badges pin the parts list";
    EXPECT_TRUE(hover.pinned());
    ASSERT_TRUE(gallery.partsList());
    EXPECT_EQ(focused, jar);

    EXPECT_EQ(gallery.thumbTooltip(bowl), "") << "the parts list takes the tooltip's place";
    EXPECT_EQ(gallery.thumbTooltip(jar), "jar.png");
    // Changes a copy of the current inputs and hands it back whole. Without its parts entry the
    // shard has no list to take the tooltip's place, so the line on why it comes along can be
    // seen.
    ExportGallery::Inputs withMissing = gallery.inputs();
    ExportFitness missing;
    missing.id = jar;
    missing.missing = {"Site", "Licence"};
    withMissing.fitnessIndex[jar] = missing;
    withMissing.partsIndex.erase(shard);
    gallery.setInputs(withMissing);
    EXPECT_EQ(gallery.thumbTooltip(jar), "jar.png\nMissing: Site, Licence");
    EXPECT_EQ(gallery.thumbTooltip(shard), "shard.png\nComes with its fragment group")
        << "pulled in by the bowl";
    // Takes the number in all and the number left out: 3 with 1 left out reads "2/3", and with
    // none left out the total stands alone.
    EXPECT_EQ(ExportGallery::count(3, 0), "3");
    EXPECT_EQ(ExportGallery::count(3, 1), "2/3");
}

TEST_F(ExportGalleryTest, ManyObjectsScrollUnlessDrawnForASnapshot) {
    auto many = [](int n) {
        ExportGallery::Inputs in;
        for (int i = 0; i < n; ++i)
            in.ids.push_back(1000 + i);
        return in;
    };
    ExportGallery gallery(*model, hover, focus(), ViewEnv{});
    gallery.resize(700, 10);
    // The number of objects decides, not the height: 24 do not scroll even in a gallery 10 pixels
    // high, and one more does.
    gallery.setInputs(many(24));
    EXPECT_FALSE(gallery.scrolls());
    gallery.setInputs(many(25));
    EXPECT_TRUE(gallery.scrolls());
    EXPECT_EQ(gallery.heightForWidth(700), 440);
    gallery.setInputs(many(0));
    EXPECT_FALSE(gallery.scrolls());
    EXPECT_EQ(gallery.heightForWidth(700), 16);
    // A picture cannot be scrolled, so a snapshot lays out all 500 objects at full height.
    ExportGallery still(*model, hover, focus(), ViewEnv{&Theme::light(), true});
    still.resize(700, 10);
    still.setInputs(many(500));
    EXPECT_FALSE(still.scrolls());
}

TEST_F(ExportGalleryTest, PartsListTicksWriteTheLeftOutSets) {
    ExportModel& exporting = model->part<ExportModel>();
    const std::map<qint64, ObjectExportParts> parts = exportParts(catalog(), {bowl});
    bool closed = false;
    ExportPartsList list(
        *model, parts.at(bowl), "bowl.png", false, [&] { closed = true; }, ViewEnv{});
    list.show();
    QList<QAbstractButton*> rows = list.rows();
    ASSERT_EQ(rows.size(), 3u) << "one angle view and two fragment pieces";
    // Either fragment row may be the bowl itself, so the test does not rely on the order of the
    // group.
    EXPECT_TRUE(rows[1]->text().endsWith(" (this one)") || rows[2]->text().endsWith(" (this one)"));

    rows[2]->click();
    // The angle view takes row 0, so the fragment rows start at 1 and row 2 stands for members[1].
    const qint64 member = parts.at(bowl).group->members[1].id;
    EXPECT_EQ(exporting.exportStep().exportParts.leftOutObjects, std::set<qint64>{member});
    QApplication::processEvents();
    QApplication::processEvents();
    // The rows are fetched anew once the events have run, because the list may rebuild them when
    // the model changes.
    rows = list.rows();
    EXPECT_FALSE(rows[2]->isChecked());
    rows[2]->click();
    EXPECT_TRUE(exporting.exportStep().exportParts.leftOutObjects.empty());

    // Two different causes dim the rows: the archive target shuts out the angles, and the
    // switched-off part shuts out the fragments. The notes checked below name one cause each.
    ExportParts off = exporting.exportStep().exportParts;
    off.fragments = false;
    exporting.setExportParts(off);
    exporting.setExportTarget(ExportTarget::archive);
    ASSERT_TRUE(eventually([&] { return !list.rows().value(1) || !list.rows()[1]->isEnabled(); }));
    rows = list.rows();
    EXPECT_FALSE(rows[0]->isEnabled()) << "the archive takes no angles";
    EXPECT_FALSE(rows[2]->isEnabled());
    QStringList notes;
    for (QLabel* label : list.findChildren<QLabel*>())
        notes.append(label->text());
    EXPECT_TRUE(notes.contains("The archive does not take angles yet"));
    EXPECT_TRUE(notes.contains("Fragments are left out in step 3"));
    // click() does nothing on a disabled button, so the set of objects left out stays empty.
    rows[2]->click();
    EXPECT_TRUE(exporting.exportStep().exportParts.leftOutObjects.empty()) << "a dimmed row does not toggle";

    list.findChild<QAbstractButton*>("close")->click();
    EXPECT_TRUE(closed);
    ExportPartsList bare(*model, parts.at(bowl), "bowl.png", true, {}, ViewEnv{});
    EXPECT_FALSE(bare.findChild<QAbstractButton*>("close"));
    // The y value is 200 - 100 - 4 = 96 throughout. The right-hand limit is the column width less
    // 308: 600 gives 292, and 300 gives -8, which undercuts the left limit of 8. The two limits
    // meet at a width of 316.
    EXPECT_EQ(ExportPartsListPlate::placement(QRect(20, 200, 84, 84), 100, 600), QPoint(8, 96));
    EXPECT_EQ(ExportPartsListPlate::placement(QRect(560, 200, 84, 84), 100, 600), QPoint(292, 96));
    EXPECT_EQ(ExportPartsListPlate::placement(QRect(20, 200, 84, 84), 100, 300), QPoint(-8, 96))
        << "in a column narrower than 316 the right-hand limit wins";
}

// The selection card as the check step shows it beside the gallery, with a pinned phrase and marks of
// a run, for a person to look at.
TEST_F(ExportGalleryTest, SelectionCardAndGalleryScreen) {
    ExportModel& exporting = model->part<ExportModel>();
    exporting.setExportBusy(true);
    // One object of each outcome, done, failed and partly done, so that the saved screen shows the
    // different marks side by side.
    for (auto [id, ok, partial] : {std::tuple{jar, true, false}, {lid, false, false}, {shard, true, true}}) {
        ExportProgress progress;
        progress.finished = id;
        progress.ok = ok;
        progress.partial = partial;
        exporting.takeProgress(progress);
    }
    exporting.setExportBusy(false);
    ExportParts parts = exporting.exportStep().exportParts;
    // Leaving out the angle view makes the bowl's badge and its parts list show a part that is not
    // exported.
    parts.leftOutObjects = {side};
    exporting.setExportParts(parts);

    const std::vector<ExportFitness> fitness = {
        reading(bowl, "TIFF", 16,
                assessed(Level::reproduction, Level::reproduction, true, Level::reproduction)),
        reading(shard, "TIFF", 16, assessed(Level::study, Level::study, true, Level::study), {"Site"}),
        reading(jar, "JPEG", 8, assessed(Level::study, Level::reproduction, false, Level::study, true),
                {"Site", "Dating"}),
        reading(lid, "JPEG", 8, assessed(Level::recordShot, Level::recordShot, true, Level::recordShot),
                {"Licence"}),
    };
    QWidget card;
    card.setAutoFillBackground(true);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Window, Theme::light().plate);
    card.setPalette(palette);
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    ExportGallery::Inputs in = inputs({bowl, jar, lid});
    for (const ExportFitness& f : fitness)
        in.fitnessIndex.emplace(f.id, f);
    // Made before the summary, whose callbacks push new inputs into it, although it stands below
    // the summary in the layout. The card owns both as their parent.
    auto* gallery = new ExportGallery(*model, hover, focus(), ViewEnv{&Theme::light(), true}, &card);
    auto* summary = new ExportSelectionSummary(*model, 4, fitness, false,
                                               {[this] { return lit; },
                                                [&](std::optional<ExportLit> l) {
                                                    lit = l;
                                                    // The phrase under the pointer goes before the pin,
                                                    // and when the pointer leaves, the pin shows again.
                                                    in.lit = lit ? lit : pinned;
                                                    gallery->setInputs(in);
                                                },
                                                [this] { return pinned; },
                                                [&](std::optional<ExportLit> p) {
                                                    pinned = p;
                                                    in.lit = lit ? lit : pinned;
                                                    gallery->setInputs(in);
                                                }},
                                               Theme::light(), &card);
    column->addWidget(summary);
    column->addWidget(gallery);
    focused = bowl;
    gallery->setInputs(in);
    column->addStretch(1);
    card.resize(620, card.layout()->heightForWidth(620));
    card.show();
    QApplication::processEvents();
    // bottom() is the last row inside the gallery, so 1 leads past it and 18 more take in the
    // card's lower margin.
    const QRect shown(0, 0, 620, gallery->geometry().bottom() + 19);
    card.show();
    // Two images each for TIFF and JPEG fall back on text order, so the second phrase is TIFF,
    // which stands for the bowl and the shard.
    summary->hoverPart(rowTitled(ExportSelectionSummary::rows(fitness, false), "Formats").parts[1], true);
    ASSERT_TRUE(lit);
    EXPECT_EQ(gallery->inputs().lit, lit);
    QApplication::processEvents();
    const QString file = test::outputDir("screens") + "/export-gallery.png";
    ASSERT_TRUE(card.grab(shown).save(file));

    hover.pin(bowl);
    QApplication::processEvents();
    ASSERT_TRUE(gallery->partsList());
    QWidget frame;
    frame.resize(card.size());
    card.setParent(&frame);
    card.move(0, 0);
    frame.show();
    // Closed first, because a second pin on the same object would just close the list. The new pin
    // opens it again now that the card sits inside the frame.
    hover.close();
    hover.pin(bowl);
    QApplication::processEvents();
    ASSERT_TRUE(gallery->partsList());
    // The result is kept and checked after the card is detached, since a failed assertion here
    // would leave the test too early.
    const bool saved = frame.grab().save(test::outputDir("screens") + "/export-parts-list.png");
    // The frame is declared after the card and destroyed before it. As the card's parent it would
    // delete the card, which lives on the stack, so the card has to be taken out first.
    card.setParent(nullptr);
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace tessarin
