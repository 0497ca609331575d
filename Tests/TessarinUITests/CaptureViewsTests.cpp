/*
 * Checks the rules behind the capture views without a phone: how facts become rows and editors,
 * when an edit is sent, how the view divides its area, and how strip and sitting texts are worded.
 * The facts tests push state into the model as events and read the rows built from it. The editor
 * tests give the sheet a recorder in place of the model, and the last three call static functions.
 * Slider moves and typed values are sent only after a pause, so those tests run the event loop
 * past FactEditorSheet::pauseMs before they look.
 */
#include "ModelFixture.h"

#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinUI/Capture/CaptureFacts.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Capture/FactEditorSheet.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace tessarin;

namespace {

// Returns a reference into the given list. With a temporary list it is good only until the end of
// that statement, so a caller who needs the fact longer copies it. A missing label throws, which
// fails the test with the label in the message.
const CaptureFacts::Fact& factNamed(const std::vector<CaptureFacts::Fact>& facts, const QString& label) {
    for (const auto& fact : facts)
        if (fact.label == label)
            return fact;
    throw std::runtime_error("no fact " + label.toStdString());
}

// An edit whose applications are recorded.
struct RecordedEdit {
    // Each applied value is appended, so a test can check the count and order of sends as well as
    // the last value. The apply callback captures this, so the recorder has to outlive the sheet
    // using it.
    std::vector<double> sent;
    CaptureFactEdit edit(std::vector<double> steps, double value) {
        CaptureFactEdit edit;
        edit.label = "Shutter";
        edit.unit = "1/x s";
        edit.steps = std::move(steps);
        edit.value = value;
        edit.format = [](double v) { return QString::number(v); };
        edit.apply = [this](double v) { sent.push_back(v); };
        return edit;
    }
};

// Lets the event loop run for a while, so delayed sends can fire.
void waitMs(int milliseconds) {
    // Blocks the test but keeps timers and events running, which a plain sleep would not do.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class CaptureFactsTest : public ModelTest {
protected:
    void SetUp() override { makeModel(); }
    CaptureModel& capture() { return model->part<CaptureModel>(); }
    // Sends a fresh state with nothing but these facts, so facts do not add up between calls. A
    // test that changes one value passes the whole message again.
    void said(const FactsMessage& facts) {
        Capture::State state;
        state.facts = facts;
        capture().handleCapture(Capture::Events::StateChanged{state});
    }
    // Facts that make the shutter, ISO, white balance and focus editable.
    void sayEditableFacts() {
        FactsMessage f;
        f.shutter = "1/60";
        f.iso = 200;
        f.minShutterSeconds = 1.0 / 4000;
        f.maxShutterSeconds = 0.5;
        f.minIso = 32;
        f.maxIso = 3072;
        said(f);
    }
    // A row's act() puts its edit into the model at once, and the copy returned here stays valid
    // when the next editor replaces it.
    CaptureFactEdit openEditor(const QString& label) {
        factNamed(CaptureFacts::facts(capture()), label).act();
        EXPECT_TRUE(capture().capture().captureEditing);
        return *capture().capture().captureEditing;
    }
};

TEST_F(CaptureFactsTest, WithoutFactsEveryRowIsADashWithoutAction) {
    const auto facts = CaptureFacts::facts(capture());
    ASSERT_EQ(facts.size(), 15u);
    for (const auto& fact : facts) {
        EXPECT_EQ(fact.value, "—") << fact.label.toStdString();
        EXPECT_FALSE(fact.act) << fact.label.toStdString();
    }
    EXPECT_EQ(factNamed(facts, "Lens").help, "The lens doing the work.");
    // Below 100 mm the distance stays in millimetres, from 100 on it is given in whole
    // centimetres: 105 mm is 10.5 cm and reads 11 cm.
    EXPECT_EQ(CaptureFacts::formatMm(99), "99 mm");
    EXPECT_EQ(CaptureFacts::formatMm(100), "10 cm");
    EXPECT_EQ(CaptureFacts::formatMm(105), "11 cm");
}

TEST_F(CaptureFactsTest, ValuesReadAsThePhoneSaidThem) {
    FactsMessage f;
    f.aperture = 1.8f;
    f.bias = 0.3f;
    f.locked = true;
    f.levelDegrees = 1.04;
    f.kelvin = 5600;
    f.tint = 0;
    f.width = 4032;
    f.height = 3024;
    said(f);
    auto facts = CaptureFacts::facts(capture());
    EXPECT_EQ(factNamed(facts, "Aperture").value, "f/1.8");
    EXPECT_EQ(factNamed(facts, "Exposure").value, "locked +0.30 EV");
    // The exposure is locked but the message says nothing of the focus, hence exposure only.
    EXPECT_EQ(factNamed(facts, "Mode").value, "exposure only");
    // The limit is 1 degree, tested before rounding: 1.04 is off although it prints as 1.0, while
    // exactly 1 counts as level further down.
    EXPECT_EQ(factNamed(facts, "Level").value, "1.0° off");
    EXPECT_EQ(factNamed(facts, "White balance").value, "5600 K");
    EXPECT_EQ(factNamed(facts, "Resolution mode").value, "binned");
    // 4032 * 3024 is 12,192,768 pixels, shown as 12.2 MP.
    EXPECT_EQ(factNamed(facts, "Megapixels").value, "12.2 MP");
    EXPECT_EQ(factNamed(facts, "File size").value, "≈ 20 MB");
    f.bias = -0.7f;
    f.levelDegrees = 1;
    said(f);
    facts = CaptureFacts::facts(capture());
    EXPECT_EQ(factNamed(facts, "Exposure").value, "locked -0.70 EV");
    EXPECT_EQ(factNamed(facts, "Level").value, "level");
    // A measured size replaces the estimate.
    capture().handleCapture(
        Capture::Events::Received{"IMG.DNG", {}, false, 24600000, 900, Capture::Transport::network});
    // 24,600,000 bytes round to 25 MB, and the sign for an estimate is gone because this size was
    // measured.
    EXPECT_EQ(factNamed(CaptureFacts::facts(capture()), "File size").value, "25 MB");
}

TEST_F(CaptureFactsTest, TheLensOffersSteppingOnlyWithTheLensList) {
    FactsMessage f;
    f.lens = "Wide";
    said(f);
    // The lens name alone gives the row its value. There is nothing to step through until the list
    // has come, so the row has no action.
    EXPECT_FALSE(factNamed(CaptureFacts::facts(capture()), "Lens").act);
    f.lenses = std::vector<QString>{"A", "B"};
    said(f);
    const CaptureFacts::Fact lens = factNamed(CaptureFacts::facts(capture()), "Lens");
    EXPECT_TRUE(lens.act);
    EXPECT_EQ(lens.value, "Wide");
    EXPECT_TRUE(lens.help.startsWith("Click to step through: auto, A, B. Pinning one"));
}

TEST_F(CaptureFactsTest, EditorsOfferTheStepsThePhoneAllows) {
    sayEditableFacts();
    auto open = [&](const QString& label) { return openEditor(label); };
    const CaptureFactEdit shutter = open("Shutter");
    // Steps are the denominators of the exposure time: the longest time, 0.5 s, gives 2 and the
    // shortest, 1/4000 s, gives 4000. The 1/60 the phone reported opens the editor at 60.
    EXPECT_EQ(shutter.steps.front(), 2);
    EXPECT_EQ(shutter.steps.back(), 4000);
    EXPECT_EQ(std::count(shutter.steps.begin(), shutter.steps.end(), 13), 1);
    EXPECT_EQ(shutter.value, 60);
    EXPECT_EQ(shutter.format(125), "1/125 s");
    const CaptureFactEdit iso = open("ISO");
    EXPECT_EQ(iso.steps[0], 32);
    EXPECT_EQ(iso.steps[1], 57);
    // ISO steps start at the minimum and rise by 25: 32, 57 and so on up to 32 + 121 * 25 = 3057.
    // The next, 3082, would pass the phone's maximum of 3072.
    EXPECT_LE(iso.steps.back(), 3072);
    EXPECT_GT(iso.steps.back() + 25, 3072);
    ASSERT_EQ(iso.presets.size(), 1u);
    EXPECT_EQ(iso.presets[0].label, "Base 32");
    const CaptureFactEdit balance = open("White balance");
    EXPECT_EQ(balance.steps.size(), 121u);
    // No colour temperature was reported, so the editor opens at 5200.
    EXPECT_EQ(balance.value, 5200);
    EXPECT_EQ(balance.presets.size(), 3u);
    const CaptureFactEdit focus = open("Focus");
    EXPECT_EQ(focus.steps.size(), 101u);
    EXPECT_EQ(focus.format(0), "near limit");
    EXPECT_EQ(focus.format(0.5), "0.50");
}

// The editor's last row (the field, its unit, Reset, Cancel and Set) fits the sheet's width side by side:
// the unit stands beside the field, not over it, for every fact that opens an editor.
TEST_F(CaptureFactsTest, EveryEditorsValueRowFitsSideBySide) {
    // The fonts have to be installed before a sheet is built, since the widths measured below
    // depend on them.
    Fonts::install();
    sayEditableFacts();
    for (const QString& label : QStringList{"Shutter", "ISO", "White balance", "Focus"}) {
        FactEditorSheet sheet(openEditor(label), ViewEnv{}, LightboxClose{[] {}});
        sheet.show();
        const QRect field = sheet.field()->geometry();
        std::vector<QWidget*> row;
        // The row is found by geometry: a direct child belongs to it when its vertical centre lies
        // within the field's height. The x given to contains() is the field's own, so only y
        // decides.
        for (QWidget* child : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && field.contains(field.left(), child->geometry().center().y()))
                row.push_back(child);
        // findChildren does not sort by position, and the neighbour check below needs left to
        // right.
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        ASSERT_EQ(row.size(), 5u) << label.toStdString();
        // QRect::right() is the last pixel inside, x + width - 1, so parts that touch still pass.
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->x()) << label.toStdString() << " at " << i;
        // Without this a row could seem to fit only because its parts were squeezed until their
        // text was cut.
        for (QWidget* part : row)
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << label.toStdString();
        EXPECT_LE(row.back()->geometry().right(), sheet.width() - 20) << label.toStdString();
    }
}

class FactEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Fonts::install(); }
    RecordedEdit recorded;
    bool closed = false;
    // Counts the close calls, because a flag alone could not show a sheet that closes twice.
    int closes = 0;
    std::unique_ptr<FactEditorSheet> open(std::vector<double> steps, double value) {
        return std::make_unique<FactEditorSheet>(recorded.edit(std::move(steps), value), ViewEnv{},
                                                 LightboxClose{[this] {
                                                     closed = true;
                                                     ++closes;
                                                 }});
    }
};

TEST_F(FactEditorTest, ReturnInTheFieldSetsTheTypedValueOnceAndClosesOnce) {
    auto sheet = open({100, 200, 400}, 200);
    sheet->show();
    sheet->activateWindow();
    sheet->setFocus();
    // Key events go to the focus widget, and there is none until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    ASSERT_EQ(QApplication::focusWidget(), sheet->field());
    QTest::keyClicks(QApplication::focusWidget(), "320");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Waits past the pause so that a delayed send of the typed text, had Return left one pending,
    // would show up as a second entry.
    waitMs(FactEditorSheet::pauseMs + 100);
    EXPECT_EQ(recorded.sent, std::vector<double>{320});
    EXPECT_EQ(closes, 1);
}

TEST_F(FactEditorTest, OpensAtTheNearestStepWithoutSending) {
    // The result is an index: 200 is 75 from 125 but 50 from 250, so it is 1. In a tie, such as
    // 200 between 100 and 300, the lower step wins.
    EXPECT_EQ(FactEditorSheet::nearest({125, 250, 500}, 200), 1);
    EXPECT_EQ(FactEditorSheet::nearest({100, 300}, 200), 0);
    auto sheet = open({125, 250, 500}, 200);
    EXPECT_EQ(sheet->live(), 250);
    EXPECT_EQ(sheet->heading()->text(), "250");
    EXPECT_TRUE(sheet->resetButton()->isEnabled());
    EXPECT_FALSE(sheet->touched());
    // Set sends the step shown, 250, and not the 200 the sheet was opened with.
    sheet->commit();
    EXPECT_EQ(recorded.sent, std::vector<double>{250});
    EXPECT_TRUE(closed);
}

