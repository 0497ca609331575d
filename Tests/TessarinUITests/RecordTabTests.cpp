/*
 * Tests the Record tab from its parts up to the whole: year span, commit field, folding heading,
 * loan warning and the custom field sheet first, then the complete tab and the file metadata panel
 * over a test catalogue. In the tab a value goes from a widget into the catalogue and onto the
 * undo stack at once, but comes back to the form through a later read that builds fields anew.
 * Tests therefore settle after a write before they look at the form, and look its field widgets up
 * again by name.
 */
#include "GlyphCheck.h"
#include "LocalZone.h"
#include "ModelFixture.h"
#include "TestClock.h"

#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Collections/PresetFiles.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/PanelReadingLane.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/RecordTab/LicenseView.h"
#include "TessarinUI/RecordTab/MetadataForm.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/RecordTab/YearSpanView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace tessarin;

namespace {

// The event goes straight to the editor, so the tests that use this need neither an active window
// nor the focus for it.
void pressReturn(QWidget* editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
}

// The newest widget of that name: a view built again puts its new children after the old ones.
template <typename T> T* newest(QWidget* root, const QString& name) {
    // Replaced widgets can still be children until their deferred deletion has run, so the first
    // match may be a discarded one. Null means that no such widget exists, which some tests check
    // for.
    const QList<T*> found = root->findChildren<T*>(name);
    return found.isEmpty() ? nullptr : found.last();
}

// Puts the expected pair into an optional, the form in which a commit answers: a pair to report,
// or nothing when the typed text is no year.
std::optional<std::pair<QString, QString>> report(const QString& from, const QString& to) {
    return std::pair{from, to};
}

class AddCustomFieldSheetTest : public ModelTest {
protected:
    // Counts how often the sheet asked to be closed; 0 means that it stayed open.
    int closed = 0;
    void SetUp() override { makeModel(); }
    // The closing callback holds the fixture, so a sheet must not outlive its test.
    std::unique_ptr<AddCustomFieldSheet> sheet() {
        return std::make_unique<AddCustomFieldSheet>(*model, ViewEnv{}, LightboxClose{[this] { ++closed; }});
    }
    // Announces the choice as the box does when the user picks one; the type travels as its
    // integer value.
    void choose(AddCustomFieldSheet& sheet, FieldType type) { sheet.type()->chosen(int(type)); }
};

TEST(AddCustomFieldChoices, OneChoicePerLineWithoutTheEmptyOnes) {
    using Lines = std::vector<QString>;
    EXPECT_EQ(AddCustomFieldSheet::choiceLines("Gold\n\nSilver"), (Lines{"Gold", "Silver"}));
    // A carriage return with a line feed is one break, and a lone carriage return or a Unicode
    // line separator is a break too. The blanks around "d" stay, so trimming is not part of the
    // splitting.
    EXPECT_EQ(AddCustomFieldSheet::choiceLines("a\r\nb\rc\u2028 d "), (Lines{"a", "b", "c", " d "}));
    // An empty text gives no choices, not one empty choice.
    EXPECT_EQ(AddCustomFieldSheet::choiceLines(""), Lines{});
}

TEST_F(AddCustomFieldSheetTest, AddFieldWaitsForANameAndForChoicesOfAList) {
    auto s = sheet();
    EXPECT_FALSE(s->addButton()->isEnabled());
    s->name()->setText(" \t ");
    EXPECT_FALSE(s->addButton()->isEnabled()) << "spaces and tabs are no name";
    s->name()->setText("Mint");
    EXPECT_TRUE(s->addButton()->isEnabled());
    // The button is judged again as soon as the type changes: the name that was enough for a text
    // field is not enough for a list.
    choose(*s, FieldType::select);
    EXPECT_FALSE(s->addButton()->isEnabled()) << "a list needs its choices";
    // Two lines of blanks are no choices.
    s->choices()->setPlainText(" \n ");
    EXPECT_FALSE(s->addButton()->isEnabled());
    s->choices()->setPlainText("Gold\n\nSilver");
    EXPECT_TRUE(s->addButton()->isEnabled());
    s->addButton()->click();
    EXPECT_EQ(closed, 1);
    // Read from the catalogue, not from the sheet, to show that the field was stored before the
    // sheet closed.
    const auto fields = customFields(catalog());
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields.front().options, (std::vector<QString>{"Gold", "Silver"}))
        << "the empty line is no choice";
}

TEST_F(AddCustomFieldSheetTest, ARefusedFieldKeepsTheSheetOpenAndSaysWhy) {
    addCustomField(catalog(), "Weight (g)", FieldType::text, {});
    auto s = sheet();
    // Names are compared without regard to case or outer blanks, so this one collides with "Weight
    // (g)".
    s->name()->setText(" weight (g) ");
    s->addButton()->click();
    EXPECT_EQ(closed, 0);
    // The typed text stays exactly as it was, for the user to correct, while the message quotes it
    // trimmed.
    EXPECT_EQ(s->name()->text(), " weight (g) ");
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              QString::fromUtf8("The field was not added: There is already a field called “weight (g)”."));
    EXPECT_FALSE(model->part<NoticeModel>().notice()) << "adding gives no notice";
}

} // namespace

