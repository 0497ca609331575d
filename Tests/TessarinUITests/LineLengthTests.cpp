/*
 * Checks that one measured line, and the scale and size of one object, come out the same wherever
 * the program gives them. The fixture draws a photograph whose true geometry is known, imports it
 * as a file and waits until its board has been read into a calibration. The first test then
 * follows a line from the stage through the saved entry to the exported record. The second
 * compares the scale at the object with the drawn truth, and the image-scale packet with the
 * record.
 */
#include "ModelFixture.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QThreadPool>
#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A photograph of Panel 40 tilted by 4 %, a sherd on it, its board read.
class LineLength : public ModelTest {
protected:
    const Synthetic::Shot& shot = Synthetic::standardSet()[3];
    // Members are initialised in the order of their declaration, so the shot has to stand before
    // the photograph taken from it.
    Synthetic::Photograph photo = Synthetic::take(shot);
    qint64 id = 0;

    void SetUp() override {
        const QImage rgb = photo.image.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> bytes;
        // QImage pads its lines to a multiple of four bytes, so the rows are copied one by one
        // without the padding: 1001 pixels fill 3003 bytes of a 3004-byte line.
        for (int y = 0; y < rgb.height(); ++y)
            bytes.insert(bytes.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
        const QString path = folder.filePath("board.png");
        writePicture(Picture::fromSrgb8(rgb.width(), rgb.height(), bytes.data()), path, PictureFileType::png);
        const ImportResult imported = importFiles(*library, {path}, std::nullopt);
        ASSERT_EQ(imported.importedIDs.size(), 1u);
        id = imported.importedIDs.front();
        makeModel();
        model->part<SortModel>().setOpenObject(id);
        // The measure workspace reads the preview's size when it is entered.
        measure().enterMeasure(id);
        measure().detectBoard(id);
        // Detection runs on after the call returns, and both flags have to be down before its
        // result can be looked for.
        ASSERT_TRUE(
            eventually([&] { return !measure().measure().boardBusy && !measure().measure().detecting; }));
        // The end of detection does not say that the board was found; a calibration in the
        // catalogue does.
        ASSERT_TRUE(calibration(catalog(), id));
    }

    void TearDown() override {
        // The model goes first, then jobs still in the global pool are waited for, so that none
        // runs on while the fixture's members are destroyed.
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    MeasureModel& measure() { return model->part<MeasureModel>(); }

    // A point of the board, in the preview's pixels.
    Point onPreview(Point boardMm) {
        // The board's own corner is added first, since the homography starts from millimetres of
        // the whole plane and ends in pixels of the full photograph.
        const Point px = Geometry::applyHomography(
            photo.toPicture, {shot.boardAtMm.x + boardMm.x, shot.boardAtMm.y + boardMm.y});
        // Scales from the photograph to the preview: at half the width, k is 0.5 and x = 800
        // becomes 400. The size is there only after the measure workspace has been entered.
        const double k = double(measure().measure().measureImageSize->width()) / photo.image.width();
        return {px.x * k, px.y * k};
    }
};

} // namespace

// One line between the centres of markers 4 and 5 (330 mm apart) reads one length on the stage, in
// the panel, in the saved entry with its X and Y, and in the exported record, at every shown decimal.
TEST_F(LineLength, oneLineReadsOneLengthEverywhere) {
    const std::vector<Point> line = {onPreview({35, 35}), onPreview({365, 35})};
    measure().selectMeasureTool(MeasureTool::linear, id);
    measure().setMeasurePoints(line);
    MeasureStage stage(*model, id, ViewEnv{&Theme::light(), true});
    const std::optional<double> onStage = stage.liveValue(line);
    const std::optional<double> inPanel = measure().lengthMm(id, line[0], line[1]);
    measure().saveMeasurement(id);
    const std::vector<MeasurementRow> saved = measurements(catalog(), id);
    ASSERT_TRUE(onStage && inPanel);
    ASSERT_EQ(saved.size(), 1u);
    // Measures the saved coordinates afresh, so that the entry's X and Y are held against its
    // stored length.
    const std::optional<std::pair<double, double>> extent =
        planeScale(catalog(), id).extentMm(saved[0].coords);
    ASSERT_TRUE(extent);
    const std::optional<ExportRecord> record = buildRecord(catalog(), id, false);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->measurements.size(), 1u);

