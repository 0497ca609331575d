/*
 * Tests the edit step, from its small text and number functions up to whole views driven by mouse
 * events. The EditParts tests need no library. Those on the fixture import drawn photographs, make
 * the model, open an object and compare the model's state, the catalogue and the widgets. A look
 * or a turn goes to a draft first and is written after a pause, while pictures are developed in
 * the background, so many checks wait for the event loop. Rows written before makeModel are found
 * when an object opens; later ones are announced or reloaded if a shown view has to follow.
 */
#include "ModelFixture.h"
#include "PoolGate.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TestPaths.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/PrintSize.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinUI/Edit/EditInfoTab.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditTabBar.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/ExposureSections.h"
#include "TessarinUI/Edit/ExposureTab.h"
#include "TessarinUI/Edit/ReferenceCardSheet.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Undo/UndoStep.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <functional>

using namespace tessarin;

namespace {

// A glazed sherd on a light grey ground with a grey scale along the foot, as a documentation
// photograph shows one.
QImage drawnSherd(int width, int height) {
    // Places and sizes are shares of the picture. At 900 by 600 the centre is (450, 288) and r is
    // 192, so the sherd runs from x 258 to about 632. Tests further down count on these places
    // when they click beside the sherd or check the crop round it.
    QImage scene(width, height, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(width * 0.45, height * 0.4), width * 0.8);
    light.setColorAt(0, QColor(214, 212, 206));
    light.setColorAt(1, QColor(160, 158, 152));
    painter.fillRect(scene.rect(), light);
    const QPointF c(width * 0.5, height * 0.48);
    const double r = std::min(width, height) * 0.32;
    // One closed outline of two curves and two straight sides. It is drawn twice, first moved by
    // (8, 10) as the translucent shadow, then in place with the glaze over it.
    QPainterPath sherd;
    sherd.moveTo(c + QPointF(-r, -r * 0.35));
    sherd.cubicTo(c + QPointF(-r * 0.6, -r), c + QPointF(r * 0.5, -r * 0.95),
                  c + QPointF(r * 0.95, -r * 0.2));
    sherd.lineTo(c + QPointF(r * 0.7, r * 0.75));
    sherd.cubicTo(c + QPointF(r * 0.2, r * 0.95), c + QPointF(-r * 0.5, r * 0.8),
                  c + QPointF(-r * 0.9, r * 0.3));
    sherd.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawPath(sherd.translated(8, 10));
    QLinearGradient glaze(c - QPointF(r, r), c + QPointF(r, r));
    glaze.setColorAt(0, QColor(196, 120, 72));
    glaze.setColorAt(1, QColor(120, 64, 36));
    painter.setBrush(glaze);
    painter.drawPath(sherd);
    painter.setPen(QPen(QColor(70, 36, 20), 3));
    painter.drawLine(c + QPointF(-r * 0.5, -r * 0.1), c + QPointF(r * 0.4, r * 0.05));
    painter.drawLine(c + QPointF(-r * 0.45, r * 0.15), c + QPointF(r * 0.35, r * 0.3));
    // Six patches with levels from 30 to 240 in steps of 42. At 900 by 600 they cover x 72 to 261
    // and y 516 to 552, clear of the top left corner where the tests compare the ground.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(
            QRectF(width * 0.08 + i * width * 0.035, height * 0.86, width * 0.035, height * 0.06),
            QColor::fromHsv(0, 0, 30 + i * 42));
    return scene;
}

// The first child of a class; the views here are plain widgets, which findChild cannot tell apart.
template <typename T> T* childOf(const QWidget* parent) {
    // A null parent is allowed, so view.panel() can be passed on before there is a panel. Hidden
    // children are found as well.
    if (!parent)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

// Both events go to the same point with no move between them, which makes a click. sendEvent
// delivers before it returns, so what the widget does at once can be checked on the next line,
// even when the widget is not on screen.
void pressAndRelease(QWidget* widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// Follows Qt's rule that one argument names the button that caused the event and the other the
// buttons held after it. A move is caused by none and holds the left one; a release is caused by
// the left one and leaves none held.
void mouseTo(QWidget* widget, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A press, a move through the points given and a release at the last.
void dragAlong(QWidget* widget, std::initializer_list<QPointF> points) {
    // The list must not be empty. The first point gets a move of its own after the press, so a
    // list of one point sends press, move and release in one place, which still counts as a click.
    mouseTo(widget, QEvent::MouseButtonPress, *points.begin());
    for (const QPointF& at : points)
        mouseTo(widget, QEvent::MouseMove, at);
    mouseTo(widget, QEvent::MouseButtonRelease, *(points.end() - 1));
}

// The grey strip of a reference card read on its enhancement side, eight squares from light to dark.
ChartReading enhancementStrip() {
    // Red, green and blue are equal in each square, so the strip is neutral throughout, from 240
    // down to 20. It lets a test store a card without reading one from a photograph.
    ChartReading strip;
    strip.target = ChartReading::Target::enhancement;
    for (double level : {240.0, 200.0, 160.0, 120.0, 90.0, 60.0, 40.0, 20.0})
        strip.squares.push_back({level, level, level});
    return strip;
}

// The model belongs to the fixture, and a test may drop it and make it again. The edit model is
// therefore fetched through edit() at each use and not kept.
class EditStep : public ModelTest {
protected:
    // The size is what tells photographs apart later: 900 by 600 lies, 600 by 900 stands upright.
    // The tests that start long work on the picture ask for 360 by 240. A failed import is
    // reported and gives 0.
    qint64 importPhotograph(const QString& name, QSize size = {900, 600}) {
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(drawnSherd(size.width(), size.height()).save(path, "JPEG", 92));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }
    EditModel& edit() { return model->part<EditModel>(); }
    // A photograph with the "Strip" card and a second photograph without one taken the same day.
    struct CardedSitting {
        qint64 photo;
        qint64 sameDay;
        qint64 card;
    };
    // Called before makeModel. The card is linked to the first photograph alone, so the second is
    // the one the sitting still has to offer.
    CardedSitting cardedSitting() {
        const qint64 photo = importPhotograph("sherd.jpg");
        const ChartReading strip = enhancementStrip();
        const qint64 card = addReferenceCard(catalog(), strip, "Strip", QStringLiteral("2024-05-03"),
                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        setReferenceCard(catalog(), card, {photo});
        const qint64 sameDay = importPhotograph("second.jpg", {600, 900});
        // The minute is made from the id: ids 1 and 2 give 10:01:00 and 10:02:00. Both fall on the
        // card's date, which makes them one sitting; the pattern has room for ids of one digit.
        sql("UPDATE objects SET captured_at = '2024-05-03T10:0' || id || ':00' WHERE id IN (?, ?)",
            {photo, sameDay});
        return {photo, sameDay, card};
    }
    // The Shown section of an opened photograph, with a card and the white ground, at the panel's width.
    std::unique_ptr<PresentationSection> shownSection() {
        // Makes the model itself, so a caller must not have made one it still needs. The section
        // is built on that model and has to be gone before the model is. The wait for exposure
        // lets the caller grab a section that has been laid out and painted.
        const qint64 photo = importPhotograph("sherd.jpg");
        makeModel();
        open(photo);
        auto section = std::make_unique<PresentationSection>(*model, photo, true, true, ViewEnv{});
        section->resize(280, section->sizeHint().height());
        section->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(section.get()));
        return section;
    }
    // The first object a model opens shows the Exposure tab, which most of these tests are about
    // (a fresh model opens on Measure); later opens keep the tab a test chose.
    void open(qint64 id) {
        if (openedIn_ != model.get())
            edit().setEditTab(EditTab::exposure);
        // The tab is set before the object opens and the step changes last, so the step comes up
        // with an object to show.
        model->part<SortModel>().setOpenObject(id);
        openedIn_ = model.get();
        model->part<WindowState>().setStep(Step::edit);
    }

private:
    const AppModel* openedIn_ = nullptr;

protected:
    // Asks for a picture and for no development under way, but not whose state the picture shows.
    // Tests for which that matters also compare exposureKey with exposureKeyFor. False means that
    // the time ran out.
    bool developed() {
        return eventually(
            [&] { return !edit().edit().exposurePicture.isNull() && !edit().edit().exposureDeveloping; });
    }
};

} // namespace

TEST(EditParts, TabsAnglesGridAndValuesAreWrittenAsTheUserReadsThem) {
    EXPECT_EQ(title(EditTab::exposure), "Exposure");
    EXPECT_EQ(editTabFromRaw("record"), EditTab::record);
    // The stored names are matched with their case; an unknown one gives no tab.
    EXPECT_EQ(editTabFromRaw("Record"), std::nullopt);
    // The sign belongs to the text. -0.04 is zero at one decimal and must then read "+0.0°", not
    // "-0.0°".
    struct Angle {
        double degrees;
        const char* text;
    } angles[] = {{0, "+0.0°"}, {-1.3, "-1.3°"}, {12.5, "+12.5°"}, {-0.04, "+0.0°"}};
    for (const Angle& a : angles)
        EXPECT_EQ(RotationControl::angleText(a.degrees), QString::fromUtf8(a.text)) << a.degrees;
    // The lines are 40 apart and lie evenly round the middle: 100 has its middle at 50 and room
    // for 10 and 90, while 30 has room for the middle line at 15 alone.
    EXPECT_EQ(TurningGrid::lines(100), (std::vector<double>{10, 50, 90}));
    EXPECT_EQ(TurningGrid::lines(30), (std::vector<double>{15}));
    const auto& sliders = PresentationSection::sliders();
    // The indices tie the test to the order of the sliders: the first is written in stops with its
    // sign, the second as a percentage, so 0.97 becomes "97 %".
    EXPECT_EQ(PresentationSection::valueText(sliders[0], 0.5), "+0.50 EV");
    EXPECT_EQ(PresentationSection::valueText(sliders[1], 0.97), "97 %");
    EXPECT_EQ(PresentationSection::standing(Presentation::chartTrue(), true),
              "Chart-true: every level where the chart puts it.");
    Presentation brighter;
    brighter.exposure = 0.3;
    EXPECT_EQ(PresentationSection::standing(brighter, true),
              "Shown otherwise than chart-true; the calibration itself is unchanged.");
    EXPECT_TRUE(PresentationSection::standing(brighter, false).startsWith("No reference card"));
    // 148.45 has no exact binary form; the nearest double lies just below it, so it rounds to
    // 148.4.
    EXPECT_EQ(EditInfoTab::sizePair(210, 148.45), "210.0 × 148.4 mm");
}

TEST(EditParts, TheCardFactsAndExposureNoteFollowTheChartPhotograph) {
    // One card is changed step by step, so the order of the checks counts: first the enhancement
    // side, then a classic chart without an exposure, then the same chart with one.
    ReferenceCard card;
    card.found = ChartReading::Found::pointed;
    card.target = ChartReading::Target::enhancement;
    EXPECT_EQ(
        ExposureTab::facts(card, 1),
        "Pointed at · enhancement side, white balance only — exposure from the board · used by 1 photograph");
    EXPECT_EQ(ExposureTab::exposureNote(card, 10),
              "The card sets the white balance; Auto sets the exposure from the board.");
    card.target = ChartReading::Target::classic;
    EXPECT_EQ(ExposureTab::exposureNote(card, 10),
              "The chart's file did not say how it was exposed, so the card is laid as read.");
    card.exposureEV = 10;
    // With the chart at 10, a lower value means more light: 9 is one stop more, 10.7 is 0.7 stops
    // less. The small difference of 10.03 counts as the same exposure, and a photograph without a
    // value gets its own sentence.
    struct Case {
        std::optional<double> photograph;
        const char* note;
    } cases[] = {
        {std::nullopt, "This file does not say how it was exposed, so the card is laid as read."},
        {10.03, "Exposed as the chart was."},
        {9, "Given 1.0 stop more light than the chart; the card is carried across."},
        {10.7, "Given 0.7 stops less light than the chart; the card is carried across."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExposureTab::exposureNote(card, c.photograph), c.note);
}

TEST(EditParts, APrintSizeGivesTheObjectAndWholePictureRows) {
    PrintSize size;
    // Without an object size there are two rows: the sentence about the scale and the whole
    // picture. The size added below turns the first row into a measure and puts the life-size row
    // between the two.
    size.picture = {254, 169.3};
    auto rows = EditInfoTab::printRows(size);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].first.startsWith("The object has no scale yet"));
    EXPECT_EQ(rows[1], (std::pair<QString, QString>{"Whole picture", "254.0 × 169.3 mm"}));
    size.object = PrintSize::ObjectSize{80, 60};
    // 1.002 is near enough to one to read as plain life size, while 2.34 is written with one
    // decimal as 2.3.
    size.lifeSize = 1.002;
    rows = EditInfoTab::printRows(size);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].second, "80.0 × 60.0 mm");
    EXPECT_EQ(rows[1].second, "life size");
    size.lifeSize = 2.34;
    EXPECT_EQ(EditInfoTab::printRows(size)[1].second, "2.3 × life size");
}