TEST(YearSpan, TypedYearsAreDigitsWithAnOptionalMinusAndNeverZero) {
    // Outer blanks and leading zeros are accepted, so " -500\t" is -500 and "0800" is 800. Zero in
    // any spelling is refused, as are a plus sign, trailing words, a typographic minus, a fraction
    // and six digits.
    const struct {
        QString text;
        std::optional<int> year;
    } cases[] = {
        {"800", 800},           {" -500\t", -500},        {"0800", 800},          {"0", std::nullopt},
        {"-0", std::nullopt},   {"000", std::nullopt},    {"+800", std::nullopt}, {"800 BC", std::nullopt},
        {"−800", std::nullopt}, {"123456", std::nullopt}, {"1.5", std::nullopt},  {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(YearSpanView::parse(c.text), c.year) << c.text.toStdString();
}

TEST(YearSpan, CommittingOneEndKeepsTheSpanInOrderAndNormalisesTheOther) {
    // Arguments are the typed text, the stored start and the stored end. A start of 1200 lies
    // after the end of 900, so the end is pulled up to 1200 as well.
    EXPECT_EQ(YearSpanView::commitFrom("1200", "", "900"), report("1200", "1200"));
    // A stored end that is no year is reported as empty and does not hold the commit back.
    EXPECT_EQ(YearSpanView::commitFrom("300", "", "abc"), report("300", ""));
    // An emptied field is a valid commit that clears this end; the other end is reported in its
    // plain form, " 0800 " as "800".
    EXPECT_EQ(YearSpanView::commitFrom("", "5", " 0800 "), report("", "800"));
    EXPECT_EQ(YearSpanView::commitFrom("100", "", "900"), report("100", "900"));
    // Unlike an empty text, a zero gives no pair at all.
    EXPECT_EQ(YearSpanView::commitFrom("0", "", "900"), std::nullopt) << "no year: nothing is reported";
    // The same rule from the other side: an end of -500 pulls the start of 100 down with it.
    EXPECT_EQ(YearSpanView::commitTo("-500", "100", ""), report("-500", "-500"));
    EXPECT_EQ(YearSpanView::commitTo("1500", "1200", ""), report("1200", "1500"));
    EXPECT_EQ(YearSpanView::commitTo("", "1200", "1500"), report("1200", ""));
    EXPECT_EQ(YearSpanView::commitTo("800 BC", "1200", "1500"), std::nullopt);
    // A typed year may lie beyond the last year the track can show.
    EXPECT_EQ(YearSpanView::commitTo("3000", "", ""), report("", "3000"));
}

TEST(YearSpan, DraggingMovesTheNearerHandleAndPushesTheOtherAlong) {
    const int now = 2026;
    // The track runs from the year -10000 to the present one, 12026 years here. Year 0 lies at
    // 10000 / 12026, about 0.83 of its length.
    const double span = now + 10000;
    auto at = [&](int year) { return (year + 10000) / span; };
    using Years = YearSpanView::Years;
    // An open end has its handle at that end of the track. The press for -9000 is nearest the left
    // one, which becomes a year while the right end stays open.
    EXPECT_EQ(YearSpanView::dragged({std::nullopt, std::nullopt}, at(-9000), now),
              (Years{-9000, std::nullopt}));
    EXPECT_EQ(YearSpanView::dragged({std::nullopt, std::nullopt}, at(1900), now),
              (Years{std::nullopt, 1900}));
    // Both handles are 100 years away, so the low one moves by the tie rule; there is no year 0,
    // so it lands on 1.
    EXPECT_EQ(YearSpanView::dragged({-100, 100}, at(0), now), (Years{1, 100})) << "year 0 becomes 1";
    // The low handle passes the high one at 500 and pushes it along to 700, so the pair never gets
    // out of order.
    EXPECT_EQ(YearSpanView::dragged({500, 500}, at(700), now), (Years{700, 700}))
        << "ties move the low handle";
    // The same tie in the other direction needs no push: the low handle moves away and the high
    // one stays.
    EXPECT_EQ(YearSpanView::dragged({500, 500}, at(300), now), (Years{300, 500}));
    // 900 is 100 years from the high handle and 5900 from the low one, so the high one moves.
    EXPECT_EQ(YearSpanView::dragged({-5000, 1000}, at(900), now), (Years{-5000, 900}));
    EXPECT_EQ(YearSpanView::dragged({800, 900}, at(2000), now), (Years{800, 2000}));
    // Years outside the range are held at the ends of the track.
    EXPECT_EQ(YearSpanView::position(-20000, now), 0.0);
    EXPECT_EQ(YearSpanView::position(3000, now), 1.0);
}

TEST(YearSpan, AReleasedDragReportsThePairAndTheFieldsKeepTheirStoredText) {
    std::vector<std::pair<QString, QString>> reports;
    YearSpanView view(
        "100", "", "Dated from", "Dated to",
        [&](const QString& from, const QString& to) {
            reports.push_back({from, to});
        },
        ViewEnv{});
    view.resize(400, 80);
    QWidget* track = view.track();
    track->resize(400, 16);
    // Positions are in the track's own coordinates, and the events go to it directly.
    auto mouse = [&](QEvent::Type type, double x, double y = 8) {
        QMouseEvent event(type, QPointF(x, y), track->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(track, &event);
    };
    // Where the low handle stands: with 2026 as the last year, 10100 / 12026 of 400 is about pixel
    // 336.
    const double lowX = 400 * YearSpanView::position(100, Metadata::yearMax());
    mouse(QEvent::MouseButtonPress, lowX);
    mouse(QEvent::MouseMove, lowX + 1); // under the drag threshold
    // Forty pixels are a tenth of the track, about 1200 years, which takes the start from 100 to
    // well before year 0.
    mouse(QEvent::MouseMove, lowX - 40);
    EXPECT_EQ(view.fromField()->text(), "100") << "during a drag only the track moves";
    mouse(QEvent::MouseButtonRelease, lowX - 40);
    // The owner hears of a drag once, on release, however many moves it had.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_LT(reports[0].first.toInt(), 100);
    EXPECT_EQ(reports[0].second, "") << "an empty end stays empty";

    // The pointer does not move sideways at all here, so measuring the horizontal distance alone
    // would miss this drag.
    mouse(QEvent::MouseButtonPress, lowX, 8);
    mouse(QEvent::MouseMove, lowX, 12); // four points straight down: a drag
    mouse(QEvent::MouseButtonRelease, lowX, 12);
    EXPECT_EQ(reports.size(), 2u) << "the threshold is a distance, whichever way the pointer goes";

    // A zero is no year, so there is no ordered pair to report. The view passes on the typed text
    // itself instead and leaves the refusal to its owner.
    view.fromField()->editor()->setText("0");
    pressReturn(view.fromField()->editor());
    ASSERT_EQ(reports.size(), 3u) << "no year: the owner is told, so that it can say why it keeps nothing";
    EXPECT_EQ(reports.back(), (std::pair<QString, QString>{"0", ""})) << "as typed, beside the stored end";
    EXPECT_EQ(view.fromField()->draft(), "0") << "the rejected text stays in the field";
}

// A handle at an end of the track, where an open dating puts it, is drawn whole, not cut by the
// track's edge: it shows as much ink above and below the bar as the handle inside the track.
TEST(YearSpan, AHandleAtAnEndOfTheTrackIsDrawnWhole) {
    // Each case has one open end, whose handle stands at the edge, and one dated end inside the
    // track, whose handle is the measure for it.
    struct Case {
        QString from, to;
        int innerYear;
        bool endOnTheLeft;
    } cases[] = {{"", "1000", 1000, true}, {"-5000", "", -5000, false}};
    for (const Case& c : cases) {
        YearSpanView view(c.from, c.to, "Dated from", "Dated to", {}, ViewEnv{});
        view.resize(300, 80);
        QWidget* track = view.track();
        track->resize(300, 16);
        const QImage drawn = track->grab().toImage();
        // The background is sampled above the bar and clear of the handles: in a track 300 wide
        // and with 2026 as the last year, 1000 stands near x 274 and -5000 near x 125, while the
        // sample is taken at 150.
        const int ground = qGray(drawn.pixel(drawn.width() / 2, 0));
        // Ink off the bar's rows, in 20 columns of the track: what a handle draws there.
        const auto handleInk = [&](int left) {
            int inked = 0;
            // Rows within two of the middle are skipped because the bar runs there. A difference
            // of more than 40 in grey leaves out faint edge pixels.
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = std::max(0, left); x < std::min(drawn.width(), left + 20); ++x)
                    if (qAbs(y - drawn.height() / 2) > 2 && qAbs(qGray(drawn.pixel(x, y)) - ground) > 40)
                        ++inked;
            return inked;
        };
        const int inner =
            int(std::lround(drawn.width() * YearSpanView::position(c.innerYear, Metadata::yearMax())));
        // Starts ten columns left of the handle's centre, so that the 20 columns enclose it.
        const int innerInk = handleInk(inner - 10);
        const int endInk = handleInk(c.endOnTheLeft ? 0 : drawn.width() - 20);
        // Keeps the comparison below from passing on two empty counts, as it would if no handle
        // were drawn.
        EXPECT_GT(innerInk, 20) << c.from.toStdString();
        // A handle cut by the edge would lose far more than the four pixels allowed for smoothing.
        EXPECT_NEAR(endInk, innerInk, 4) << c.from.toStdString() << " " << c.to.toStdString();
    }
}

TEST(CommitFieldBehaviour, ReportsOnlyChangedDraftsOnReturnAndFocusLoss) {
    // Declared before the window, so it still exists while the fields that write to it are
    // destroyed.
    std::vector<QString> commits;
    QWidget window;
    auto* field = new CommitField(
        "old", "Title", [&](const QString& text) { commits.push_back(text); }, ViewEnv{}, &window);
    auto* other = new QLineEdit(&window);
    window.show();
    // Focus is given only inside an active window, and the test is about gaining and losing it.
    QApplication::setActiveWindow(&window);
    field->editor()->setFocus();
    ASSERT_TRUE(field->editor()->hasFocus());
    pressReturn(field->editor());
    EXPECT_TRUE(commits.empty()) << "Return without a change reports nothing";
    field->editor()->setText("new");
    pressReturn(field->editor());
    EXPECT_EQ(commits, std::vector<QString>{"new"});
    // The owner now holds "outside" while the field still has the focus and the draft "new".
    field->setText("outside");
    EXPECT_EQ(field->draft(), "new") << "an outside change does not overwrite what the user types";
    // The draft is compared with what the owner last set, not with what was last reported. "new"
    // differs from "outside", so it is reported a second time.
    other->setFocus();
    EXPECT_EQ(commits, (std::vector<QString>{"new", "new"})) << "leaving reports the draft that differs";
    field->setText("later");
    EXPECT_EQ(field->draft(), "later") << "idle, the field follows its owner";

    // The second value of the environment asks for a still field: one that shows its value but has
    // no editor.
    CommitField still(
        "stored", "Title", [&](const QString& text) { commits.push_back(text); },
        ViewEnv{&Theme::light(), true});
    EXPECT_EQ(still.editor(), nullptr);
    EXPECT_EQ(still.draft(), "stored");
    // The still form draws a read-only line edit, reached here as a child because the field does
    // not give it out as its editor.
    const QLineEdit* box = still.findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->text(), "stored");
    EXPECT_EQ(box->styleSheet(), panelFieldStyle(Theme::light())) << "the still box wears the field's look";
    still.setText("");
    EXPECT_EQ(still.placeholder(), "Title");
    EXPECT_TRUE(box->text().isEmpty()) << "an empty value shows the placeholder";
}

TEST(CommitFieldBehaviour, ItsOwnEditMenuDoesNotCommitTheDraftHalfway) {
    std::vector<QString> commits;
    QWidget window;
    auto* field = new CommitField(
        "old", "Title", [&](const QString& text) { commits.push_back(text); }, ViewEnv{}, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // The menu takes the focus through the window system, so this test needs a window that is
    // really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->editor()->setFocus();
    ASSERT_TRUE(field->editor()->hasFocus());
    // Selects the stored "old", so that the typing replaces it instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "half typ");
    // Sent to the native window and not to the editor, so that the click takes the route of a real
    // one and opens the menu as a popup.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier,
                      field->editor()->mapTo(&window, field->editor()->rect().center()));
    // A guarded pointer, since the menu may delete itself when it closes.
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_FALSE(menu.isNull()) << "no edit menu opened";
    EXPECT_TRUE(commits.empty()) << "the user is still in the field";
    // The focus has gone to the menu, yet the field counts as being edited. Otherwise the
    // half-typed draft would be reported now.
    EXPECT_TRUE(field->editing());
    field->setText("outside");
    EXPECT_EQ(field->draft(), "half typ")
        << "a change from outside does not overwrite the draft under the menu";
    QTest::keyClick(menu, Qt::Key_Escape);
    // The popup's closing and the return of the focus are handled here.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field->editor()) << "the menu gives the keys back";
    EXPECT_TRUE(commits.empty());
    // Now the user really leaves, and the draft is reported once, unharmed by the menu and by the
    // change from outside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(commits, std::vector<QString>{"half typ"});
}

TEST(RecordPanelBlocks, TheFoldingHeadingSaysWhatAClickDoes) {
    bool open = false;
    FoldingRecordSection heading(
        "Collection management", false, [&](bool now) { open = now; }, ViewEnv{});
    EXPECT_EQ(heading.tooltipText(), "Show collection management");
    // A click turns the section over, tells the owner the new state and changes the tooltip to the
    // opposite action.
    heading.click();
    EXPECT_TRUE(open);
    EXPECT_EQ(heading.tooltipText(), "Fold collection management away");
    // A label ending in "from", in any case, gives the pair its shared first word; other labels
    // are joined with a dash.
    EXPECT_EQ(MetadataForm::pairLabel("Dated from", "Dated to"), "Dated");
    EXPECT_EQ(MetadataForm::pairLabel("Start", "End"), "Start – End");
    EXPECT_EQ(MetadataForm::pairLabel("Valid FROM", "x"), "Valid");
}

TEST(RecordPanelBlocks, ReplacingThePanelUnderTheFocusKeepsItsScrollPosition) {
    QScrollArea area;
    area.resize(300, 200);
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    QWidget* built = column(4, page);
    auto* field = new QLineEdit(built);
    built->layout()->addWidget(field);
    stack->addWidget(built);
    // Puts the next field far below the visible 200 points, so that scrolling to it would be plain
    // to see.
    stack->addSpacing(2000);
    stack->addWidget(new QLineEdit(page)); // the next field, far below
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.show();
    QApplication::setActiveWindow(&area);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // When a focused widget goes away, Qt hands the focus to the next one and the scroll area
    // scrolls it into view. Discarding the panel has to avoid that jump.
    discard(built);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0) << "the panel stays where the user was";
}

