/*
 * Exercises the object panels at two levels: plain functions that turn values into words, and
 * widgets that show what a model holds. For the widgets, the fixture writes objects, calibration,
 * crop and a preview picture into a test library by SQL and then makes the model. A test changes
 * the selection, step or settings through the model, lets the panel read, and waits for that
 * reading to end before it looks at labels. Waiting matters because readings finish later than the
 * call that starts them. Some choices, such as the fold and the histogram mode, outlive the panel
 * that made them, and tests build a second panel to see that.
 */
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCore/Picture/Histogram.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Panels/HistogramPanel.h"
#include "TessarinUI/Panels/HistogramWords.h"
#include "TessarinUI/Panels/InspectorReadings.h"
#include "TessarinUI/Panels/InspectorView.h"
#include "TessarinUI/Panels/LabelPicker.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace tessarin;

namespace {

TEST(InspectorReadings, ValueTexts) {
    namespace R = InspectorReadings;
    EXPECT_EQ(R::pixels(6000, 4000), QString::fromUtf8("6000 × 4000"));
    EXPECT_EQ(R::pixels(6000, 4000, " px"), QString::fromUtf8("6000 × 4000 px"));
    // A side of zero counts as unknown, just like a missing one: the whole text is absent rather
    // than half filled.
    EXPECT_FALSE(R::pixels(6000, 0));
    EXPECT_FALSE(R::pixels(std::nullopt, 4000));
    EXPECT_EQ(R::croppedSize(2400), QString::fromUtf8("2400 × 2400 px"));
    EXPECT_EQ(R::croppedSize(std::nullopt), "no crop");

    // A megabyte is 1048576 bytes here: 1572864 / 1048576 = 1.5, and 262144 gives 0.25, shown as
    // 0.3. Zero bytes is a known size and still has a text, unlike the missing size below.
    const std::pair<qint64, const char*> sizes[] = {{1572864, "1.5 MB"}, {262144, "0.3 MB"}, {0, "0.0 MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(R::fileSize(bytes), text) << bytes;
    EXPECT_FALSE(R::fileSize(std::nullopt));

    EXPECT_EQ(R::depth(QString("ushort")), "16-bit");
    EXPECT_EQ(R::depth(QString("uchar")), "8-bit");
    EXPECT_FALSE(R::depth(QString("float")));
    // The depth name is matched with its case, so capitals are as unknown as "float".
    EXPECT_FALSE(R::depth(QString("USHORT")));
    EXPECT_FALSE(R::depth(std::nullopt));

    // Lengths go in as millimetres and only the text is converted: 254 / 25.4 = 10.0 and 127 /
    // 25.4 = 5.0, with the one decimal asked for.
    MeasureSettings inches;
    inches.lengthUnit = MeasureSettings::LengthUnit::inch;
    inches.decimals = 1;
    EXPECT_EQ(R::box(254, 127, inches), QString::fromUtf8("10.0 in × 5.0 in"));
    EXPECT_FALSE(R::box(254, std::nullopt, inches));
}

TEST(BadgeSheetRows, MeasurementsInTheUsersUnit) {
    const QString times = QString::fromUtf8(" × ");
    MeasurementsInfo info;
    info.filename = "sherd.jpg";
    info.width = 6000;
    info.height = 4000;
    AutoDims dims;
    dims.metric = true;
    dims.lengthMm = 123.456;
    dims.breadthMm = 45.6;
    dims.areaMm2 = 4321.5;
    info.dims = dims;
    // The unit is judged for each measurement: "wall" is in pixels and gets the request for a
    // scale instead of its 120, even though the object's own dimensions are metric.
    info.measurements = {{1, "rim diameter", 98.5, "mm"}, {2, "wall", 120, "px"}};
    const MeasureSettings mm;
    EXPECT_EQ(measurementRows(info, mm),
              (std::vector<BadgeRow>{{"object size", "123.46 mm" + times + "45.60 mm"},
                                     {"area", QString::fromUtf8("4321.50 mm²")},
                                     {"full size", "6000" + times + "4000 px"},
                                     {"rim diameter", "98.50 mm"},
                                     {"wall", QString::fromUtf8("— set a scale —")}}));

    MeasureSettings inches;
    inches.lengthUnit = MeasureSettings::LengthUnit::inch;
    inches.decimals = 1;
    info.dims->lengthMm = 254;
    info.dims->breadthMm = 127;
    // A missing area drops its row altogether; no dash stands in for it.
    info.dims->areaMm2.reset();
    info.measurements.clear();
    EXPECT_EQ(measurementRows(info, inches),
              (std::vector<BadgeRow>{{"object size", "10.0 in" + times + "5.0 in"},
                                     {"full size", "6000" + times + "4000 px"}}));

    // The lengths are still set, so it is the metric flag that removes the object size, and the
    // zero height that removes the full size. With no row left, one sentence without a value takes
    // their place.
    info.dims->metric = false;
    info.height = 0;
    EXPECT_EQ(measurementRows(info, inches),
              (std::vector<BadgeRow>{{"No scale set on this object.", std::nullopt}}));
}

TEST(LabelPicker, EachChoiceIsReportedOnceAfterClosing) {
    std::vector<std::optional<ColorLabel>> picked;
    // Each report is and-ed into this flag, so a single report made while the picker is still
    // visible leaves it false for good.
    bool closedFirst = true;
    QWidget owner;
    // Declared before open() because the callback captures it by reference. A QPointer turns null
    // when its widget is destroyed, so the callback can ask about a picker that is already gone.
    QPointer<LabelPicker> picker;
    picker =
        LabelPicker::open(&owner, QPoint(200, 200), Theme::light(), [&](std::optional<ColorLabel> label) {
            // Destroyed and merely hidden both count as closed.
            closedFirst &= !picker || !picker->isVisible();
            picked.push_back(label);
        });
    const QList<QAbstractButton*> entries = picker->entries();
    ASSERT_EQ(entries.size(), 5);
    const char* words[] = {"red", "yellow", "green", "blue", "No colour"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Tooltip::of(entries[i])) << i;
        EXPECT_EQ(Tooltip::of(entries[i])->text(), words[i]);
    }
    // The last entry reports an empty optional. The size check below therefore matters: it tells
    // "reported as none" from "not reported at all".
    entries[4]->click();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.front(), std::nullopt) << "No colour is reported as none";
    EXPECT_TRUE(closedFirst);
}

// A histogram of `counted` mid-grey pixels with the given numbers at pure black and white.
Histogram clippedHistogram(int counted, int black, int white, bool objectOnly = true) {
    Histogram h;
    h.counted = counted;
    h.objectOnly = objectOnly;
    h.clippedBlack = black;
    h.clippedWhite = white;
    h.luma[0] = black;
    h.luma[255] = white;
    // All remaining pixels go into one bin, so the luma bins add up to `counted`: 10000 with 15
    // black and 2000 white leaves 7985 at level 118. That bin is also the "middle at 118" expected
    // further down. Black and white together must not exceed `counted`.
    h.luma[118] = counted - black - white;
    return h;
}

TEST(HistogramWords, ClippingSentences) {
    const QString thin = QStringLiteral("\u2009");
    struct Case {
        Histogram histogram;
        bool asked;
        QString ending;
    };
    // Each side is judged by its share of the counted pixels. 5 of 10000 is 0.0005, too little to
    // name, so it is "a trace"; 15 of 10000 is 0.0015 and is named. A side with no clipped pixels
    // is left out of the sentence.
    const Case cases[] = {
        {clippedHistogram(10000, 5, 0), true, "a trace clipped"},
        {clippedHistogram(10000, 0, 0), true, "nothing clipped"},
        {clippedHistogram(10000, 15, 2000), true, "clipped: 0.1 % black, 20 % white"},
        {clippedHistogram(10000, 10, 0), true, "a trace clipped"}, // exactly 0.001 is not named
        {clippedHistogram(10000, 0, 1000), true, "clipped: 10 % white"},
        {clippedHistogram(10000, 40, 0), true, "clipped: 0.4 % black"},
    };
    // Only the part after the last separator is compared, since the opening depends on the mode
    // and the pixel count.
    for (const Case& c : cases)
        EXPECT_TRUE(HistogramWords::words(c.histogram, c.asked).endsWith(QString::fromUtf8(" · ") + c.ending))
            << HistogramWords::words(c.histogram, c.asked).toStdString();

    // The larger share loses its decimals, the small one keeps one, so that 0.004 does not read as
    // zero.
    EXPECT_EQ(HistogramWords::share(0.123), "12 %");
    EXPECT_EQ(HistogramWords::share(0.004), "0.4 %");

    // The histogram covers the whole frame in both calls. Only when the object alone was asked for
    // does the sentence explain why the frame was used instead.
    const Histogram frame = clippedHistogram(10000, 0, 0, false);
    EXPECT_TRUE(HistogramWords::words(frame, true)
                    .startsWith(QString::fromUtf8(
                        "No object found in this picture, so the whole frame · middle at ")));
    EXPECT_TRUE(HistogramWords::words(frame, false).startsWith("The whole frame, "));
    const QString object = HistogramWords::words(clippedHistogram(540000, 0, 0), true);
    // The check stops after "540" because the mark that groups the thousands follows it.
    EXPECT_TRUE(object.startsWith("The object alone, 540")) << object.toStdString();
    EXPECT_TRUE(object.contains(QString::fromUtf8(" px · middle at 118 of 255"))) << object.toStdString();
    // Fails only when the text holds the locale's own grouping mark and that mark is not the thin
    // space. A locale that itself groups with a thin space therefore passes.
    EXPECT_FALSE(HistogramWords::thousands(540000).contains(QLocale().groupSeparator()) &&
                 QLocale().groupSeparator() != thin);
}

class ObjectPanelsTest : public ModelTest {
protected:
    // Ids of the two test objects, set in SetUp. `sherd` has a full record; `other` has little
    // more than a name and serves for the empty readings.
    qint64 sherd = 0;
    qint64 other = 0;