TEST(EditParts, TheInkSliderSnapsToItsMarkAndADoubleClickResets) {
    std::vector<double> seen;
    // The slider is 300 wide and its values run from 7.5 to 292.5. So 285 points carry the 90
    // units from -45 to 45, and the mark at 0 lies at 150.
    InkSlider slider({-45, 45, 0.0, 0.5, std::nullopt, 300, std::nullopt, 15});
    slider.changed = [&](double v) { seen.push_back(v); };
    EXPECT_DOUBLE_EQ(slider.valueAt(7.5), -45);
    EXPECT_DOUBLE_EQ(slider.valueAt(292.5), 45);
    // 0.4 units beside the mark lies within the snap of 0.5 and gives exactly 0; the 0.6 on the
    // next line lies outside it and stays as it is.
    EXPECT_DOUBLE_EQ(slider.valueAt(150 + 0.4 * 285 / 90), 0) << "within the snap of the mark";
    EXPECT_NEAR(slider.valueAt(150 + 0.6 * 285 / 90), 0.6, 1e-9);
    // At 250 the value is (250 - 7.5) / 285 * 90 - 45, about 31.6. The second press comes at once
    // in the same place, so it counts as a double click and resets where it would otherwise set
    // 31.6 again.
    pressAndRelease(&slider, {250, 8});
    EXPECT_GT(slider.value(), 20);
    pressAndRelease(&slider, {250, 8});
    EXPECT_EQ(seen.back(), 0) << "the second click of a double click goes back to the mark";
}

TEST_F(EditStep, WithoutAnOpenObjectTheStepExplainsItself) {
    makeModel();
    // The model exists but nothing has been opened, so the view has no object to build a panel
    // for.
    EditView view(*model, ViewEnv{});
    EXPECT_EQ(view.panel(), nullptr);
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Edit"));
    EXPECT_TRUE(texts.contains("Open an object from Sort to measure it and write its record."));
}

TEST_F(EditStep, TheStageFollowsTheTabAndTheTabsOfferedAreThoseBuilt) {
    // One object has no picture at all, the other an imported photograph. The first shows what the
    // stage and the panel do with nothing to draw, the second which stage belongs to which tab.
    const qint64 bare = addObject("bare.jpg");
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(bare);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    EXPECT_NE(dynamic_cast<ExposureStage*>(view.stage()), nullptr) << "the Exposure tab shows its stage";
    EXPECT_EQ(view.panel()->chip(), "non-metric — not calibrated");
    const auto* cards = view.panel()->findChild<SheetButton*>("cardChoice");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->text(), "Choose a card");
    EXPECT_FALSE(cards->isEnabled()) << "no card in the library and none on the photograph";
    ASSERT_TRUE(cards->menu());
    ASSERT_FALSE(cards->menu()->actions().isEmpty());
    EXPECT_EQ(cards->menu()->actions().last()->text(), "None");
    EXPECT_FALSE(cards->menu()->actions().last()->isEnabled()) << "nothing for None to take away";
    // The row is written past the model; the reload makes the model read it again, and the panel
    // already on screen must follow.
    sql("UPDATE objects SET is_metric = 1 WHERE id = ?", {bare});
    model->part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return view.panel()->chip() == "metric — calibrated"; }))
        << "a scale set while the panel shows reaches its chip";
    EXPECT_FALSE(view.panel()->showsMissingOriginal());
    // Lost first, then found, so one living panel is seen to change in both directions. The old
    // references are deleted each time, which leaves the inserted row to decide alone.
    for (const bool available : {false, true}) {
        sql("DELETE FROM storage_refs WHERE object_id = ?", {bare});
        sql("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (?, 'local', "
            "'gone.jpg', ?)",
            {bare, available ? 1 : 0});
        model->part<SortModel>().reload();
        ASSERT_TRUE(eventually([&] { return view.panel()->showsMissingOriginal() == !available; }))
            << "an original lost or found again while the panel shows";
    }
    // The order of the tabs is compared too, not just which ones there are.
    EXPECT_EQ(EditPanel::offeredTabs(),
              (std::vector<EditTab>{EditTab::measure, EditTab::exposure, EditTab::object, EditTab::record,
                                    EditTab::info}));
    auto* bar = childOf<EditTabBar>(view.panel());
    ASSERT_NE(bar, nullptr);
    bar->button(EditTab::measure)->click();
    ASSERT_TRUE(eventually([&] { return view.stage() && view.stage()->objectName() == "noPreview"; }))
        << "nothing to measure on without a preview";
    bar = childOf<EditTabBar>(view.panel()); // the panel is made again for another tab
    ASSERT_NE(bar, nullptr);
    bar->button(EditTab::object)->click();
    EXPECT_EQ(edit().edit().editTab, EditTab::object);
    ASSERT_TRUE(eventually([&] { return view.panel() && childOf<ObjectTab>(view.panel()); }));
    EXPECT_EQ(view.stage()->objectName(), "noPreview") << "an object without pictures";
    // This model has been opened in before, so open leaves the Object tab chosen above, and that
    // tab shows the preview stage.
    open(photo);
    ASSERT_TRUE(eventually([&] { return dynamic_cast<PreviewStage*>(view.stage()) != nullptr; }));
    edit().setEditTab(EditTab::measure);
    ASSERT_TRUE(eventually([&] { return dynamic_cast<MeasureStage*>(view.stage()) != nullptr; }))
        << "the Measure tab measures on its own stage";
    edit().setEditTab(EditTab::info);
    ASSERT_TRUE(eventually([&] { return childOf<EditInfoTab>(view.panel()) != nullptr; }));
    const auto* info = childOf<EditInfoTab>(view.panel());
    // The first three checks are compared with their order; more may follow them.
    EXPECT_EQ(info->checkTexts().mid(0, 3),
              (QStringList{"Metric calibration set", "Cropped 1:1", "Background 100 % white"}));
}

TEST_F(EditStep, AnExposureChangeIsDevelopedKeptAfterAPauseAndUndone) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(developed());
    const QImage before = edit().edit().exposurePicture;
    auto* tab = childOf<ExposureTab>(view.panel());
    ASSERT_NE(tab, nullptr);
    InkSlider* exposure = tab->presentation()->slider("Exposure");
    ASSERT_NE(exposure, nullptr);
    // Between two steps of 0.01: the draft follows the slider unrounded, the kept look is tidied.
    const double at = exposure->positionOf(0.6789);
    pressAndRelease(exposure, {at, 7});
    // Three values are kept apart here: the draft is exactly what the slider gives for the
    // pointer's position, the catalogue still holds 0 during the pause, and afterwards it holds
    // the draft rounded to 0.01, which is 0.68.
    const double drafted = edit().edit().presentationDraft.exposure;
    EXPECT_DOUBLE_EQ(drafted, exposure->valueAt(at));
    EXPECT_DOUBLE_EQ(exposure->value(), drafted) << "the knob stays where it was put";
    EXPECT_NEAR(drafted, 0.6789, 0.01);
    EXPECT_EQ(presentation(catalog(), photo).exposure, 0) << "not kept before the pause";
    ASSERT_TRUE(eventually([&] { return presentation(catalog(), photo).exposure == 0.68; }))
        << presentation(catalog(), photo).exposure;
    // The new picture is told from the old one by its pixels, which is what comparing two QImages
    // does.
    ASSERT_TRUE(eventually([&] {
        const QImage now = edit().edit().exposurePicture;
        return !now.isNull() && now != before && !edit().edit().exposureDeveloping;
    }));
    const QImage brighter = edit().edit().exposurePicture;
    // A tenth of the way in from the top left lies on the ground, beside the sherd and above the
    // grey scale, so a higher exposure shows there as a lighter grey.
    EXPECT_GT(qGray(brighter.pixel(brighter.width() / 10, brighter.height() / 10)),
              qGray(before.pixel(before.width() / 10, before.height() / 10)));
    // The history is read back from the catalogue after the keep, on its own time.
    EXPECT_TRUE(eventually([&] {
        return tab->corrections()->historyLabels() == QStringList{"Exposure, curve or white"};
    })) << tab->corrections()->historyLabels().join(", ").toStdString();
    // A single undo has to reach the catalogue, the draft and the knob, and the checks follow
    // without a wait.
    model->part<UndoModel>().undo();
    EXPECT_EQ(presentation(catalog(), photo), Presentation::chartTrue());
    EXPECT_EQ(edit().edit().presentationDraft.exposure, 0);
    EXPECT_EQ(tab->presentation()->slider("Exposure")->value(), 0);
}

