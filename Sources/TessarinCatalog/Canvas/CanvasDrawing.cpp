/*
 * Draws a canvas's pieces through a QPainter and keeps a small JPEG of them in the library. Each
 * picture is decoded from its library path and placed by its frame in millimetres, which
 * drawPieces turns into painter units. Silhouettes are gathered beforehand by boardSilhouettes,
 * and the caller hands that map to drawPieces; without it each piece is multiplied on whole, which
 * is how the preview is made. saveCanvasPreview takes the bytes from canvasPreviewJPEG, writes the
 * file and then records its path in the catalogue.
 */
#include "TessarinCatalog/Canvas/CanvasDrawing.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasCutOut.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Text/Format.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <algorithm>

namespace tessarin {

namespace {

constexpr double previewLongSide = 440;
constexpr int previewQuality = 82;

} // namespace

// Tags 5 to 8 swap the sides: a 400 by 300 picture tagged 6 comes out 300 by 400. The tag is read
// from `file`, so `stored` must have been decoded without automatic turning, or it would be turned
// twice.
QImage uprightAsTagged(const QImage& stored, const QString& file) {
    if (stored.isNull())
        return stored;
    const QTransform quarter = QTransform().rotate(90);
    switch (ImageSource(file).properties().orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        // The clockwise quarter turn comes before the mirroring; together they swap rows and
        // columns, so the pixel at (x, y) lands on (y, x).
        return stored.transformed(quarter).mirrored(true, false);
    case 6:
        return stored.transformed(quarter);
    case 7:
        return stored.transformed(quarter).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

PieceSilhouettes boardSilhouettes(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces) {
    PieceSilhouettes made;
    for (const CanvasPiece& piece : pieces)
        try {
            // The try stands inside the loop, so one object's failure is logged and the remaining
            // pieces still get their silhouettes.
            if (const std::optional<QString> path =
                    ensureSilhouette(library, piece.objectID, SilhouetteSource::board))
                made[piece.objectID] = *path;
        } catch (const std::exception& error) {
            qCWarning(logCatalog) << "A piece's silhouette could not be made:" << error.what();
        }
    return made;
}

bool coversObject(const QImage& silhouette, const CanvasPiece& piece) {
    if (!piece.objectBox || piece.wMm <= 0 || piece.hMm <= 0)
        return true;
    // Silhouette pixels per millimetre of the frame. With 800 pixels across 200 mm this is 4, so a
    // box starting at 10 mm and 50 mm wide covers pixels 40 to 240.
    const double across = silhouette.width() / piece.wMm, down = silhouette.height() / piece.hMm;
    const QRect box = QRectF(piece.objectBox->x() * across, piece.objectBox->y() * down,
                             piece.objectBox->width() * across, piece.objectBox->height() * down)
                          .toAlignedRect()
                          .intersected(silhouette.rect());
    const QImage alpha = silhouette.copy(box).convertToFormat(QImage::Format_Alpha8);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        // One pixel at least half opaque is enough.
        if (std::any_of(row, row + alpha.width(), [](uchar a) { return a >= 128; }))
            return true;
    }
    return false;
}

void drawPieces(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces, QPainter& painter,
                double scale, QPointF origin, const PieceSilhouettes& cutouts) {
    const auto read = [](const QString& file) {
        QImageReader reader(file);
        // The frame is the picture as stored, so its orientation tag stays unapplied.
        reader.setAutoTransform(false);
        return reader.read();
    };
    // Moves to the frame's centre before turning, so the picture is drawn from minus half its
    // size. At scale 2 with the origin at x 10, a piece at x 30 and 100 mm wide has its centre at
    // 2 * 20 + 100 = 140.
    const auto place = [&](const CanvasPiece& piece, const QImage& picture) {
        const double width = scale * piece.wMm, height = scale * piece.hMm;
        painter.save();
        painter.translate(scale * (piece.x - origin.x()) + width / 2,
                          scale * (piece.y - origin.y()) + height / 2);
        painter.rotate(piece.r);
        if (piece.objectBox) {
            const QRectF body = piece.shownBody();
            // Set after the turn, so the clip turns with the piece; intersecting keeps a clip the
            // caller has set.
            painter.setClipRect(QRectF(scale * body.x() - width / 2, scale * body.y() - height / 2,
                                       scale * body.width(), scale * body.height()),
                                Qt::IntersectClip);
        }
        painter.drawImage(QRectF(-width / 2, -height / 2, width, height), picture);
        painter.restore();
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // A cut-out is its photograph, at the photograph's own resolution, within the object's
    // silhouette and its soft rim only: its cast shadow and the board's dark edges stay off the
    // ground, and the object keeps its true size.
    std::vector<const CanvasPiece*> whole;
    // Only cut-outs are drawn in this pass. A whole piece is put off to the second one, so it
    // lands over cut-outs that come later in the list.
    for (const CanvasPiece& piece : pieces) {
        const auto silhouette = cutouts.find(piece.objectID);
        const QImage stored = silhouette != cutouts.end() ? read(library.url(silhouette->second)) : QImage();
        if (stored.isNull() || !coversObject(stored, piece)) {
            whole.push_back(&piece);
            continue;
        }
        // When the photograph cannot be read the piece is left out, not passed on to `whole`.
        const QImage photograph = read(library.url(piece.imagePath));
        if (!photograph.isNull())
            place(piece, cutOut(photograph, stored, stored.width()));
    }
    // Set only after the cut-outs, which would otherwise let the ground through.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const CanvasPiece* piece : whole)
        if (const QImage photograph = read(library.url(piece->imagePath)); !photograph.isNull())
            place(*piece, photograph);
    painter.restore();
}

std::optional<QByteArray> canvasPreviewJPEG(const TessarinLibrary& library,
                                            const std::vector<CanvasPiece>& pieces) {
    std::vector<CanvasPiece> sized;
    std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(sized),
                 [](const CanvasPiece& piece) { return piece.wMm > 0 && piece.hMm > 0; });
    const std::optional<QRectF> all = extent(sized);
    if (!all)
        return std::nullopt;
    // Pieces spanning 1000 by 500 mm get a 40 mm margin, so the area is 1080 by 580 mm, the scale
    // 440 / 1080 = 0.407 and the bitmap 440 by 236 pixels.
    const double margin = 0.04 * std::max(all->width(), all->height());
    const QRectF area = all->adjusted(-margin, -margin, margin, margin);
    const double scale = previewLongSide / std::max(area.width(), area.height());
    QImage bitmap(std::max(1, int(Format::jsRound(area.width() * scale))),
                  std::max(1, int(Format::jsRound(area.height() * scale))), QImage::Format_RGB32);
    if (bitmap.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels, and multiplying keeps the pictures' own colours only
    // over white.
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        drawPieces(library, sized, painter, scale, area.topLeft());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(previewQuality);
    if (!writer.write(bitmap))
        return std::nullopt;
    return bytes;
}

void saveCanvasPreview(const TessarinLibrary& library, qint64 canvasID,
                       const std::vector<CanvasPiece>& pieces) {
    const std::optional<QByteArray> jpeg = canvasPreviewJPEG(library, pieces);
    // An earlier preview file and its recorded path then stay as they were.
    if (!jpeg)
        return;
    const QString relative = QString("derivatives/board_%1_preview.jpg").arg(canvasID);
    const QString path = library.url(relative);
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw FileError(QStringLiteral("The folder for the canvas's picture could not be made."), path);
    // QSaveFile replaces the old picture only at commit, so a failed write leaves it whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size() || !file.commit())
        throw FileError(file.errorString(), path);
    // Comes after the commit, so a newly recorded path has its file; if this throws, the new file
    // stays on disk.
    library.catalog().writer().write([&](Connection& db) {
        db.execute("UPDATE boards SET preview_path = ? WHERE id = ?", {relative, canvasID});
    });
}

} // namespace tessarin