    void SetUp() override {
        QFile original(folder.filePath("sherd.jpg"));
        ASSERT_TRUE(original.open(QIODevice::WriteOnly));
        // The content is filler; its length is what counts, as the inspector later shows these
        // 1572864 bytes as "1.5 MB". The file is closed before its path is handed on, so all bytes
        // are written by then.
        original.write(QByteArray(1572864, 'x'));
        original.close();
        sherd = addObject("sherd-0412.jpg", original.fileName());
        other = addObject("rim-0413.jpg");
        // The box of 1234 by 456 pixels becomes 123.40 by 45.60 mm under the 10 pixels per
        // millimetre inserted next. Changing either one changes the object size expected in the
        // inspector tests.
        sql("UPDATE objects SET width = 6000, height = 4000, camera = 'Canon EOS R5', "
            "exif_json = '{\"LensModel\":\"RF 100mm F2.8 L Macro\",\"ProfileDescription\":\"Adobe RGB "
            "(1998)\","
            "\"_depth\":\"ushort\"}', auto_dims_json = '{\"bbox\":{\"x\":0,\"y\":0,\"w\":1234,\"h\":456},"
            "\"imgW\":6000,\"imgH\":4000}', note = 'Rim sherd with a burnished slip; joins the piece from "
            "trench B, context 112.', modified_at = '2024-03-05 14:07:09' WHERE id = ?",
            {sherd});
        // The reference agrees with the scale: 100 pixels over 10 mm is 10 pixels per mm. The row
        // is marked as metric, and the tests expect millimetres from it.
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, ref_real_mm, "
            "is_metric_valid, created_at) VALUES (?, 10, 'scale-bar', 100, 10, 1, '2024-01-01 00:00:00')",
            {sherd});
        // One number describes the crop, which is square, so it reads back as 2400 × 2400.
        sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"crop\":{\"size\":2400}}')",
            {sherd});
        drawPreview();
        makeModel();
    }

    // A dark sherd on a light ground, with a little clipped to white, as the object's preview.
    void drawPreview() {
        // QImage::save does not create folders, so the directory has to exist first.
        QDir(library->root()).mkpath("derivatives");
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(QColor(236, 232, 226));
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient body(QPointF(300, 200), 170);
        body.setColorAt(0, QColor(178, 112, 74));
        body.setColorAt(1, QColor(92, 54, 36));
        p.setBrush(body);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(300, 200), 180, 120);
        // The strip covers 20 of 400 rows, 5 % of the frame, in pure white. It ends well above the
        // ellipse, whose top is at y = 80, so it counts as clipped for the whole frame but is not
        // part of the object. The ground itself stays below white.
        p.fillRect(QRect(0, 0, 600, 20), Qt::white);
        p.end();
        ASSERT_TRUE(picture.save(library->root() + "/derivatives/sherd-preview.png"));
        // The path is stored relative to the library's root, unlike the full path used for saving.
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', "
            "'derivatives/sherd-preview.png')",
            {sherd});
    }

    void select(std::set<qint64> ids) {
        model->part<SortModel>().setSelection(std::move(ids));
        // Lets events posted by the change be handled before the test goes on.
        QCoreApplication::processEvents();
    }

    // The inspector's readings as read off the window's thread for what is shown now.
    void readNow(InspectorView& view) {
        // Waits until the view says it is no longer reading; looking at labels right after
        // refresh() could show the previous object.
        view.refresh();
        EXPECT_TRUE(eventually([&] { return !view.reading(); }));
    }

    // Finds the row's label by its text and returns the text of the next label in the list, so a
    // row's value label must directly follow its name. The first match wins.
    QString value(const InspectorView& view, const QString& label) const {
        const QList<QLabel*> labels = view.findChildren<QLabel*>();
        for (qsizetype i = 0; i + 1 < labels.size(); ++i)
            if (labels[i]->text() == label)
                return labels[i + 1]->text();
        // Returned instead of an empty text, so a failed comparison names the row that was not
        // found.
        return "(no row " + label + ")";
    }
};