TEST(LoanReminder, TheWarningComesOnOnTheReturnDateCompardAsText) {
    // The dates are compared as text, which works because year, month and day stand in that order
    // with fixed widths.
    MetadataValues onLoan{{"loan_status", "On loan"}, {"loan_end", "2026-03-10"}};
    EXPECT_TRUE(MetadataForm::loanDue(onLoan, "2026-03-10"));
    EXPECT_FALSE(MetadataForm::loanDue(onLoan, "2026-03-09"));
    // "2026-03" is the beginning of "2026-03-01", and a shorter text sorts before a longer one
    // that starts with it. A loan due in a month thus warns from the first day of that month.
    MetadataValues month{{"loan_status", "On loan"}, {"loan_end", "2026-03"}};
    EXPECT_TRUE(MetadataForm::loanDue(month, "2026-03-01"));
    // In the same way a bare year warns from the first of January and not on the day before.
    MetadataValues year{{"loan_status", "On loan"}, {"loan_end", "2026"}};
    EXPECT_TRUE(MetadataForm::loanDue(year, "2026-01-01"));
    EXPECT_FALSE(MetadataForm::loanDue(year, "2025-12-31"));
    // The status has to match exactly: another case or a trailing space is not "On loan", however
    // long ago the date was.
    for (const char* status : {"On display", "on loan", "On loan ", ""}) {
        MetadataValues other{{"loan_status", status}, {"loan_end", "2020-01-01"}};
        EXPECT_FALSE(MetadataForm::loanDue(other, "2026-03-10")) << status;
    }
    EXPECT_FALSE(MetadataForm::loanDue({{"loan_status", "On loan"}}, "2026-03-10")) << "no return date";
}

