/*
 * Checks the assessment widgets: the rows with their pill, the focus map overlay, the focus
 * section, the preview's overlay switch and the settings section. The plain tests run a hand-built
 * input or map through the real assessment or overlay code and read back the widgets' texts,
 * colours and geometry. The fixture tests work on a library and a model, where readings arrive
 * asynchronously, so those that wait for them poll with eventually before they assert. One
 * generated picture, sharp on the left and blurred on the right, feeds both the import tests and
 * the final screenshot. Child widgets are mostly found by object name, so renaming one in the
 * views breaks the lookups here.
 */
#include "ModelFixture.h"
#include "PoolGate.h"
#include "TestPaths.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Assessment/Sharpness.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Assessment/AssessmentSettingsSection.h"
#include "TessarinUI/Assessment/FocusSection.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>

using namespace tessarin;

namespace {

// A study-level picture with its exposure still measuring.
Assessment::Result studyResult(bool provisional) {
    // The values are fixed so that tests can expect exact wording, such as the blur in pixels in
    // the sharpness row. Changing one may change a text asserted further down.
    Assessment::Input input;
    input.pxPerMm = 15;
    input.scale = Assessment::Scale{Assessment::ScaleMethod::board, 0.004};
    input.color = Standards::ColorMetrics{2.4, 4.8, 7.1, 1.2, 0.8};
    // Only the clipping reading differs between the two variants. Leaving it pending is enough to
    // make the whole result provisional and its exposure row unmeasured, while focus counts as
    // measured in both.
    input.clipping = provisional ? Assessment::Reading<Assessment::Clipping>::pending()
                                 : Assessment::Reading<Assessment::Clipping>::measured({0.0004, 0});
    input.focus = Assessment::Reading<Assessment::Focus>::measured({0.86, 0.12});
    input.isRaw = true;
    input.captureFormat = QStringLiteral("nef");
    input.recordedBits = 14;
    input.fileFormat = QStringLiteral("tiff");
    input.fileBits = 16;
    input.profileName = QStringLiteral("Adobe RGB (1998)");
    input.colorModel = QStringLiteral("rgb");
    return Assessment::assess(input);
}

// Collects the texts of the labels that would show if the view itself were shown. isVisibleTo
// ignores whether the view is on screen, so this also works on a widget that never had show()
// called, yet it leaves out labels that were hidden explicitly, such as those of a closed row.
QStringList labelTexts(const QWidget& view) {
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisibleTo(&view))
            texts << label->text();
    return texts;
}

// Sends a left press and release to the middle of the widget. sendEvent delivers synchronously, so
// the handlers have run by the time this returns, while anything they post still waits for the
// event loop. The view needs a real size, because the point is taken from its width and height.
void click(QWidget* view) {
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On a release the button is named as the cause but is no longer among the buttons held down,
    // hence NoButton here.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::sendEvent(view, &release);
}

// Finds the clickable line of a criterion's row through the row's object name, which is "row-"
// plus the criterion's raw value. Neither lookup is checked, so the row must exist.
QWidget* rowLine(const AssessmentRows& rows, Assessment::Criterion criterion) {
    return rows.findChild<QWidget*>("row-" + Assessment::rawValue(criterion))->findChild<QWidget*>("rowLine");
}

// A picture whose right half is blurred, and its focus map.
struct FocusFixture {
    QImage photograph;
    FocusMap map;
};