TEST_F(ObjectPanelsTest, InspectorShowsOnlyForOneObjectInTheSortGrid) {
    InspectorView view(*model, ViewEnv{});
    EXPECT_TRUE(view.isHidden());
    select({sherd});
    readNow(view);
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.findChild<QLabel*>("inspectorTitle")->text(), "sherd-0412.jpg");

    select({sherd, other});
    readNow(view);
    EXPECT_TRUE(view.isHidden()) << "two objects";

    // Starts again from a selection that shows the inspector, so that the gallery alone accounts
    // for its hiding. The gallery is closed again before the step changes, for the same reason.
    select({sherd});
    model->part<WindowState>().setGalleryOpen(true);
    readNow(view);
    EXPECT_TRUE(view.isHidden()) << "the collections gallery";
    model->part<WindowState>().setGalleryOpen(false);
    model->part<WindowState>().setStep(Step::edit);
    readNow(view);
    EXPECT_TRUE(view.isHidden()) << "the edit step";
    // The selection is not set again: returning to the sort step is enough to bring the inspector
    // back.
    model->part<WindowState>().setStep(Step::sort);
    readNow(view);
    EXPECT_FALSE(view.isHidden());
}

TEST_F(ObjectPanelsTest, InspectorReadingsFollowTheRecordAndTheUnit) {
    InspectorView view(*model, ViewEnv{});
    select({sherd});
    readNow(view);
    EXPECT_EQ(value(view, "Camera"), "Canon EOS R5");
    EXPECT_EQ(value(view, "Depth"), "16-bit");
    EXPECT_EQ(value(view, "Pixels"), QString::fromUtf8("6000 × 4000"));
    EXPECT_EQ(value(view, "File size"), "1.5 MB");
    EXPECT_EQ(value(view, "Cropped size"), QString::fromUtf8("2400 × 2400 px"));
    EXPECT_EQ(value(view, "Object size"), QString::fromUtf8("123.40 mm × 45.60 mm"));
    ASSERT_TRUE(view.findChild<QLabel*>("inspectorNote"));

    // The stored size is unchanged and only its text follows the unit: 123.40 mm becomes 12.34 cm.
    MeasureSettings cm;
    cm.lengthUnit = MeasureSettings::LengthUnit::cm;
    model->part<MeasureDisplay>().setMeasureSettings(cm);
    readNow(view);
    EXPECT_EQ(value(view, "Object size"), QString::fromUtf8("12.34 cm × 4.56 cm"));

    // Rows without data stay and show a dash, a missing crop has its own words, and the note
    // disappears.
    select({other});
    readNow(view);
    EXPECT_EQ(value(view, "Camera"), QString::fromUtf8("—"));
    EXPECT_EQ(value(view, "Full size"), QString::fromUtf8("—"));
    EXPECT_EQ(value(view, "Cropped size"), "no crop");
    EXPECT_EQ(value(view, "Object size"), QString::fromUtf8("—"));
    // isVisibleTo asks whether the label would show if the view did, so the answer does not depend
    // on the view being on screen.
    EXPECT_FALSE(view.findChild<QLabel*>("inspectorNote")->isVisibleTo(&view)) << "no private note section";
}