class RecordTabTest : public ModelTest {
protected:
    qint64 a = 0, b = 0;
    void SetUp() override {
        a = addObject("amphora.jpg");
        b = addObject("bowl.jpg");
        makeModel();
    }
    // A missing value is given a marker of its own, so that a test can tell a removed value from
    // one stored as an empty string.
    QString stored(qint64 id, const QString& key) {
        const auto values = metadataValues(catalog(), id);
        const auto found = values.find(key);
        return found == values.end() ? QStringLiteral("<none>") : found->second;
    }
    // Brings the tab to rest. Deferred deletions are sent by hand because processing events does
    // not run them here. Pending events may start reads, so both pools are waited for next, then
    // the results are delivered, and last the widgets those results replaced are deleted.
    void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The tab reads what a write changed off the window's thread; the read comes back in a later
        // turn.
        QThreadPool::globalInstance()->waitForDone(int(test::patient(5000)));
        panelReadingLane().waitForDone(int(test::patient(5000)));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The tab makes its sections from its first read, which comes back in a later turn.
    void firstRead(const RecordTab& tab) {
        // Has to come before a test uses the form, which is null until that read is back.
        settle();
        ASSERT_NE(tab.form(), nullptr);
    }
};

// A character the bundled font has no glyph for is drawn as a box: the check names it, in plain and
// in rich text, and passes what the font has.
TEST(GlyphCheck, NamesTheCharactersTheBundledFontCannotDraw) {
    // Installed before the labels are made, so that they are measured with the bundled font.
    Fonts::install();
    const struct {
        QString text, missing;
    } cases[] = {{"+ Note", ""},
                 {"＋ Note", "＋"},
                 {"<b>＋ Add field…</b>", "＋"},
                 {"Ctrl+Z · 3 × 4 mm — “kept”", ""}};
    for (const auto& each : cases) {
        QLabel label(each.text);
        label.setFont(Fonts::system(12));
        // Expected is the missing character and the text it stands in, without markup: the third
        // case gives ＋ in "＋ Add field…".
        EXPECT_EQ(test::missingGlyphs(label),
                  each.missing.isEmpty()
                      ? QStringList{}
                      : QStringList{each.missing + " in \"" +
                                    QTextDocumentFragment::fromHtml(each.text).toPlainText() + "\""})
            << each.text.toStdString();
    }
}

// The record and object tabs, with their add-field and note buttons, draw every character they show.
TEST_F(RecordTabTest, TheRecordAndObjectTabsDrawEveryCharacterTheyShow) {
    Fonts::install();
    RecordTab record(*model, a, ViewEnv{});
    ObjectTab object(*model, a, ViewEnv{});
    // Before the first read the tabs have no sections, and the check would find nothing to
    // complain about.
    settle();
    EXPECT_EQ(test::missingGlyphs(record), QStringList{});
    EXPECT_EQ(test::missingGlyphs(object), QStringList{});
}

