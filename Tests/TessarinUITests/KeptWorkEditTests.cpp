// Edit › Info keeps an opened assessment explanation while readings of other objects arrive, other
// objects' records and measures are written and other rows are clicked, and sets a change of what
// it shows in place. Driven through the shown window.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "MeasureTestSupport.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;

namespace {

class KeptWorkEditTest : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            ids = addTwoDrawnObjects(*library, QStringLiteral("pot-%1.png"), QRect(200, 125, 180, 110), 10);
        }
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }

    // The assessment of the object in Edit › Info, once its readings have come and its rows stand.
    ValidationRows* openInfo(qint64 id) {
        model().part<SortState>().openOn(id, EditTab::info);
        ValidationRows* rows = nullptr;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
                rows = edit && edit->panel() ? edit->panel()->findChild<ValidationRows*>() : nullptr;
                return rows && rows->isVisible() && assessmentIn(*rows) &&
                       !model().part<MeasureModel>().measure().detecting &&
                       model().library().assessmentReadings().waiting() == 0;
            },
            20000));
        settleReads();
        return rows;
    }
    // The assessment among the rows; it has no meta-object of its own to find it by.
    static AssessmentRows* assessmentIn(QWidget& rows) {
        for (QWidget* widget : rows.findChildren<QWidget*>())
            if (auto* found = dynamic_cast<AssessmentRows*>(widget))
                return found;
        return nullptr;
    }
    // The first criterion line of the assessment that shows.
    static QWidget* criterionLine(AssessmentRows& assessment) {
        for (QWidget* line : assessment.findChildren<QWidget*>(QStringLiteral("rowLine")))
            if (line->isVisible())
                return line;
        return nullptr;
    }

    // The shown label of the open panel whose text is `text`, or that starts with it.
    QLabel* shownLabel(const QString& text) const {
        const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
        for (QLabel* label : edit->panel()->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(text))
                return label;
        return nullptr;
    }
    // The colour of a checklist row's dot as the user sees it.
    static QRgb dotOf(QWidget& row) {
        const QImage shown = row.grab().toImage();
        return QColor(shown.pixel(6 * shown.devicePixelRatio(), shown.height() / 2)).rgb();
    }
    // A scale on the object: a drawn line of 100 pixels is 10 mm.
    void scaleTenMillimetres(qint64 id) {
        MeasureModel& measure = model().part<MeasureModel>();
        measure.selectMeasureTool(MeasureTool::linear, id);
        measure.setMeasurePoints({{0, 0}, {100, 0}});
        measure.setRefMm(QStringLiteral("10"));
        measure.applyScale(id);
    }
    // Ctrl+Z where the user presses it.
    void undoWithKeys() {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Z,
                        Qt::ControlModifier);
    }
    // Writes to the other object the tab does not show: its measure, its record and its note.
    void writeTheOtherObject() {
        model().part<MeasureModel>().measureChanged(ids[1]);
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
        ObjectParts::setPrivateNote(model(), ids[1], QStringLiteral("not this one"));
        settleReads();
    }

    std::vector<qint64> ids;
};

} // namespace

TEST_F(KeptWorkEditTest, AnOpenedCriterionStaysOpenWhileOtherObjectsAreReadAndWrittenAndOtherRowsClicked) {
    ValidationRows* rows = openInfo(ids[0]);
    ASSERT_NE(rows, nullptr);
    QPointer<AssessmentRows> assessment = assessmentIn(*rows);
    QPointer<QWidget> line = criterionLine(*assessment);
    ASSERT_FALSE(line.isNull());
    QPointer<QWidget> block = line->parentWidget();
    test::clickInView(line);
    ASSERT_TRUE(assessment->open()) << "the click opens the criterion's explanation";
    const Assessment::Criterion opened = *assessment->open();
    QPointer<QWidget> explanation = block->findChild<QWidget*>(QStringLiteral("explanation"));
    ASSERT_TRUE(explanation && explanation->isVisible());

    model().library().assessmentReadings().onMeasured()(ids[1]);
    model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
    model().part<MeasureModel>().measureChanged(ids[1]);
    settleReads();
    // A click on a file check of the same object opens that list's row, not the criterion's.
    QAbstractButton* check = nullptr;
    for (QAbstractButton* button : rows->findChildren<QAbstractButton*>())
        if (button->isVisible() && !assessment->isAncestorOf(button) && !check)
            check = button;
    ASSERT_NE(check, nullptr);
    test::clickInView(check);
    ASSERT_TRUE(rows->openCheck());
    settleReads();

    ASSERT_FALSE(assessment.isNull()) << "the assessment was made again and forgot what was open";
    EXPECT_EQ(assessment->open(), opened);
    EXPECT_FALSE(block.isNull()) << "the criterion's row was made again";
    ASSERT_FALSE(explanation.isNull());
    EXPECT_TRUE(explanation->isVisible());
}