TEST_F(ObjectPanelsTest, InspectorShortensALongNameInTheMiddle) {
    // At 110 characters the name cannot fit a panel 236 wide, so the label has to shorten it.
    const QString name = "trench-B-context-112-" + QString(60, 'x') + "-burnished-rim-sherd-0412.jpg";
    sql("UPDATE objects SET filename = ? WHERE id = ?", {name, sherd});
    QWidget sidebar;
    auto* column = new QVBoxLayout(&sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    auto* inspector = new InspectorView(*model, ViewEnv{});
    column->addWidget(inspector);
    sidebar.resize(236, 700);
    inspector->setMaxReadingsHeight(700);
    select({sherd});
    readNow(*inspector);
    // The geometry checks below need real sizes, which the layout gives once the sidebar is shown
    // and its events are handled.
    sidebar.show();
    QCoreApplication::processEvents();
    auto* title = inspector->findChild<MiddleElidedLabel*>("inspectorTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->fullText(), name);
    EXPECT_TRUE(title->text().contains(QChar(0x2026))) << title->text().toStdString();
    EXPECT_TRUE(title->text().startsWith("trench-B")) << title->text().toStdString();
    EXPECT_TRUE(title->text().endsWith("0412.jpg")) << title->text().toStdString();
    EXPECT_EQ(Tooltip::textOf(title), name) << "the whole name comes on hover";
    EXPECT_LE(title->geometry().right(), inspector->width()) << "the name stays inside the panel";
    EXPECT_LE(inspector->height(), 700) << "the readings take at most the sidebar's height";
    // Each section is found through its heading, whose parent widget is the section itself. The
    // gap check relies on the list running from top to bottom.
    std::vector<QWidget*> sections;
    for (QLabel* label : inspector->findChildren<QLabel*>())
        if (QStringList{"EXIF", "MEASUREMENTS", "DATES", "PRIVATE NOTE"}.contains(label->text()))
            sections.push_back(label->parentWidget());
    ASSERT_EQ(sections.size(), 4u);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a section at 0 with
    // height 100 has bottom 99, and the next one at 116 gives 116 - 99 - 1 = 16.
    for (size_t i = 1; i < sections.size(); ++i)
        EXPECT_EQ(sections[i]->y() - sections[i - 1]->geometry().bottom() - 1, 16)
            << "sections stand 16 apart, whatever room is left over";
    // Positions are mapped to the inspector because the rows sit in different sections. Comparing
    // the step between two rows in one section with that in another shows whether one of them was
    // stretched.
    const auto top = [&](const QString& text) {
        for (QLabel* label : inspector->findChildren<QLabel*>())
            if (label->text() == text)
                return label->mapTo(inspector, QPoint(0, 0)).y();
        return -1;
    };
    EXPECT_EQ(top("Modified") - top("Uploaded"), top("Lens") - top("Camera"))
        << "rows keep their own height: room left over goes below the readings";
    auto* scroll = qobject_cast<QScrollArea*>(inspector->readings());
    ASSERT_TRUE(scroll);
    // The readings' height depends on how their text wraps, so it is asked for at the actual
    // width.
    EXPECT_EQ(scroll->height(), scroll->widget()->heightForWidth(scroll->widget()->width()))
        << "the readings take the height they need at the sidebar's width, no more";
}

TEST_F(ObjectPanelsTest, InspectorFoldHoldsForANewView) {
    {
        // The first view is destroyed before the second is made, so the fold can only come from
        // something that outlives the view.
        InspectorView view(*model, ViewEnv{});
        select({sherd});
        readNow(view);
        EXPECT_FALSE(view.folded());
        view.foldButton()->click();
        EXPECT_TRUE(view.folded());
    }
    InspectorView again(*model, ViewEnv{});
    readNow(again);
    EXPECT_TRUE(again.folded());
    EXPECT_TRUE(again.readings()->parentWidget()->isHidden());
}

TEST_F(ObjectPanelsTest, HistogramPanelReadsTheObjectAndKeepsItsModeChoice) {
    HistogramPanel panel(*model, ViewEnv{});
    // The panel has to be on screen before it reads, so without this the wait below would not end
    // with a histogram.
    panel.show();
    EXPECT_TRUE(panel.objectOnly()) << "the object alone by default";
    panel.setObject(sherd);
    // Both conditions are needed: an earlier histogram may stay in place during a new reading, so
    // having one does not mean the reading is over.
    ASSERT_TRUE(eventually([&] { return panel.histogram().has_value() && !panel.busy(); }));
    EXPECT_TRUE(panel.histogram()->objectOnly);
    EXPECT_TRUE(panel.wordsText().startsWith("The object alone, ")) << panel.wordsText().toStdString();

    const Histogram object = *panel.histogram();
    // Busy is expected with no wait in between, so the switch must mark the reading as begun
    // before it returns.
    panel.setObjectOnly(false);
    EXPECT_TRUE(panel.busy());
    EXPECT_EQ(panel.histogram(), object) << "the former plot stays while the frame is read";
    ASSERT_TRUE(eventually([&] { return !panel.busy(); }));
    EXPECT_FALSE(panel.histogram()->objectOnly);
    EXPECT_TRUE(panel.wordsText().contains("clipped: ")) << panel.wordsText().toStdString();

    panel.hide();
    HistogramPanel later(*model, ViewEnv{});
    later.show();
    EXPECT_FALSE(later.objectOnly()) << "the choice is kept";
    // This object was given no preview, so the reading ends without a histogram. Busy must still
    // drop, or the panel would wait for ever.
    later.setObject(other);
    ASSERT_TRUE(eventually([&] { return !later.busy(); }));
    EXPECT_FALSE(later.histogram());
}

// The model keeps the last reading: leaving the Exposure tab and coming back shows it at once; turning
// the calibrated view on or off reads the picture again.
TEST_F(ObjectPanelsTest, TheHistogramOutlivesThePanelAndReadsAgainForTheCalibratedView) {
    // Kept outside the block so the first panel's words can be compared after that panel is gone.
    QString words;
    {
        HistogramPanel panel(*model, ViewEnv{});
        panel.setObject(sherd);
        EXPECT_FALSE(panel.busy()) << "nothing is read while the panel is not on screen";
        panel.show();
        ASSERT_TRUE(eventually([&] { return panel.histogram().has_value() && !panel.busy(); }));
        words = panel.wordsText();
    }
    HistogramPanel again(*model, ViewEnv{});
    again.setObject(sherd);
    // Compared before show(), when the new panel has not begun a reading, so the words can only
    // come from the one already held.
    EXPECT_EQ(again.findChild<QLabel*>("histogramWords")->text(), words) << "shown before a new reading";
    again.show();
    // The panel must be idle before the counter is connected, so that a reading already under way
    // is not counted.
    ASSERT_TRUE(eventually([&] { return !again.busy(); }));
    int readings = 0;
    // The busy field changes when a reading starts and when it ends; checking that it is up counts
    // the starts only.
    QObject::connect(&model->part<MeasureModel>(), &MeasureModel::changed, [&](MeasureModel::Field field) {
        if (field == MeasureModel::Field::histogramBusy &&
            model->part<MeasureModel>().measure().histogramBusy)
            ++readings;
    });
    // The value is flipped rather than set, so it is a real change whatever it was before.
    model->part<EditModel>().setExposureCalibrated(!model->part<EditModel>().edit().exposureCalibrated);
    EXPECT_TRUE(eventually([&] { return readings == 1 && !again.busy(); }))
        << "the calibrated view is another picture to count";
    EXPECT_EQ(again.wordsText(), words) << "the same picture, counted again";
}

TEST_F(ObjectPanelsTest, BadgeSheetsOpenFromTheModelAndCloseWithEscape) {
    sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'Second find, same context.', 0.5, 0.5)",
        {sherd});
    // The grid fills in later than the model is made; the sheet is asked for once its cards are
    // there.
    ASSERT_TRUE(eventually([&] { return !model->part<SortModel>().grid().cards.empty(); }));
    model->part<SortModel>().showNote(sherd);
    ASSERT_TRUE(model->part<SortModel>().sortView().badgeSheet);
    bool closed = false;
    BadgeSheetView note(*model, *model->part<SortModel>().sortView().badgeSheet, ViewEnv{},
                        LightboxClose{[&] { closed = true; }});
    note.show();
    EXPECT_EQ(note.findChild<QLabel*>("badgeTitle")->text(), "Note");
    EXPECT_TRUE(note.findChild<QLabel*>("badgeNote")->text().contains("Second find"));
    auto* closeButton = note.findChild<QPushButton*>("badgeClose");
    ASSERT_NE(closeButton, nullptr);
    closeButton->setFocus();
    // The key is sent straight to the focused Close button, where a Return taken as a click would
    // close the sheet.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(closeButton, &enter);
    EXPECT_FALSE(closed) << "Return does not close the sheet";
    const QList<QShortcut*> shortcuts = note.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts.front()->key(), QKeySequence(Qt::Key_Escape));
    // Emitting the signal runs whatever is connected to it without the window being active, which
    // a real key press would need.
    emit shortcuts.front()->activated();
    EXPECT_TRUE(closed);
    // Closing has two effects, the callback and the cleared sheet in the model, so the next sheet
    // starts from none.
    EXPECT_FALSE(model->part<SortModel>().sortView().badgeSheet);

    model->part<SortModel>().showMeasurements(sherd);
    ASSERT_TRUE(model->part<SortModel>().sortView().badgeSheet);
    ViewEnv env;
    env.isSnapshot = true;
    BadgeSheetView measurements(*model, *model->part<SortModel>().sortView().badgeSheet, env, {});
    measurements.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(measurements.findChild<QLabel*>("badgeTitle")->text(), "Measurements");
    EXPECT_TRUE(measurements.grab().save(test::outputDir("screens") + "/badge-sheet.png"));
}

TEST_F(ObjectPanelsTest, ScreenshotOfTheInspectorAndHistogram) {
    ViewEnv env;
    env.isSnapshot = true;
    QWidget sidebar;
    sidebar.setObjectName("sidebarFoot");
    // The selector names the sidebar, so the background applies to it and not to the widgets
    // inside.
    sidebar.setStyleSheet(QStringLiteral("#sidebarFoot { background: %1; }").arg(env.colors().sunken.name()));
    sidebar.setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(&sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    auto* inspector = new InspectorView(*model, env);
    column->addWidget(inspector);
    sidebar.resize(260, 720);
    select({sherd});
    readNow(*inspector);
    sidebar.show();
    QCoreApplication::processEvents();
    // The height fits only after the readings are in and laid out, so the sidebar is shown at a
    // provisional size first. The second round of events lets the layout follow before the grab.
    // The test checks that the picture is saved, not how it looks.
    sidebar.resize(260, sidebar.sizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sidebar.grab().save(test::outputDir("screens") + "/inspector.png"));
}

} // namespace