// A kept look was developed when it was drafted, so keeping it develops nothing; kept dust or mask
// strokes are developed once, not a second time with the picture's key thrown away.
TEST_F(EditStep, AKeptEditIsDevelopedOnceAndNotAgain) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    // The count is shared with the slot. The slot lives as long as the edit model, which outlasts
    // the body of the test, and a captured local would be gone by then.
    auto developments = std::make_shared<int>(0);
    // The signal comes for the end of a development as well as for its start. Reading the flag in
    // the slot counts the starts alone.
    QObject::connect(&edit(), &EditModel::changed, &edit(), [this, developments](EditModel::Field field) {
        if (field == EditModel::Field::exposureDeveloping && edit().edit().exposureDeveloping)
            ++*developments;
    });
    // developed() by itself could be true before a development that is still queued has begun.
    // Three turns of the event loop let such a follow-up start, and its end is awaited after that.
    const auto settled = [&] {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return developed();
    };

    Presentation look = edit().edit().presentationDraft;
    look.exposure = 0.4;
    edit().draftPresentation(look);
    ASSERT_TRUE(eventually([&] { return presentation(catalog(), photo).exposure == 0.4; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(*developments, 1) << "the draft, and nothing after the keep";
    EXPECT_FALSE(edit().edit().exposureKey.isEmpty());
    edit().keepPresentation(photo, std::nullopt, false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(*developments, 1);

    // Dust and strokes change the picture itself, so each keep has to develop: the count goes from
    // 1 for the look to 2 for the spot and 3 for the stroke.
    edit().keepDust({DustSpot{0.2, 0.25, 0.004, 0.22, 0.25, 0, 0, 0}}, photo, true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(*developments, 2);
    MatteStroke stroke;
    stroke.r = 0.02;
    stroke.points = {{0.4, 0.5}, {0.45, 0.5}};
    edit().keepMatte({stroke}, photo, true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(*developments, 3);
}

// Closing the model while the development of the opened photograph waits for a thread: once it
// runs, it ends at its first step, and nothing is decoded or kept in the cache it shared.
TEST_F(EditStep, ClosingTheModelStopsTheDevelopmentBeforeItDecodesAnything) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    // Taken after the model is made and before the photograph opens, so the development queued by
    // the opening finds no free thread and is still waiting when the model closes.
    test::SharedPoolHeld pool;
    ASSERT_TRUE(pool.held());
    open(photo);
    ASSERT_TRUE(eventually([&] { return edit().edit().exposureDeveloping; }));
    // This copy keeps the cache alive after the model is gone, so its counters can still be read.
    const std::shared_ptr<DevelopCache> cache = edit().sharedDevelopCache();
    model.reset();
    // The threads are released after the model has gone, and the wait lets the queued work run
    // out, so the counters are final when they are compared.
    ASSERT_TRUE(pool.letGoAndWait());
    EXPECT_EQ(cache->developments(), 0) << "the photograph was decoded after the close";
    EXPECT_EQ(cache->mattes(), 0);
}

// The stage shows the look as it is kept, tidied: a draft that tidies to the look shown is not
// developed again.
TEST_F(EditStep, ADraftThatTidiesToTheLookShownIsNotDevelopedAgain) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    Presentation look = edit().edit().presentationDraft;
    look.whiteRed = 1.2;
    edit().draftPresentation(look);
    ASSERT_TRUE(developed());
    const QString key = edit().edit().exposureKey;
    // A step of 1e-9 makes the two looks unequal while their tidied forms agree. The two
    // assertions that follow hold this premise; without it the test would prove nothing.
    look.whiteRed = 1.2 + 1e-9;
    ASSERT_NE(look, edit().edit().presentationDraft);
    ASSERT_EQ(look.tidied(), edit().edit().presentationDraft.tidied());
    edit().draftPresentation(look);
    // Asked without a wait, because the flag is set in the call that starts a development.
    EXPECT_FALSE(edit().edit().exposureDeveloping);
    EXPECT_EQ(edit().edit().exposureKey, key);
}

// A box that cannot be read is left out of the development, which goes on without it.
TEST_F(EditStep, AnUnreadableBoxDoesNotKeepThePictureFromTheStage) {
    const qint64 photo = importPhotograph("sherd.jpg");
    saveBox(catalog(), photo, PixelBox{200, 120, 400, 300}, std::nullopt);
    // Without this table the box cannot be read, as the throw on the next line confirms. The model
    // is made afterwards, so it meets the failure while it opens the photograph.
    sql("DROP TABLE calibrations");
    EXPECT_ANY_THROW(autoDims(catalog(), photo));
    makeModel();
    open(photo);
    EXPECT_TRUE(developed());
}

TEST_F(EditStep, TheRotationControlTurnsOnceAfterTheLastPressAndUndoTurnsBack) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    auto* control = childOf<RotationControl>(view.panel());
    ASSERT_NE(control, nullptr);
    auto* grid = childOf<TurningGrid>(view.stage());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isVisibleTo(view.stage()));
    // Three presses of a tenth of a degree add up in the draft. The pause starts again with each
    // press, so one turn of 0.3 is made and one undo takes it back.
    for (int i = 0; i < 3; ++i)
        control->turnBy(1);
    EXPECT_NEAR(edit().edit().rotationDraft, 0.3, 1e-9);
    EXPECT_EQ(control->shownAngle(), "+0.3°");
    EXPECT_TRUE(grid->isVisibleTo(view.stage())) << "the grid shows while a turn is pending";
    // isTurning covers the pause and the work after it, so the catalogue is read once the turn has
    // been stored.
    ASSERT_TRUE(eventually([&] { return !edit().edit().isTurning(); }));
    EXPECT_NEAR(rotation(catalog(), photo), 0.3, 1e-9);
    EXPECT_FALSE(grid->isVisibleTo(view.stage()));
    model->part<UndoModel>().undo();
    // Turning back runs in the background too; the wait asks for the end of the work and for the
    // kept angle together.
    ASSERT_TRUE(
        eventually([&] { return !edit().edit().rotationWorking && edit().edit().rotationKept == 0; }));
    EXPECT_EQ(rotation(catalog(), photo), 0);
    edit().draftRotation(47.3);
    EXPECT_EQ(edit().edit().rotationDraft, 45) << "clamped";
}

TEST_F(EditStep, ALookAndTurnDraftedJustBeforeLeavingAreKeptOnTheirOwnPhotograph) {
    const qint64 first = importPhotograph("first.jpg");
    const qint64 second = importPhotograph("second.jpg", {600, 900});
    const std::optional<qint64> leavingTo[] = {second, std::nullopt};
    for (const std::optional<qint64>& next : leavingTo) {
        SCOPED_TRACE(next ? "the next photograph opens" : "the photograph closes");
        // Both rounds use the same photograph, so the undo steps at the end of a round must bring
        // it back. This checks that they did before the next round begins.
        ASSERT_EQ(presentation(catalog(), first), Presentation::chartTrue());
        makeModel();
        open(first);
        Presentation brighter = Presentation::chartTrue();
        brighter.exposure = 0.7;
        edit().draftPresentation(brighter);
        edit().draftRotation(1.5);
        // Left, Right or leaving the object inside the pause before the keep.
        model->part<SortModel>().setOpenObject(next);
        // The look is in the catalogue as soon as the object changes, so it is read without a
        // wait. The turn needs work on the picture and is awaited.
        EXPECT_NEAR(presentation(catalog(), first).exposure, 0.7, 1e-6);
        ASSERT_TRUE(eventually([&] { return !edit().edit().rotationWorking; }));
        EXPECT_NEAR(rotation(catalog(), first), 1.5, 1e-9);
        if (next) {
            EXPECT_EQ(edit().edit().presentationDraft, Presentation::chartTrue())
                << "the next photograph shows its own look";
            EXPECT_EQ(edit().edit().rotationDraft, 0);
        }
        // The condition is false throughout, so this is a plain pause that keeps the event loop
        // and its timers running; the result is ignored on purpose.
        eventually([] { return false; }, 800); // past both pauses: nothing more is kept
        EXPECT_EQ(presentation(catalog(), second), Presentation::chartTrue());
        EXPECT_EQ(rotation(catalog(), second), 0);
        // The turn was recorded last and is taken back first, the look with the second undo.
        model->part<UndoModel>().undo();
        ASSERT_TRUE(eventually([&] { return rotation(catalog(), first) == 0; }));
        model->part<UndoModel>().undo();
        EXPECT_EQ(presentation(catalog(), first), Presentation::chartTrue()) << "each keep is one step";
        ASSERT_TRUE(eventually([&] { return !edit().edit().rotationWorking; }));
        model.reset();
    }
}

TEST_F(EditStep, UndoingABatchWithATurnOfTheOpenPhotographTurnsItBackFirst) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    // As "Auto everything" leaves it: a turn among the steps of one batch, made on the open object.
    setRotation(*library, photo, 5);
    // The step holds the angle to go back to, which is 0, not the 5 just set. The turn was written
    // straight to the library, so the undo has to bring the edit model into line as well.
    UndoStep::Batch batch;
    batch.steps.push_back(UndoStep{UndoStep::RotationKept{photo, 0}});
    model->part<UndoModel>().remember(UndoStep{batch});
    model->part<UndoModel>().undo();
    // Checked directly after the undo with no turn of the event loop between: inside a batch the
    // turn back is not left to the background.
    EXPECT_NEAR(rotation(catalog(), photo), 0, 1e-9) << "written before the older steps are taken back";
    EXPECT_NEAR(edit().edit().rotationKept, 0, 1e-9);
    EXPECT_NEAR(edit().edit().rotationDraft, 0, 1e-9);
    EXPECT_FALSE(edit().edit().rotationWorking);
}

TEST_F(EditStep, AMaskStrokePaintedOnTheStageIsKeptAndCleared) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    // The stage needs a size before it can translate shares of the picture into points of the
    // widget.
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(developed());
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    edit().setMatteTool(true);
    // The places are shares of the picture and the stage translates them, so the test does not
    // depend on margins or zoom.
    const QPointF from = stage->widgetPointOf({0.4, 0.5}), to = stage->widgetPointOf({0.6, 0.5});
    QMouseEvent press(QEvent::MouseButtonPress, from, stage->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, stage->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, stage->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(stage, &press);
    QCoreApplication::sendEvent(stage, &move);
    QCoreApplication::sendEvent(stage, &release);
    // The stroke is in the model and in the catalogue as soon as the button is released; unlike a
    // look, it waits for no pause.
    ASSERT_EQ(edit().edit().matteEdits.size(), 1u);
    EXPECT_NEAR(edit().edit().matteEdits.front().points.front().at(0), 0.4, 0.01);
    EXPECT_EQ(matteEdits(catalog(), photo).size(), 1u);

    // Begun beside the picture the drag still paints, and never moves the picture.
    const QPointF beside = stage->pictureRect().topLeft() + QPointF(-12, 60);
    // The press is 12 points left of the picture, so the first point of the stroke has a negative
    // share; the release, 68 points inside the left edge, ends the stroke on the picture.
    dragAlong(stage, {beside, beside + QPointF(30, 0), beside + QPointF(80, 0)});
    ASSERT_EQ(edit().edit().matteEdits.size(), 2u);
    EXPECT_LT(edit().edit().matteEdits.back().points.front().at(0), 0)
        << "stroke points are not held to the picture";
    EXPECT_TRUE(model->part<MeasureModel>().measure().measureZoom.isFitted());
    edit().setMatteTool(false);
    // The same drag as before with the tool off: the points are equal, and the tool alone decides
    // between painting and panning.
    dragAlong(stage, {beside, beside + QPointF(30, 0), beside + QPointF(80, 0)});
    EXPECT_FALSE(model->part<MeasureModel>().measure().measureZoom.isFitted())
        << "without a tool a drag pans";
    EXPECT_EQ(edit().edit().matteEdits.size(), 2u);
    edit().clearMatteEdits(photo);
    EXPECT_TRUE(matteEdits(catalog(), photo).empty());
}

