/*
 * Checks what the catalogue hands to the standards grading for one picture: format, colour
 * profile, bit depths, resolution at the object and the colour errors of its reference card. A
 * test adds an object, with a small file in a temporary folder where one is needed, sets its rows,
 * then calls standardsInput, colorMetrics, fullSizePxPerMm or ppiAtObject. A fact that can't be
 * had is expected as an empty optional, and a missing resolution leaves the grades pending.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

class StandardsInputsTest : public ObjectCatalogTest {
protected:
    QTemporaryDir dir;

    // The QFile closes when it goes out of scope at the return, so the bytes are written out
    // before a caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString writePng(const QString& name) {
        const QString path = dir.filePath(name);
        QImage image(40, 30, QImage::Format_RGB888);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    void linkCard(qint64 object, const QString& squaresJson, const QString& target = "classic") {
        const qint64 card = addReferenceCard("Sitting", {}, object);
        sql("UPDATE reference_cards SET squares_json = ?, target = ? WHERE id = ?",
            {squaresJson, target, card});
        setColumn(object, "reference_card_id", card);
    }
};

// Made-up colours as a JSON array of triples: squares(2) gives [[40,50,60],[48,57,66]]. At 24
// squares the last is [224,211,198], still within 255.
QString squares(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("[%1,%2,%3]").arg(40 + 8 * i).arg(50 + 7 * i).arg(60 + 6 * i);
    return "[" + rows.join(",") + "]";
}

} // namespace

TEST_F(StandardsInputsTest, TiffTargetsFollowTheSourceDepth) {
    // The text in the file can't be read as a raw picture, so the source's own depth stays
    // unknown, while the depth of the TIFF to be written is still 16.
    const qint64 raw =
        addObject("IMG_1.NEF", "2024-01-01 00:00:00", writeFile("IMG_1.NEF", "no structure here"));
    const auto rawInput = standardsInput(*catalog, raw, ExportTarget::imageTiff);
    ASSERT_TRUE(rawInput);
    EXPECT_EQ(rawInput->format, "tiff");
    EXPECT_EQ(rawInput->profileName, "Adobe RGB (1998)");
    EXPECT_EQ(rawInput->fileBitDepth, 16);
    EXPECT_FALSE(rawInput->bitDepth);
    EXPECT_TRUE(rawInput->bitDepthUnknown);

    const qint64 png = addObject("flat.png", "2024-01-01 00:00:00", writePng("flat.png"));
    const auto pngInput = standardsInput(*catalog, png, ExportTarget::archive);
    ASSERT_TRUE(pngInput);
    EXPECT_EQ(pngInput->fileBitDepth, 8);
    EXPECT_EQ(pngInput->bitDepth, 8);
    EXPECT_FALSE(pngInput->bitDepthUnknown);
}

TEST_F(StandardsInputsTest, JpegTargetIsAlwaysEightBitSrgb) {
    const qint64 raw =
        addObject("IMG_2.NEF", "2024-01-01 00:00:00", writeFile("IMG_2.NEF", "no structure here"));
    const auto input = standardsInput(*catalog, raw, ExportTarget::imageJpeg);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->format, "jpeg");
    EXPECT_EQ(input->profileName, "sRGB IEC61966-2.1");
    EXPECT_EQ(input->colorModel, "srgb");
    EXPECT_EQ(input->bitDepth, 8);
    EXPECT_FALSE(input->fileBitDepth);
    EXPECT_FALSE(input->bitDepthUnknown);

    // Without a target the original itself is described, so its unreadable depth shows again,
    // where the JPEG's fixed 8 bits had made it irrelevant.
    const auto original = standardsInput(*catalog, raw, std::nullopt);
    ASSERT_TRUE(original);
    EXPECT_EQ(original->format, "nef");
    EXPECT_TRUE(original->bitDepthUnknown);
    EXPECT_FALSE(standardsInput(*catalog, 9999, ExportTarget::imageTiff));
}

TEST_F(StandardsInputsTest, InvalidScaleLeavesGradesPending) {
    const qint64 id = addObject("flat.png", "2024-01-01 00:00:00", writePng("flat.png"));
    // The file is 40 × 30 pixels, but the catalogue's columns say 6000 × 4000, and the full-size
    // scale is worked out from those.
    setColumn(id, "width", 6000);
    setColumn(id, "height", 4000);
    calibrate(id, 5, false);
    EXPECT_FALSE(fullSizePxPerMm(*catalog, id));
    const auto input = standardsInput(*catalog, id, ExportTarget::imageTiff);
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->ppiAtObject);
    for (const Standards::Grade& grade : Standards::grades(*input))
        EXPECT_EQ(grade.light, LightOrPending::pending);

    calibrate(id, 5, true, "2024-02-01 00:00:00");
    // No preview: the catalogue alone carries the preview scale to full size (6000 / 2000 × 5).
    ASSERT_TRUE(fullSizePxPerMm(*catalog, id));
    EXPECT_NEAR(*fullSizePxPerMm(*catalog, id), 15, 1e-9);
}

TEST_F(StandardsInputsTest, ColorMetricsNeedAFullClassicCard) {
    const qint64 none = addObject("a.png");
    EXPECT_FALSE(colorMetrics(*catalog, none));

    const qint64 short_ = addObject("b.png");
    linkCard(short_, squares(20));
    EXPECT_FALSE(colorMetrics(*catalog, short_));

    // This card has its 24 squares, so only its target can rule it out.
    const qint64 strip = addObject("c.png");
    linkCard(strip, squares(24), "enhancement");
    EXPECT_FALSE(colorMetrics(*catalog, strip));

    const qint64 full = addObject("d.png");
    linkCard(full, squares(24));
    const auto metrics = colorMetrics(*catalog, full);
    ASSERT_TRUE(metrics);
    EXPECT_GT(metrics->meanDE2000, 0);
    EXPECT_GE(metrics->maxDE2000, metrics->p90DE2000);
}

TEST_F(StandardsInputsTest, AnUnreadableTurnCountsAsNoTurnForThePpiAtTheObject) {
    const qint64 id = addObject("flat.png", "2024-01-01 00:00:00", writePng("flat.png"));
    setColumn(id, "width", 6000);
    setColumn(id, "height", 4000);
    // The preview is a third of the catalogued 6000 pixels across, so 5 pixels a millimetre on it
    // are 15 at full size, and 15 × 25.4 = 381 pixels an inch.
    QImage preview(2000, 1333, QImage::Format_RGB888);
    preview.fill(Qt::gray);
    const QString previewPath = dir.filePath("preview.png");
    ASSERT_TRUE(preview.save(previewPath));
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, previewPath});
    calibrate(id, 5);
    const std::optional<double> ppi = ppiAtObject(*catalog, id);
    ASSERT_TRUE(ppi);
    EXPECT_NEAR(*ppi, 5 * 3 * 25.4, 1e-6);
    // Without the table the turn can't be read. The result has to equal the earlier one, so
    // neither an exception nor an empty optional may come of it.
    sql("DROP TABLE adjustments");
    EXPECT_EQ(ppiAtObject(*catalog, id), ppi) << "the grades stay graded, not pending";
    const auto input = standardsInput(*catalog, id, ExportTarget::imageTiff);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->ppiAtObject, ppi);
}
