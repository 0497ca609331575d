#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace tessarin {

struct ArchiveSyncState;
struct Theme;

// One card of the sort grid, painted into the grid's own widget: the picture on its stage with the
// rating, likeness note and badges, and under it the caption with the file name and the six marks.
namespace CardTile {

struct Input {
    ObjectCard card;
    double size = 176; // the picture square's side
    bool selected = false;
    bool clean = false;
    bool proposed = false;
    bool lit = false;
    bool hovering = false;
    std::optional<QString> similarityNote;

    bool operator==(const Input&) const = default;
};

// The parts of a tile that take a click of their own.
enum class Part { none, picture, filename, scale, fragment, notes, pick, reject, label, views, archive };

constexpr double captionHeight = 52;
double height(double size, bool clean);

void paint(QPainter& painter, const QRectF& tile, const Input& input, const QImage& picture,
           const Theme& theme);
// The part under `point` (tile coordinates, origin at the tile's top left).
Part partAt(const Input& input, QPointF point);
// The explanation shown for a part; empty when it has none.
QString tooltip(const Input& input, Part part);

} // namespace CardTile
} // namespace tessarin
