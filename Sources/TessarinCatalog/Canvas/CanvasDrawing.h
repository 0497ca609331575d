#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

class TessarinLibrary;
struct CanvasPiece;

// The silhouettes pieces are cut out by: an object's id and its silhouette picture's library path.
using PieceSilhouettes = std::map<qint64, QString>;

// The silhouettes of the pieces' objects from their board pictures, each made where it is missing or
// older than its picture; an object whose silhouette cannot be had is left out. Making one is slow.
PieceSilhouettes boardSilhouettes(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces);

// Whether the silhouette, laid over the piece's frame, covers any of the object's measured box. One
// found elsewhere on the board (another thing photographed with it) would cut the object away
// entirely; such a piece is drawn whole. A piece without a measured box is taken as covered.
bool coversObject(const QImage& silhouette, const CanvasPiece& piece);

// A picture decoded as stored, turned upright by the orientation tag of `file`, the way the canvas
// draws its background picture.
QImage uprightAsTagged(const QImage& stored, const QString& file);

// Draws each piece's picture stretched to its frame and turned about its centre, in list order,
// with the multiply blend so overlapping pictures and the ground show through near-white
// surroundings. `scale` is painter units per millimetre; `origin` is the canvas point that lands
// on the painter's (0, 0). An unreadable picture is left out. A piece among `cutouts` whose
// silhouette can be read and covers the object is drawn first as its photograph within that silhouette alone,
// so neither a ground other than white (grey, grid, background picture) shows through the object nor the
// photograph's shadow and board edges over the ground; the others are multiplied over them.
void drawPieces(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces, QPainter& painter,
                double scale, QPointF origin, const PieceSilhouettes& cutouts = {});

// The canvas's preview: a white JPEG at most 440 pixels on its long side holding every piece with
// a small margin; none when no piece has a size or the picture cannot be made.
std::optional<QByteArray> canvasPreviewJPEG(const TessarinLibrary& library,
                                            const std::vector<CanvasPiece>& pieces);

// Writes the preview to "derivatives/board_<id>_preview.jpg" and records it on the canvas; does
// nothing without a preview. Throws FileError or the catalogue's error.
void saveCanvasPreview(const TessarinLibrary& library, qint64 canvasID,
                       const std::vector<CanvasPiece>& pieces);

} // namespace tessarin
