/*
 * Prints the marker sheet to PDF and proves it by reading it back. The main test takes the bytes
 * through a file, an external renderer and the marker detector, then compares what was detected
 * with the layout in millimetres; every step needs the result of the one before, so most of them
 * are asserted. The other tests cover saving to a path and an outside check of the PDF's soundness
 * and page size.
 */
#include "ReferenceReaders.h"
#include "TessarinCore/Markers/MarkerSheet.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinUI/Settings/MarkerSheetPrinting.h"
#include "TestPaths.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace tessarin;

namespace {

// The page is rendered at this resolution and measured with it too, at 300 / 25.4 = 11.81 pixels
// per millimetre, so the two cannot drift apart.
constexpr int kDpi = 300;

} // namespace

// The sheet's fonts need the application's font database, so it is printed here.
TEST(MarkerSheet, printsAtExactSizeAndEveryTileReadsBack) {
    const std::optional<QByteArray> pdf = MarkerSheet::pdf();
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(pdf->startsWith("%PDF"));
    QFile kept(test::outputDir("pdf") + "/TESSARIN markers A4.pdf");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(*pdf);
    // Closed before the renderer starts, since buffered bytes might otherwise not be in the file
    // that the other process opens.
    kept.close();

    // One A4 page: 595.28 × 841.89 points.
    const QRegularExpression pages(QStringLiteral("/Type\\s*/Page[^s]"));
    // The pattern's last class keeps the /Pages tree node out of the count, so only page objects
    // are counted.
    EXPECT_EQ(QString::fromLatin1(*pdf).count(pages), 1);
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
            .match(QString::fromLatin1(*pdf));
    ASSERT_TRUE(box.hasMatch());
    // 210 mm is 210 / 25.4 × 72 = 595.2756 points.
    EXPECT_NEAR(box.captured(1).toDouble(), 595.2756, 0.01);
    EXPECT_NEAR(box.captured(2).toDouble(), 841.8898, 0.01);

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: run scripts/install-deps.sh";
    QTemporaryDir dir;
    QProcess render;
    // With -singlefile the renderer adds no page number to the name, which is why page.png can be
    // opened below.
    render.start(pdftoppm, {"-r", QString::number(kDpi), "-gray", "-png", "-singlefile", kept.fileName(),
                            dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    page.save(test::outputDir("pdf") + "/TESSARIN markers A4.png");
    const double pxPerMm = kDpi / 25.4;
    EXPECT_NEAR(page.width(), 210 * pxPerMm, 1.5);
    EXPECT_NEAR(page.height(), 297 * pxPerMm, 1.5);

    // Three bytes per pixel are what the last argument below states. QImage pads its rows, so the
    // row length is passed on and not worked out from the width.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    const std::optional<GrayImage> gray =
        GrayImage::fromRgb(rgb.width(), rgb.height(), rgb.constBits(), rgb.bytesPerLine(), 3);
    ASSERT_TRUE(gray);
    // Keyed by id, so a marker detected twice counts once in the total checked after the loop.
    std::map<int, DetectedMarker> found;
    for (const DetectedMarker& marker : ArucoDetector::detect(*gray))
        found[marker.id] = marker;
    for (const PlacedMarker& placed : MarkerSheet::layout()) {
        SCOPED_TRACE(placed.id);
        // Has to come before the lookup by index: that would insert an empty marker for a missing
        // id and so raise the final count.
        ASSERT_TRUE(found.count(placed.id));
        const DetectedMarker& marker = found[placed.id];
        // Its side at the printed size, and its centre where the layout puts it.
        for (size_t k = 0; k < 4; ++k) {
            // The remainder closes the outline: for k = 3 the side runs from corner 3 back to
            // corner 0.
            const double side =
                Geometry::pixelDistance(marker.corners[k], marker.corners[(k + 1) % 4]) / pxPerMm;
            EXPECT_NEAR(side, placed.sizeMm, 0.005 * placed.sizeMm);
        }
        const Point centre = Geometry::diagonalIntersection(marker.corners[0], marker.corners[1],
                                                            marker.corners[2], marker.corners[3]);
        EXPECT_NEAR(centre.x / pxPerMm, placed.x, 0.1);
        EXPECT_NEAR(centre.y / pxPerMm, placed.y, 0.1);
    }
    // The loop looks only for markers of the layout; the total also catches an id that was read
    // but never placed.
    EXPECT_EQ(found.size(), 16u);

    // The 100 mm check line: dark from x = 20 mm to 120 mm along y = 34 mm, white just beyond.
    const int row = int(std::lround(34 * pxPerMm));
    // The darkest of three rows is taken, because 34 mm falls at 401.57 pixels and the thin line
    // may land a row beside the rounded one.
    auto darkAt = [&](double mm) {
        const int x = int(std::lround(mm * pxPerMm));
        return std::min({gray->at(x, row - 1), gray->at(x, row), gray->at(x, row + 1)}) < 128;
    };
    EXPECT_TRUE(darkAt(20.3));
    EXPECT_TRUE(darkAt(75));
    EXPECT_TRUE(darkAt(119.7));
    EXPECT_FALSE(darkAt(19.5));
    EXPECT_FALSE(darkAt(120.5));
}

TEST(MarkerSheet, isSavedWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TESSARIN markers A4.pdf");
    ASSERT_TRUE(MarkerSheetPrinting::write(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    // A missing folder is not created: the write reports failure and leaves no file behind.
    EXPECT_FALSE(MarkerSheetPrinting::write(dir.filePath("missing/TESSARIN markers A4.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/TESSARIN markers A4.pdf")));
}

TEST(ReadersMarkerSheetPdf, TheSheetIsSoundAndA4) {
    TESSARIN_SKIP_UNLESS_READY(test::missingPdfReaders());
    const std::optional<QByteArray> pdf = MarkerSheet::pdf();
    ASSERT_TRUE(pdf);
    QTemporaryDir dir;
    QFile file(dir.filePath("markers.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    file.close();
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // each of them.
    EXPECT_EQ(test::pdfProblems(file.fileName(), QSizeF(210, 297)).join(u'\n').toStdString(), "");
}
