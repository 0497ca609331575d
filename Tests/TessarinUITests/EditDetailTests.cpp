/*
 * Checks how the edit stages zoom and how they stay sharp and quick to respond: the zoom
 * arithmetic, the detail tiles developed for a magnified region, and the smaller picture shown
 * ahead of the full one. A stage asks the edit model for a detail; the ask waits for a pause, a
 * run develops it, and the tile is published with its rectangle and a key naming the look it was
 * made from. The zoom itself lives in the measure model, so the stages share it. Asks and drafts
 * change the model at once but their pictures come later, so tests check the first directly and
 * poll for the second.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Kit/StageZoom.h"
#include "TessarinUI/Measure/MeasureStageControls.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>

using namespace tessarin;

TEST(StageZoom, AsksForADetailOnlyWhenThePictureIsMagnifiedBeyondItsPixels) {
    // The first four members go in and the last three are expected back. The rectangle is the
    // visible part as fractions of the picture, the width that part's size in screen pixels.
    struct Case {
        QSizeF stage;
        QRectF frame;
        double pixels;
        double scale;
        // In the third case 200 of 1600 points lie left of the stage and 800 show, giving x 0.125
        // and width 0.5; 100 of 1200 lie above, giving y 1/12.
        QRectF rect;
        // Visible points times the screen scale: 1600 × 0.5 × 2 = 1600. A picture wholly outside
        // the stage gives 0.
        double width;
        // The cases sit on either side of a margin of 15 percent. Half of 2782 pixels times 1.15
        // is 1599.65, less than 1600, so a detail is needed; half of 2783 gives 1600.225, and it
        // is not. Equality, as with 1150, does not ask.
        bool needed;
    } cases[] = {
        // 1000 pixels drawn 600 points wide on a screen of scale 2: 1150 < 1200.
        {{800, 600}, {100, 100, 600, 400}, 1000, 2, {0, 0, 1, 1}, 1200, true},
        {{800, 600}, {100, 100, 575, 400}, 1000, 2, {0, 0, 1, 1}, 1150, false},
        {{800, 600}, {-200, -100, 1600, 1200}, 2782, 2, {0.125, 1.0 / 12, 0.5, 0.5}, 1600, true},
        {{800, 600}, {-200, -100, 1600, 1200}, 2783, 2, {0.125, 1.0 / 12, 0.5, 0.5}, 1600, false},
        // Entirely outside the stage.
        {{800, 600}, {900, 0, 400, 300}, 100, 2, {}, 0, false},
        {{800, 600}, {0, 0, 0, 0}, 100, 2, {}, 0, false},
    };
    for (const Case& c : cases) {
        const StageZoom::Visible v = StageZoom::visible(c.stage, c.frame, c.pixels, c.scale);
        EXPECT_NEAR(v.rect.x(), c.rect.x(), 1e-9) << c.pixels;
        EXPECT_NEAR(v.rect.y(), c.rect.y(), 1e-9) << c.pixels;
        EXPECT_NEAR(v.rect.width(), c.rect.width(), 1e-9) << c.pixels;
        EXPECT_NEAR(v.rect.height(), c.rect.height(), 1e-9) << c.pixels;
        EXPECT_DOUBLE_EQ(v.width, c.width) << c.pixels;
        EXPECT_EQ(v.needed, c.needed) << c.pixels;
    }
}

TEST(StageZoom, TheEquivalentZoomDrawsTheWholePictureWhereTheFittedFocusIs) {
    // The stage keeps 24 points free on each side, so 1048 × 748 has room for exactly 1000 × 700
    // and the picture fits at one point to a pixel. That makes the expected pans easy to follow.
    struct Case {
        QSizeF stage, picture;
        QRectF focus;
        // A focus half as wide as the picture gives z 2. For the top left quarter the picture is
        // then 2000 × 1400 and the focus centre lies at (500, 350), so the picture moves by 500
        // and 350 to bring it to the middle. A focus already in the centre needs no pan.
        MeasureZoom zoom;
    } cases[] = {
        {{1048, 748}, {1000, 700}, {0.25, 0.25, 0.5, 0.5}, {2, 0, 0}},
        {{1048, 748}, {1000, 700}, {0, 0, 0.5, 0.5}, {2, 500, 350}},
        {{1048, 748}, {1000, 700}, {0, 0, 1, 1}, {1, 0, 0}},
        // A stage of 48 points or less still has a point of room.
        {{48, 48}, {1000, 700}, {0, 0, 1, 1}, {1, 0, 0}},
        {{1048, 748}, {0, 700}, {0.25, 0.25, 0.5, 0.5}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const MeasureZoom zoom = StageZoom::equivalent(c.stage, c.picture, c.focus);
        EXPECT_NEAR(zoom.z, c.zoom.z, 1e-9) << c.focus.x() << " " << c.stage.width();
        EXPECT_NEAR(zoom.x, c.zoom.x, 1e-9) << c.focus.x() << " " << c.stage.width();
        EXPECT_NEAR(zoom.y, c.zoom.y, 1e-9) << c.focus.x() << " " << c.stage.width();
        // A picture without width gets the fitted zoom back and has no frame worth comparing.
        if (c.picture.width() > 0) {
            EXPECT_EQ(StageZoom::frame(c.stage, c.picture, zoom, std::nullopt),
                      StageZoom::frame(c.stage, c.picture, MeasureZoom{}, c.focus))
                << "the same frame, so the first zoom step does not jump";
        }
    }
    // 30 times 4 would be 120, which is cut to the maximum.
    const MeasureZoom far = StageZoom::zoomedAbout({800, 600}, {1000, 700}, {30, 0, 0}, {400, 300}, 4);
    EXPECT_EQ(far.z, MeasureZoom::maximum);
}

namespace {

// A photograph with fine lines that a downsized picture blurs away.
QImage drawnTablet(int width, int height) {
    // Flat colours and a plain pen keep the lines sharp, so blur seen later comes from scaling.
    QImage scene(width, height, QImage::Format_RGB32);
    scene.fill(QColor(190, 186, 178));
    QPainter painter(&scene);
    painter.setBrush(QColor(150, 110, 80));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(width * 0.2, height * 0.2, width * 0.6, height * 0.6), 20, 20);
    painter.setPen(QPen(QColor(40, 28, 20), 1));
    // One-pixel lines, four rows apart. At 1200 rows they run from 300 up to 900, 150 lines in
    // all.
    for (int y = int(height * 0.25); y < height * 0.75; y += 4)
        painter.drawLine(QPointF(width * 0.25, y), QPointF(width * 0.75, y));
    return scene;
}

// Opens an 1800 × 1200 photograph in the edit step. The sizes expected of tiles follow from that
// width.
class EditDetail : public ModelTest {
protected:
    // The reset, the profile fitting and the measuring they set off run on in the shared pool; they
    // end here rather than slow the tests after this one.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    qint64 id = 0;

    void SetUp() override {
        const QString path = folder.path() + "/tablet.jpg";
        ASSERT_TRUE(drawnTablet(1800, 1200).save(path, "JPEG", 95));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        ASSERT_EQ(result.importedIDs.size(), 1u);
        id = result.importedIDs.front();
        makeModel();
        model->part<SortModel>().setOpenObject(id);
        model->part<WindowState>().setStep(Step::edit);
        ASSERT_TRUE(eventually([&] { return !edit().edit().exposurePicture.isNull(); }));
    }
    EditModel& edit() { return model->part<EditModel>(); }
    // Meant for the first tile. If an older one is still held and the new ask is waiting for its
    // pause, both conditions already hold and this returns at once; such a test has to wait for
    // the new rectangle instead.
    bool tileArrives() {
        return eventually([&] { return edit().edit().detailTile.has_value() && !edit().detailRunning(); });
    }
};

} // namespace

TEST_F(EditDetail, APausedZoomDevelopsTheVisibleRegionOnceAtScreenResolution) {
    const QRectF quarter(0.25, 0.25, 0.5, 0.5);
    // Each ask moves the left edge by 0.01 and leaves the right one in place, so the fifth covers
    // x 0.29 to 0.75. The differing rectangles show which ask was developed.
    for (int i = 0; i < 5; ++i)
        edit().askDetail(id, DetailStage::exposure, quarter.adjusted(i * 0.01, 0, 0, 0), 600, true);
    ASSERT_TRUE(edit().detailAsk());
    EXPECT_FALSE(edit().detailRunning()) << "an ask waits for zooming to pause";
    ASSERT_TRUE(tileArrives());
    // A reference into the model's state, to be used before the next development replaces the
    // tile.
    const DetailTile& tile = *edit().edit().detailTile;
    EXPECT_EQ(tile.rect, quarter.adjusted(0.04, 0, 0, 0)) << "only the last ask is developed";
    EXPECT_EQ(tile.key, edit().detailKey(id, DetailStage::exposure));
    // The region holds 0.46 × 1800 = 828 original pixels, more than the 600 asked for, so the
    // asked width decides.
    EXPECT_NEAR(tile.image.width(), 600, 2);
    // Never above the original's own pixels: half of 1800 is 900 wide at most.
    edit().developDetail(id, DetailStage::exposure, QRectF(0, 0, 0.5, 0.5), 5000);
    // The earlier tile is still there, so the wait is for the new rectangle. The extra pixel in
    // the limit below leaves room for rounding.
    ASSERT_TRUE(eventually([&] { return edit().edit().detailTile->rect == QRectF(0, 0, 0.5, 0.5); }));
    EXPECT_LE(edit().edit().detailTile->image.width(), 901);

    // The last argument says that no detail is needed. That withdraws a waiting ask but leaves the
    // tile.
    edit().askDetail(id, DetailStage::exposure, quarter, 300, false);
    EXPECT_FALSE(edit().detailAsk());
    EXPECT_TRUE(edit().edit().detailTile) << "a tile that is not needed stays until replaced";
}

TEST_F(EditDetail, AnAskDuringADevelopRunsOnceMoreForTheLatestAsk) {
    // developDetail starts without the pause that askDetail waits for, so the run is going by the
    // next line and both later calls fall into it.
    edit().developDetail(id, DetailStage::measure, QRectF(0, 0, 0.5, 0.5), 400);
    ASSERT_TRUE(edit().detailRunning());
    edit().developDetail(id, DetailStage::measure, QRectF(0.5, 0.5, 0.25, 0.25), 300);
    edit().developDetail(id, DetailStage::measure, QRectF(0.5, 0.5, 0.5, 0.5), 300);
    ASSERT_TRUE(eventually([&] {
        return edit().edit().detailTile && edit().edit().detailTile->rect == QRectF(0.5, 0.5, 0.5, 0.5) &&
               !edit().detailRunning();
    }));
}

// Tiles are matched by key, so whatever changes the picture has to change the key, or an outdated
// detail would be drawn over the new look.
TEST_F(EditDetail, ChangingTheStoredLookMakesATileStale) {
    const QString before = edit().detailKey(id, DetailStage::measure);
    Presentation brighter;
    brighter.exposure = 0.5;
    // Written straight to the catalog, and the key differs on the next call without any wait.
    setPresentation(catalog(), id, brighter, false);
    const QString brighterKey = edit().detailKey(id, DetailStage::measure);
    EXPECT_NE(brighterKey, before);
    setDust(catalog(), id, {DustSpot{0.5, 0.5, 0.01, 0.6, 0.5, 0, 0, 0}});
    EXPECT_NE(edit().detailKey(id, DetailStage::measure), brighterKey);

    const QString exposureBefore = edit().detailKey(id, DetailStage::exposure);
    // Nothing is stored by the test here: the exposure stage's key follows the look being drafted.
    edit().draftPresentation(brighter);
    ASSERT_TRUE(eventually([&] { return edit().detailKey(id, DetailStage::exposure) != exposureBefore; }));
}

TEST_F(EditDetail, NoTileIsPublishedForAnObjectNoLongerOpen) {
    edit().developDetail(id, DetailStage::measure, QRectF(0, 0, 1, 1), 800);
    ASSERT_TRUE(edit().detailRunning());
    // The object is closed while its run is still going. The run ends as usual, but its result
    // must not reach the state.
    model->part<SortModel>().setOpenObject(std::nullopt);
    ASSERT_TRUE(eventually([&] { return !edit().detailRunning(); }));
    EXPECT_FALSE(edit().edit().detailTile);
}

TEST_F(EditDetail, OpeningAnotherPhotographDropsTheTileAndTheWaitingAsk) {
    edit().developDetail(id, DetailStage::exposure, QRectF(0, 0, 0.5, 0.5), 600);
    ASSERT_TRUE(tileArrives());
    // Leaves both things behind that a change of object has to clear: a finished tile and an ask
    // still in its pause.
    edit().askDetail(id, DetailStage::exposure, QRectF(0.5, 0.5, 0.5, 0.5), 600, true);
    ASSERT_TRUE(edit().detailAsk());
    const qint64 other = addObject("other.jpg");
    model->part<SortState>().open(other);
    EXPECT_FALSE(edit().edit().detailTile);
    EXPECT_FALSE(edit().detailAsk());
    // This wait is expected to run out. Its 400 ms have to outlast the pause before an ask is
    // developed, or the check would pass without proving anything.
    EXPECT_FALSE(eventually([&] { return edit().detailRunning(); }, 400))
        << "the ask of the last photograph is not developed";
}

TEST_F(EditDetail, AZoomedExposureStageDrawsTheSharperDetailOverItsPicture) {
    ExposureStage stage(*model, id, ViewEnv{});
    stage.resize(600, 450);
    // Zooms about the middle of the stage. The ask is made within the call, which is why the next
    // line needs no wait.
    stage.zoomAbout(QPointF(300, 225), 8);
    ASSERT_TRUE(edit().detailAsk()) << "the stage asks once it magnifies its picture";
    EXPECT_EQ(edit().detailAsk()->stage, DetailStage::exposure);
    ASSERT_TRUE(tileArrives());
    const DetailTile& tile = *edit().edit().detailTile;
    EXPECT_GT(tile.image.width(), stage.picture().width() * tile.rect.width() * 1.5)
        << "the detail has more pixels than the stage picture's region";
    // The fine lines, which the downsized stage picture blurs into one tone, stand out again.
    const QImage shown = stage.grab().toImage();
    int darkest = 255, lightest = 0;
    // Reads one column through the middle. Fitted, 1800 pixels take 552 points, so at 8 times the
    // fit lines four pixels apart fall nearly 10 points apart, and 50 rows cross about five of
    // them. A blurred picture would give nearly one grey.
    for (int y = 200; y < 250; ++y) {
        darkest = std::min(darkest, qGray(shown.pixel(300, y)));
        lightest = std::max(lightest, qGray(shown.pixel(300, y)));
    }
    EXPECT_GT(lightest - darkest, 50);

    // The stage takes its zoom from the measure model, so resetting it there withdraws the ask.
    model->part<MeasureModel>().setMeasureZoom(MeasureZoom{});
    EXPECT_FALSE(edit().detailAsk()) << "a fitted picture needs no detail";
}

// No object is opened here: each test imports its own photograph, 4000 pixels wide, large enough
// for the quick picture to be smaller than the full one.
class EditQuickShowing : public ModelTest {
protected:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

TEST_F(EditQuickShowing, ASliderChangeIsShownFromASmallerPictureBeforeTheFullOne) {
    const QString path = folder.path() + "/wide.jpg";
    ASSERT_TRUE(drawnTablet(4000, 2600).save(path, "JPEG", 90));
    const ImportResult result = importFiles(*library, {path}, std::nullopt);
    ASSERT_EQ(result.importedIDs.size(), 1u);
    makeModel();
    EditModel& edit = model->part<EditModel>();
    model->part<SortModel>().setOpenObject(result.importedIDs.front());
    ASSERT_TRUE(
        eventually([&] { return !edit.edit().exposurePicture.isNull() && !edit.edit().exposureDeveloping; }));
    // 4000 × 0.35 = 1400.
    EXPECT_EQ(edit.edit().exposurePicture.width(), 1400) << "the stage picture at 0.35 of the original";

    std::vector<int> shownWidths;
    // Widths are noted as each picture is announced, since the next one replaces it in the state
    // and polling could miss the quick one.
    QObject::connect(&edit, &EditModel::changed, [&](EditModel::Field field) {
        if (field == EditModel::Field::exposurePicture)
            shownWidths.push_back(edit.edit().exposurePicture.width());
    });
    Presentation brighter;
    brighter.exposure = 0.6;
    edit.draftPresentation(brighter);
    // The draft marks the exposure as developing before it returns, so this cannot be met by the
    // idle state from before.
    ASSERT_TRUE(eventually([&] { return !edit.edit().exposureDeveloping; }));
    // Kept after a pause, the look may be developed once more on a slow machine; each time the quick
    // showing comes first and the full picture last.
    ASSERT_GE(shownWidths.size(), 2u);
    EXPECT_EQ(shownWidths.front(), 1200);
    EXPECT_EQ(shownWidths.back(), 1400);

    // A look that needs the object's matte is shown only at full size.
    shownWidths.clear();
    // Copies the look already shown and changes the sharpening alone, so the missing quick picture
    // is due to that.
    Presentation sharpened = brighter;
    sharpened.sharpen = 0.4;
    edit.draftPresentation(sharpened);
    ASSERT_TRUE(eventually([&] { return !edit.edit().exposureDeveloping; }, 60000));
    ASSERT_FALSE(shownWidths.empty());
    EXPECT_EQ(std::count(shownWidths.begin(), shownWidths.end(), 1200), 0);
}

// While a slider is dragged, every step asks for a development while the last one still runs: each
// finished run is shown all the same, and then one more makes the newest look.
TEST_F(EditQuickShowing, EachFinishedRunIsShownWhileNewerLooksWait) {
    const QString path = folder.path() + "/wide.jpg";
    ASSERT_TRUE(drawnTablet(4000, 2600).save(path, "JPEG", 90));
    const ImportResult result = importFiles(*library, {path}, std::nullopt);
    ASSERT_EQ(result.importedIDs.size(), 1u);
    const qint64 id = result.importedIDs.front();
    makeModel();
    EditModel& edit = model->part<EditModel>();
    model->part<SortModel>().setOpenObject(id);
    ASSERT_TRUE(
        eventually([&] { return !edit.edit().exposurePicture.isNull() && !edit.edit().exposureDeveloping; }));

    QStringList shownKeys;
    QObject::connect(&edit, &EditModel::changed, [&](EditModel::Field field) {
        // A run can announce the picture twice, quick and full. Noting a key once makes the list
        // count looks, not pictures.
        if (field == EditModel::Field::exposurePicture && !shownKeys.contains(edit.edit().exposureKey))
            shownKeys << edit.edit().exposureKey;
    });
    Presentation look;
    look.exposure = 0.2;
    edit.draftPresentation(look);
    // The key is that of the look drafted at this moment, so it has to be read before the steps
    // below replace it.
    const QString first = edit.exposureKeyFor(id);
    // Without a run in progress the steps would not have to wait, and the count at the end would
    // mean nothing.
    ASSERT_TRUE(edit.edit().exposureDeveloping);
    // Steps of the drag while the first run goes on.
    for (const double step : {0.4, 0.6, 0.8}) {
        look.exposure = step;
        edit.draftPresentation(look);
    }
    const QString last = edit.exposureKeyFor(id);
    // Being idle is not enough; the key has to be that of exposure 0.8 as well. The looks at 0.4
    // and 0.6 are passed over, leaving two keys for four drafts.
    ASSERT_TRUE(eventually([&] { return !edit.edit().exposureDeveloping && edit.edit().exposureKey == last; },
                           60000));
    ASSERT_FALSE(shownKeys.isEmpty());
    EXPECT_EQ(shownKeys.front(), first) << "the run that was going when the drag went on is shown";
    EXPECT_EQ(shownKeys.back(), last) << "and then the newest look";
    EXPECT_EQ(shownKeys.size(), 2) << "one more run, not one per step";
}

TEST_F(EditDetail, TheExposureAndPreviewStagesShareOneZoomThatZOrTheBadgeFits) {
    ExposureStage exposure(*model, id, ViewEnv{});
    exposure.resize(800, 600);
    exposure.show();
    MeasureModel& measure = model->part<MeasureModel>();
    ASSERT_TRUE(measure.measure().measureZoom.isFitted());
    EXPECT_FALSE(exposure.zoomBadge()->isVisibleTo(&exposure)) << "no badge at fit";
    // 120 is one notch of a common mouse wheel, and the pixel delta is left empty as such a wheel
    // sends none. The notch counts as 40 steps of 0.01, a zoom of about 1.49.
    QWheelEvent zoomIn(QPointF(400, 300), exposure.mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&exposure, &zoomIn);
    const MeasureZoom zoomed = measure.measure().measureZoom;
    EXPECT_NEAR(zoomed.z, std::exp(0.01 * 40), 0.02) << "Ctrl-scroll zooms";
    EXPECT_TRUE(exposure.zoomBadge()->isVisibleTo(&exposure));

    // Made after the zoom and never told of it: it reads the same value from the measure model.
    PreviewStage preview(*model, id, edit().edit().exposurePicture, ViewEnv{});
    preview.resize(800, 600);
    EXPECT_EQ(preview.zoom(), zoomed) << "the zoom carries over to the other stage";
    QWheelEvent pan(QPointF(400, 300), preview.mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&preview, &pan);
    EXPECT_EQ(measure.measure().measureZoom.z, zoomed.z) << "a plain scroll moves the picture only";
    EXPECT_NE(measure.measure().measureZoom.y, zoomed.y);

    // Sent before the plain Z, while the picture is still zoomed; after a fit, a stage that
    // wrongly took Ctrl+Z would look the same.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(&preview, &undo);
    EXPECT_FALSE(measure.measure().measureZoom.isFitted()) << "Ctrl+Z is the menu's undo";
    QKeyEvent fit(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(&preview, &fit);
    EXPECT_TRUE(measure.measure().measureZoom.isFitted());

    // Scale 1 with a pan of 10 is not fitted, although the badge reads 100 %.
    measure.setMeasureZoom({1, 10, 0});
    ASSERT_TRUE(exposure.zoomBadge()->isVisibleTo(&exposure)) << "a pan alone shows the badge";
    EXPECT_EQ(exposure.zoomBadge()->text(), "100 %");
    // The accessor gives a const pointer and click() is not const, hence the cast.
    const_cast<ZoomBadge*>(exposure.zoomBadge())->click();
    EXPECT_TRUE(measure.measure().measureZoom.isFitted());
}

TEST_F(EditDetail, AtFitTheExposureStageShowsOnlyTheCropSquareLargeAndCentred) {
    // The preview's size is read when the measure workspace is entered.
    model->part<MeasureModel>().enterMeasure(id);
    ASSERT_TRUE(
        eventually([&] { return model->part<MeasureModel>().measure().measureImageSize.has_value(); }));
    const QSize preview = *model->part<MeasureModel>().measure().measureImageSize;
    // Half the preview's height, placed a quarter of the way down, so the square is centred both
    // ways and its expected place on the stage is simply the middle.
    const int side = preview.height() / 2;
    setCrop(catalog(), id,
            CropSquare{double(preview.width() / 2 - side / 2), double(preview.height() / 4), double(side)});
    // Entered again now that the crop is in the catalog, and before the stage is made.
    model->part<MeasureModel>().enterMeasure(id);
    ExposureStage stage(*model, id, ViewEnv{});
    stage.resize(800, 600);
    ASSERT_TRUE(stage.cropFocus().has_value());
    // The frame of the whole picture, which reaches beyond the stage here; the crop is found from
    // it by its fractions.
    const QRectF frame = stage.pictureRect();
    const QRectF crop(frame.left() + stage.cropFocus()->left() * frame.width(),
                      frame.top() + stage.cropFocus()->top() * frame.height(),
                      stage.cropFocus()->width() * frame.width(),
                      stage.cropFocus()->height() * frame.height());
    EXPECT_NEAR(crop.center().x(), 400, 0.5);
    EXPECT_NEAR(crop.center().y(), 300, 0.5);
    EXPECT_NEAR(crop.height(), 600 - 48, 0.5) << "the crop fills the stage within 24-point margins";
    const QImage shown = stage.grab().toImage();
    const QColor ground = ViewEnv{}.colors().stage;
    // The crop is 552 points wide and starts at 124, so this samples x 104. The whole picture
    // would be about 1656 points wide and cover that point, so finding the ground there shows the
    // rest is left out.
    EXPECT_EQ(QColor(shown.pixel(int(crop.left()) - 20, 300)), ground)
        << "the picture outside the crop is hidden";
    EXPECT_NE(QColor(shown.pixel(400, 300)), ground);
}