TEST_F(EditStep, BlownHighlightsAndTheMaskAreLaidOverTheDevelopedPicture) {
    // A sherd photographed with a burnt-out reflection on the ground at the top left.
    QImage scene = drawnSherd(900, 600);
    // The painter is a temporary and ends with this statement, so the image is free again when it
    // is saved.
    QPainter(&scene).fillRect(QRect(40, 40, 120, 80), Qt::white);
    const QString path = folder.path() + "/glare.jpg";
    ASSERT_TRUE(scene.save(path, "JPEG", 95));
    const qint64 photo = importFiles(*library, {path}, std::nullopt).importedIDs.front();
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    EXPECT_TRUE(edit().edit().clippingOverlay.isNull());

    edit().setShowClipping(true);
    ASSERT_TRUE(eventually([&] { return !edit().edit().clippingOverlay.isNull(); }));
    const QImage clipping = edit().edit().clippingOverlay;
    EXPECT_EQ(clipping.size(), edit().edit().exposurePicture.size());
    // Reads at shares of the width and height, so it does not depend on the size the overlay was
    // developed at. The shares must stay below 1 to keep inside the image.
    const auto alphaAt = [](const QImage& overlay, double x, double y) {
        return qAlpha(overlay.pixel(int(x * overlay.width()), int(y * overlay.height())));
    };
    // The white patch covers x 40 to 160 and y 40 to 120 of 900 by 600. The point asked for is
    // (99, 78), near its middle, so blurred JPEG edges do not matter.
    EXPECT_GT(alphaAt(clipping, 0.11, 0.13), 200) << "the burnt-out patch is marked";
    EXPECT_EQ(alphaAt(clipping, 0.5, 0.5), 0) << "the sherd is not";
    EXPECT_EQ(alphaAt(clipping, 0.9, 0.9), 0) << "nor the grey ground";

    edit().setMatteTool(true);
    ASSERT_TRUE(eventually([&] { return !edit().edit().matteOverlay.isNull(); }));
    const QImage mask = edit().edit().matteOverlay;
    EXPECT_GT(alphaAt(mask, 0.5, 0.48), alphaAt(mask, 0.95, 0.05)) << "the object is tinted, the ground not";
    // Half the width and 48 % of the height is the centre the sherd was drawn round. More blue
    // than red there shows which tint the mask has.
    EXPECT_GT(qBlue(mask.pixel(mask.width() / 2, mask.height() * 48 / 100)),
              qRed(mask.pixel(mask.width() / 2, mask.height() * 48 / 100)));

    edit().setShowClipping(false);
    edit().setMatteTool(false);
    EXPECT_TRUE(edit().edit().clippingOverlay.isNull()) << "gone as soon as the switch is off";
    EXPECT_TRUE(edit().edit().matteOverlay.isNull());
}

TEST_F(EditStep, AStateAlreadyShownIsNotDevelopedAgainUnlessItIsStaleInAWayItsKeyDoesNotName) {
    const qint64 photo = importPhotograph("sherd.jpg", {360, 240});
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    // developExposure compares the key of the present state with that of the picture shown and
    // leaves an equal one alone. The flag is set within the call, so it can be asked on the next
    // line.
    edit().developExposure();
    EXPECT_FALSE(edit().edit().exposureDeveloping) << "the picture shown is this state's";
    edit().setShowClipping(true);
    EXPECT_TRUE(edit().edit().exposureDeveloping) << "a change the key names develops";
    ASSERT_TRUE(developed());
    // For a change that is not part of the key, the picture is developed although the keys are
    // equal.
    edit().developExposureAnew();
    EXPECT_TRUE(edit().edit().exposureDeveloping) << "the box found, say";
    // Asked for while the development above still runs: once that has ended, nothing further may
    // have been started for the same state.
    edit().developExposure();
    ASSERT_TRUE(developed());
    EXPECT_FALSE(edit().edit().exposureDeveloping) << "the follow-up of an unchanged state is skipped";
}

TEST_F(EditStep, ADevelopmentForAnotherObjectIsNeverShown) {
    const qint64 first = importPhotograph("first.jpg");
    const qint64 second = importPhotograph("second.jpg", {600, 900});
    makeModel();
    open(first);
    // The second photograph opens directly after the first, with no turn of the event loop
    // between, so work for the first can still be under way.
    open(second);
    ASSERT_TRUE(developed());
    EXPECT_LT(edit().edit().exposurePicture.width(), edit().edit().exposurePicture.height())
        << "the upright second photograph, not the first";
}

TEST_F(EditStep, TheWhiteGroundIsDrawnOnceTheObjectIsFound) {
    const qint64 photo = importPhotograph("sherd.jpg");
    // The photograph is given no box, so it opens like one in which the object has not been found
    // yet, although its look asks for the white ground.
    sql("UPDATE objects SET auto_dims_json = NULL WHERE id = ?", {photo});
    Presentation white;
    white.standardWhite = true;
    setPresentation(catalog(), photo, white, false);
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    EXPECT_FALSE(edit().edit().safetyCircle.has_value()) << "no box, no white ground yet";
    // The box as object finding leaves it: stored, then shown.
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
        {QStringLiteral("{\"bbox\":{\"x\":250,\"y\":150,\"w\":400,\"h\":300},\"imgW\":900,\"imgH\":600}"),
         photo});
    // The model is given the box as the catalogue reads it back, and this call is what sets off
    // the new development.
    model->part<MeasureModel>().setLiveBox(autoDims(catalog(), photo));
    ASSERT_TRUE(eventually([&] { return edit().edit().safetyCircle.has_value(); }))
        << "developed again once the box is found";
    // The box runs from x 250 to 650 of 900, so its centre is at the share 0.5. The limits are
    // wide because the circle goes round the object and need not match the box exactly.
    const auto circle = *edit().edit().safetyCircle;
    EXPECT_GT(circle.centre.x(), 0.2) << "fractions of the picture, drawn round the sherd";
    EXPECT_LT(circle.centre.x(), 0.8);
    EXPECT_GT(circle.radius, 0.1);
    EXPECT_LT(circle.radius, 0.7);
    ASSERT_TRUE(edit().edit().safetyCheck.has_value()) << "the ground outside the circle is checked";
    ASSERT_TRUE(developed());
    // Taken after the development has ended. The pixel lies in the outermost corner, well outside
    // the circle.
    const QImage picture = edit().edit().exposurePicture;
    EXPECT_GE(qGray(picture.pixel(2, 2)), 250) << "the ground round the object is white";
}

TEST_F(EditStep, AnotherCardOrAnEqualLengthCorrectionMakesTheZoomedDetailStale) {
    const qint64 photo = importPhotograph("sherd.jpg");
    const ChartReading strip = enhancementStrip();
    const qint64 card = addReferenceCard(catalog(), strip, "Strip", QStringLiteral("2024-05-03"),
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    makeModel();
    open(photo);
    edit().keepDust({DustSpot{0.2, 0.2, 0.01}}, photo, false);
    edit().keepMatte({MatteStroke{true, 0.02, {{0.3, 0.3}}}}, photo, false);
    // Each change runs from a settled picture. The spot and the stroke replace others of the same
    // number and size and differ in place alone, so a key made from counts would miss them.
    const struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"the reference card", [&] { setReferenceCard(catalog(), card, {photo}); }},
        {"a dust spot moved",
         [&] {
             edit().keepDust({DustSpot{0.6, 0.2, 0.01}}, photo, false);
         }},
        {"a stroke painted elsewhere",
         [&] {
             edit().keepMatte({MatteStroke{true, 0.02, {{0.7, 0.3}}}}, photo, false);
         }},
    };
    for (const Change& change : changes) {
        ASSERT_TRUE(eventually(
            [&] { return developed() && edit().edit().exposureKey == edit().exposureKeyFor(photo); }));
        const QString tileKey = edit().detailKey(photo, DetailStage::exposure);
        change.make();
        // The key wanted changes as soon as the write is made, while the picture shown still
        // carries the old one. That difference is what makes developExposure go to work.
        EXPECT_NE(edit().exposureKeyFor(photo), edit().edit().exposureKey) << change.what;
        edit().developExposure();
        ASSERT_TRUE(eventually(
            [&] { return developed() && edit().edit().exposureKey == edit().exposureKeyFor(photo); }));
        EXPECT_NE(edit().detailKey(photo, DetailStage::exposure), tileKey)
            << "a tile developed before " << change.what << " is no longer drawn";
    }
}

TEST_F(EditStep, ACardWithALongDescriptionLeavesEveryRowOfThePanelInside) {
    const qint64 photo = importPhotograph("sherd.jpg");
    const ChartReading strip = enhancementStrip();
    // Six times 36 characters give 216 in one piece, far wider than the column, so the panel has
    // to wrap or shorten the text.
    const QString description = QString("Raking light from the north window, ").repeated(6);
    const qint64 card =
        addReferenceCard(catalog(), strip, "The long sitting in the south trench storeroom",
                         QStringLiteral("2024-05-03"), description, std::nullopt, std::nullopt, std::nullopt);
    setReferenceCard(catalog(), card, {photo});
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(developed());
    auto* scroll = view.panel()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(eventually([&] { return scroll->widget()->width() > 0; }));
    // A panel made on the turn the picture arrived is given the column's width on a later turn: the
    // rows are measured once it has stopped growing into it.
    const auto everyRowInside = [&] {
        const int room = scroll->viewport()->width();
        if (scroll->widget()->width() > room)
            return false;
        for (const QWidget* child : scroll->widget()->findChildren<QWidget*>())
            if (child->isVisibleTo(scroll->widget()) && child->width() > 0 &&
                child->mapTo(scroll->viewport(), QPoint(child->width(), 0)).x() > room)
                return false;
        return true;
    };
    // The result is not asserted. If the time runs out, the loop below names the widgets that
    // stick out, which says more than a failed wait.
    eventually(everyRowInside, 2000);
    const int room = scroll->viewport()->width();
    EXPECT_LE(scroll->widget()->width(), room);
    for (const QWidget* child : scroll->widget()->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(scroll->widget()) || child->width() == 0)
            continue;
        // The point just past the child's last column, so a child that fills the column exactly
        // gives the room itself and passes.
        const QPoint right = child->mapTo(scroll->viewport(), QPoint(child->width(), 0));
        EXPECT_LE(right.x(), room) << child->metaObject()->className() << " "
                                   << child->objectName().toStdString() << " is cut at the right edge";
    }
    // A slider wider than the row it stands in has its knob cut at the right end.
    for (const InkSlider* slider : scroll->widget()->findChildren<InkSlider*>()) {
        if (slider->isVisibleTo(scroll->widget())) {
            // right() is x plus width minus 1, hence the parent's width less 1.
            EXPECT_LE(slider->geometry().right(), slider->parentWidget()->width() - 1)
                << slider->objectName().toStdString() << " is wider than its row";
        }
    }
}

TEST_F(EditStep, ResetEverythingShowsItIsWorkingAndDropsALookAndTurnWaitingToBeKept) {
    // Small: the reset finds the object again on the whole preview.
    const qint64 photo = importPhotograph("sherd.jpg", {360, 240});
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(developed());
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->isBusy());
    Presentation look;
    look.exposure = 1;
    edit().draftPresentation(look);
    edit().draftRotation(2);
    // Look and turn must both still be waiting here; with nothing pending, the checks after the
    // reset would pass without showing anything.
    ASSERT_TRUE(edit().savePending());
    model->part<MeasureModel>().resetEverything(photo);
    // Asked while the reset still runs: the drafts are dropped at its start, not at its end, so
    // their pause cannot run out in the meantime.
    EXPECT_FALSE(edit().savePending()) << "neither is stored over the reset";
    EXPECT_TRUE(stage->isBusy()) << "the stage says it is working";
    // Finding the object takes longer than the other background work, so this wait is given a
    // limit of its own.
    ASSERT_TRUE(eventually([&] { return !model->part<MeasureModel>().measure().autoEverythingRunning; },
                           objectFindingWaitMs));
    EXPECT_FALSE(edit().savePending()) << "nothing waits to be stored over the reset later";
    EXPECT_EQ(presentation(catalog(), photo), Presentation::chartTrue());
    EXPECT_EQ(rotation(catalog(), photo), 0);
    EXPECT_EQ(edit().edit().presentationDraft, Presentation::chartTrue());
}

