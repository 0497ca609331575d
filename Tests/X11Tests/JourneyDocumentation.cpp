// Journey 1: a day's photographs documented through the window. A new collection made with File › New
// Collection…, the photographs imported into it with File › Import Pictures…, the sherd opened, its
// board read and its size measured, a length drawn and its chart kept as a reference card. Every step
// is seen in a screenshot; the catalogue and the unseen window's model are read only to check.
#include "JourneySteps.h"

#include "Pictures/DayPhotographs.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QFileInfo>

namespace tessarin::x11 {
namespace {

const QString collection = QStringLiteral("Sherds of 14 June");

class JourneyDocumentation : public Journey {
protected:
    const test::Day::Taken& sherd = test::Day::photographs().front();
    qint64 id = 0;

    const Catalog& catalog() { return app->layout().model().library().catalog(); }

    int members() const {
        return library
            ->value(
                "SELECT COUNT(*) FROM folder_members JOIN folders ON folders.id = folder_id WHERE name = ?",
                {collection})
            .toInt();
    }

    // Clicks the shown button of the unseen window at the same place in the real one.
    void press(const QString& text) {
        const QPoint at = app->layout().button(text);
        ASSERT_FALSE(at.isNull()) << "no button " << text.toStdString();
        app->click(at);
    }

    // Whether the real window draws the area round the shown button with this text as the unseen
    // window does: the same state, laid out the same (a notice line may lift the real one a little).
    bool alike(const QString& button) {
        const QPoint at = app->layout().button(button);
        if (at.isNull())
            return false;
        return drawnAlike(app->screenshot(), app->layout().picture(),
                          QRect(at - QPoint(50, 8), QSize(100, 16)));
    }

    // Waits until the window shows something else at this spot than it did in `before`.
    bool changesAt(const QImage& before, QPoint at) {
        return eventually([&] { return app->pixel(at) != before.pixelColor(at); }, patience);
    }

    // Turns the wheel over the scrolled panel holding the named widget to its end (down) or top (up),
    // the unseen window with it.
    void scrollPanel(const QString& inside, bool down) {
        Layout& layout = app->layout();
        const QPoint margin = layout.marginOf(inside);
        ASSERT_FALSE(margin.isNull()) << "no panel round " << inside.toStdString();
        // The real window's notice line takes its height from the panel: the unseen one shows one too.
        layout.model().part<NoticeModel>().setNotice(QStringLiteral("Metric via the board"));
        app->wheel(margin, down ? 80 : -80);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        down ? layout.scrollToBottoms() : layout.scrollToTops();
    }

    void importTheDay();
    void openTheSherd();
    void detectTheBoard();
    void drawALength();
    void keepTheChart();
    void changeTheLookAndMoveOn();
    void undoTheChange();

    // The exposure the catalogue keeps for the object.
    double exposure(qint64 object) { return presentation(catalog(), object).exposure; }

    // The Exposure slider of the unseen window, scrolled into sight in both windows.
    InkSlider* exposureSlider();

