/*
 * Sizes a single page round the pieces of a canvas, paints it in millimetres and saves it as a
 * PDF. Content rectangle, reading order, index entries and band heights are worked out first,
 * because the page size depends on them. Painting then goes from the composed picture of the band,
 * through finer tiles of single pieces, to names, numbers, title, scale bar and index. Names come
 * before numbers, since the number circles must avoid them. The PDF is built in memory, its page
 * boxes are set once painting has ended, and only then does it reach the disk.
 */
#include "TessarinCatalog/Canvas/CanvasPDF.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasFileError.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Pdf/TruePageSize.h"
#include "TessarinCore/Picture/PictureCache.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>

namespace tessarin {

namespace {

// Text is drawn at this size and scaled down, so sizes below a unit keep their shape.
constexpr double pdfTextBase = 100;
// Device units per inch; 1200 / 25.4 gives about 47.2 units to the millimetre.
constexpr int pdfResolution = 1200;
// Diameter in millimetres.
constexpr double numberCircle = 5.6;
// Shift of a circle's centre from a box corner along each axis. Diagonally that is 4 mm, so a
// circle of radius 2.8 clears the corner by 1.2 mm.
constexpr double numberCorner = 2.82842712474619;

struct PdfIndexEntry {
    int number = 0;
    QString name;
    QString size;
};

// An empty title counts as none. The captions and the index both take their names here, so they
// agree.
QString nameOnPage(const CanvasPiece& piece) {
    return piece.title && !piece.title->isEmpty() ? *piece.title : piece.filename;
}

QString sizeText(const TessarinLibrary& library, qint64 objectID) {
    try {
        if (const auto size = objectSizeMm(library.catalog(), objectID)) {
            const double longer = std::max(size->widthMm, size->heightMm);
            const double shorter = std::min(size->widthMm, size->heightMm);
            return QString::asprintf("%.1f × %.1f mm", longer, shorter);
        }
    } catch (const std::exception& error) {
        // A failed lookup costs one index entry its size, not the whole export; it reads like an
        // object without a size.
        qCWarning(logCatalog) << "An object's size for the canvas PDF could not be read:" << error.what();
    }
    return QStringLiteral("no scale");
}

// Whole centimetres from 10 mm up are given in cm: 50 reads "5 cm", 5 reads "5 mm".
QString scaleCaption(int length) {
    if (length >= 10 && length % 10 == 0)
        return QString::number(length / 10) + QStringLiteral(" cm");
    return QString::number(length) + QStringLiteral(" mm");
}

void strokeGrid(QPainter& painter, const QRectF& band, QPointF offset, double step, double alpha,
                double width) {
    // Lines fall on multiples of `step` in canvas coordinates, not page ones, so they stay put
    // relative to the pieces. With offset 3.4 and step 10 the first line of a band starting at 0
    // is at 10 * 1 - 3.4 = 6.6, which is canvas x 10.
    QPainterPath path;
    for (double x = step * std::ceil((offset.x() + band.left()) / step) - offset.x(); x <= band.right();
         x += step) {
        path.moveTo(x, band.top());
        path.lineTo(x, band.bottom());
    }
    for (double y = step * std::ceil((offset.y() + band.top()) / step) - offset.y(); y <= band.bottom();
         y += step) {
        path.moveTo(band.left(), y);
        path.lineTo(band.right(), y);
    }
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, alpha), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

PdfLine::PdfLine(QString text, double size, bool bold) : text_(std::move(text)), size_(size) {
    font_ = QFont(QStringLiteral("Nimbus Sans"));
    // A pixel size does not depend on a device's resolution, so width() can measure without a
    // painter.
    font_.setPixelSize(int(pdfTextBase));
    font_.setBold(bold);
    font_.setKerning(true);
}

// Measured at the base size and scaled as draw() does: an advance of 250 at size 2.6 is 6.5 units.
double PdfLine::width() const {
    return QFontMetricsF(font_).horizontalAdvance(text_) * size_ / pdfTextBase;
}

void PdfLine::draw(QPainter& painter, QPointF origin) const {
    painter.save();
    // Moving before scaling keeps `origin` in the caller's units; the other way round it would
    // shrink with the text.
    painter.translate(origin);
    painter.scale(size_ / pdfTextBase, size_ / pdfTextBase);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), text_);
    painter.restore();
}

