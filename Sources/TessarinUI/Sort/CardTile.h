#pragma once

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Chart/Colors.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace tessarin {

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
    std::optional<ArchiveSyncState> archive;          // absent when the object was never sent
    std::optional<ReferenceCardSource> referenceCard; // set for a reference-card photograph

    bool operator==(const Input&) const = default;
};

// The parts of a tile that take a click of their own.
// `caption` is the caption of a reference-card photograph, which acts as the picture does.
enum class Part {
    none,
    picture,
    filename,
    scale,
    fragment,
    notes,
    pick,
    reject,
    label,
    views,
    archive,
    caption
};

constexpr double captionHeight = 52;
double height(double size, bool clean);

void paint(QPainter& painter, const QRectF& tile, const Input& input, const QImage& picture,
           const Theme& theme);
// The part under `point` (tile coordinates, origin at the tile's top left).
Part partAt(const Input& input, QPointF point);
// The explanation shown for a part; empty when it has none.
QString tooltip(const Input& input, Part part);
// The colour-label dot centred in `r`: a 9-point dot in the label's colour, or a hollow ring in
// `lineStrong` without a label. The grid's cards and the list's rows draw the same mark.
void drawLabelDot(QPainter& p, const QRectF& r, const std::optional<ColorLabel>& label, const Theme& theme);
// The tooltip of a colour-label dot: "Colour label", or "Colour label: " and the label's name.
QString labelTooltip(const std::optional<ColorLabel>& label);
// The tooltip of the ring that marks an original missing from its catalogued place.
QString missingOriginalTooltip();
// The date line of a reference card's caption: "7 March 2024" for a stored "2024-03-07", "Undated
// sitting" without a date, and any other stored text as it stands.
QString sittingDate(const std::optional<QString>& stored);
// "No objects use this card", "1 object uses this card" or "n objects use this card".
QString cardUse(int findCount);

} // namespace CardTile
} // namespace tessarin