TEST_F(FactEditorTest, OnlyTheLastOfAQuickSeriesIsSentAndSetSendsOnce) {
    auto sheet = open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
    // The slider holds an index into the steps, not a value: position 10 is step 11, and position
    // 4 below is step 5.
    for (int i = 1; i <= 10; ++i)
        sheet->slider()->setValue(i);
    EXPECT_TRUE(recorded.sent.empty());
    waitMs(FactEditorSheet::pauseMs + 150);
    EXPECT_EQ(recorded.sent, std::vector<double>{11});
    sheet->slider()->setValue(4);
    sheet->commit();
    // Set sends at once and has to drop the send the slider left waiting. Otherwise a second 5
    // would appear after the pause.
    waitMs(FactEditorSheet::pauseMs + 50);
    EXPECT_EQ(recorded.sent, (std::vector<double>{11, 5}));
}

TEST_F(FactEditorTest, TypedValuesAcceptACommaAndRefuseTheRest) {
    auto sheet = open({1, 2}, 1);
    for (const char* wrong : {"-3", "abc", " 7", "0"})
        sheet->field()->setText(wrong);
    // The comma is read as a decimal mark, and 5.6 is sent as typed although the steps are only 1
    // and 2.
    sheet->field()->setText("5,6");
    waitMs(FactEditorSheet::pauseMs + 100);
    EXPECT_EQ(recorded.sent, std::vector<double>{5.6});
    // Cancel after a change puts the opening value back.
    sheet->cancel();
    EXPECT_EQ(recorded.sent, (std::vector<double>{5.6, 1}));
}