// `claimed` is taken by value and grows with each number placed, so earlier boxes get the better
// places. The boxes themselves are not claimed; only what the caller passes and the numbers
// already placed block a place.
std::vector<QPointF> placeNumbers(const std::vector<QRectF>& boxes, std::vector<QRectF> claimed) {
    const double d = numberCorner, half = numberCircle / 2, grow = 0.4;
    // The circle's square with 0.4 mm of air on each side, 6.4 mm across.
    auto square = [&](QPointF centre) {
        return QRectF(centre.x() - half, centre.y() - half, numberCircle, numberCircle)
            .adjusted(-grow, -grow, grow, grow);
    };
    std::vector<QPointF> centres;
    for (const QRectF& box : boxes) {
        const QPointF places[] = {{box.left() - d, box.top() - d},
                                  {box.right() + d, box.top() - d},
                                  {box.left() - d, box.bottom() + d},
                                  {box.right() + d, box.bottom() + d}};
        QPointF chosen = places[0];
        for (const QPointF& place : places) {
            const QRectF around = square(place);
            if (std::none_of(claimed.begin(), claimed.end(),
                             [&](const QRectF& other) { return around.intersects(other); })) {
                chosen = place;
                break;
            }
        }
        // Claimed even when every place was blocked, so that later numbers still keep away from
        // this one.
        claimed.push_back(square(chosen));
        centres.push_back(chosen);
    }
    return centres;
}

namespace {

// Pixels per millimetre of the band the pieces are laid down in: the finest of their pictures, held
// to a picture of at most `layerPixels`, and to 300 ppi, since each piece is laid over it again at
// its own picture's resolution.
constexpr double layerPixels = 24e6;
// About 11.8 pixels per millimetre.
constexpr double groundPerMm = 300 / 25.4;
// A piece's own picture is held to this many pixels over its frame.
constexpr double tilePixels = 64e6;

// The axis-aligned box the piece's turned frame covers on the page, in millimetres.
QRectF pageFrame(const CanvasPiece& piece, QPointF offset) {
    // Transform steps apply to the rectangle last to first: it is turned about its own centre at
    // the origin, then moved to its place. A 40 × 20 frame turned by 90 degrees gives a 20 × 40
    // box about the same centre.
    QTransform turn;
    turn.translate(piece.x - offset.x() + piece.wMm / 2, piece.y - offset.y() + piece.hMm / 2);
    turn.rotate(piece.r);
    return turn.mapRect(QRectF(-piece.wMm / 2, -piece.hMm / 2, piece.wMm, piece.hMm));
}

// Pixels per millimetre the piece's own picture prints at, held to `tilePixels` over `frame`; zero
// when the picture cannot be read.
double printedPerMm(const TessarinLibrary& library, const CanvasPiece& piece, QSizeF frame) {
    const QSize size = QImageReader(library.url(piece.imagePath)).size();
    if (!size.isValid() || piece.wMm <= 0)
        return 0;
    // A picture 10000 pixels wide over 100 mm has 100 pixels per mm, but a 100 × 100 mm frame
    // allows only sqrt(64e6 / 10000) = 80, so 80 is used. The tiny floor on the area avoids
    // dividing by zero for an empty frame.
    return std::min(size.width() / piece.wMm,
                    std::sqrt(tilePixels / std::max(frame.width() * frame.height(), 1e-6)));
}

double layerScale(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces, QSizeF band) {
    // Starts at 1, so a canvas whose pictures cannot be read still gets a usable scale before the
    // cap. A band of 400 × 600 mm is capped at sqrt(24e6 / 240000) = 10 pixels per mm.
    double finest = 1;
    for (const CanvasPiece& piece : pieces) {
        const QSize size = QImageReader(library.url(piece.imagePath)).size();
        if (size.isValid() && piece.wMm > 0)
            finest = std::max(finest, size.width() / piece.wMm);
    }
    return std::min(finest, std::sqrt(layerPixels / std::max(band.width() * band.height(), 1.0)));
}

} // namespace