TEST_F(RecordTabTest, AFieldTypedIntoTheFormIsWrittenOnceAndUndoneInOneStep) {
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    CommitField* title = newest<CommitField>(tab.form(), "field:title");
    ASSERT_NE(title, nullptr);
    title->editor()->setText("  Amphora rim  ");
    pressReturn(title->editor());
    // Stored trimmed and already in the catalogue when the key press returns; only the form lags
    // behind.
    EXPECT_EQ(stored(a, "title"), "Amphora rim");
    EXPECT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), 1u);
    settle();
    // The write made the form build its fields again, so the earlier pointer is no longer the
    // field on show.
    title = newest<CommitField>(tab.form(), "field:title");
    EXPECT_EQ(title->text(), "Amphora rim") << "the form reads the catalogue again";
    // The draft equals the stored value, so Return does not push a second undo step.
    pressReturn(title->editor());
    EXPECT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), 1u) << "the same value writes nothing";

    model->part<UndoModel>().undo();
    // Undo removes the value altogether, as there was none before, instead of storing an empty
    // one.
    EXPECT_EQ(stored(a, "title"), "<none>");
    settle();
    EXPECT_EQ(newest<CommitField>(tab.form(), "field:title")->text(), "");
}

TEST_F(RecordTabTest, AValueThatFailsValidationIsNotWrittenAndItsComplaintStands) {
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    MetadataForm* form = tab.form();
    const auto weight = Metadata::field("weight_g");
    ASSERT_TRUE(weight);
    // The value is checked before the write. A refused one leaves the record as it was and puts a
    // complaint under the field's key.
    form->save(*weight, "heavy");
    EXPECT_EQ(stored(a, "weight_g"), "<none>");
    EXPECT_EQ(form->errors().at("weight_g"), "Weight (g) must be a number");
    form->save(*weight, "12.5");
    // A valid value is written and also takes the earlier complaint away.
    EXPECT_EQ(stored(a, "weight_g"), "12.5");
    EXPECT_TRUE(form->errors().empty());
}

TEST_F(RecordTabTest, AYearPairIsWrittenWholeOrNotAtAll) {
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    MetadataForm* form = tab.form();
    const auto from = Metadata::field("period_from");
    const auto to = Metadata::field("period_to");
    // The start is fine, but a zero is no year. Writing just the start would leave half a dating
    // in the record, so both are held back.
    form->saveSpan(*from, "-500", *to, "0");
    EXPECT_EQ(stored(a, "period_from"), "<none>") << "one invalid half writes neither";
    EXPECT_EQ(form->errors().count("period_to"), 1u);
    form->saveSpan(*from, "-500", *to, "100");
    EXPECT_EQ(stored(a, "period_from"), "-500");
    EXPECT_EQ(stored(a, "period_to"), "100");
    EXPECT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), 1u) << "both halves, one undo step";
    // The pair was one step, so a single undo clears both halves.
    model->part<UndoModel>().undo();
    EXPECT_EQ(stored(a, "period_from"), "<none>");
    EXPECT_EQ(stored(a, "period_to"), "<none>");

    settle();
    // The span's fields are named after the key of the start, with the end marked by the suffix.
    auto* span = newest<CommitField>(form, "span:period_from:to");
    ASSERT_NE(span, nullptr) << "the pair is drawn as one year span";
    EXPECT_EQ(newest<CommitField>(form, "field:period_to"), nullptr) << "a partner never stands on its own";
}

TEST_F(RecordTabTest, ASelectEntryOffersADashAndTheOptions) {
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    auto* condition = newest<ChoiceBox>(tab.form(), "choice:condition");
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->text(), "—");
    // The caller owns the menu that is built.
    std::unique_ptr<QMenu> menu(condition->buildMenu());
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    // Each choice has a letter of its own, as in every menu.
    EXPECT_EQ(items, (QStringList{"—", "&Intact", "&Good", "&Fair", "&Poor", "F&ragmentary"}));
    // The dash is at index 0, so index 2 is "Good". It is stored without the ampersand, which just
    // marks the letter in the menu.
    menu->actions()[2]->trigger();
    EXPECT_EQ(stored(a, "condition"), "Good");
}

TEST_F(RecordTabTest, TheLicenceDefaultButtonWritesCcByAndClearRemovesTheValue) {
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    LicenseView* licence = tab.license();
    // Buttons are found by their text; null means that the view does not offer one.
    ASSERT_NE(licence->button("Use CC BY 4.0 — the archive's default"), nullptr);
    // Without a stored licence there is nothing to clear, so the button is missing until one is
    // written.
    EXPECT_EQ(licence->button("Clear"), nullptr);
    licence->button("Use CC BY 4.0 — the archive's default")->click();
    EXPECT_EQ(stored(a, "dc:rights"), "CC BY 4.0");
    settle();
    ASSERT_NE(licence->button("Clear"), nullptr);
    licence->button("Clear")->click();
    EXPECT_EQ(stored(a, "dc:rights"), "<none>") << "no empty value is kept";
    // Clearing is an undo step of its own: undoing it brings back the licence written before.
    model->part<UndoModel>().undo();
    EXPECT_EQ(stored(a, "dc:rights"), "CC BY 4.0");

    settle();
    licence->button("Help me choose")->click();
    EXPECT_EQ(licence->mode(), LicenseView::Mode::ask);
    settle();
    // The helper already has a suggestion before a question is answered.
    EXPECT_NE(licence->button("Use CC BY 4.0"), nullptr);
    // The suggestion and the text of its button follow the answers. Taking it writes the licence
    // and closes the helper.
    licence->setAnswers({false, Licenses::Adaptations::shareAlike, false});
    settle();
    licence->button("Use CC BY-NC-SA 4.0")->click();
    EXPECT_EQ(stored(a, "dc:rights"), "CC BY-NC-SA 4.0");
    EXPECT_EQ(licence->mode(), LicenseView::Mode::closed);

    const size_t steps = model->part<UndoModel>().undoState().undoSteps.size();
    // Picking what the record already holds is no change, so the undo stack keeps its length.
    licence->pickStatement(*Rights::optionFromValue(QStringLiteral("CC BY-NC-SA 4.0")));
    EXPECT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), steps)
        << "the stored statement writes nothing";
}