TEST_F(FactEditorTest, CancelUntouchedSendsNothingAndASingleStepClamps) {
    auto sheet = open({42}, 42);
    EXPECT_EQ(sheet->slider()->maximum(), 1);
    sheet->cancel();
    EXPECT_TRUE(recorded.sent.empty());
    auto single = open({42}, 42);
    // With one step the slider still runs from 0 to 1, so position 1 points past the list. It is
    // held to the last step and sends 42.
    single->slider()->setValue(1);
    waitMs(FactEditorSheet::pauseMs + 100);
    EXPECT_EQ(recorded.sent, std::vector<double>{42});
}

TEST(CaptureViewLayout, FollowsTheWindowGeometryRule) {
    struct Case {
        QSize area;
        CaptureAspect aspect;
        QSize live;
        int side;
        int left;
    };
    const Case cases[] = {
        {{1200, 800}, CaptureAspect::fourThree, {688, 516}, 216, 20},
        {{3000, 800}, CaptureAspect::threeTwo, {1152, 768}, 300, 604},
        {{560, 800}, CaptureAspect::square, {120, 120}, 216, -16},
        {{1200, 800}, CaptureAspect::full, {688, 516}, 216, 20},
    };
    for (const Case& c : cases) {
        // In the first case two columns of 216, two outer margins and two gaps of 20 leave 1200 -
        // 432 - 80 = 688 for the picture, and 688 * 3 / 4 = 516. In the second the height limits
        // it: 768 * 3 / 2 = 1152, and the block of 1792 is centred at 604. In the third the
        // picture stays at 120, the block needs 592 of 560, and the left edge becomes -16. The
        // full aspect gives the same result as 4:3.
        const auto geometry = CaptureView::layout(c.area, c.aspect);
        EXPECT_EQ(geometry.live.size(), c.live) << c.area.width();
        EXPECT_EQ(geometry.camera.width(), c.side);
        EXPECT_EQ(geometry.camera.left(), c.left);
        EXPECT_EQ(geometry.camera.top(), 16);
        EXPECT_EQ(geometry.camera.height(), 768);
    }
}

TEST(CaptureStripRules, FitsThumbnailsAndWritesTooltips) {
    // At width 300 there is room for one thumbnail. Setting the flag or raising the last argument
    // to 1 takes that place, and the count stops at 0.
    EXPECT_EQ(CaptureStrip::thumbnailCount(300, false, 0), 1);
    EXPECT_EQ(CaptureStrip::thumbnailCount(300, true, 0), 0);
    EXPECT_EQ(CaptureStrip::thumbnailCount(300, false, 1), 0);
    CaptureArrival arrival;
    arrival.filename = "IMG_7.HEIC";
    arrival.at = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3));
    EXPECT_EQ(CaptureStrip::failureTooltip(arrival), "09:05:03 · IMG_7.HEIC — failed");
    arrival.objectID = 4;
    arrival.bytes = 2500000;
    arrival.tookMs = 1250;
    arrival.transport = Capture::Transport::cable;
    arrival.queued = true;
    ObjectCard card;
    card.id = 4;
    card.filename = "IMG_7.HEIC";
    // Halves round up in both figures: 2,500,000 bytes read 3 MB and 1250 ms read 1.3 s.
    EXPECT_EQ(CaptureStrip::cardTooltip(card, {arrival}),
              "09:05:03 · IMG_7.HEIC · 3 MB in 1.3 s, cable · from the queue — open in Edit");
    // With no time taken, the size and the transport are left out as well, although both are still
    // set.
    arrival.tookMs = 0;
    arrival.queued = false;
    EXPECT_EQ(CaptureStrip::cardTooltip(card, {arrival}), "09:05:03 · IMG_7.HEIC — open in Edit");
    // Card and arrival are matched by object id. The file name is the same here, but id 5 has no
    // arrival, so time and transfer details are missing.
    card.id = 5;
    EXPECT_EQ(CaptureStrip::cardTooltip(card, {arrival}), "IMG_7.HEIC — open in Edit");
}

TEST(CaptureSittingRules, HintsFollowFormatAndFraming) {
    // The crop hint needs both raw and a set shape. Raw with the full frame has nothing to crop
    // and gets the general text, as JPEG does.
    EXPECT_EQ(CaptureSittingColumn::framingHint(CaptureFormat::raw, CaptureAspect::fourThree),
              "Raw reads the whole sensor. The file keeps every pixel and carries 4:3 as a crop.");
    EXPECT_EQ(CaptureSittingColumn::framingHint(CaptureFormat::raw, CaptureAspect::full),
              "The shape the phone frames in. HEIF and JPEG are written in it.");
    EXPECT_EQ(CaptureSittingColumn::framingHint(CaptureFormat::jpeg, CaptureAspect::square),
              "The shape the phone frames in. HEIF and JPEG are written in it.");
}
