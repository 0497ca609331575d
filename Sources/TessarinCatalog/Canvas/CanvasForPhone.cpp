#include "TessarinCatalog/Canvas/CanvasForPhone.h"

#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QDateTime>
#include <QFileInfo>

namespace tessarin {

namespace {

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
        const CanvasPieces made = canvasPieces(library, {}, {objectID});
        if (made.pieces.empty())
            return std::nullopt;
        const CanvasPiece& piece = made.pieces.front();
        LibraryCanvasPiece wire = wirePiece(piece);
        wire.x = wire.y = wire.rotation = 0;
        return PhonePiecePicture{wire, library.url(piece.imagePath)};
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "An object could not be made into a piece for the phone:" << error.what();
        return std::nullopt;
    }
}

std::optional<LibraryCanvasPiece> arPieceForPhone(const TessarinLibrary& library, qint64 objectID) {
    auto made = arPiecePicture(library, objectID);
    if (!made)
        return std::nullopt;
    made->piece.imageKey = pictureKey(made->picture);
    return made->piece;
}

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