// Draws small dark squares on a light ground, blurs the right half and measures the sharpness of
// the outcome. The fixed seed gives the same picture on each run, so the tests can rely on which
// half comes out soft.
FocusFixture focusFixture() {
    QImage image(480, 320, QImage::Format_RGB888);
    image.fill(QColor(214, 210, 202));
    QRandomGenerator random(5);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        const int g = 40 + int(random.bounded(90));
        painter.setBrush(QColor(g + 30, g + 10, g));
        // The squares start at x 60 to 399 and y 50 to 259 and are 8 pixels wide, so they end by x
        // 408 and y 268 and stay inside the mask set below.
        painter.drawRect(QRectF(60 + random.bounded(340), 50 + random.bounded(210), 8, 8));
    }
    // The painter has to let go of the image first, since a second one is opened on it below and
    // an image takes one active painter at a time.
    painter.end();
    // Shrinking the right half to a quarter of its side and enlarging it again with smoothing
    // loses the fine detail: 240 by 320 becomes 60 by 80 and then 240 by 320 once more.
    QImage blurred = image.copy(240, 0, 240, 320)
                         .scaled(60, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(240, 320, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The temporary painter is destroyed at the end of this statement, so the drawing is complete
    // before the pixels are read.
    QPainter(&image).drawImage(240, 0, blurred);
    // Luma and mask are packed row by row without padding, so the pixel at x, y sits at y * 480 +
    // x in both.
    std::vector<std::uint8_t> luma(std::size_t(480) * 320);
    Sharpness::Mask mask{std::vector<std::uint8_t>(luma.size(), 0), 480, 320};
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            luma[std::size_t(y) * 480 + std::size_t(x)] = std::uint8_t(qGray(image.pixel(x, y)));
            // The mask marks the object: 370 by 240 pixels around the squares, with a plain border
            // left outside it.
            if (x >= 50 && x < 420 && y >= 40 && y < 280)
                mask.alpha[std::size_t(y) * 480 + std::size_t(x)] = 255;
        }
    // A failed measurement turns into an empty map instead of stopping here, so a test that needs
    // the map checks that its states are not empty.
    return {image, Sharpness::measure(luma, 480, 320, mask).value_or(FocusMap{})};
}

// Adds the focus picture to the model fixture. The import uses only the fixture's folder and
// library, so it may come before or after makeModel; the tests below do both.
class AssessmentViews : public ModelTest {
protected:
    // The focus fixture's photograph imported into the library; 0 when it could not be saved.
    qint64 importFocusPicture() {
        const QString path = folder.path() + "/focus.png";
        if (!focusFixture().photograph.save(path))
            return 0;
        return importFiles(*library, {path}, std::nullopt).importedIDs.at(0);
    }
};

} // namespace

TEST(AssessmentPillAndRows, aResultWithoutALevelReadsBelowARecordShot) {
    Assessment::Input input; // scaled, with too few pixels on the object
    input.pxPerMm = 2;
    input.scale = Assessment::Scale{Assessment::ScaleMethod::ruler, std::nullopt};
    const Assessment::Result none = Assessment::assess(input);
    ASSERT_FALSE(none.level);
    AssessmentRows rows(none, ViewEnv{});
    // The pill is found by name as a plain widget and then cast, so the pointer is null both when
    // it is missing and when the name belongs to another type.
    const auto* pill = dynamic_cast<AssessmentPill*>(rows.findChild<QWidget*>("assessmentPill"));
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->text().startsWith("Below a record shot"));
    EXPECT_TRUE(labelTexts(rows).contains(
        "Not yet a record shot: the picture has too few pixels on the object to record it."));
}

TEST(AssessmentPillAndRows, aProvisionalResultSaysItIsStillMeasuring) {
    const Assessment::Result result = studyResult(true);
    ASSERT_TRUE(result.provisional());
    AssessmentRows rows(result, ViewEnv{});
    const auto* pill = dynamic_cast<AssessmentPill*>(rows.findChild<QWidget*>("assessmentPill"));
    EXPECT_TRUE(pill->text().endsWith(QString::fromUtf8(" …")));
    EXPECT_TRUE(Tooltip::textOf(pill).endsWith(", until exposure and sharpness are measured"));
    EXPECT_TRUE(labelTexts(rows).contains(QString::fromUtf8(
        "Still measuring the developed picture — exposure and sharpness follow in a moment.")));
}

// Walks through the three cases of a click: it opens a closed row, moves the opening from one row
// to another, and closes the row that is already open. After the last one open() holds no
// criterion.
TEST(AssessmentPillAndRows, oneRowOpensAtATime) {
    AssessmentRows rows(studyResult(false), ViewEnv{});
    rows.show();
    click(rowLine(rows, Assessment::Criterion::color));
    EXPECT_EQ(rows.open(), Assessment::Criterion::color);
    click(rowLine(rows, Assessment::Criterion::sharpness));
    EXPECT_EQ(rows.open(), Assessment::Criterion::sharpness);
    EXPECT_TRUE(labelTexts(rows).join("\n").contains("blur within 1.4 px"));
    EXPECT_FALSE(labelTexts(rows).contains(Assessment::what(Assessment::Criterion::color)));
    click(rowLine(rows, Assessment::Criterion::sharpness));
    EXPECT_FALSE(rows.open());
    EXPECT_FALSE(labelTexts(rows).join("\n").contains("blur within"));
}

