#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace tessarin {

struct CanvasPiece;

// Geometry of whole pieces: pieces turn about the centre of their frame, and their body is the
// object's measured box within the frame (the whole frame without one).

// The automatic arrangements, in the order the arrange menu offers them.
enum class CanvasArrangement { name, height, length, added, cleanUp };

// Space between packed neighbours.
inline constexpr double clusterGapMm = 6;

// The smallest upright rectangle holding every turned frame; absent for no pieces.
std::optional<QRectF> extent(const std::vector<CanvasPiece>& pieces);
// The smallest upright rectangle holding every turned body; absent for no pieces.
std::optional<QRectF> bodyExtent(const std::vector<CanvasPiece>& pieces);

struct CanvasCluster {
    // Top-left corner of each size's cell, in the order of the sizes.
    std::vector<QPointF> offsets;
    QSizeF size;
};

// Packs the sizes in centred rows, choosing the number per row whose block comes closest to
// being 1.5 times as wide as high (more per row among equals).
CanvasCluster cluster(const std::vector<QSizeF>& sizes, double gap);

// The pieces, in the same list order, packed into one block centred where their bodies lay; only
// x and y change.
std::vector<CanvasPiece> arrange(std::vector<CanvasPiece> pieces, CanvasArrangement by);

} // namespace tessarin
