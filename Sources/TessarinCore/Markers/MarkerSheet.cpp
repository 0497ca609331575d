/*
 * Draws the printable page of marker tiles at true size and wraps it in a one-page PDF. Lengths
 * are page millimetres throughout; pdf() sets the painter's scale once and then calls draw(),
 * which expects that scale to be in place. draw() takes the tile positions from layout(), built
 * from row(), and hangs the instructions below the lowest tile. Sizes must reach the paper
 * unchanged, because the plane fit works from each marker's printed size.
 */
#include "TessarinCore/Markers/MarkerSheet.h"

#include "TessarinCore/Pdf/TruePageSize.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/ArucoDictionary.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>

namespace tessarin {

namespace {

// Gaps round each tile: white round the marker and, below it, room for the label.
constexpr double tileMargin = 6;
// Drawing resolution of the PDF: fine enough that every length lands on the page as drawn.
constexpr int pdfResolution = 7200;

// Centres one row on the page, with `top` as the upper edge of its cutting frames. Four 25 mm
// tiles have a pitch of 25 + 12 = 37 mm and span 148 mm, so the row starts at (210 − 148) / 2 = 31
// and its first centre is at x = 49.5. With top = 48 that centre has y = 48 + 6 + 12.5 = 66.5.
std::vector<PlacedMarker> row(const std::vector<int>& ids, double size, double top) {
    const double pitch = size + 2 * tileMargin;
    const double n = double(ids.size());
    std::vector<PlacedMarker> tiles;
    for (size_t i = 0; i < ids.size(); ++i)
        tiles.push_back({ids[i], size,
                         (MarkerSheet::pageMm.width() - pitch * n) / 2 + pitch * double(i) + pitch / 2,
                         top + tileMargin + size / 2, 0});
    return tiles;
}

// Helvetica where it is installed; its metric twin from the URW fonts otherwise.
QFont helvetica(bool bold) {
    QFont font(QStringLiteral("Helvetica"));
    font.setFamilies(
        {QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setBold(bold);
    // A pixel size is a whole number and the painter's unit is a millimetre, so 2.8 mm could not
    // be set directly. text() scales this height by sizeMm / 100, which is 0.028 for 2.8 mm; the
    // two 100s must stay equal.
    font.setPixelSize(100);
    return font;
}

// One line of black text of `sizeMm`, its baseline starting at (x, y).
void text(QPainter& painter, const QString& line, double x, double y, double sizeMm, bool bold = false) {
    painter.save();
    painter.translate(x, y);
    painter.scale(sizeMm / 100, sizeMm / 100);
    painter.setFont(helvetica(bold));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), line);
    painter.restore();
}

// The square is six cells wide: four code cells and a black border cell on each side. The tile's
// angle is not read, so the marker is drawn upright.
void marker(QPainter& painter, const PlacedMarker& tile) {
    const double s = tile.sizeMm, left = tile.x - s / 2, top = tile.y - s / 2, cell = s / 6;
    painter.fillRect(QRectF(left, top, s, s), Qt::black);
    // Bits run row by row from the highest: r = 0, c = 0 is bit 15, r = 1, c = 2 is bit 9 and r =
    // 3, c = 3 is bit 0. A set bit becomes a white cell. The id serves as an index, so it must
    // exist in the dictionary.
    const std::uint16_t word = ArucoDictionary::codes()[size_t(tile.id)][0];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if ((word >> (15 - (4 * r + c))) & 1)
                painter.fillRect(QRectF(left + (c + 1) * cell, top + (r + 1) * cell, cell, cell), Qt::white);
}

} // namespace

const std::vector<PlacedMarker>& MarkerSheet::layout() {
    // Built on the first call and kept, so the returned reference stays valid. A frame is its
    // marker's size plus 18 mm high, hence 48 + 43 = 91 and 148 + 36 = 184: the two rows of one
    // size share a cutting line. Each id list needs at least four entries.
    static const std::vector<PlacedMarker> tiles = [] {
        const std::vector<int>& ids25 = Tiles::ids25();
        const std::vector<int>& ids18 = Tiles::ids18();
        std::vector<PlacedMarker> all;
        for (const auto& part :
             {row({ids25.begin(), ids25.begin() + 4}, 25, 48), row({ids25.begin() + 4, ids25.end()}, 25, 91),
              row({ids18.begin(), ids18.begin() + 4}, 18, 148),
              row({ids18.begin() + 4, ids18.end()}, 18, 184)})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return tiles;
}

void MarkerSheet::draw(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, pageMm.width(), pageMm.height()), Qt::white);
    text(painter, QStringLiteral("TESSARIN markers"), 20, 18, 6, true);
    text(painter, QStringLiteral("Print at 100 % — Actual size, no scaling, no fit to page."), 20, 25, 3.2);