// An opened row makes room at once: between the click and the next turn of the event loop no row
// is drawn over another.
TEST(AssessmentPillAndRows, anOpenedRowPushesTheRowsBelowDownAtOnce) {
    AssessmentRows rows(studyResult(false), ViewEnv{});
    rows.resize(420, rows.sizeHint().height());
    rows.show();
    // Lets the first layout settle, so that the checks below see only what the clicks change. No
    // events are processed after a click, because a later layout pass would hide a row that makes
    // room too late.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    for (const Assessment::Criterion criterion :
         {Assessment::Criterion::color, Assessment::Criterion::sharpness}) {
        SCOPED_TRACE(Assessment::rawValue(criterion).toStdString());
        click(rowLine(rows, criterion));
        std::vector<QRect> shown;
        for (QWidget* child : rows.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown.push_back(child->geometry());
        for (QWidget* explanation : rows.findChildren<QWidget*>("explanation"))
            if (explanation->isVisible()) {
                const QWidget* block = explanation->parentWidget();
                EXPECT_GE(explanation->y(), block->findChild<QWidget*>("rowLine")->geometry().bottom());
                // QRect's bottom is y + height - 1, the last pixel row inside, so it is compared
                // with the block's height less one.
                EXPECT_LE(explanation->geometry().bottom(), block->height() - 1);
            }
        // Compares each pair of visible direct children once. Rectangles that merely touch do not
        // intersect, so rows may sit edge to edge.
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a].intersects(shown[b])) << a << " and " << b;
    }
}

TEST(AssessmentPillAndRows, aRowSaysWhetherItWasMeasuredAndOpensOnItsNote) {
    Assessment::Result result = studyResult(true);
    // Points into result.rows, so the note can be changed in place; this has to happen before the
    // rows widget is built from the result.
    Assessment::Row* exposure = nullptr;
    for (Assessment::Row& row : result.rows)
        if (row.criterion == Assessment::Criterion::exposure)
            exposure = &row;
    ASSERT_TRUE(exposure && !exposure->measured && !exposure->limitedBy);
    exposure->note = QStringLiteral("not measured yet");
    const Theme& theme = Theme::light();
    AssessmentRows rows(result, ViewEnv{&theme, false});
    rows.show();
    auto detailOf = [&](Assessment::Criterion criterion) {
        return rows.findChild<QWidget*>("row-" + Assessment::rawValue(criterion))
            ->findChild<QLabel*>("detail");
    };
    // The detail's colour tells the two cases apart: stone for a row that was not measured, muted
    // for one that was.
    EXPECT_EQ(detailOf(Assessment::Criterion::exposure)->palette().color(QPalette::WindowText), theme.stone);
    EXPECT_EQ(detailOf(Assessment::Criterion::color)->palette().color(QPalette::WindowText), theme.muted);
    const QStringList closed = labelTexts(rows);
    click(rowLine(rows, Assessment::Criterion::exposure));
    // The note is given as "not measured yet" and shown as a sentence, with a capital and a full
    // stop.
    EXPECT_TRUE(labelTexts(rows).contains("Not measured yet."));
    EXPECT_EQ(labelTexts(rows).size(), closed.size() + 2) << "what the row looks at, and its note";
    // Unlike labelTexts this counts hidden labels too, so a line of needs that was created but
    // hidden would also fail the test.
    const int rowLabels = int(rows.findChild<QWidget*>("row-exposure")->findChildren<QLabel*>().size());
    EXPECT_EQ(rowLabels, 2 + 2) << "title, detail and the explanation's two lines: no line of needs";
}