TEST_F(EditStep, TheEditPanelsTooltipsAreTheAppsOwnSoTheSettingSilencesThem) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    QStringList texts;
    // There are two kinds of tooltip: Qt's toolTip must be empty on the widgets of the panel, and
    // the app's own is found through Tooltip. Hidden widgets are looked at too.
    for (const QWidget* widget : view.panel()->findChildren<QWidget*>()) {
        EXPECT_TRUE(widget->toolTip().isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString()
            << " shows the platform's tooltip, which the setting cannot switch off";
        if (Tooltip::of(widget))
            texts << Tooltip::textOf(widget);
    }
    // These texts show that the loop met tooltips at all; a panel with none would pass the checks
    // above.
    for (const QString& expected :
         {QStringLiteral("Exposure"), QStringLiteral("A tenth of a degree clockwise"),
          QStringLiteral("A tenth of a degree anticlockwise"),
          QStringLiteral("Exposure 0, black point as the card has it, no contrast curve"),
          QStringLiteral("Take every healed spot away")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
}

TEST(EditParts, TheSafetyLineSaysWhatLiesOutsideTheCircle) {
    // The share 0.0123 reads as 1.2 %, and a check without a worst level says 0. A check that
    // found nothing outside is the good result. No check at all means one of three things: the
    // search is going on, no object was found, or nothing has been developed yet and the line
    // stays empty.
    StandardWhite::Check offending{123, 0.0123, QPointF(0.1, 0.2), 240};
    StandardWhite::Check noLevel = offending;
    noLevel.worstLevel.reset();
    const struct Case {
        std::optional<StandardWhite::Check> check;
        bool developed, detecting;
        const char* text;
    } cases[] = {
        {offending, true, false, "Safety zone: 1.2 % outside the circle is not white; the darkest is 240."},
        {noLevel, true, false, "Safety zone: 1.2 % outside the circle is not white; the darkest is 0."},
        {StandardWhite::Check{}, true, false, "Safety zone: everything outside the circle is white."},
        {std::nullopt, true, true, "Finding the object for TESSARIN white…"},
        {std::nullopt, true, false, "TESSARIN white found no object to whiten around."},
        {std::nullopt, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresentationSection::safetyStatus(c.check, c.developed, c.detecting),
                  QString::fromUtf8(c.text));
}

TEST_F(EditStep, TheShownSectionOffersWhatTheCardAndTheWhiteGroundAllow) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    PresentationSection section(*model, photo, false, false, ViewEnv{});
    // Visibility is asked relative to the section, which this test does not put on screen. A name
    // that is not found counts as not shown.
    auto shown = [&](const char* name) {
        QWidget* found = section.findChild<QWidget*>(QString::fromUtf8(name));
        return found && found->isVisibleTo(&section);
    };
    // The first three columns are what is set, the last three what is expected. In these cases
    // Auto goes with having a card, the black point with a card that gives tone, and the rows of
    // the white ground with its switch.
    const struct Case {
        bool hasCard, tone, standardWhite;
        bool blackPoint, autoEnabled, whiteGroundRows;
    } cases[] = {
        {false, false, false, false, false, false},
        {true, false, false, false, true, false}, // a grey-step card
        {true, true, false, true, true, false},   // a classic chart
        {true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Presentation look;
        look.standardWhite = c.standardWhite;
        edit().setPresentationDraft(look);
        section.setHasCard(c.hasCard, c.tone);
        // The question is put to the row the slider stands in, as the row is shown or hidden as a
        // whole.
        EXPECT_EQ(section.slider("Black point")->parentWidget()->isVisibleTo(&section), c.blackPoint);
        EXPECT_EQ(section.findChild<QWidget*>("auto")->isEnabled(), c.autoEnabled);
        for (const char* name : {"cropToCircle", "autoBackground", "showSafetyZone"})
            EXPECT_EQ(shown(name), c.whiteGroundRows) << name;
        EXPECT_TRUE(section.slider("Background exposure")->parentWidget()->isVisibleTo(&section))
            << "the ground's exposure works through the mask without the white ground too";
        EXPECT_TRUE(section.slider("Object exposure")->parentWidget()->isVisibleTo(&section));
    }
    edit().setPresentationDraft(Presentation::chartTrue());
    EXPECT_FALSE(section.findChild<QWidget*>("chartTrue")->isEnabled()) << "already chart-true";
}

// The white-balance Reset and the two switches under it are small; the white ground's own switch shows
// its box in the accent colour when on and muted when off, its title medium.
TEST_F(EditStep, TheShownSectionsSwitchesAndResetHaveTheirSizesAndTheWhiteGroundItsColours) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    // Colours no other part of the box uses, so the test can tell which one was drawn.
    Theme theme = Theme::light();
    theme.accent = QColor(0, 0, 255);
    theme.muted = QColor(255, 0, 0);
    theme.stone = QColor(0, 200, 0);
    theme.ink = QColor(0, 0, 0);
    // The environment holds the address of the theme, so the theme is declared before the section
    // and outlives it.
    PresentationSection section(*model, photo, true, true, ViewEnv{&theme});
    Presentation look = Presentation::chartTrue();
    look.whiteRed = 1.2;
    look.standardWhite = true;
    edit().setPresentationDraft(look);
    section.resize(280, section.sizeHint().height());
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));

    // A missing widget gives 0, which no font size equals, so the comparison fails and nothing is
    // dereferenced.
    const auto sizeOf = [&](const char* name) {
        const QWidget* found = section.findChild<QWidget*>(QString::fromUtf8(name));
        return found ? found->font().pointSizeF() : 0.0;
    };
    EXPECT_EQ(sizeOf("resetWhite"), Fonts::system(11).pointSizeF());
    EXPECT_EQ(sizeOf("showSafetyZone"), Fonts::system(11).pointSizeF());
    const QList<CheckBox*> boxes = section.findChildren<CheckBox*>();
    const auto blown = std::find_if(boxes.begin(), boxes.end(), [](CheckBox* box) {
        return box->text() == "Show blown highlights in red";
    });
    ASSERT_NE(blown, boxes.end());
    EXPECT_EQ((*blown)->font().pointSizeF(), Fonts::system(11).pointSizeF());
    auto* white = section.findChild<CheckBox*>("standardWhite");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->font().pointSizeF(), Fonts::system(12).pointSizeF());
    EXPECT_EQ(white->font().weight(), QFont::Medium);

    // The colour of the box: the most saturated channel among the pixels beside the title.
    const auto boxColour = [&] {
        const QImage drawn = white->grab().toImage();
        // For each pixel in the first 16 columns the lead of a channel over the larger of the
        // other two is taken, and the greatest lead is kept. Black, white and grey have none, so
        // edges and ticks do not count: (0, 0, 255) gives blue 255, a blend such as (128, 128,
        // 255) still 127.
        int red = 0, green = 0, blue = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                red = std::max(red, c.red() - std::max(c.green(), c.blue()));
                green = std::max(green, c.green() - std::max(c.red(), c.blue()));
                blue = std::max(blue, c.blue() - std::max(c.red(), c.green()));
            }
        return QColor(red, green, blue);
    };
    const QColor on = boxColour();
    EXPECT_GT(on.blue(), 120) << "accent when on";
    EXPECT_LT(on.red(), 40);
    EXPECT_LT(on.green(), 40);
    section.grab().save(test::outputDir("screens") + "/shown-section-white-ground-on.png");

    look.standardWhite = false;
    edit().setPresentationDraft(look);
    QCoreApplication::processEvents();
    ASSERT_FALSE(white->isChecked());
    const QColor off = boxColour();
    EXPECT_GT(off.red(), 120) << "muted when off";
    EXPECT_LT(off.green(), 40) << "not stone";
    EXPECT_LT(off.blue(), 40);
    section.grab().save(test::outputDir("screens") + "/shown-section-white-ground-off.png");
}

// The white-balance picker is a switch: it stays pressed while the tool is on, however the tool is
// switched, and reads "Click something neutral".
TEST_F(EditStep, TheWhiteBalancePickerStaysPressedWhileItIsOn) {
    const std::unique_ptr<PresentationSection> shown = shownSection();
    PresentationSection& section = *shown;
    auto* picker = section.findChild<SheetButton*>("pickWhite");
    ASSERT_NE(picker, nullptr);
    // One pixel near the left edge at half height. It is compared with its own value before the
    // click, so the test does not name a colour of the theme.
    const auto face = [&] { return picker->grab().toImage().pixel(4, picker->height() / 2); };
    const QRgb released = face();
    EXPECT_FALSE(picker->isChecked());

    QTest::mouseClick(picker, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit().edit().whiteBalanceTool);
    EXPECT_TRUE(picker->isChecked());
    EXPECT_EQ(picker->text(), "Click something neutral");
    EXPECT_NE(face(), released) << "the picker shows pressed while the tool is on";
    section.grab().save(test::outputDir("screens") + "/white-balance-picker-on.png");

    // Switched off in the model and not by the button, which shows that the button follows the
    // tool's state and keeps none of its own.
    edit().setWhiteBalanceTool(false); // as picking a neutral point ends it
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker->isChecked());
    EXPECT_EQ(face(), released);
    EXPECT_EQ(picker->text(), "Pick white balance");
}

// The section's rule runs across the panel above its heading and buttons; nothing is drawn over it.
TEST_F(EditStep, TheShownSectionsRuleRunsAboveItsHeadingAndButtons) {
    const std::unique_ptr<PresentationSection> shown = shownSection();
    PresentationSection& section = *shown;
    QWidget* box = section.findChild<QWidget*>("section:Shown");
    ASSERT_NE(box, nullptr);
    QWidget* rule = box->findChild<QWidget*>("rule");
    ASSERT_NE(rule, nullptr);
    // Rule, buttons and heading have different parents, so their own positions cannot be compared.
    // Mapped into the section they share one origin.
    const auto inSection = [&](QWidget* widget) {
        return QRect(widget->mapTo(&section, QPoint(0, 0)), widget->size());
    };
    const QRect line = inSection(rule);
    EXPECT_EQ(line.width(), box->width()) << "the rule spans the whole section";
    for (const char* name : {"auto", "chartTrue"}) {
        QWidget* button = section.findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        const QRect place = inSection(button);
        // bottom() is the last row that still belongs to the rule, so a greater top means that the
        // two share no row.
        EXPECT_GT(place.top(), line.bottom()) << name << " lies below the rule";
        EXPECT_LE(place.right(), line.right()) << name << " stays within the rule's width";
    }
    QLabel* heading = nullptr;
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == "SHOWN")
            heading = label;
    ASSERT_NE(heading, nullptr);
    EXPECT_GT(inSection(heading).top(), line.bottom());
    EXPECT_FALSE(inSection(heading).intersects(inSection(section.findChild<QWidget*>("auto"))));
}

TEST_F(EditStep, ChartTrueAndTheWhiteGroundAreKeptAtOnceInPlaceOfAPendingLook) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    ASSERT_TRUE(developed());
    Presentation look;
    look.exposure = 0.8;
    edit().draftPresentation(look);
    // The switch writes its look directly and takes the place of the draft that was waiting, so
    // nothing is pending afterwards.
    edit().setStandardWhite(true, photo);
    EXPECT_FALSE(edit().savePending());
    EXPECT_TRUE(presentation(catalog(), photo).standardWhite) << "kept at once";
    edit().draftPresentation(look);
    edit().chartTruePresentation(photo);
    EXPECT_EQ(presentation(catalog(), photo), Presentation::chartTrue());
    // Runs the event loop for longer than the pause. A timer left over from the draft would write
    // the exposure of 0.8 in this time, and the check below would see it.
    eventually([] { return false; }, 600);
    EXPECT_EQ(presentation(catalog(), photo), Presentation::chartTrue()) << "the earlier look never lands";

    edit().setExposureCalibrated(false);
    look.exposure = 0.3;
    edit().draftPresentation(look);
    EXPECT_TRUE(edit().edit().exposureCalibrated) << "a slider shows the calibrated picture again";
}