TEST_F(RecordTabTest, TemplatesFillOnlyBlankFieldsAndUndoEmptiesThem) {
    setMetadata(catalog(), a, "title", "Kept title");
    const qint64 preset =
        savePreset(catalog(), std::nullopt, "Sandby", {{"title", "Other"}, {"site", "Sandby borg"}});
    // The template names a title and a site. The title already has a value and is left alone, so
    // the notice counts one field.
    RecordForms::applyTemplate(*model, preset, a);
    EXPECT_EQ(stored(a, "title"), "Kept title");
    EXPECT_EQ(stored(a, "site"), "Sandby borg");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Filled 1 empty field — Ctrl+Z empties them again");
    const qint64 tick = model->part<EditModel>().edit().recordTick;
    const size_t steps = model->part<UndoModel>().undoState().undoSteps.size();
    // Nothing is blank now. No undo step is pushed, so the undo further down still belongs to the
    // first run, although the tick moves.
    RecordForms::applyTemplate(*model, preset, a);
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              "Nothing to fill in — this record already has those fields");
    EXPECT_EQ(model->part<EditModel>().edit().recordTick, tick + 1) << "the record is read again";
    EXPECT_EQ(model->part<UndoModel>().undoState().undoSteps.size(), steps) << "nothing to undo";
    model->part<UndoModel>().undo();
    EXPECT_EQ(stored(a, "site"), "<none>");
    RecordForms::applyTemplate(*model, 999, a);
    EXPECT_EQ(model->part<NoticeModel>().failure(), "That template is no longer there");
    // Templates that cannot be read are none at all.
    model->part<NoticeModel>().setFailure(std::nullopt);
    // The failure line was emptied just before, because it already held the words expected below.
    // With the table away the templates cannot be read, and that has to end like an unknown
    // template.
    sql("ALTER TABLE metadata_presets RENAME TO presets_elsewhere");
    RecordForms::applyTemplate(*model, preset, a);
    EXPECT_EQ(model->part<NoticeModel>().failure(), "That template is no longer there");
    EXPECT_EQ(stored(a, "site"), "<none>");
    // Put back, since saving a template below needs the table.
    sql("ALTER TABLE presets_elsewhere RENAME TO metadata_presets");

    // Outer blanks and tabs are no part of the name.
    RecordForms::saveTemplate(*model, b, " \tMine\t");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Saved “Mine”");
}