TEST(AssessmentPillAndRows, aLongDetailKeepsToTwoLines) {
    Assessment::Input input;
    input.clipping = Assessment::Reading<Assessment::Clipping>::unavailable(
        QStringLiteral("the original lies on a disk that is not connected, so nothing could be developed "
                       "from it to read how much of the object is clipped"));
    AssessmentRows rows(Assessment::assess(input), ViewEnv{});
    // The narrow width is what forces the long reason to wrap and be cut; it is set before the
    // details are read back.
    rows.setFixedWidth(280);
    rows.show();
    QCoreApplication::processEvents();
    const auto* detail = rows.findChild<QWidget*>("row-exposure")->findChild<QLabel*>("detail");
    // The line break and the ellipsis are part of the label's text, so the number of lines can be
    // read by splitting it.
    const QStringList lines = detail->text().split('\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QString::fromUtf8("…")));
    EXPECT_LE(detail->contentsRect().height(), 2 * QFontMetrics(detail->font()).lineSpacing() + 2);
    const auto* fits = rows.findChild<QWidget*>("row-colour")->findChild<QLabel*>("detail");
    EXPECT_EQ(fits->text(), "no ColorChecker in the sitting")
        << "a detail that fits beside its title is one line";
    const auto* title = detail->parentWidget()->findChild<QLabel*>("title");
    // A label's text starts below its top margin, so the margin is added to the detail's position
    // before the ascent. One pixel of rounding is allowed.
    EXPECT_NEAR(title->y() + QFontMetrics(title->font()).ascent(),
                detail->y() + detail->contentsMargins().top() + QFontMetrics(detail->font()).ascent(), 1)
        << "the title and the detail's first line share a baseline";
}

// The map has 32 columns and 2 rows stored row by row: index 31 is the last tile of the first row,
// and 32 and 33 are the first two of the second. Of its 64 tiles only two are drawn, since those
// in focus are left out and so is a tile that covers too little of the object.
TEST(FocusOverlay, tilesAreDrawnByStateAndCoverage) {
    FocusMap map;
    map.width = 1000;
    map.height = 64;
    map.tileSide = 32;
    map.columns = 32;
    map.rows = 2;
    map.states.assign(64, FocusMap::State::inFocus);
    map.coverage.assign(64, 1.0);
    map.blur.assign(64, 1.0);
    map.states[31] = FocusMap::State::outOfFocus;
    map.states[32] = FocusMap::State::notJudgeable;
    // The two coverages lie on either side of the limit: 0.49 is dropped and 0.5 is still drawn.
    map.coverage[32] = 0.49;
    map.states[33] = FocusMap::State::notJudgeable;
    map.coverage[33] = 0.5;
    // The picture is 1000 pixels wide and the frame 500, so one map pixel is half a pixel on
    // screen, and everything is shifted right by the frame's left edge of 10.
    FocusMapOverlay overlay(map, QRectF(10, 0, 500, 32));
    const auto tiles = overlay.tiles();
    ASSERT_EQ(tiles.size(), 2u);
    // 31 full columns take 992 of the 1000 pixels, which leaves 8 for the last one, or 4 on
    // screen. It starts at 10 + 992 * 0.5 = 506.
    EXPECT_DOUBLE_EQ(tiles[0].first.width(), 8 * 0.5) << "the last column is cut at the picture's edge";
    EXPECT_DOUBLE_EQ(tiles[0].first.left(), 10 + 31 * 32 * 0.5);
    // A tile that is only half covered is drawn fainter than the full colour, at 0.675 of its
    // alpha. The tolerance absorbs the rounding of stored colour channels.
    EXPECT_NEAR(tiles[1].second.alphaF(), FocusMapOverlay::unjudged().alphaF() * 0.675, 0.01);
    // Mouse events pass through the overlay to the picture beneath it.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AssessmentViews, theFocusSectionFollowsTheReadings) {
    const qint64 gone = addObject("gone.jpg");
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {gone});
    makeModel();
    FocusSection missing(*model, gone, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return missing.texts().size() == 2; }));
    const QStringList texts = missing.texts();
    EXPECT_EQ(texts[0], "Not measured: no original.");
    EXPECT_TRUE(texts[1].startsWith("Read tile by tile"));

    const qint64 id = importFocusPicture();
    ASSERT_GT(id, 0);
    // Held from measuring, the object stays pending for as long as the test looks.
    AssessmentReadings& readings = library->assessmentReadings();
    // Has to come before the section is created, or the measurement could finish before the
    // pending text is seen.
    readings.setMeasuresInBackground(false);
    FocusSection section(*model, id, ViewEnv{});
    ASSERT_TRUE(eventually([&] {
        return section.texts().value(0) == QString::fromUtf8("Measuring the developed picture at full size…");
    }));
    readings.setMeasuresInBackground(true);
    // Announces the object by calling the callback directly, which makes the section read again
    // now that measuring is allowed.
    readings.onMeasured()(id);
    // QStringList::contains compares whole entries and minds the case. "Not judgeable" belongs to
    // the readings, while "out of focus" and "not judgeable" appear only once the map is switched
    // on.
    ASSERT_TRUE(eventually([&] { return section.texts().contains("Not judgeable"); }));
    EXPECT_FALSE(section.texts().contains("out of focus"));
    section.findChild<QAbstractButton*>()->click();
    EXPECT_TRUE(model->part<EditModel>().edit().showFocusMap);
    // The switch is kept in the defaults as well as in the model.
    EXPECT_TRUE(defaults.value("showFocusMap").toBool());
    ASSERT_TRUE(eventually([&] { return section.texts().contains("out of focus"); }));
    EXPECT_TRUE(section.texts().contains("not judgeable"));
}