TEST_F(EditStep, TheCorrectionSectionsCountWhatTheyClearAndListTheNewestTwelveSteps) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    CorrectionSections sections(*model, photo, ViewEnv{});
    auto button = [&](const char* name) { return sections.findChild<QAbstractButton*>(name); };
    EXPECT_FALSE(button("undo")->isEnabled()) << "nothing of this object to undo";
    EXPECT_FALSE(button("clearDust")->isVisibleTo(&sections));
    EXPECT_FALSE(button("clearMask")->isVisibleTo(&sections));
    edit().keepDust({DustSpot{0.2, 0.2, 0.01}, DustSpot{0.4, 0.2, 0.01}}, photo, true);
    // keepMatte replaces the whole list. The rounds keep one, two and three strokes, so the button
    // counts 3, not the 6 they add up to.
    for (int i = 0; i < 3; ++i)
        edit().keepMatte(std::vector<MatteStroke>(std::size_t(i + 1), MatteStroke{true, 0.02, {{0.3, 0.3}}}),
                         photo, true);
    EXPECT_EQ(button("clearDust")->text(), "Clear 2");
    EXPECT_EQ(button("clearMask")->text(), "Clear 3");
    edit().setMatteTool(true);
    EXPECT_EQ(button("maskTool")->text(), "Painting the mask");
    edit().setMatteTool(false);
    EXPECT_EQ(button("maskTool")->text(), "Correct the mask");
    // Each round moves the single spot by 0.01, so each is a real change and a step of its own.
    // Together with the steps before them they pass the limit of twelve.
    for (int i = 0; i < 12; ++i)
        edit().keepDust({DustSpot{0.01 * i, 0.5, 0.01}}, photo, true);
    ASSERT_TRUE(eventually([&] { return sections.historyLabels().size() == 12; }))
        << "15 steps recorded, the newest twelve listed";
    EXPECT_TRUE(button("undo")->isEnabled());

    edit().setDustTool(true);
    InkSlider* size = sections.findChild<InkSlider*>("dustSize");
    // The slider counts in thousandths while the model holds a share of the picture: 4.2 snaps to
    // 4 and is stored as 0.004.
    pressAndRelease(size, {size->positionOf(4.2), size->height() / 2.0});
    EXPECT_EQ(edit().edit().dustSize, 0.004) << "snaps to 4 ‰ within 0.4";
    InkSlider* brush = sections.findChild<InkSlider*>("brush");
    edit().setMatteTool(true);
    // This slider counts in percent, so 5 becomes 0.05. The tolerance allows for the value being
    // taken from the pointer's position.
    pressAndRelease(brush, {brush->positionOf(5), brush->height() / 2.0});
    EXPECT_NEAR(edit().edit().matteBrush, 0.05, 0.002) << "the brush in percent of the width";
}

TEST_F(EditStep, GivingACardToSeveralPhotographsSaysHowManyChanged) {
    const std::vector<qint64> three{addObject("a.jpg"), addObject("b.jpg"), addObject("c.jpg")};
    const ChartReading strip = enhancementStrip();
    const qint64 card = addReferenceCard(catalog(), strip, "Strip", QStringLiteral("2024-05-03"),
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    makeModel();
    NoticeModel& notices = model->part<NoticeModel>();
    // The cases run in this order on the same photographs: the first gives the card to one, the
    // second takes it from all three, the third gives it to all three. One photograph alone brings
    // no notice.
    const struct Case {
        std::vector<qint64> ids;
        std::optional<qint64> card;
        std::optional<QString> notice;
    } cases[] = {
        {{three[0]}, card, std::nullopt},
        {three, std::nullopt, QStringLiteral("3 photographs no longer use a reference card.")},
        {three, card, QStringLiteral("3 photographs now use Strip · 2024-05-03.")},
    };
    for (const Case& c : cases) {
        // A notice of the test's own is set first. Where no new one is expected, it must still
        // stand afterwards.
        notices.setNotice(QStringLiteral("before"));
        edit().chooseReferenceCard(c.card, c.ids);
        EXPECT_EQ(notices.notice(), c.notice.value_or(QStringLiteral("before"))) << c.ids.size();
        for (qint64 id : c.ids)
            EXPECT_EQ(referenceCardID(catalog(), id), c.card);
    }
}

TEST_F(EditStep, GivingTheCardToTheSittingSaysHowManyNowUseIt) {
    const qint64 photo = importPhotograph("sherd.jpg");
    const qint64 sameDay = addObject("second.jpg");
    sql("UPDATE objects SET captured_at = '2024-05-03T10:0' || id || ':00' WHERE id IN (?, ?)",
        {photo, sameDay});
    const ChartReading strip = enhancementStrip();
    const qint64 card = addReferenceCard(catalog(), strip, "Strip", QStringLiteral("2024-05-03"),
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    setReferenceCard(catalog(), card, {photo});
    makeModel();
    open(photo);
    const qint64 tick = edit().edit().recordTick;
    // Returns how many photographs were linked. The opened one has the card already, so it is 1;
    // on the second call nobody is left and it is 0, which has a notice of its own.
    EXPECT_EQ(edit().offerCardToSitting(card, photo, false), 1);
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              QString::fromUtf8("1 photograph now uses Strip · 2024-05-03 — Ctrl+Z sets them back"));
    EXPECT_GT(edit().edit().recordTick, tick) << "the record views read the links again";
    EXPECT_EQ(edit().offerCardToSitting(card, photo, false), 0);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Every photograph that day already has a card.");
    // The second call linked nothing and must have recorded no step, or this undo would take back
    // that empty one and leave the link in place.
    model->part<UndoModel>().undo();
    EXPECT_EQ(referenceCardID(catalog(), sameDay), std::nullopt) << "one step, the one that linked it";
}

TEST(EditParts, TheCropSquareHoldsTheCircleInsideTheFrame) {
    // The square has the side 2r round the centre: (400, 300) with 100 gives (300, 200) and 200.
    // At x 50 it would begin at -50 and is moved to 0. At (780, 590) it is moved back to 800 - 200
    // and 600 - 200. A radius of 400 asks for 800, but the frame is 600 high, so the side is 600,
    // x is 400 - 300 and the circle counts as too large.
    struct Case {
        QPointF centre;
        double radius, width, height;
        CropSquare square;
        bool tooLarge;
    } cases[] = {
        {{400, 300}, 100, 800, 600, {300, 200, 200}, false},
        {{50, 300}, 100, 800, 600, {0, 200, 200}, false},    // pushed inside at the left edge
        {{780, 590}, 100, 800, 600, {600, 400, 200}, false}, // and at the bottom right
        {{400, 300}, 400, 800, 600, {100, 0, 600}, true},    // larger than the frame
    };
    for (const Case& c : cases) {
        const auto [square, tooLarge] = EditModel::squareRound(c.centre, c.radius, c.width, c.height);
        EXPECT_EQ(square, c.square) << c.centre.x() << "," << c.centre.y() << " r " << c.radius;
        EXPECT_EQ(tooLarge, c.tooLarge);
    }
}

TEST_F(EditStep, CropToCircleFromThePanelIsKeptAndUndone) {
    const qint64 boxed = importPhotograph("boxed.jpg");
    const qint64 unboxed = importPhotograph("unboxed.jpg");
    sql("UPDATE objects SET auto_dims_json = NULL WHERE id = ?", {unboxed});
    // What the import left as the crop, set or not, is what the undo has to bring back.
    const std::optional<CropSquare> imported = tessarin::crop(catalog(), boxed);
    makeModel();
    open(unboxed);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    auto* crop = view.panel()->findChild<QAbstractButton*>("cropToCircle");
    ASSERT_NE(crop, nullptr);
    crop->click();
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              "The object has no box yet — open Measure once so it is found.");
    open(boxed);
    // The file name says whose panel this is. Until it changes, the crop button found in the panel
    // would still be the one of the object opened before.
    ASSERT_TRUE(eventually([&] {
        const auto* name = view.panel() ? view.panel()->findChild<QLabel*>("fileName") : nullptr;
        return name && name->text() == QStringLiteral("boxed.jpg");
    }));
    // A box that holds only the middle of the sherd, once opening the object has settled.
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
        {QStringLiteral("{\"bbox\":{\"x\":350,\"y\":240,\"w\":200,\"h\":100},\"imgW\":900,\"imgH\":600}"),
         boxed});
    view.panel()->findChild<QAbstractButton*>("cropToCircle")->click();
    const std::optional<CropSquare> kept = tessarin::crop(catalog(), boxed);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(model->part<MeasureModel>().measure().measureCrop, kept) << "the stages frame the new crop";
    // The circle round the sherd as the whitened picture shows it, not the one round the box (its
    // half diagonal times 1.15): the sherd's sides, 192 pixels either side of 450, lie inside.
    EXPECT_GT(kept->size, 2 * std::hypot(100.0, 50.0) * 1.15 + 100);
    // The sherd begins at 450 - 192, so x must lie below 258. The check above works out as
    // follows: half the box's diagonal is about 111.8, times 1.15 and doubled about 257, and with
    // the 100 added the square must exceed 357, which a circle round the box would not reach.
    EXPECT_LT(kept->x, 450 - 192);
    // The sherd's right tip is drawn at 0.95 of r from the centre, at about 632, and has to lie
    // inside as well.
    EXPECT_GT(kept->x + kept->size, 450 + 192 * 0.95);
    // The photograph is 600 high, and the square may not be larger than that.
    EXPECT_LE(kept->size, 600);
    model->part<UndoModel>().undo();
    EXPECT_EQ(tessarin::crop(catalog(), boxed), imported);
}

TEST_F(EditStep, ADustClickHealsASpotAndAClickOnItTakesItAway) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(developed());
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    auto* tool = view.panel()->findChild<QAbstractButton*>("dustTool");
    ASSERT_NE(tool, nullptr);
    tool->click();
    EXPECT_TRUE(edit().edit().dustTool);
    auto* working = view.panel()->findChild<QWidget*>("dustWorking");
    ASSERT_NE(working, nullptr);
    EXPECT_FALSE(working->isVisibleTo(view.panel()));
    // The place is (180, 150) of 900 by 600, on the plain ground left of the sherd, with clean
    // ground round it to heal from.
    pressAndRelease(stage, stage->widgetPointOf({0.2, 0.25}));
    ASSERT_TRUE(edit().edit().dustWorking);
    EXPECT_TRUE(working->isVisibleTo(view.panel())) << "a spinner while the click is worked out";
    ASSERT_TRUE(eventually([&] { return !edit().edit().dustWorking; }));
    EXPECT_FALSE(working->isVisibleTo(view.panel()));
    ASSERT_EQ(edit().edit().dustSpots.size(), 1u)
        << model->part<NoticeModel>().notice().value_or("").toStdString();
    EXPECT_EQ(dust(catalog(), photo).size(), 1u);
    // The second click goes to the place stored with the spot, not to the one clicked first, as
    // the spot need not be centred under the pointer.
    const DustSpot spot = edit().edit().dustSpots.front();
    pressAndRelease(stage, stage->widgetPointOf({spot.x, spot.y}));
    EXPECT_TRUE(edit().edit().dustSpots.empty());
    EXPECT_TRUE(dust(catalog(), photo).empty());
    model->part<UndoModel>().undo();
    EXPECT_EQ(dust(catalog(), photo).size(), 1u) << "the removal is one step";
}

