// Edit › Info keeps an opened assessment explanation while readings of other objects arrive, other
// objects' records and measures are written and other rows are clicked, and sets a change of what
// it shows in place. Driven through the shown window.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "MeasureTestSupport.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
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

// A scale set on the open object and then taken back with the user's Ctrl+Z: the calibration row and
// the sentence under it agree after each step, on the same widgets.
TEST_F(KeptWorkEditTest, TheCalibrationRowAndTheUncalibratedSentenceAgreeAfterAnUndo) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    QLabel* rowLabel = nullptr;
    QLabel* sentence = nullptr;
    for (QLabel* label : edit->panel()->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Metric calibration set"))
            rowLabel = label;
        if (label->text().startsWith(QStringLiteral("This object is not calibrated.")))
            sentence = label;
    }
    ASSERT_NE(rowLabel, nullptr);
    ASSERT_NE(sentence, nullptr);
    const QPointer<QWidget> row = rowLabel->parentWidget();
    const QPointer<QLabel> notCalibrated = sentence;
    // The row's dot as the user sees it.
    auto dot = [&] {
        const QImage shown = row->grab().toImage();
        return QColor(shown.pixel(6 * shown.devicePixelRatio(), shown.height() / 2)).rgb();
    };
    auto agrees = [&](bool calibrated) {
        return !row.isNull() && !notCalibrated.isNull() &&
               dot() == (calibrated ? Theme::ok : Theme::danger).rgb() &&
               notCalibrated->isVisible() == !calibrated;
    };
    ASSERT_TRUE(agrees(false));

    MeasureModel& measure = model().part<MeasureModel>();
    measure.selectMeasureTool(MeasureTool::linear, ids[0]);
    measure.setMeasurePoints({{0, 0}, {100, 0}});
    measure.setRefMm(QStringLiteral("10"));
    measure.applyScale(ids[0]);
    EXPECT_TRUE(test::waitUntil([&] { return agrees(true); }, 5000))
        << "a scale set: green dot and no uncalibrated sentence";

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Z,
                    Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return agrees(false); }, 5000))
        << "the scale taken back: red dot and the uncalibrated sentence again";
    ASSERT_FALSE(row.isNull()) << "the row was made again";
    ASSERT_FALSE(notCalibrated.isNull()) << "the sentence was made again";
}

// The object renamed while its panel shows: the file name above the tabs follows on the same label.
TEST_F(KeptWorkEditTest, ThePanelsFileNameFollowsARename) {
    ASSERT_NE(openInfo(ids[0]), nullptr);
    const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
    const QPointer<QLabel> name = edit->panel()->findChild<QLabel*>(QStringLiteral("fileName"));
    ASSERT_FALSE(name.isNull());
    ASSERT_EQ(name->text(), QStringLiteral("pot-0.png"));
    model().part<RecordActions>().renameInCatalog(ids[0], QStringLiteral("amphora.png"));
    EXPECT_TRUE(test::waitUntil(
        [&] { return !name.isNull() && name->text() == QStringLiteral("amphora.png"); }, 5000));
    ASSERT_FALSE(name.isNull()) << "the label was made again";
}