// The readings are read off the window's thread: with every thread of the shared pool held, new
// readings announced on the window's turn show only once the pool reads them.
TEST_F(AssessmentViews, theFocusSectionReadsItsReadingsOffTheWindowsThread) {
    const qint64 id = importFocusPicture();
    ASSERT_GT(id, 0);
    makeModel();
    FocusSection section(*model, id, ViewEnv{});
    // The first reading must have arrived before the pool is held, because it needs the pool too.
    ASSERT_TRUE(eventually([&] { return section.texts().contains("Not judgeable"); }));
    const QString measured = section.texts().join(" | ");

    test::SharedPoolHeld held;
    ASSERT_TRUE(held.held());
    // Changes what a new read would return, so that a read can be told from the text already
    // shown. The announcement that follows asks for that read.
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {id});
    library->assessmentReadings().onMeasured()(id);
    QElapsedTimer clock;
    clock.start();
    // Keeps the window's events running for 300 ms while the pool is blocked. A read done on this
    // thread would have its chance to show here and fail the comparison below.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(section.texts().join(" | "), measured) << "nothing was read on the window's turn";

    ASSERT_TRUE(held.letGoAndWait());
    EXPECT_TRUE(eventually([&] { return section.texts().value(0) == "Not measured: no original."; }))
        << "the pool's read shows";
}

TEST_F(AssessmentViews, theSwitchLaysThePartsOutOfFocusOverThePreviewOnTheInfoTabOnly) {
    const qint64 id = importFocusPicture();
    ASSERT_GT(id, 0);
    makeModel();
    EditModel& edit = model->part<EditModel>();
    model->part<SortModel>().setOpenObject(id);
    model->part<WindowState>().setStep(Step::edit);
    edit.setEditTab(EditTab::info);
    EditView view(*model, ViewEnv{});
    view.resize(1100, 700);
    view.show();
    // Looked up afresh on each call, because the view replaces its stage when the tab changes. It
    // gives null while the current stage is of another type.
    auto stage = [&] { return dynamic_cast<PreviewStage*>(view.stage()); };
    ASSERT_TRUE(eventually([&] { return stage() != nullptr; }));
    ASSERT_TRUE(eventually([&] { return edit.focusMap(id).has_value(); })) << "the readings arrive";
    // The overlay belongs to this stage, so the pointer is good only until the tab changes; after
    // that the new stage's overlay is fetched.
    const FocusMapOverlay* overlay = stage()->focusMapOverlay();
    EXPECT_FALSE(overlay->isVisibleTo(stage())) << "off until the user asks";

    edit.setShowFocusMap(true);
    ASSERT_TRUE(overlay->isVisibleTo(stage()));
    const auto tiles = overlay->tiles();
    ASSERT_FALSE(tiles.empty());
    const QRectF frame = stage()->pictureRect();
    bool blurredHalf = false;
    for (const auto& [tile, color] : tiles) {
        // Half a pixel of slack on each side allows for rounding where a tile meets the picture's
        // edge.
        EXPECT_TRUE(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tile)) << "tiles lie on the photograph";
        // Recognises an out-of-focus tile by the red channel alone and counts it only when its
        // centre lies in the right half, the one that was blurred.
        blurredHalf |= color.red() == FocusMapOverlay::soft().red() && tile.center().x() > frame.center().x();
    }
    EXPECT_TRUE(blurredHalf) << "the blurred right half is marked out of focus";

    edit.setShowFocusMap(false);
    EXPECT_FALSE(overlay->isVisibleTo(stage()));
    edit.setShowFocusMap(true);
    const QPointer<PreviewStage> infoStage = stage();
    edit.setEditTab(EditTab::object);
    // The guarded pointer turns null when the old stage is destroyed. Waiting for that and for a
    // new stage makes sure the check below does not look at the old one.
    ASSERT_TRUE(eventually([&] { return infoStage.isNull() && stage(); }));
    EXPECT_FALSE(stage()->focusMapOverlay()->isVisibleTo(stage()))
        << "the Object tab shows the notes instead";
}