TEST_F(EditStep, TheSittingIsReadAgainOnlyAfterAWriteThatCanChangeTheDaysPhotographs) {
    // The photograph, its card and the second photograph of the day are in the catalogue before
    // the model is made; the third is dated to another day so that it can be moved in later.
    const CardedSitting day = cardedSitting();
    const qint64 photo = day.photo;
    const qint64 sameDay = day.sameDay;
    const qint64 otherDay = importPhotograph("third.jpg", {700, 500});
    sql("UPDATE objects SET captured_at = '2024-06-11T09:00:00' WHERE id = ?", {otherDay});
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }));
    // Looks the link up in the present panel on each call and gives null for a missing link and a
    // hidden one alike, so a wait can ask for either.
    const auto shownLink = [&](const char* name) {
        auto* link = view.panel()->findChild<QLabel*>(name);
        return link && link->isVisibleTo(view.panel()) ? link : nullptr;
    };
    ASSERT_TRUE(eventually([&] { return shownLink("sittingReplace") != nullptr; }));
    const auto* tab = childOf<ExposureTab>(view.panel());
    // The sitting carries a count of the writes it was read after. If the count is unchanged later
    // on, the day has not been read again.
    const qint64 first = tab->sitting()->writes;
    // Work on a thread ends in an event, and that event can start more work. Going round three
    // times lets such a chain run out before the test claims that nothing happened.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    };

    // Writes that cannot change which photographs share the day: a new picture, a rating.
    model->part<CatalogChanges>().announce({{photo}, Change::pictures});
    model->part<CatalogChanges>().announce({{otherDay}, Change::rating | Change::flag});
    settle();
    EXPECT_EQ(tab->sitting()->writes, first) << "no new read of the day for a write that cannot change it";
    EXPECT_TRUE(shownLink("sittingReplace")->text().contains("Replace on all 2"));

    // Another day's photograph is given this day's date: it joins the sitting.
    sql("UPDATE objects SET captured_at = '2024-05-03T15:00:00' WHERE id = ?", {otherDay});
    model->part<CatalogChanges>().announce({{otherDay}, Change::record});
    // The waits go from the inside out: a newer reading has come, it holds three photographs, and
    // the link in the panel says so.
    ASSERT_TRUE(eventually([&] { return tab->sitting()->writes > first; }));
    ASSERT_TRUE(eventually([&] { return tab->sitting()->ids.size() == 3; }));
    ASSERT_TRUE(eventually([&] {
        const QLabel* replace = shownLink("sittingReplace");
        return replace && replace->text().contains("Replace on all 3");
    })) << "the photograph moved into the day is offered too";
    sql("UPDATE objects SET captured_at = '2024-06-11T09:00:00' WHERE id = ?", {otherDay});
    model->part<CatalogChanges>().announce({{otherDay}, Change::record});
    // Moved back to its own day, the third photograph leaves the sitting. The count is noted again
    // after that, so the next part starts from a reading known to be finished.
    ASSERT_TRUE(eventually([&] { return tab->sitting()->ids.size() == 2; }));
    const qint64 second = tab->sitting()->writes;

    // The day's other photograph is moved to another day: the offer is read again and goes.
    sql("UPDATE objects SET captured_at = '2024-06-11T09:30:00' WHERE id = ?", {sameDay});
    model->part<CatalogChanges>().announce({{sameDay}, Change::record});
    ASSERT_TRUE(eventually([&] { return tab->sitting()->writes > second; }));
    ASSERT_TRUE(eventually([&] { return tab->sitting()->ids.size() == 1; }));
    // The opened photograph stays in its own sitting, so the list does not become empty; with
    // nobody else in it there is nothing to offer.
    EXPECT_EQ(tab->sitting()->ids, (std::vector<qint64>{photo}));
    ASSERT_TRUE(eventually([&] { return shownLink("sittingWithout") == nullptr; }))
        << "one photograph alone that day is offered nothing";
    EXPECT_EQ(shownLink("sittingReplace"), nullptr);
}

TEST_F(EditStep, TheCardSheetRenamesAndDeletesTheCardOfThePhotograph) {
    const auto [photo, sameDay, card] = cardedSitting();
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    // This local hides the fixture's edit() for the rest of the test, which is why the edit model
    // is fetched in full below.
    auto* edit = view.panel()->findChild<QAbstractButton*>("editCard");
    ASSERT_NE(edit, nullptr);
    QStringList texts;
    // The card part is read off the window's thread.
    ASSERT_TRUE(eventually([&] {
        // Emptied on each turn, so that after the wait the list holds the labels of the last look
        // alone, which the next check uses.
        texts.clear();
        for (const QLabel* label : view.panel()->findChildren<QLabel*>())
            texts << label->text();
        return texts.contains("Strip · 2024-05-03");
    }));
    EXPECT_TRUE(texts.contains("Found by looking · enhancement side, white balance only — exposure from the "
                               "board · used by 1 photograph"));
    const QPointer<QAbstractButton> before(edit);
    // The key also names whether the picture is shown calibrated, so the button below must change
    // it although the card stays linked.
    const QString calibratedKey = model->part<EditModel>().exposureKeyFor(photo);
    view.panel()->findChild<QAbstractButton*>("asTaken")->click();
    EXPECT_FALSE(model->part<EditModel>().edit().exposureCalibrated);
    EXPECT_NE(model->part<EditModel>().exposureKeyFor(photo), calibratedKey)
        << "developed again without the card";
    ASSERT_TRUE(eventually([&] {
        auto* calibrated = view.panel()->findChild<QAbstractButton*>("calibrated");
        return calibrated && !static_cast<SheetButton*>(calibrated)->isProminent();
    }));
    EXPECT_FALSE(before.isNull()) << "the card part is set in place after the change";
    // The sitting is read in the background, once per record tick.
    const auto shownLink = [&](const char* name) {
        auto* link = view.panel()->findChild<QLabel*>(name);
        return link && link->isVisibleTo(view.panel()) ? link : nullptr;
    };
    ASSERT_TRUE(eventually([&] { return shownLink("sittingWithout") != nullptr; }));
    auto* sitting = view.panel()->findChild<QLabel*>("sittingWithout");
    const auto* tab = childOf<ExposureTab>(view.panel());
    ASSERT_TRUE(tab->sitting().has_value());
    EXPECT_EQ(tab->sitting()->ids, (std::vector<qint64>{photo, sameDay}));
    EXPECT_EQ(ExposureTab::sittingOffer("2024-05-03"),
              "Use this card for the photographs taken 2024-05-03 without one");
    const qint64 readAfter = tab->sitting()->writes;
    // Sends the label's signal by hand, as a click on its link would.
    emit sitting->linkActivated("#");
    EXPECT_EQ(referenceCardID(catalog(), sameDay), card) << "the sitting's photograph without a card";
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->sitting()->writes, readAfter) << "a card link leaves the day's photographs as they were";
    EXPECT_NE(shownLink("sittingWithout"), nullptr);

    // The card part is read again while the question of its link is open; the answer still counts.
    setReferenceCard(catalog(), std::nullopt, {sameDay});
    // The link was taken away behind the model; this announcement makes the card part read it
    // again. Pictures is a kind of change that leaves the sitting itself as it was read.
    model->part<CatalogChanges>().announce({{sameDay}, Change::pictures});
    ASSERT_TRUE(eventually([&] { return shownLink("sittingReplace") != nullptr; }));
    const QPointer<QLabel> replace(view.panel()->findChild<QLabel*>("sittingReplace"));
    emit replace->linkActivated("#");
    // The question is a child of the panel and does not block: the emit above has returned while
    // the box is open, so the test can change the catalogue before it answers.
    QMessageBox* ask = view.panel()->findChild<QMessageBox*>("replaceOnSittingAsk");
    ASSERT_NE(ask, nullptr) << "asked, and the link's signal has returned";
    // Makes the card part read again under the open question. If it were built anew, the link that
    // asked would be gone and the answer with it.
    model->part<CatalogChanges>().announce({{photo}, Change::record});
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_FALSE(replace.isNull()) << "the link stays while the card part is read again";
    for (QAbstractButton* button : ask->buttons())
        if (button->text() == "Replace on all 2")
            button->click();
    EXPECT_EQ(referenceCardID(catalog(), sameDay), card);
    view.panel()->findChild<QAbstractButton*>("editCard")->click();
    const ReferenceCardForm form{ReferenceCardForm::Mode::edit, card};
    EXPECT_EQ(model->part<WindowState>().referenceCardForm(), form) << "the window shows the sheet";
    // The test builds the sheet itself from the form the model holds. The closing function clears
    // that form, so the form in the model tells whether the sheet counts as open.
    auto sheetOwner = std::make_unique<ReferenceCardSheet>(*model, form, ViewEnv{}, LightboxClose{[this] {
        model->part<WindowState>().setReferenceCardForm(std::nullopt);
    }});
    ReferenceCardSheet* sheet = sheetOwner.get();
    EXPECT_EQ(sheet->date()->text(), "2024-05-03");
    const auto press = [](QWidget* to, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
    };
    // Two spaces count as no name. Return must then leave the sheet open and the card unchanged,
    // just as the disabled button does.
    sheet->name()->setText("  ");
    EXPECT_FALSE(sheet->save()->isEnabled()) << "a card needs a name";
    press(sheet->date(), Qt::Key_Return);
    EXPECT_TRUE(model->part<WindowState>().referenceCardForm()) << "Return stores nothing without a name";
    press(sheet->date(), Qt::Key_Escape);
    EXPECT_FALSE(model->part<WindowState>().referenceCardForm()) << "Escape closes the sheet";
    EXPECT_EQ(referenceCard(catalog(), card)->name, "Strip");
    // Escape has cleared the form in the model while the sheet object lives on, so the form is set
    // again before the next keys are tried.
    model->part<WindowState>().setReferenceCardForm(form);
    sheet->name()->setText("South trench");
    sheet->description()->setPlainText("Raking light, north window");
    press(sheet->description(), Qt::Key_Return);
    EXPECT_TRUE(model->part<WindowState>().referenceCardForm()) << "Return in the description is a new line";
    // Written again because Return is a line break in this field, and the stored text is compared
    // exactly.
    sheet->description()->setPlainText("Raking light, north window");
    press(sheet->date(), Qt::Key_Return);
    ASSERT_TRUE(referenceCard(catalog(), card).has_value());
    EXPECT_EQ(referenceCard(catalog(), card)->name, "South trench");
    EXPECT_EQ(referenceCard(catalog(), card)->description, "Raking light, north window");
    EXPECT_FALSE(model->part<WindowState>().referenceCardForm()) << "saving closes the sheet";
    ASSERT_TRUE(eventually([&] {
        for (const QLabel* label : view.panel()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("South trench · 2024-05-03"))
                return true;
        return false;
    })) << "the card box is read again";
    // Deleting the card also unlinks it from both photographs that used it, so neither is left
    // pointing to a card that is gone.
    model->part<EditModel>().deleteReferenceCard(card);
    EXPECT_EQ(referenceCard(catalog(), card), std::nullopt);
    EXPECT_EQ(referenceCardID(catalog(), photo), std::nullopt);
    EXPECT_EQ(referenceCardID(catalog(), sameDay), std::nullopt);
}