TEST_F(KeptWorkEditTest, GradingFlatOriginalsShowsTheStandardsBesideTheOpenedCriterion) {
    ValidationRows* rows = openInfo(ids[0]);
    ASSERT_NE(rows, nullptr);
    QPointer<AssessmentRows> assessment = assessmentIn(*rows);
    QPointer<QWidget> line = criterionLine(*assessment);
    ASSERT_FALSE(line.isNull());
    test::clickInView(line);
    const auto opened = assessment->open();
    ASSERT_TRUE(opened);
    const auto shows = [&](const QString& text) {
        for (const QLabel* label : rows->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    };
    ASSERT_FALSE(shows(ValidationRows::standardsHeader(std::nullopt)));

    model().part<EditModel>().setFlatOriginals(true);
    ASSERT_TRUE(test::waitUntil([&] { return shows(ValidationRows::standardsHeader(std::nullopt)); }));

    ASSERT_FALSE(assessment.isNull()) << "set in place, not made again";
    EXPECT_EQ(assessment->open(), opened);
    model().part<EditModel>().setFlatOriginals(false);
}

// The chip under the object's name, which says the object has no scale yet, takes the muted ink of
// the theme switched to, and back.
TEST_F(KeptWorkEditTest, TheScaleChipTakesTheNewThemesInk) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    const QPointer<QLabel> chip = edit->panel()->findChild<QLabel*>(QStringLiteral("calibrationChip"));
    ASSERT_FALSE(chip.isNull());
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, name));
        ASSERT_FALSE(chip.isNull()) << "the chip was made again";
        EXPECT_EQ(chip->palette().color(QPalette::WindowText).rgb(), Theme::named(name).muted.rgb());
    }
}

// A scale set on the open object and then taken back with the user's Ctrl+Z, with the other object
// written before and after: the calibration row and the sentence under it agree after each step, on
// the same widgets.
TEST_F(KeptWorkEditTest, TheCalibrationRowAndTheUncalibratedSentenceAgreeAfterAnUndo) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const QPointer<QLabel> rowLabel = shownLabel(QStringLiteral("Metric calibration set"));
    const QPointer<QLabel> notCalibrated = shownLabel(QStringLiteral("This object is not calibrated."));
    ASSERT_FALSE(rowLabel.isNull());
    ASSERT_FALSE(notCalibrated.isNull());
    const QPointer<QWidget> row = rowLabel->parentWidget();
    auto agrees = [&](bool calibrated) {
        return !row.isNull() && !notCalibrated.isNull() &&
               dotOf(*row) == (calibrated ? Theme::ok : Theme::danger).rgb() &&
               notCalibrated->isVisible() == !calibrated;
    };
    ASSERT_TRUE(agrees(false));
    writeTheOtherObject();
    EXPECT_TRUE(agrees(false));

    scaleTenMillimetres(ids[0]);
    EXPECT_TRUE(test::waitUntil([&] { return agrees(true); }, 5000))
        << "a scale set: green dot and no uncalibrated sentence";

    undoWithKeys();
    EXPECT_TRUE(test::waitUntil([&] { return agrees(false); }, 5000))
        << "the scale taken back: red dot and the uncalibrated sentence again";
    writeTheOtherObject();
    EXPECT_TRUE(agrees(false));
    ASSERT_FALSE(row.isNull()) << "the row was made again";
    ASSERT_FALSE(notCalibrated.isNull()) << "the sentence was made again";
}