TEST_F(AssessmentViews, theSettingsSectionSwitchesFlatOriginals) {
    makeModel();
    AssessmentSettingsSection section(*model);
    EXPECT_TRUE(section.explanation().startsWith("Off:"));
    QStringList before = labelTexts(section);
    // The explanation is the one text meant to change with the switch, so it is taken out of both
    // lists before they are compared.
    before.removeAll(section.explanation());
    section.findChild<QCheckBox*>("flatOriginals")->click();
    EXPECT_TRUE(section.explanation().startsWith("On:"));
    EXPECT_TRUE(defaults.value("flatOriginals").toBool());
    QStringList after = labelTexts(section);
    after.removeAll(section.explanation());
    EXPECT_EQ(after, before) << "the table and the footnote stay";
    EXPECT_TRUE(after.contains(QString::fromUtf8("calipers or board, ≤ 1 %")));
    EXPECT_TRUE(after.contains(QString::fromUtf8("–")));
    // A second click switches the setting back, and the stored value has to follow in that
    // direction too.
    section.findChild<QCheckBox*>("flatOriginals")->click();
    EXPECT_FALSE(defaults.value("flatOriginals").toBool());
}

// Composes the picture, its overlay and the rows in one window and saves it as an image to look
// at. The assertions cover only that the map was measured and the file written, not how the screen
// looks.
TEST(AssessmentScreens, rowsWithTheirPillBesideTheFocusMapOverlay) {
    const FocusFixture fixture = focusFixture();
    ASSERT_FALSE(fixture.map.states.empty());
    const Theme& theme = Theme::light();
    QWidget screen;
    screen.setAutoFillBackground(true);
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, theme.ground);
    screen.setPalette(palette);
    auto* row = new QHBoxLayout(&screen);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    auto* stage = new QLabel(&screen);
    stage->setPixmap(QPixmap::fromImage(fixture.photograph));
    stage->setFixedSize(fixture.photograph.size());
    // A child of the picture's label and in no layout, so it is sized by hand. The frame equals
    // the photograph's own size, which puts the tiles on it at a scale of one to one.
    auto* overlay =
        new FocusMapOverlay(fixture.map, QRectF(QPointF(0, 0), QSizeF(fixture.photograph.size())), stage);
    overlay->resize(stage->size());
    row->addWidget(stage, 0, Qt::AlignTop);
    auto* rows = new AssessmentRows(studyResult(false), ViewEnv{&theme, true}, &screen);
    // Opened before the window takes its size from the size hint, so that the hint makes room for
    // the explanation.
    rows->toggle(Assessment::Criterion::sharpness);
    rows->setFixedWidth(400);
    row->addWidget(rows, 0, Qt::AlignTop);
    screen.resize(screen.sizeHint());
    const QString file = test::outputDir("screens") + "/assessment.png";
    ASSERT_TRUE(screen.grab().save(file));
}