    // Only this check knows the true length, within 0.5 %, which is 1.65 mm; the loop below holds
    // the readings against each other.
    EXPECT_NEAR(*onStage, 330, 0.005 * 330);
    // The texts are compared, not the numbers, because the reader sees the rounded figure:
    // 329.9996 and 330.0004 both read 330.000 at three decimals.
    for (int decimals = 0; decimals <= 3; ++decimals) {
        MeasureSettings settings;
        settings.decimals = decimals;
        const QString shown = settings.format(*onStage, QStringLiteral("mm"));
        EXPECT_EQ(settings.format(*inPanel, QStringLiteral("mm")), shown) << "the panel's \"… mm now\"";
        EXPECT_EQ(settings.format(saved[0].value, saved[0].unit), shown) << "the saved entry";
        EXPECT_EQ(settings.format(std::hypot(extent->first, extent->second), QStringLiteral("mm")), shown)
            << "the saved entry's X and Y";
        EXPECT_EQ(settings.format(record->measurements[0].value, record->measurements[0].unit), shown)
            << "the exported record";
    }
}

// One figure of pixels per millimetre at the object, wherever it is shown; the image-scale packet
// gives the sides of the box it names at its own scale, close to the record's size of the object.
TEST_F(LineLength, oneScaleAndOneSizeForTheObject) {
    ASSERT_TRUE(eventually([&] { return autoDims(catalog(), id).has_value(); }));
    const std::optional<ScaleAtObject> scale = scaleAtObject(catalog(), id);
    ASSERT_TRUE(scale && scale->fromBoard);
    const Point centre = Geometry::applyHomography(photo.toPicture, shot.centreMm);
    // On a tilted plane the pixels per millimetre change from place to place, so the truth is
    // taken at the object's centre.
    const double truth = Geometry::pxPerMmFromHomography(photo.toPlane, centre);
    EXPECT_NEAR(scale->photoPxPerMm, truth, 0.01 * truth);
    const std::optional<double> ppi = ppiAtObject(catalog(), id);
    ASSERT_TRUE(ppi);
    // An inch has 25.4 mm, so 300 pixels per inch would read as 11.81 per millimetre.
    EXPECT_EQ(Format::fixed(*ppi / 25.4, 2), Format::fixed(scale->photoPxPerMm, 2));

    const std::optional<ScaleGeometry> geometry = predictedScaleGeometry(catalog(), id);
    ASSERT_TRUE(geometry);
    const std::optional<ImageScaleMetadata> packet = imageScaleMetadata(catalog(), id, *geometry);
    const std::optional<ExportRecord> record = buildRecord(catalog(), id, false);
    ASSERT_TRUE(packet && packet->objectWidthMm && packet->objectHeightMm && record && record->widthMm &&
                record->heightMm);
    ASSERT_TRUE(packet->objectBox);
    const std::vector<qint64>& box = *packet->objectBox;
    // The box's third and fourth numbers are its sides in pixels. At 0.1 mm per pixel a side of
    // 400 gives 40 mm, and one pixel's worth of difference is allowed.
    EXPECT_NEAR(*packet->objectWidthMm, double(box[2]) * packet->scale, packet->scale);
    EXPECT_NEAR(*packet->objectHeightMm, double(box[3]) * packet->scale, packet->scale);
    // The sides are sorted first, so that the comparison does not depend on which of them each
    // source calls the width.
    const auto [shorter, longer] = std::minmax(*packet->objectWidthMm, *packet->objectHeightMm);
    const auto [narrow, wide] = std::minmax(*record->widthMm, *record->heightMm);
    EXPECT_NEAR(shorter, narrow, 0.01 * narrow);
    EXPECT_NEAR(longer, wide, 0.01 * wide);
}