TEST_F(EditStep, EachStageFramesTheCropOfItsOwnObjectNotTheOneMeasuredBefore) {
    const qint64 first = importPhotograph("first.jpg");
    const qint64 second = importPhotograph("second.jpg", {600, 900});
    setCrop(catalog(), first, CropSquare{0, 0, 300});
    setCrop(catalog(), second, std::nullopt);
    makeModel();
    open(first);
    // The Measure tab loads the first photograph's crop into the shared measure state. That is the
    // leftover which the stage of the second photograph must not frame.
    edit().setEditTab(EditTab::measure);
    ASSERT_TRUE(eventually([&] { return model->part<MeasureModel>().measure().measureCrop.has_value(); }));
    edit().setEditTab(EditTab::exposure);
    EditView view(*model, ViewEnv{});
    open(second);
    ASSERT_TRUE(eventually([&] {
        const auto* name = view.panel() ? view.panel()->findChild<QLabel*>("fileName") : nullptr;
        return name && name->text() == QStringLiteral("second.jpg");
    }));
    auto* exposure = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(exposure->cropFocus(), std::nullopt) << "the second photograph has no crop to frame";

    const QSize preview = *model->part<MeasureModel>().previewPixelSize(second);
    // Written in pixels of the preview, while the stage gives shares. Half the width becomes x
    // 0.5, and a side of half the height becomes the height 0.5.
    setCrop(catalog(), second, CropSquare{preview.width() / 2.0, 0, preview.height() / 2.0});
    // Another tab brings another stage, and that stage has to find the crop stored a line earlier
    // without any announcement.
    edit().setEditTab(EditTab::object);
    ASSERT_TRUE(eventually([&] { return dynamic_cast<PreviewStage*>(view.stage()) != nullptr; }));
    const std::optional<QRectF> framed = dynamic_cast<PreviewStage*>(view.stage())->cropFocus();
    ASSERT_TRUE(framed.has_value()) << "the preview frames the crop stored meanwhile";
    EXPECT_DOUBLE_EQ(framed->x(), 0.5);
    EXPECT_DOUBLE_EQ(framed->height(), 0.5);

    // A turn carries the crop, and the stages frame it where it went.
    edit().draftRotation(8);
    ASSERT_TRUE(eventually([&] { return !edit().edit().isTurning(); }));
    const std::optional<CropSquare> turned = tessarin::crop(catalog(), second);
    ASSERT_TRUE(turned.has_value());
    // The square has to move with the picture; how far is left open, since the next check compares
    // the model with what was stored.
    EXPECT_NE(turned->x, preview.width() / 2.0);
    ASSERT_TRUE(eventually([&] { return model->part<MeasureModel>().measure().measureCrop == turned; }));
}

TEST_F(EditStep, APinIsOpenedByAClickAndMovedByADragFromWhereItWasGrabbed) {
    const qint64 photo = importPhotograph("sherd.jpg");
    // The two notes are 0.01 of the height apart, so close that a click near the first also falls
    // on the second.
    const qint64 left = addObjectNote(catalog(), photo, "rim", 0.3, 0.5, std::nullopt, false);
    const qint64 near = addObjectNote(catalog(), photo, "rim too", 0.3, 0.51, std::nullopt, false);
    makeModel();
    open(photo);
    edit().setEditTab(EditTab::object);
    EditView view(*model, ViewEnv{});
    view.resize(1000, 700);
    ASSERT_TRUE(eventually([&] { return dynamic_cast<PreviewStage*>(view.stage()) != nullptr; }));
    auto* stage = dynamic_cast<PreviewStage*>(view.stage());
    // The view is not shown in this test, so the stage is given a size directly; the places below
    // are worked out from it.
    stage->resize(600, 500);
    ASSERT_TRUE(eventually([&] { return stage->notes().size() == 2u; }))
        << "the notes are read in the background";
    const QPointF dot = stage->widgetPointOf({0.3, 0.5});
    WindowState& window = model->part<WindowState>();

    // A click that wanders two points is still a click; the earlier of two close notes is the one hit.
    dragAlong(stage, {dot + QPointF(4, 0), dot + QPointF(6, 0)});
    // The pointer went from 4 to 6 points right of the dot. Those two points are below what makes
    // a drag, so the release opens the prompt.
    ASSERT_TRUE(window.namePrompt().has_value());
    const auto* edited = std::get_if<NamePrompts::ObjectNoteEdit>(&*window.namePrompt());
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->noteID, left);
    EXPECT_EQ(objectNote(catalog(), left)->x, 0.3) << "a click moves nothing";
    window.setNamePrompt(std::nullopt);

    // Grabbed four points right of its dot, the note keeps that offset under the pointer.
    const double perPoint = 1.0 / stage->pictureRect().width();
    // Pressed at 4 and released at 104, so the pointer went 100 points and the note moves by 100
    // points as a share of the picture's width. A note that jumped to the pointer would have moved
    // by 104.
    dragAlong(stage, {dot + QPointF(4, 0), dot + QPointF(54, 0), dot + QPointF(104, 0)});
    EXPECT_FALSE(window.namePrompt().has_value());
    EXPECT_NEAR(objectNote(catalog(), left)->x, 0.3 + 100 * perPoint, 1e-9);
    EXPECT_EQ(objectNote(catalog(), near)->x, 0.3) << "only the grabbed note moves";

    // Dragged past the picture's edge it stays on the edge.
    const QPointF moved = stage->widgetPointOf({objectNote(catalog(), left)->x, 0.5});
    // 2000 points reach far past the right edge. The stored share is held at exactly 1.0, so the
    // note cannot be lost beside the picture.
    dragAlong(stage, {moved, moved + QPointF(40, 0), moved + QPointF(2000, 0)});
    EXPECT_EQ(objectNote(catalog(), left)->x, 1.0);
    // The stage reads its notes again in the background, and the hits below are tested on the
    // stage's own list, so the new place is awaited there.
    ASSERT_TRUE(eventually([&] { return stage->notes().front().x == 1.0; }));

    // On the edge, the pin's outer half lies beside the picture and is hit all the same.
    const QPointF outer = stage->widgetPointOf({1.0, 0.5}) + QPointF(8, 0);
    // The point lies 8 points right of the edge. The check makes sure that it is really beside the
    // picture, as the rest would otherwise not test the outer half.
    ASSERT_FALSE(stage->pictureRect().contains(outer));
    dragAlong(stage, {outer});
    ASSERT_TRUE(window.namePrompt().has_value()) << "a click there opens the note";
    EXPECT_EQ(std::get<NamePrompts::ObjectNoteEdit>(*window.namePrompt()).noteID, left);
    window.setNamePrompt(std::nullopt);
    dragAlong(stage, {outer, outer + QPointF(-50, 0), outer + QPointF(-100, 0)});
    // The grip 8 points beside the pin is kept as before, so 100 points to the left take the note
    // from 1.0 to 1.0 less those 100 points.
    EXPECT_NEAR(objectNote(catalog(), left)->x, 1.0 - 100 * perPoint, 1e-9) << "a drag there moves it";
    EXPECT_TRUE(model->part<MeasureModel>().measure().measureZoom.isFitted()) << "and does not pan";
}

// Both stages lie on the theme's ground, so the dark theme shows a dark stage around the picture.
TEST_F(EditStep, TheStagesLieOnTheThemesGround) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    // Two themes and two tabs give four rounds, and the trace names the one that failed.
    for (const Theme* theme : {&Theme::light(), &Theme::dark()})
        for (const EditTab tab : {EditTab::exposure, EditTab::object}) {
            SCOPED_TRACE(theme->name.toStdString() + (tab == EditTab::object ? " object" : " exposure"));
            edit().setEditTab(tab);
            // A new view is made in each round, since the theme is handed over when the view is
            // built.
            EditView view(*model, ViewEnv{theme});
            view.resize(1000, 700);
            view.show();
            ASSERT_TRUE(eventually([&] {
                auto* shown = dynamic_cast<PhotoStage*>(view.stage());
                const bool right = tab == EditTab::object ? dynamic_cast<PreviewStage*>(shown) != nullptr
                                                          : dynamic_cast<ExposureStage*>(shown) != nullptr;
                // The class of the stage is asked first, and a null stage fails that test, so
                // picture() is called on a stage that exists. The picture is awaited because its
                // rectangle is used below.
                return right && !shown->picture().isNull();
            }));
            auto* stage = dynamic_cast<PhotoStage*>(view.stage());
            const QImage shown = stage->grab().toImage();
            // Three points from the right edge at half height. The assertion after it makes sure
            // that this is ground and not picture.
            const QPoint corner(stage->width() - 3, stage->height() / 2);
            ASSERT_FALSE(stage->pictureRect().contains(corner));
            EXPECT_EQ(shown.pixelColor(corner).name(), theme->ground.name());
        }
}

// With the white-balance picker or the dust brush on, a drag pans and only a click uses the tool.
TEST_F(EditStep, ADragWithAClickToolOnPansAndTheToolWaitsForTheClick) {
    const qint64 photo = importPhotograph("sherd.jpg");
    makeModel();
    open(photo);
    EditView view(*model, ViewEnv{});
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(developed());
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    MeasureModel& measure = model->part<MeasureModel>();
    // Noted before the picker is used: a neutral point picked by mistake would change the white
    // balance in the draft.
    const Presentation before = edit().edit().presentationDraft;

    edit().setWhiteBalanceTool(true);
    const QPointF at = stage->widgetPointOf({0.2, 0.25});
    dragAlong(stage, {at, at + QPointF(20, 10), at + QPointF(60, 30)});
    EXPECT_FALSE(measure.measure().measureZoom.isFitted()) << "the drag pans";
    EXPECT_TRUE(edit().edit().whiteBalanceTool) << "and samples nothing";
    EXPECT_EQ(edit().edit().presentationDraft, before);
    // A default MeasureZoom is the fitted one. Without it the next drag would start already
    // panned, and its check would pass whatever the drag did.
    measure.setMeasureZoom(MeasureZoom{});
    edit().setWhiteBalanceTool(false);

    edit().setDustTool(true);
    dragAlong(stage, {at, at + QPointF(20, 10), at + QPointF(60, 30)});
    EXPECT_FALSE(measure.measure().measureZoom.isFitted());
    EXPECT_FALSE(edit().edit().dustWorking);
    EXPECT_TRUE(edit().edit().dustSpots.empty()) << "a drag heals nothing";
    measure.setMeasureZoom(MeasureZoom{});

    // A click beside the picture calls nothing either.
    pressAndRelease(stage, stage->pictureRect().topLeft() + QPointF(-10, 40));
    EXPECT_FALSE(edit().edit().dustWorking);

    // Pointing at a chart a drag neither pans nor adds a point; a click adds one.
    edit().setDustTool(false);
    edit().pointAtChart(photo, false);
    // The pointing must be on and the picture ready, or the drag below would be tried on a stage
    // that is not yet waiting for points.
    ASSERT_TRUE(edit().edit().exposurePointing);
    ASSERT_TRUE(developed());
    dragAlong(stage, {at, at + QPointF(20, 10), at + QPointF(60, 30)});
    EXPECT_TRUE(measure.measure().measureZoom.isFitted());
    EXPECT_TRUE(edit().edit().exposureCorners.empty());
    // The same place on the picture as the stage shows it now: the pointing may have fitted it anew.
    pressAndRelease(stage, stage->widgetPointOf({0.2, 0.25}));
    EXPECT_EQ(edit().edit().exposureCorners.size(), 1u);
}