// A refused template names its problems, the first three and how many more, and fills nothing.
TEST_F(RecordTabTest, ARefusedTemplateNamesItsProblems) {
    const QString unknown = ": not a field this library knows";
    const struct {
        const char* name;
        // The map keeps its keys sorted, which fixes the order in which the problems are named.
        std::map<QString, QString> fields;
        QString failure;
    } cases[] = {
        {"Two",
         {{"zz:a", "1"}, {"zz:b", "2"}, {"site", "Sandby"}},
         QString::fromUtf8("“Two” was not applied: zz:a") + unknown + QString::fromUtf8(" · zz:b") + unknown},
        {"Five",
         {{"zz:a", "1"}, {"zz:b", "2"}, {"zz:c", "3"}, {"zz:d", "4"}, {"zz:e", "5"}},
         QString::fromUtf8("“Five” was not applied: zz:a") + unknown + QString::fromUtf8(" · zz:b") +
             unknown + QString::fromUtf8(" · zz:c") + unknown + QString::fromUtf8(" · and 2 more")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving does not object to the unknown keys; they are refused when the template is
        // applied.
        const qint64 preset = savePreset(catalog(), std::nullopt, c.name, c.fields);
        RecordForms::applyTemplate(*model, preset, a);
        EXPECT_EQ(model->part<NoticeModel>().failure(), c.failure);
        // The first template also holds a valid site, and even that is not filled in: one unknown
        // field refuses the whole template.
        EXPECT_EQ(stored(a, "site"), "<none>");
    }
}

// A template file with problems is refused naming them, and nothing is saved.
TEST_F(RecordTabTest, ARefusedTemplateFileNamesItsProblems) {
    const QString path = folder.filePath("odd.tessarin-preset.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PresetFile::text("Odd", {{"zz:a", "1"}, {"zz:b", "2"}, {"site", "Sandby"}}).toUtf8());
    // Closed so that the text is on disk before the import opens the same path.
    file.close();
    const size_t before = presets(catalog()).size();
    EXPECT_FALSE(RecordForms::importPreset(*model, path));
    EXPECT_EQ(
        model->part<NoticeModel>().failure(),
        QString::fromUtf8("“Odd” was not read: zz:a: not a field this library knows · zz:b: not a field "
                          "this library knows"));
    EXPECT_EQ(presets(catalog()).size(), before);

    QFile plain(path);
    // Opening for writing alone empties the file, so nothing of the refused template is left in
    // it.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(PresetFile::text("Sandby", {{"site", "Sandby borg"}}).toUtf8());
    plain.close();
    const auto read = RecordForms::importPreset(*model, path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Sandby");
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString::fromUtf8("Read “Sandby”"));
    EXPECT_EQ(presets(catalog()).size(), before + 1);
}

TEST_F(RecordTabTest, TheTemplateMenuGroupsByThemeAndAlwaysOffersReadingOne) {
    // Makes a new tab for each look, so that templates saved in between are read. In the answer
    // "|" is a separator and brackets mark a heading.
    auto menuTexts = [&] {
        RecordTab tab(*model, a, ViewEnv{});
        firstRead(tab);
        ChoiceBox* box = newest<ChoiceBox>(tab.form(), "templates");
        EXPECT_NE(box, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, hence the check
        // followed by an early return.
        if (!box)
            return QStringList();
        const std::unique_ptr<QMenu> menu(box->buildMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator()   ? "|"
                      : isMenuHeading(action) ? "[" + action->text() + "]"
                                              : action->text());
        return texts;
    };
    // Without templates the menu still has its separator and the entry for reading one.
    EXPECT_EQ(menuTexts(), QStringList({"|", "&Read One from a File…"}));
    const qint64 abroad = savePreset(catalog(), std::nullopt, "Abroad", {{"site", "X"}});
    // Gives the template a theme that is not the current one, which moves it under a heading of
    // its own.
    sql("UPDATE metadata_presets SET schema_id = 'another-theme' WHERE id = ?", {abroad});
    EXPECT_EQ(menuTexts(),
              QStringList({"[Made under another theme]", "&Abroad", "|", "&Read One from a File…"}));
    savePreset(catalog(), std::nullopt, "plain", {{"site", "Y"}});
    EXPECT_EQ(menuTexts(),
              QStringList({"&plain", "[Made under another theme]", "&Abroad", "|", "&Read One from a File…"}))
        << "a template of no theme belongs with every theme";
}

TEST_F(RecordTabTest, SwitchingTheLoanReminderOffRemovesItFromTheRecord) {
    setMetadata(catalog(), a, "loan_status", "On loan");
    setMetadata(catalog(), a, "loan_reminder", "1");
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    CheckBox* remind = newest<CheckBox>(tab.form(), "loanReminder");
    ASSERT_NE(remind, nullptr);
    EXPECT_TRUE(remind->isChecked());
    // Setting the box from code sends the same change signal as a click, and that is what writes.
    remind->setChecked(false);
    EXPECT_EQ(stored(a, "loan_reminder"), "<none>");
    // Counted in the table itself: switched off means that the row is gone, not that it holds a 0
    // or an empty text.
    EXPECT_EQ(value("SELECT count(*) FROM metadata WHERE field = 'loan_reminder'").toInt(), 0);
}

// A switch the catalogue refused goes back, while the record form shows other values meanwhile.
TEST_F(RecordTabTest, ALoanReminderThatWasNotStoredSwitchesBack) {
    setMetadata(catalog(), a, "loan_status", "On loan");
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    CheckBox* remind = newest<CheckBox>(tab.form(), "loanReminder");
    ASSERT_NE(remind, nullptr);
    // The trigger refuses this one field, so the rest of the record can still be written.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON metadata WHEN NEW.field = 'loan_reminder' "
        "BEGIN SELECT RAISE(ABORT, 'the record is locked'); END");
    remind->setChecked(true);
    settle();
    EXPECT_EQ(stored(a, "loan_reminder"), "<none>");
    ASSERT_TRUE(model->part<NoticeModel>().failure());
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("The field was not saved: "));
    // Looked up again, because the form may have been built anew after the refused write.
    remind = newest<CheckBox>(tab.form(), "loanReminder");
    ASSERT_NE(remind, nullptr);
    EXPECT_FALSE(remind->isChecked()) << "the box shows what the record holds";

    sql("DROP TRIGGER refuse");
    // The box has to be off before this line: setting it to the state it already has would send no
    // signal and write nothing.
    remind->setChecked(true);
    settle();
    EXPECT_EQ(stored(a, "loan_reminder"), "1");
    EXPECT_TRUE(newest<CheckBox>(tab.form(), "loanReminder")->isChecked());
}

// The return date is a day where the user is: east of UTC the warning comes on while UTC is still on
// the day before.
TEST_F(RecordTabTest, TheLoanWarningComesOnOnTheReturnDayOfTheLocalZone) {
    const test::LocalZone auckland("Pacific/Auckland"); // thirteen hours east of UTC in March
    setMetadata(catalog(), a, "loan_status", "On loan");
    setMetadata(catalog(), a, "loan_end", "2027-03-10");
    const struct {
        QDateTime at;
        bool warned;
    } cases[] = {
        {QDateTime(QDate(2027, 3, 9), QTime(10, 30), QTimeZone::utc()), false}, // 23:30 on the 9th
        {QDateTime(QDate(2027, 3, 9), QTime(11, 30), QTimeZone::utc()), true},  // 00:30 on the 10th
    };
    for (const auto& each : cases) {
        // The clock is set before the tab is made, because the warning is decided when the form is
        // built.
        const test::TestClock clock(each.at);
        RecordTab tab(*model, a, ViewEnv{});
        firstRead(tab);
        bool warned = false;
        // Any label with the exact sentence counts as the warning.
        for (const QLabel* label : tab.form()->findChildren<QLabel*>())
            warned = warned || label->text() == "This loan is due back — return date 2027-03-10.";
        EXPECT_EQ(warned, each.warned) << each.at.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(RecordTabTest, ValuesFromOtherThemesAreCountedAndListedWhenOpened) {
    // Twelve times 25 characters less the last blank, 299 in all: far too long for two lines of a
    // tab 360 points wide.
    const QString longValue = QString("a long note that runs on ").repeated(12).trimmed();
    for (const auto& [key, text] : std::vector<std::pair<QString, QString>>{
             {"old_site", "Sandby"}, {"old_period", "Iron Age"}, {"old_note", longValue}})
        setMetadata(catalog(), a, key, text);
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    tab.resize(360, 900);
    // Where the text is cut depends on the width, so the tab is given a size and shown before the
    // values are measured.
    tab.show();
    QPushButton* toggle = newest<QPushButton>(tab.form(), "otherThemes");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "From other themes (3)");
    EXPECT_TRUE(tab.form()->findChildren<LineLimitedLabel*>("outsideValue").isEmpty()) << "closed at first";
    toggle->click();
    settle();
    QCoreApplication::processEvents();
    const QList<LineLimitedLabel*> values = tab.form()->findChildren<LineLimitedLabel*>("outsideValue");
    ASSERT_EQ(values.size(), 3);
    // Compared by the full text, since the text on show is already cut.
    const auto note = std::find_if(values.begin(), values.end(), [&](const LineLimitedLabel* label) {
        return label->fullText() == longValue;
    });
    ASSERT_NE(note, values.end());
    // One line break makes two lines.
    EXPECT_LE((*note)->text().count('\n'), 1) << "at most two lines";
    EXPECT_TRUE((*note)->text().endsWith(QChar(0x2026))) << "cut at the tail";
    EXPECT_LE((*note)->width(), tab.width());
}

TEST_F(RecordTabTest, CustomFieldsAreRenamedAndRemovedWithTheirCountsSaid) {
    // The key is made by the catalogue and returned. Values, widget names and later calls use it,
    // and it stays the same when the label changes.
    const QString key = addCustomField(catalog(), "Findspot code", FieldType::text, {});
    setMetadata(catalog(), a, key, "X1");
    setMetadata(catalog(), b, key, "X2");
    RecordTab tab(*model, a, ViewEnv{});
    firstRead(tab);
    ASSERT_NE(newest<CommitField>(tab.form(), "field:" + key), nullptr);
    // An empty name is refused, and the field keeps its label.
    RecordForms::renameCustomField(*model, key, "");
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("The field was not renamed: "));
    RecordForms::renameCustomField(*model, key, "Code");
    EXPECT_EQ(customFields(catalog()).front().label, "Code");

    // A search that matched the field's values no longer does once the field is gone.
    SortModel& sort = model->part<SortModel>();
    // A copy of the current query with just the search changed, so that its other settings stay.
    CardQuery query = sort.grid().query;
    query.search = "X1";
    sort.setQuery(query);
    const auto shows = [&](qint64 id) {
        const auto& cards = sort.grid().cards;
        return std::any_of(cards.begin(), cards.end(), [&](const ObjectCard& card) { return card.id == id; });
    };
    // The grid is read later, so the test waits for the card. Only this object holds "X1"; the
    // other one has "X2".
    ASSERT_TRUE(eventually([&] { return shows(a); }));
    RecordForms::removeCustomField(*model, key);
    // Both objects had a value in the field, hence two. The values go with the field, which is why
    // the search no longer finds the first object.
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Field removed, with its value on 2 objects.");
    EXPECT_TRUE(eventually([&] { return !shows(a); })) << "the grid is read again";
    EXPECT_EQ(RecordForms::objectCount(1), "1 object");
}

TEST_F(RecordTabTest, TheHeadingsFollowTheIdentifierAndTheFoldIsKept) {
    {
        RecordTab tab(*model, a, ViewEnv{});
        firstRead(tab);
        EXPECT_EQ(tab.headings(),
                  (QStringList{"LICENCE", "FIND SPOT", "EMBARGO", "COLLECTION MANAGEMENT", "METADATA"}));
        EXPECT_EQ(tab.collectionManagement(), nullptr) << "folded, the section is not built";
        // Unfolding builds the section at once, without another read.
        tab.collectionManagementHeading()->click();
        EXPECT_NE(tab.collectionManagement(), nullptr);
    }
    // The first tab is destroyed by now, so the unfolded state seen below cannot come from it and
    // must have been kept elsewhere.
    sql("UPDATE objects SET ark = 'ark:/12345/x7' WHERE id = ?", {a});
    RecordTab again(*model, a, ViewEnv{});
    firstRead(again);
    EXPECT_NE(again.collectionManagement(), nullptr) << "the unfolded section stays unfolded";
    // With an identifier stored, its heading is put in front of the licence.
    EXPECT_EQ(again.headings().front(), "PERSISTENT IDENTIFIER");
    EXPECT_EQ(again.arkText(), "ark:/12345/x7");
}

TEST_F(RecordTabTest, TheFileMetadataPanelListsTheStoredCameraFactsInCodePointOrder) {
    sql("UPDATE objects SET exif_json = ? WHERE id = ?",
        {R"({"Model":"EOS R5","make":"lower","Make":"Canon","_import":"skipped"})", a});
    ExifLightbox panel(*model, a, ViewEnv{}, LightboxClose{});
    QStringList keys;
    for (const auto& [key, value] : panel.entries())
        keys << key;
    // Capitals have lower code points than small letters, so "make" comes after "Model". The key
    // that starts with an underscore is left out and is not counted either: four stored keys give
    // three fields.
    EXPECT_EQ(keys, (QStringList{"Make", "Model", "make"})) << "capitals first, internal keys left out";
    EXPECT_EQ(panel.countText(), "3 fields");
    // An object without stored camera facts opens an empty panel instead of failing.
    ExifLightbox none(*model, b, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(none.countText(), "0 fields");
}

// The camera's values as stored: no colour space named, no date moved into local time, no markup.
TEST_F(RecordTabTest, TheFileMetadataPanelShowsEveryValueExactlyAsStored) {
    // Values that invite rewriting: a number with a known name, two times in UTC, a text with
    // markup, and a date written with colons.
    const std::vector<std::pair<QString, QString>> stored{
        {"ColorSpace", "1"},
        {"CreateDate", "2024-01-02T11:00:00.000Z"},
        {"DateTimeOriginal", "2024-05-01T08:20:30.000Z"},
        {"ImageDescription", "<b>sherd</b> & lid"},
        {"ModifyDate", "2024:05:01 10:20:30"},
    };
    QJsonObject exif;
    for (const auto& [key, text] : stored)
        exif.insert(key, text);
    sql("UPDATE objects SET exif_json = ? WHERE id = ?",
        {QString::fromUtf8(QJsonDocument(exif).toJson(QJsonDocument::Compact)), a});
    ExifLightbox panel(*model, a, ViewEnv{}, LightboxClose{});
    QStringList shown;
    // Only labels set to plain text are collected. One that may interpret markup would draw "<b>"
    // as bold type although its text still matched.
    for (const QLabel* label : panel.findChildren<QLabel*>())
        if (label->textFormat() == Qt::PlainText)
            shown << label->text();
    for (const auto& [key, text] : stored) {
        EXPECT_TRUE(shown.contains(key)) << key.toStdString();
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " is not shown as it is stored";
    }
    // What the values would turn into if a colour space were named or a date put into another
    // form.
    for (const char* rewritten : {"sRGB", "2024-05-01 08:20:30", "2024-05-01 10:20:30"})
        EXPECT_FALSE(shown.contains(rewritten)) << rewritten;
}

TEST_F(RecordTabTest, ReturnClosesTheFileMetadataPanel) {
    int closed = 0;
    QWidget window;
    // The window owns the panel. The panel itself just calls the closing callback, so the count
    // shows that Return asked for it once.
    auto* panel = new ExifLightbox(*model, a, ViewEnv{}, LightboxClose{[&closed] { ++closed; }}, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(closed, 1);
}