    QPainterPath check;
    check.moveTo(20, 34);
    check.lineTo(120, 34);
    for (int mm = 0; mm <= 100; mm += 10) {
        check.moveTo(20 + mm, 34);
        check.lineTo(20 + mm, mm % 50 == 0 ? 31 : 32.2);
    }
    // Flat caps add nothing to the line's length; square caps would lengthen it by half the pen's
    // width at each end.
    painter.strokePath(check, QPen(Qt::black, 0.3, Qt::SolidLine, Qt::FlatCap));
    text(painter, QStringLiteral("0"), 19.3, 38, 2.8);
    text(painter, QStringLiteral("100 mm"), 116, 38, 2.8);
    text(painter,
         QStringLiteral(
             "Measure this line: it must be 100 mm. If it is not, the printer scaled the page — print "
             "again at 100 %."),
         20, 43, 2.8);

    QPen cut(QColor::fromRgbF(0.55f, 0.55f, 0.55f), 0.2, Qt::CustomDashLine, Qt::FlatCap);
    // A pen's dashes are counted in line widths.
    cut.setDashPattern({1.5 / 0.2, 1.2 / 0.2});
    double lowest = 0;
    for (const PlacedMarker& tile : layout()) {
        const double s = tile.sizeMm;
        // The third margin in the height goes below the marker, leaving 12 mm there for the label
        // against 6 mm on the other sides.
        const QRectF frame(tile.x - s / 2 - tileMargin, tile.y - s / 2 - tileMargin, s + 2 * tileMargin,
                           s + 3 * tileMargin);
        painter.setPen(cut);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
        marker(painter, tile);
        text(painter, QStringLiteral("%1 mm · %2").arg(int(s)).arg(tile.id), frame.left() + 2,
             frame.bottom() - 1.8, 2.6);
        lowest = std::max(lowest, tile.y + s / 2);
    }

    const QString instructions[] = {
        QStringLiteral("Cut along the dashed lines, keeping the white round each marker."),
        QStringLiteral(
            "Lay two or more markers flat beside the object — at the height of its upper surface if "
            "you can —"),
        QStringLiteral(
            "and photograph from straight above. In Edit › Measure, Detect board reads the scale and "
            "the plane from them."),
        QStringLiteral(
            "The 25 mm markers are for larger objects, the 18 mm ones for small objects. Keep them "
            "flat and clean."),
    };
    // `lowest` is the bottom of a marker, not of its frame. The last row gives 199 + 9 = 208, so
    // the text starts at 232, 12 mm below the frame's edge at 220.
    double baseline = lowest + 24;
    for (const QString& line : instructions) {
        text(painter, line, 20, baseline, 3);
        baseline += 5;
    }
    painter.restore();
}

std::optional<QByteArray> MarkerSheet::pdf() {
    QByteArray bytes;
    {
        // The writer and the buffer live in this inner scope so that both are finished with
        // `bytes` before it is tested and its page boxes are changed.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("TESSARIN markers, A4"));
        writer.setCreator(QStringLiteral("TESSARIN"));
        writer.setResolution(pdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            qCWarning(logGeometry) << "The marker sheet's PDF could not be started";
            return std::nullopt;
        }
        const double perMm = pdfResolution / 25.4;
        // Scaling comes first, so that the shift after it is counted in millimetres and not in
        // units of the writer's resolution.
        painter.scale(perMm, perMm);
        painter.translate(0, TruePageSize::topShiftMm(writer, pageMm));
        draw(painter);
        painter.end();
    }
    if (bytes.isEmpty())
        return std::nullopt;
    // A failure here costs only the exact page size: the PDF is still returned.
    if (!TruePageSize::setMediaBoxes(bytes, pageMm))
        qCWarning(logGeometry) << "The marker sheet keeps Qt's rounded page size";
    return bytes;
}

} // namespace tessarin