// The object's private note and crop written while its Info tab shows, between writes to the other
// object: the note and the crop row show the object as it is now, on the same checklist.
TEST_F(KeptWorkEditTest, TheInfoTabShowsANoteAndACropWrittenWhileItShows) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const QString noteStart = QStringLiteral("<span");
    const QPointer<QLabel> croppedLabel = shownLabel(QStringLiteral("Cropped 1:1"));
    ASSERT_FALSE(croppedLabel.isNull());
    const QPointer<QWidget> cropped = croppedLabel->parentWidget();
    ASSERT_EQ(dotOf(*cropped), Theme::danger.rgb());
    ASSERT_EQ(shownLabel(noteStart), nullptr) << "no note yet";

    writeTheOtherObject();
    EXPECT_EQ(shownLabel(noteStart), nullptr) << "the other object's note";

    ObjectParts::setPrivateNote(model(), ids[0], QStringLiteral("rim <chipped>"));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const QLabel* note = shownLabel(noteStart);
            return note && note->text().endsWith(QStringLiteral("rim &lt;chipped&gt;"));
        },
        5000))
        << "the note written shows, as text";

    setCrop(model().library().catalog(), ids[0], CropSquare{100, 50, 300});
    model().part<MeasureModel>().measureChanged(ids[0]);
    EXPECT_TRUE(
        test::waitUntil([&] { return !cropped.isNull() && dotOf(*cropped) == Theme::ok.rgb(); }, 5000))
        << "the crop written shows";
    writeTheOtherObject();
    ASSERT_FALSE(cropped.isNull()) << "the checklist was made again";
    EXPECT_EQ(dotOf(*cropped), Theme::ok.rgb());
    EXPECT_NE(shownLabel(noteStart), nullptr);
}

// The object renamed while its panel shows, after the other object was: the file name above the tabs
// follows its own object's name only, on the same label.
TEST_F(KeptWorkEditTest, ThePanelsFileNameFollowsARename) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    const QPointer<QLabel> name = edit->panel()->findChild<QLabel*>(QStringLiteral("fileName"));
    ASSERT_FALSE(name.isNull());
    ASSERT_EQ(name->text(), QStringLiteral("pot-0.png"));
    model().part<RecordActions>().renameInCatalog(ids[1], QStringLiteral("bowl.png"));
    settleReads();
    EXPECT_EQ(name->text(), QStringLiteral("pot-0.png")) << "another object's name";
    model().part<RecordActions>().renameInCatalog(ids[0], QStringLiteral("amphora.png"));
    EXPECT_TRUE(test::waitUntil(
        [&] { return !name.isNull() && name->text() == QStringLiteral("amphora.png"); }, 5000));
    ASSERT_FALSE(name.isNull()) << "the label was made again";
}

// The histogram of the open photograph on the Exposure tab is read again for a new measuring result of
// its own object, not for another object's: a scale of the other object taken back with Ctrl+Z.
TEST_F(KeptWorkEditTest, TheHistogramIsReadAgainOnlyForItsOwnObjectsMeasure) {
    ASSERT_NE(openInfo(ids[1]), nullptr);
    MeasureModel& measure = model().part<MeasureModel>();
    scaleTenMillimetres(ids[1]);
    ASSERT_TRUE(calibration(model().library().catalog(), ids[1]));
    ASSERT_NE(openTab(ids[0], EditTab::exposure, "histogramPanel"), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return measure.measure().exposureHistogram.has_value(); }, 10000));
    settleReads();
    int reads = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&measure, &MeasureModel::changed, [&](MeasureModel::Field field) {
            if (field == MeasureModel::Field::histogramBusy && measure.measure().histogramBusy)
                ++reads;
        });

    undoWithKeys();
    settleReads();
    EXPECT_FALSE(calibration(model().library().catalog(), ids[1])) << "the other object's scale taken back";
    writeTheOtherObject();
    EXPECT_EQ(reads, 0) << "read again for another object's writes";

    measure.measureChanged(ids[0]);
    settleReads();
    EXPECT_EQ(reads, 1) << "read again once for its own object's new result";
    QObject::disconnect(counting);
}