void exportCanvasPDF(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces,
                     const CanvasPDFOptions& options, const QString& path,
                     const std::optional<PieceSilhouettes>& silhouettes) {
    const std::optional<QRectF> piecesExtent = extent(pieces);
    if (!piecesExtent)
        throw CanvasFileError::cannotWrite();
    QRectF content = *piecesExtent;

    // Stays null when there is no background, when it has no area or when it cannot be decoded; a
    // null picture neither widens the page nor gets drawn.
    QImage background;
    if (options.background && options.background->w > 0 && options.background->h > 0) {
        const QString file = library.url(options.background->path);
        background = uprightAsTagged(PictureCache::decodeFile(file, 0), file);
        if (!background.isNull())
            content = content.united(options.background->rect());
    }

    // Keyed by object, which is why each object may appear only once among the pieces.
    std::map<qint64, QRectF> bodies;
    for (const CanvasPiece& piece : pieces)
        bodies[piece.objectID] = bodyExtent({piece}).value_or(QRectF());
    std::vector<const CanvasPiece*> reading;
    for (const CanvasPiece& piece : pieces)
        reading.push_back(&piece);
    // Sorts pointers, so `pieces` keeps its drawing order. Tops are compared exactly: an object
    // 0.1 mm higher comes first even if it lies further right. Equal positions keep their drawing
    // order.
    std::stable_sort(reading.begin(), reading.end(), [&](const CanvasPiece* a, const CanvasPiece* b) {
        const QRectF& first = bodies[a->objectID];
        const QRectF& second = bodies[b->objectID];
        if (first.top() != second.top())
            return first.top() < second.top();
        return first.left() < second.left();
    });

    // Stays empty unless numbers are wanted, and an empty list also switches off the index and its
    // height.
    std::vector<PdfIndexEntry> entries;
    if (options.numbered)
        for (size_t i = 0; i < reading.size(); ++i)
            entries.push_back({int(i) + 1, nameOnPage(*reading[i]), sizeText(library, reading[i]->objectID)});

    // Leaves 10 mm at each side, and never goes below 120 mm.
    const double pageWidth = std::max(content.width() + 20, 120.0);
    const double inner = pageWidth - 20;
    // Columns are at least 90 mm wide: an inner width of 200 gives two of 100 mm. Seven entries
    // then need (7 + 2 - 1) / 2 = 4 rows and an index height of 28 mm.
    const int columns = std::max(1, int(std::floor(inner / 90)));
    const int rows = entries.empty() ? 0 : int((entries.size() + columns - 1) / columns);
    const double indexHeight = entries.empty() ? 0 : rows * 5 + 8;
    // A part that is switched off takes no height. The painting below uses the same heights, so a
    // change here must be made there too.
    const double titleBand = options.title ? 12 : 0;
    const double namesBand = options.objectNames ? 5 : 0;
    const double scaleBand = options.scaleBar ? 14 : 0;
    const double pageHeight = titleBand + content.height() + 20 + namesBand + scaleBand + indexHeight;

    QByteArray pdf;
    {
        // The inner block ends the life of painter, writer and buffer before the bytes in `pdf`
        // are changed further down.
        QBuffer buffer(&pdf);
        if (!buffer.open(QIODevice::WriteOnly))
            throw CanvasFileError::cannotWrite();
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        // An exact match keeps Qt from replacing the size by a standard one that is merely close.
        writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Millimeter, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Tessarin"));
        if (options.title)
            writer.setTitle(*options.title);
        QPainter painter;
        if (!painter.begin(&writer))
            throw CanvasFileError::cannotWrite();
        // From here on all painting is in millimetres, including the shift that follows the
        // scaling.
        const double unit = pdfResolution / 25.4;
        painter.scale(unit, unit);
        painter.translate(0, TruePageSize::topShiftMm(writer, QSizeF(pageWidth, pageHeight)));
        painter.setRenderHint(QPainter::Antialiasing);
        const double level = std::clamp(options.greyLevel.value_or(1.0), 0.0, 1.0);
        // The same grey fills the composed pictures, so their edges do not show against the page.
        painter.fillRect(QRectF(0, 0, pageWidth, pageHeight), QColor::fromRgbF(level, level, level));

        // Page position is canvas position minus `offset`. With content 80 mm wide starting at 50
        // on a 120 mm page, the offset is 50 - 20 = 30, and the content starts at page x 20.
        const QPointF offset(content.left() - (pageWidth - content.width()) / 2,
                             content.top() - (titleBand + 10));
        // A PDF cannot blend by multiplying, which lets the pieces show one another through their
        // light surroundings: the band they lie in is composed as a picture of its own first, with
        // the ground, grid and background beneath them, and that picture goes on the page.
        const QRectF band(0, titleBand, pageWidth, content.height() + 20 + namesBand);
        // Found once: the band and every piece's own tile below are composed with them.
        const PieceSilhouettes cutouts = silhouettes ? *silhouettes : boardSilhouettes(library, pieces);
        // Paints everything that lies in `area`, given in page millimetres, at `perMm` pixels per
        // millimetre. Band and tiles both go through it, so a tile matches the band beneath it.
        const auto composed = [&](const QRectF& area, double perMm) {
            QImage picture(std::max(1, int(std::ceil(area.width() * perMm))),
                           std::max(1, int(std::ceil(area.height() * perMm))), QImage::Format_RGB32);
            if (picture.isNull())
                return picture;
            picture.fill(QColor::fromRgbF(level, level, level));
            QPainter under(&picture);
            under.setRenderHint(QPainter::Antialiasing);
            under.scale(perMm, perMm);
            // Puts the area's corner on the first pixel, so the steps below can use page
            // coordinates for any area.
            under.translate(-area.topLeft());
            if (options.grid) {
                // Stroked over the whole band even for a tile, so the lines meet those outside it.
                strokeGrid(under, band, offset, 1, 0.055, 0.05);
                strokeGrid(under, band, offset, 10, 0.13, 0.1);
            }
            if (!background.isNull()) {
                // Keeps the background's opacity from carrying over to the pieces.
                under.save();
                under.setOpacity(options.background->alpha());
                under.setRenderHint(QPainter::SmoothPixmapTransform);
                under.drawImage(options.background->rect().translated(-offset), background);
                under.restore();
            }
            // Cut out whatever the ground: a photograph's own ground is seldom white, and on a
            // white page it would come along round the object and lengthen it.
            drawPieces(library, pieces, under, 1, offset, cutouts);
            return picture;
        };
        const double groundScale = std::min(layerScale(library, pieces, band.size()), groundPerMm);
        painter.drawImage(band, composed(band, groundScale));
        // Each piece's frame again at the resolution its own picture prints at, so that a plate
        // printed at 1:1 keeps the photograph's detail; the frame holds the band as composed there.
        for (const CanvasPiece& piece : pieces) {
            // Cut to the band so that a tile cannot cover the title or the scale bar.
            const QRectF frame = pageFrame(piece, offset).intersected(band);
            const double perMm = printedPerMm(library, piece, frame.size());
            // A picture no finer than the band gains nothing from a tile; the zero of an
            // unreadable one ends here too.
            if (frame.isEmpty() || perMm <= groundScale)
                continue;
            const QImage tile = composed(frame, perMm);
            // The target is sized from the tile's whole pixels, not from the frame: 10.03 mm at 30
            // per mm becomes 301 pixels and is drawn 301 / 30 mm wide, so the scale stays true.
            // Without a tile the band's own rendering remains.
            if (!tile.isNull())
                painter.drawImage(
                    QRectF(frame.topLeft(), QSizeF(tile.width() / perMm, tile.height() / perMm)), tile);
        }

        // In reading order, like `entries`, so one index serves the box, the name and the number.
        std::vector<QRectF> pageBoxes;
        for (const CanvasPiece* piece : reading)
            pageBoxes.push_back(bodies[piece->objectID].translated(-offset));

        std::vector<QRectF> claimed;
        if (options.objectNames)
            for (size_t i = 0; i < reading.size(); ++i) {
                const PdfLine line(nameOnPage(*reading[i]), 2.6, false);
                const double x = pageBoxes[i].center().x() - line.width() / 2;
                const double baseline = pageBoxes[i].bottom() + 3.5;
                line.draw(painter, {x, baseline});
                // Reaches from 2.2 mm above the baseline to 0.8 mm below it.
                claimed.emplace_back(x, baseline - 2.2, line.width(), 3);
            }
        if (options.numbered) {
            const std::vector<QPointF> centres = placeNumbers(pageBoxes, claimed);
            for (size_t i = 0; i < centres.size(); ++i) {
                painter.setPen(QPen(Qt::black, 0.25));
                painter.setBrush(Qt::white);
                painter.drawEllipse(centres[i], numberCircle / 2, numberCircle / 2);
                const PdfLine number(QString::number(i + 1), 2.8, true);
                // Centred by its measured width; the baseline sits 1 mm under the centre so that
                // the digits look centred in height.
                number.draw(painter, {centres[i].x() - number.width() / 2, centres[i].y() + 1});
            }
        }
        if (options.title)
            PdfLine(*options.title, 5, true).draw(painter, {10, 8.5});

        // Top edge of the next band, moved down as each is painted.
        double below = titleBand + content.height() + 20 + namesBand;
        if (options.scaleBar) {
            // The longest candidate within a third of the content's width wins, so the list must
            // ascend. Content 180 mm wide allows 60 and gets 50; narrow content still gets 5.
            int length = 5;
            for (int candidate : {5, 10, 20, 50, 100, 200, 500})
                if (candidate <= std::max(content.width() / 3, 5.0))
                    length = candidate;
            // Without a pen no outline adds to the bar, and both end ticks lie inside it, so it
            // measures exactly `length`.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawRect(QRectF(10, below + 3, length, 1.2));
            painter.drawRect(QRectF(10, below + 1.5, 0.3, 4.2));
            painter.drawRect(QRectF(10 + length - 0.3, below + 1.5, 0.3, 4.2));
            PdfLine(scaleCaption(length), 3, false).draw(painter, {10 + length + 2.5, below + 5});
            PdfLine(QStringLiteral("True scale when printed at 100 %"), 2.5, false)
                .draw(painter, {10, below + 10});
            below += 14;
        }
        if (!entries.empty()) {
            painter.fillRect(QRectF(10, below + 1, inner, 0.15), QColor::fromRgbF(0, 0, 0, 0.2));
            const double columnWidth = inner / columns;
            // Fills column by column. The whole-number division comes before the multiplication:
            // with 4 rows, entry 5 goes to column 1, row 1, at `below` + 12. There is at least one
            // row, since `entries` is not empty.
            for (size_t i = 0; i < entries.size(); ++i) {
                const double x = 10 + int(i) / rows * columnWidth;
                const double y = below + 7 + int(i) % rows * 5;
                PdfLine(QString::number(entries[i].number), 2.8, true).draw(painter, {x, y});
                PdfLine(entries[i].name, 2.8, false).draw(painter, {x + 6, y});
                PdfLine(entries[i].size, 2.8, false).draw(painter, {x + columnWidth - 30, y});
            }
        }
        // Ending the painter finishes the document, so a failure here must be caught before the
        // bytes are used.
        if (!painter.end())
            throw CanvasFileError::cannotWrite();
    }
    // Not fatal: the PDF is still written.
    if (!TruePageSize::setMediaBoxes(pdf, QSizeF(pageWidth, pageHeight)))
        qCWarning(logCatalog) << "The canvas PDF keeps Qt's rounded page size";
    // The target is replaced only by the commit, so a failed or short write leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw CanvasFileError::cannotWrite();
}

void exportCanvasPDF(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces,
                     const std::optional<CanvasBackground>& background, const QString& path) {
    // Only the scale bar is on by default and has to be switched off.
    CanvasPDFOptions plain;
    plain.scaleBar = false;
    plain.background = background;
    exportCanvasPDF(library, pieces, plain, path);
}

} // namespace tessarin
