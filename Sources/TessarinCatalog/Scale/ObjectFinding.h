#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

class Picture;
class TessarinLibrary;
struct RectifyRecipe;

// The object's board windows in a picture's pixels; empty without a board or when anything is
// missing. Never throws.
std::vector<QRectF> boardWindows(const TessarinLibrary& library, qint64 objectId, const QString& picture);
// The board windows of the object's preview as fractions of its width and height. Never throws.
std::vector<QRectF> matteWindows(const TessarinLibrary& library, qint64 objectId);
// Fits the points' hull to the shape: square to the board when there is one, else turned to the
// object unless it lies upright; none for an upright box without a board.
std::optional<std::vector<Point>> shapeRound(const std::vector<Point>& points, ObjectShape shape,
                                             const std::optional<RectifyRecipe>& board, bool upright);
// The object on a picture of it, never a marker, a tile, a board or a chart: `preview` is the board
// read on this very picture, whose markers, paper and interior are then known; a chart is read on
// the picture itself. `stopped` is asked as the search goes: once it answers yes, CancellationError
// is thrown.
SubjectBox::Finding findObjectOn(const Picture& image, const std::optional<RectifyRecipe>& preview,
                                 const std::function<bool()>& stopped = {});
// Finds the object on its preview, never taking the board, a marker, a tile or a chart for it,
// stores the found box and returns the measurement as read back. None when no object can be told
// from the ground: a box found earlier is then cleared, one drawn by hand stays. Throws
// SubjectBox::SearchError when the search fails, keeping whatever box is stored. `stopped` is asked
// between the search's stages: once it answers yes, CancellationError is thrown and nothing written.
std::optional<AutoDims> detectObject(const TessarinLibrary& library, qint64 objectId,
                                     std::optional<ObjectShape> shape,
                                     const std::function<bool()>& stopped = {});

} // namespace tessarin
