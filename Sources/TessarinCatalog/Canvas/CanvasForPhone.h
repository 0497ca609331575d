#pragma once

#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// What the phone capture app gets of canvases: the same pieces the desktop draws. None of these
// throws; a failure gives no result.

// The canvas's pieces in drawing order; none when the canvas is missing or cannot be read. Objects
// that cannot stand at true size are left out.
std::optional<std::vector<LibraryCanvasPiece>> canvasPiecesForPhone(const TessarinLibrary& library,
                                                                    qint64 canvasID);

struct PhonePiecePicture {
    // Placed at the origin, unturned, with an empty picture key.
    LibraryCanvasPiece piece;
    QString picture;
    // The developed picture rather than the preview.
    bool developed = false;
};

// One object as a true-size piece with its picture file; none when it cannot stand at true size or
// its picture does not lie inside the library.
std::optional<PhonePiecePicture> arPiecePicture(const TessarinLibrary& library, qint64 objectID);
// The same piece with its picture key filled.
std::optional<LibraryCanvasPiece> arPieceForPhone(const TessarinLibrary& library, qint64 objectID);

// The object's cut-out for the phone to lay into the camera picture: its picture in colour, at most
// 2000 pixels on its long side, and a grey mask of the same size, white where the object is. Kept
// in the derivatives folder under the object's uid and made again when missing or older than the
// picture; none when the object cannot stand at true size or no outline is found.
struct CutoutFiles {
    QString colour;
    QString mask;
};
std::optional<CutoutFiles> cutoutFiles(const TessarinLibrary& library, qint64 objectID);

// A key that changes whenever the file is written again: the last 24 letters and digits of its
// name without extension, then its modification time in whole seconds since 1970.
QString pictureKey(const QString& path);

} // namespace tessarin
