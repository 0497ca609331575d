/*
 * Prepares canvases and single objects for the phone: pieces with a key for their picture, and a
 * colour picture with a matching mask. Both whole canvases and single objects go through
 * canvasPieces, so the phone's sizes come from one place. arPiecePicture is the base for single
 * objects: arPieceForPhone adds the key to its piece, and cutoutFiles makes the two files from its
 * picture or returns the kept ones. Failures inside the try blocks are logged and end as no
 * result.
 */
#include "TessarinCatalog/Canvas/CanvasForPhone.h"

#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCore/Text/Format.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

namespace tessarin {

namespace {

// The last value, the picture key, is left empty; callers that need it fill it in with pictureKey.
LibraryCanvasPiece wirePiece(const CanvasPiece& piece) {
    return {piece.objectID, piece.x, piece.y, piece.wMm, piece.hMm, piece.r, QString()};
}

} // namespace

std::optional<std::vector<LibraryCanvasPiece>> canvasPiecesForPhone(const TessarinLibrary& library,
                                                                    qint64 canvasID) {
    try {
        const auto stored = canvas(library.catalog(), canvasID);
        if (!stored)
            return std::nullopt;
        // A canvas without pieces gives an empty list, which the caller can tell from the missing
        // result of an unknown canvas.
        std::vector<LibraryCanvasPiece> pieces;
        for (const CanvasPiece& piece : canvasPieces(library, stored->layout, {}).pieces) {
            LibraryCanvasPiece wire = wirePiece(piece);
            wire.imageKey = pictureKey(library.url(piece.imagePath));
            pieces.push_back(std::move(wire));
        }
        return pieces;
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "A canvas could not be read for the phone:" << error.what();
        return std::nullopt;
    }
}

std::optional<PhonePiecePicture> arPiecePicture(const TessarinLibrary& library, qint64 objectID) {
    try {
        // An empty layout plus one added object, where canvasPiecesForPhone passes a stored layout
        // and no added ones.
        const CanvasPieces made = canvasPieces(library, {}, {objectID});
        if (made.pieces.empty())
            return std::nullopt;
        const CanvasPiece& piece = made.pieces.front();
        // The piece's picture goes to the phone: only one inside the library serves.
        const std::optional<QString> picture =
            LibraryFiles::fileInside(library.root(), library.url(piece.imagePath));
        if (!picture)
            return std::nullopt;
        LibraryCanvasPiece wire = wirePiece(piece);
        wire.x = wire.y = wire.rotation = 0;
        return PhonePiecePicture{wire, *picture, piece.baked};
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "An object could not be made into a piece for the phone:" << error.what();
        return std::nullopt;
    }
}

std::optional<LibraryCanvasPiece> arPieceForPhone(const TessarinLibrary& library, qint64 objectID) {
    auto made = arPiecePicture(library, objectID);
    if (!made)
        return std::nullopt;
    // The key is made from the checked file inside the library, not from the piece's own path.
    made->piece.imageKey = pictureKey(made->picture);
    return made->piece;
}

namespace {

// Changing either constant affects only cut-outs made afterwards, since cutoutFiles judges kept
// files by existence and time, not by size or quality.
constexpr int cutoutLongSide = 2000;
constexpr int cutoutQuality = 82;

std::optional<QDateTime> modifiedAt(const QString& path) {
    const QFileInfo file(path);
    return file.exists() && file.lastModified().isValid() ? std::optional(file.lastModified()) : std::nullopt;
}

// Shrinks but never enlarges: 4000 by 3000 becomes 2000 by 1500, while 1200 by 900 stays. The
// multiplication is done in double, so nothing is cut off before rounding. The short side is held
// at 1 or more, as 30000 by 3 would otherwise round from 0.2 to an empty picture.
QSize cutoutSize(QSize picture) {
    const int longSide = std::max(picture.width(), picture.height());
    if (longSide <= cutoutLongSide)
        return picture;
    const int shortSide = std::max(1, int(Format::jsRound(std::min(picture.width(), picture.height()) *
                                                          double(cutoutLongSide) / longSide)));
    return picture.width() >= picture.height() ? QSize(cutoutLongSide, shortSide)
                                               : QSize(shortSide, cutoutLongSide);
}

// The file takes its place only at commit, so a failed save leaves an earlier one untouched.
bool writeAtomically(const QImage& image, const QString& to, const char* format, int quality) {
    QSaveFile file(to);
    return file.open(QIODevice::WriteOnly) && image.save(&file, format, quality) && file.commit();
}

} // namespace

std::optional<CutoutFiles> cutoutFiles(const TessarinLibrary& library, qint64 objectID) {
    try {
        const std::optional<PhonePiecePicture> made = arPiecePicture(library, objectID);
        if (!made)
            return std::nullopt;
        const std::optional<QString> uid = library.catalog().writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectID})
                .optText();
        });
        // The name becomes part of a file name in the library: one that would lead out of it is refused.
        if (!uid || !LibraryFiles::isPlainFileName(*uid))
            return std::nullopt;
        const CutoutFiles files{library.url("derivatives/" + *uid + "_ar_v1.jpg"),
                                library.url("derivatives/" + *uid + "_ar_mask_v1.png")};
        // The kept pair serves when both files exist and the colour file is no older than the
        // picture; equal times count as fresh. If the picture's time cannot be read, the pair is
        // made again.
        const auto colourMade = modifiedAt(files.colour), pictureChanged = modifiedAt(made->picture);
        if (colourMade && modifiedAt(files.mask) && pictureChanged && *colourMade >= *pictureChanged)
            return files;

        QImageReader reader(made->picture);
        // Turned upright while decoding, because the JPEG is written from bare pixels and carries
        // no orientation tag.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (picture.isNull())
            return std::nullopt;
        const std::optional<SubjectMask> alpha =
            objectSilhouette(library, objectID, made->picture, made->developed);
        if (!alpha)
            return std::nullopt;
        // One size for both files, so a mask pixel lies over the same pixel of the colour picture.
        const QSize size = cutoutSize(picture.size());
        QImage colour(size, QImage::Format_RGB32);
        // JPEG has no transparency, so see-through parts of the picture come out white.
        colour.fill(Qt::white);
        {
            QPainter painter(&colour);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), size), picture);
        }
        // Wraps the mask's bytes without copying them, so `alpha` must outlive `grey`. The line
        // length is given because Qt otherwise expects lines padded to 4 bytes: a mask 250 wide
        // would be read as 252 and come out slanted.
        const QImage grey(alpha->alpha.data(), alpha->width, alpha->height, alpha->width,
                          QImage::Format_Grayscale8);
        const QImage mask = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The chain stops at the first failure, so the mask is not written unless the colour file
        // was.
        if (!QDir().mkpath(QFileInfo(files.colour).absolutePath()) ||
            !writeAtomically(colour, files.colour, "JPEG", cutoutQuality) ||
            !writeAtomically(mask, files.mask, "PNG", -1))
            return std::nullopt;
        return files;
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "An object's cut-out could not be made:" << error.what();
        return std::nullopt;
    }
}

// "Vase 12-b.final.jpg" written at second 1000 gives "Vase12bfinal1000": only the last extension
// is dropped, then spaces and signs. A missing file still gets a key, ending in the negative count
// for year 1.
QString pictureKey(const QString& path) {
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // A file whose time cannot be read counts as written at the start of year 1.
    const qint64 seconds = modified.isValid()
                               ? modified.toSecsSinceEpoch()
                               : QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    QString letters;
    for (const QChar c : info.completeBaseName())
        if (c.isLetterOrNumber())
            letters += c;
    return letters.right(24) + QString::number(seconds);
}

} // namespace tessarin