    double lookBefore = 0;
    // Toward the photograph opened after the change: 1 for Right, -1 for Left.
    int step = 1;
};

void JourneyDocumentation::importTheDay() {
    const qsizetype taken = qsizetype(test::Day::photographs().size());
    const QString photos = QFileInfo(sherd.path).absolutePath();
    app->saveScreen("documentation-0-empty");

    const int alone = app->visibleWindows();
    app->key("ctrl+n");
    app->saveScreen("documentation-1-new-collection");
    app->type(collection);
    app->key("Return");
    ASSERT_TRUE(eventually(
        [&] {
            return library->value("SELECT COUNT(*) FROM folders WHERE name = ?", {collection}).toInt() == 1;
        },
        patience))
        << "the collection was not made";
    app->saveScreen("documentation-2-collection-made");

    app->key("ctrl+o");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no file question";
    // The day's folder is taken whole, as the panel takes a folder with its pictures.
    app->type(photos);
    app->saveScreen("documentation-3-import-pictures");
    for (int tries = 0; tries < 3 && app->visibleWindows() > alone; ++tries) {
        app->key("Return");
        eventually([&] { return app->visibleWindows() == alone; }, 3000);
    }
    ASSERT_EQ(app->visibleWindows(), alone) << "the file question stayed open";
    const bool imported = eventually([&] { return members() == taken; }, 60000);
    if (!imported)
        app->saveScreen("documentation-failed");
    ASSERT_TRUE(imported) << "the collection holds " << members() << " objects of "
                          << library->value("SELECT COUNT(*) FROM objects").toInt();
    EXPECT_EQ(library->value("SELECT COUNT(*) FROM objects").toInt(), taken);
    app->saveScreen("documentation-4-imported");
}

// Shows the whole library with the Sort key and opens the sherd's card with a double click, on the
// Measure tab.
void JourneyDocumentation::openTheSherd() {
    id = library->value("SELECT id FROM objects WHERE filename = ?", {QFileInfo(sherd.path).fileName()})
             .toInt();
    ASSERT_GT(id, 0) << "the sherd was not imported";
    app->key("g");
    Layout& layout = app->layout();
    openFolder(layout.model(), std::nullopt);
    ASSERT_TRUE(layout.model().part<SortModel>().reloaded());
    int card = -1;
    for (int i = 0; i < int(layout.model().part<SortModel>().grid().rows.size()); ++i)
        if (layout.cardId(i) == id)
            card = i;
    ASSERT_GE(card, 0) << "the sherd is not in All objects";
    app->saveScreen("documentation-5-all-objects");
    app->click(layout.card(card), 1, 2);
    layout.openOn(id, EditTab::measure);
    ASSERT_TRUE(eventually([&] { return !layout.button("Detect board").isNull(); }, patience));
    press("Measure");
    app->saveScreen("documentation-6-sherd-open");
}

// Detect board on the Measure tab's board card: the board makes the photograph metric, and the
// object's size read on its plane is the true size within 2 %.
void JourneyDocumentation::detectTheBoard() {
    Layout& layout = app->layout();
    ASSERT_NO_FATAL_FAILURE(press("Detect board"));
    const bool metric = eventually(
        [&] {
            return library->value("SELECT rectify_json IS NOT NULL FROM objects WHERE id = ?", {id}).toInt();
        },
        patience);
    ASSERT_TRUE(metric) << "the board was not read";
    // The unseen window reads what the real one wrote, and takes the tool the reading chose; the real
    // one has taken the reading in once it shows that tool chosen.
    MeasureModel& measure = layout.model().part<MeasureModel>();
    measure.measureChanged(id);
    measure.selectMeasureTool(MeasureTool::linear, id);
    layout.model().part<NoticeModel>().setNotice(QStringLiteral("Metric via the board"));
    app->hover(QPoint(600, 50));
    const bool taken = eventually([&] { return alike("Length") && alike("Detect board"); }, patience);
    app->saveScreen("documentation-7-board-read");
    ASSERT_TRUE(taken) << "the window did not take the board's reading in";
    std::optional<Outline::Size> size;
    ASSERT_TRUE(eventually(
        [&] {
            const MeasureStepState& state = measure.measure();
            size = state.liveBox && !state.detecting ? measure.sizeMm(id, *state.liveBox) : std::nullopt;
            return size.has_value();
        },
        patience))
        << "no size was measured";
    EXPECT_NEAR(size->length, sherd.lengthMm, sherd.lengthMm * 0.02) << "length";
    EXPECT_NEAR(size->width, sherd.breadthMm, sherd.breadthMm * 0.02) << "breadth";
}

// Two clicks on the stage draw a length; Save measurement keeps it. The stage labelled the drawn
// line with the length the panel lists.
void JourneyDocumentation::drawALength() {
    Layout& layout = app->layout();
    const QPoint stage = layout.named("measureStage");
    ASSERT_FALSE(stage.isNull()) << "no stage";
    app->click(stage + QPoint(-140, 30));
    app->click(stage + QPoint(120, -20));
    // The unseen window draws a line too, so that its panel is laid out as the real one.
    layout.model().part<MeasureModel>().setMeasurePoints({{10, 10}, {60, 10}});
    app->saveScreen("documentation-8-length-drawn");
    ASSERT_NO_FATAL_FAILURE(scrollPanel("detectBoard", true));
    app->saveScreen("documentation-9-length-in-the-panel");
    ASSERT_NO_FATAL_FAILURE(press("Save measurement"));
    std::vector<MeasurementRow> saved;
    ASSERT_TRUE(eventually(
        [&] {
            saved = measurements(catalog(), id);
            return !saved.empty();
        },
        patience))
        << "the length was not saved";
    const MeasurementRow& line = saved.front();
    ASSERT_EQ(line.type, "linear");
    MeasureModel& measure = layout.model().part<MeasureModel>();
    measure.setMeasurePoints({});
    measure.measureChanged(id);
    app->saveScreen("documentation-10-length-saved");
    const MeasureSettings& settings = measure.measure().measureSettings;
    const std::optional<double> onStage = planeScale(catalog(), id).shown("linear", line.coords);
    ASSERT_TRUE(onStage.has_value()) << "the stage shows no length";
    const QString stageText = settings.format(*onStage, "mm");
    QStringList panel;
    eventually(
        [&] {
            panel = layout.texts("measurement." + QString::number(line.id));
            return !panel.isEmpty();
        },
        patience);
    EXPECT_TRUE(panel.contains(stageText))
        << "the stage reads " << stageText.toStdString() << ", the panel " << panel.join(" | ").toStdString();
    EXPECT_EQ(settings.format(line.value, line.unit), stageText) << "the saved value";
}

// Exposure › Read a card › Find the chart, then Keep as a card… and Keep in its sheet: the
// photograph keeps its place among the objects and is developed with its new card.
void JourneyDocumentation::keepTheChart() {
    Layout& layout = app->layout();
    ASSERT_NO_FATAL_FAILURE(press("Exposure"));
    layout.openOn(id, EditTab::exposure);
    ASSERT_TRUE(eventually([&] { return !layout.marginOf("exposureTab").isNull(); }, patience));
    app->saveScreen("documentation-11-exposure");
    ASSERT_NO_FATAL_FAILURE(scrollPanel("exposureTab", true));
    app->saveScreen("documentation-12-read-a-card");
    const QImage before = app->screenshot();
    const QPoint findAt = layout.button("Find the chart");
    ASSERT_NO_FATAL_FAILURE(press("Find the chart"));
    app->hover(QPoint(600, 50));
    const bool read = changesAt(before, findAt);
    app->saveScreen("documentation-13-chart-read-shown");
    ASSERT_TRUE(read) << "the window did not show the chart's reading";
    EditModel& edit = layout.model().part<EditModel>();
    edit.readChart(id);
    ASSERT_TRUE(edit.edit().exposureReading.has_value()) << "the chart is not found in the photograph";
    QPoint keepAt;
    // The reading is laid out in the next turn, and the panel grows with it.
    ASSERT_TRUE(eventually(
        [&] {
            layout.scrollToBottoms();
            keepAt = layout.button("Keep as a card…");
            return !keepAt.isNull();
        },
        patience));
    ASSERT_NO_FATAL_FAILURE(scrollPanel("exposureTab", true));
    app->saveScreen("documentation-14-chart-found");

    const int alone = app->visibleWindows();
    app->click(keepAt);
    layout.model().part<WindowState>().setReferenceCardForm(
        ReferenceCardForm{ReferenceCardForm::Mode::keep, id});
    ASSERT_TRUE(eventually([&] { return !layout.button("Keep").isNull(); }, patience));
    app->saveScreen("documentation-15-keep-sheet");
    const QPoint name = layout.named("cardName");
    ASSERT_FALSE(name.isNull()) << "the sheet asks no name";
    app->click(name);
    app->type("ORKA, Lund");
    app->saveScreen("documentation-16-card-named");
    ASSERT_NO_FATAL_FAILURE(press("Keep"));
    std::optional<qint64> card;
    ASSERT_TRUE(eventually(
        [&] {
            card = referenceCardID(catalog(), id);
            return card.has_value();
        },
        patience))
        << "the photograph was not given the card";
    ASSERT_EQ(app->visibleWindows(), alone);
    layout.model().part<WindowState>().setReferenceCardForm(std::nullopt);
    edit.cancelChartReading();
    // The real program fits the card's colour profile after keeping it; the unseen window shows the
    // card as it stands once that is written, or its panel is shorter than the real one.
    ASSERT_TRUE(eventually([&] { return referenceCard(catalog(), *card)->profile.has_value(); }, patience))
        << "the card's colour profile was never fitted";
    // The unseen window hears of the card the real one wrote.
    layout.model().part<CatalogChanges>().announce({{id}, Change::pictures});
    app->saveScreen("documentation-17-card-kept");
    EXPECT_EQ(library->value("SELECT COUNT(*) FROM reference_cards").toInt(), 1);
    EXPECT_TRUE(referenceCard(catalog(), *card)->calibratesTone()) << "the card calibrates nothing";
    EXPECT_TRUE(edit.edit().exposureCalibrated);
    // In All objects, as the sidebar shows it.
    SortModel& sort = layout.model().part<SortModel>();
    sort.reload();
    ASSERT_TRUE(sort.reloaded());
    EXPECT_TRUE(std::any_of(sort.grid().rows.begin(), sort.grid().rows.end(), [&](const auto& row) {
        return row.id() == id;
    })) << "the photograph left All objects";
}

InkSlider* JourneyDocumentation::exposureSlider() {
    Layout& layout = app->layout();
    const auto whole = [](const QString& name) {
        for (QWidget* each : QApplication::allWidgets())
            if (auto* slider = dynamic_cast<InkSlider*>(each);
                slider && slider->objectName() == name && slider->isVisible() &&
                slider->visibleRegion().boundingRect().height() == slider->height())
                return slider;
        return static_cast<InkSlider*>(nullptr);
    };
    // The slider below it in sight too, so that the Exposure slider is not at the panel's very edge.
    const auto shown = [&] { return whole("Contrast") ? whole("Exposure") : nullptr; };
    scrollPanel("exposureTab", false);
    const QPoint margin = layout.marginOf("exposureTab");
    // Down a notch at a time in the unseen window until the whole slider shows, then as far in the
    // real one.
    int notches = 0;
    for (; notches < 30 && !shown(); ++notches)
        layout.wheel(margin, 1);
    if (notches > 0)
        app->wheel(margin, notches);
    return shown();
}

// A drag on the Exposure slider and at once Right (or Left): the change is kept for the photograph it
// was made on, and the look of the photograph opened next is left as it was.
void JourneyDocumentation::changeTheLookAndMoveOn() {
    Layout& layout = app->layout();
    const InkSlider* slider = exposureSlider();
    ASSERT_TRUE(slider) << "no Exposure slider";
    const QPoint knob =
        slider->mapTo(slider->window(), QPoint(qRound(slider->positionOf(slider->value())), 8));
    // The real window has scrolled as far: it draws the slider where the unseen one does.
    const QRect track(slider->mapTo(slider->window(), QPoint()), slider->size());
    ASSERT_TRUE(eventually([&] { return drawnAlike(app->screenshot(), layout.picture(), track); }, patience))
        << "the real window does not show the Exposure slider where the unseen one does";
    lookBefore = exposure(id);
    // The photograph beside the sherd among the cards: the next one, which Right opens, or with the
    // sherd last the one before, which Left opens.
    const auto& cards = layout.model().part<SortModel>().grid().cards;
    const auto at = std::find_if(cards.begin(), cards.end(), [&](const auto& card) { return card.id == id; });
    ASSERT_TRUE(at != cards.end() && cards.size() > 1) << "the sherd is not among the cards";
    step = at + 1 != cards.end() ? 1 : -1;
    const qint64 next = (at + step)->id;
    const double nextBefore = exposure(next);
    app->saveScreen("documentation-18-exposure-slider");
    app->drag(knob, knob + QPoint(40, 0));
    app->key(step > 0 ? "Right" : "Left");
    layout.model().part<RecordActions>().openAdjacent(step);
    const bool kept = eventually([&] { return exposure(id) != lookBefore; }, patience);
    app->saveScreen("documentation-19-next-object");
    ASSERT_TRUE(kept) << "the exposure change was lost when the next photograph opened";
    EXPECT_GT(exposure(id), lookBefore) << "a drag to the right gives more light";
    EXPECT_EQ(exposure(next), nextBefore) << "the change went to the next photograph too";
}

// Back on the sherd, Ctrl+Z takes the change back. Ctrl+Shift+Z reaches only text being typed: it
// neither puts the change again nor takes back the card kept before it.
void JourneyDocumentation::undoTheChange() {
    app->key(step > 0 ? "Left" : "Right");
    app->layout().model().part<RecordActions>().openAdjacent(-step);
    app->saveScreen("documentation-20-back-on-the-sherd");
    app->key("ctrl+z");
    const bool undone = eventually([&] { return exposure(id) == lookBefore; }, patience);
    app->saveScreen("documentation-21-undone");
    ASSERT_TRUE(undone) << "Ctrl+Z did not take the exposure back: " << exposure(id);
    app->key("ctrl+shift+z");
    EXPECT_TRUE(throughout(
        [&] { return exposure(id) == lookBefore && referenceCardID(catalog(), id).has_value(); }, 1500))
        << "Ctrl+Shift+Z changed the catalogue";
    app->saveScreen("documentation-22-after-redo-key");
}

TEST_F(JourneyDocumentation, TheDaysPhotographsAreImportedMeasuredAndCalibrated) {
    ASSERT_NO_FATAL_FAILURE(begin(std::make_unique<TestLibrary>(QStringList{})));
    // Screens of a laptop's size.
    app->moveAndResize(QRect(40, 30, 1280, 800));
    ASSERT_TRUE(eventually([&] { return app->geometry().size() == QSize(1280, 800); }, patience));
    ASSERT_NO_FATAL_FAILURE(importTheDay());
    ASSERT_NO_FATAL_FAILURE(openTheSherd());
    ASSERT_NO_FATAL_FAILURE(detectTheBoard());
    ASSERT_NO_FATAL_FAILURE(drawALength());
    ASSERT_NO_FATAL_FAILURE(keepTheChart());
    ASSERT_NO_FATAL_FAILURE(changeTheLookAndMoveOn());
    ASSERT_NO_FATAL_FAILURE(undoTheChange());
}

} // namespace
} // namespace tessarin::x11
