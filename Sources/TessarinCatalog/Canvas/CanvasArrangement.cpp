/*
 * Measures turned pieces on the canvas and packs them into one block of centred rows. Arranging
 * takes the upright box round each turned body, sorts the boxes by the chosen key, packs their
 * sizes and moves the pieces so that the boxes land in their cells. Boxes, sizes and offsets are
 * separate lists tied together by index, so the order of the pieces themselves stays as it was.
 */
#include "TessarinCatalog/Canvas/CanvasArrangement.h"

#include "TessarinCatalog/Canvas/CanvasPiece.h"
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tessarin {

namespace {

// Needs at least one point, since the first seeds all four edges.
QRectF bounding(const std::vector<QPointF>& points) {
    double left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPointF& point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// A point of the piece's unturned frame, placed on the canvas.
QPointF onCanvas(const CanvasPiece& piece, QPointF point) {
    // The point is taken relative to the frame's centre, turned, and set back on the centre. With
    // y running down, a positive r turns clockwise: at 90 degrees a point 10 mm right of the
    // centre lands 10 mm below it.
    const double s = std::sin(radians(piece.r)), c = std::cos(radians(piece.r));
    const QPointF centre = piece.centre();
    const double px = point.x() - piece.wMm / 2, py = point.y() - piece.hMm / 2;
    return {centre.x() + c * px - s * py, centre.y() + s * px + c * py};
}

QRectF body(const CanvasPiece& piece) {
    return piece.objectBox.value_or(QRectF(0, 0, piece.wMm, piece.hMm));
}

std::vector<QPointF> bodyCorners(const CanvasPiece& piece) {
    const QRectF box = body(piece);
    return {onCanvas(piece, box.topLeft()), onCanvas(piece, box.topRight()),
            onCanvas(piece, box.bottomRight()), onCanvas(piece, box.bottomLeft())};
}

QRectF bodyOnCanvas(const CanvasPiece& piece) {
    return bounding(bodyCorners(piece));
}

struct Packing {
    CanvasCluster cluster;
    double score = 0;
};

// Needs at least one size and a perRow of at least 1; with 0 the loop over the rows would not
// advance.
Packing packInRows(const std::vector<QSizeF>& sizes, double gap, size_t perRow) {
    struct RowSpan {
        size_t first, count;
        double width, height;
    };
    std::vector<RowSpan> rows;
    for (size_t first = 0; first < sizes.size(); first += perRow) {
        const size_t count = std::min(perRow, sizes.size() - first);
        double width = gap * double(count - 1), height = 0;
        for (size_t i = first; i < first + count; ++i) {
            width += sizes[i].width();
            height = std::max(height, sizes[i].height());
        }
        rows.push_back({first, count, width, height});
    }
    double blockWidth = 0, blockHeight = gap * double(rows.size() - 1);
    for (const RowSpan& row : rows) {
        blockWidth = std::max(blockWidth, row.width);
        blockHeight += row.height;
    }
    Packing packing;
    packing.cluster.size = QSizeF(blockWidth, blockHeight);
    double top = 0;
    for (const RowSpan& row : rows) {
        // A row narrower than the block is indented by half the difference: 60 mm in a block of
        // 100 starts at 20.
        double x = (blockWidth - row.width) / 2;
        for (size_t i = row.first; i < row.first + row.count; ++i) {
            packing.cluster.offsets.emplace_back(x, top + (row.height - sizes[i].height()) / 2);
            x += sizes[i].width() + gap;
        }
        top += row.height + gap;
    }
    // Zero is a block exactly 1.5 times as wide as high. The logarithm makes twice too wide and
    // twice too narrow equally bad, and the floor under the height avoids dividing by zero.
    packing.score = std::abs(std::log((blockWidth / std::max(blockHeight, 1e-9)) / 1.5));
    return packing;
}

// Reading order of the bodies as they lie: rows of overlapping heights, each left to right.
std::vector<size_t> readingOrder(const std::vector<QRectF>& boxes) {
    std::vector<size_t> byTop(boxes.size());
    std::iota(byTop.begin(), byTop.end(), size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return boxes[a].top() < boxes[b].top(); });
    std::vector<std::vector<size_t>> rows;
    double rowBottom = 0;
    for (size_t index : byTop) {
        // The row's bottom grows with each body that joins, so overlaps chain: bodies spanning 0
        // to 10, 8 to 20 and 18 to 30 form one row although the first and last do not overlap.
        if (!rows.empty() && boxes[index].top() <= rowBottom) {
            rows.back().push_back(index);
            rowBottom = std::max(rowBottom, boxes[index].bottom());
        } else {
            rows.push_back({index});
            rowBottom = boxes[index].bottom();
        }
    }
    std::vector<size_t> order;
    for (std::vector<size_t>& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [&](size_t a, size_t b) { return boxes[a].left() < boxes[b].left(); });
        order.insert(order.end(), row.begin(), row.end());
    }
    return order;
}

std::vector<size_t> order(const std::vector<CanvasPiece>& pieces, const std::vector<QRectF>& localBoxes,
                          const std::vector<QRectF>& canvasBoxes, CanvasArrangement by) {
    std::vector<size_t> positions(pieces.size());
    std::iota(positions.begin(), positions.end(), size_t(0));
    // Stable, so pieces with equal keys keep their list order.
    const auto sortBy = [&](auto less) { std::stable_sort(positions.begin(), positions.end(), less); };
    switch (by) {
    case CanvasArrangement::name: {
        const QCollator collator = NameOrder::collator();
        sortBy(
            [&](size_t a, size_t b) { return collator.compare(pieces[a].filename, pieces[b].filename) < 0; });
        break;
    }
    case CanvasArrangement::height:
        // Tallest first, as the body stands after turning: one 10 wide and 40 high, turned a
        // quarter, counts as 10 high.
        sortBy([&](size_t a, size_t b) { return localBoxes[a].height() > localBoxes[b].height(); });
        break;
    case CanvasArrangement::length: {
        const auto longer = [&](size_t i) { return std::max(localBoxes[i].width(), localBoxes[i].height()); };
        sortBy([&](size_t a, size_t b) { return longer(a) > longer(b); });
        break;
    }
    case CanvasArrangement::added:
        sortBy([&](size_t a, size_t b) { return pieces[a].added < pieces[b].added; });
        break;
    case CanvasArrangement::cleanUp:
        return readingOrder(canvasBoxes);
    }
    return positions;
}

} // namespace

std::optional<QRectF> extent(const std::vector<CanvasPiece>& pieces) {
    if (pieces.empty())
        return std::nullopt;
    std::vector<QPointF> corners;
    for (const CanvasPiece& piece : pieces) {
        const double s = std::sin(radians(piece.r)), c = std::cos(radians(piece.r));
        // A turned frame's upright box is centred on the frame's centre, so two opposite corners
        // describe it. A frame of 100 by 50 turned 90 degrees gives half sizes of 25 and 50.
        const double halfWidth = (std::abs(piece.wMm * c) + std::abs(piece.hMm * s)) / 2;
        const double halfHeight = (std::abs(piece.wMm * s) + std::abs(piece.hMm * c)) / 2;
        const QPointF centre = piece.centre();
        corners.emplace_back(centre.x() - halfWidth, centre.y() - halfHeight);
        corners.emplace_back(centre.x() + halfWidth, centre.y() + halfHeight);
    }
    return bounding(corners);
}

std::optional<QRectF> bodyExtent(const std::vector<CanvasPiece>& pieces) {
    if (pieces.empty())
        return std::nullopt;
    // Corners rather than QRectF::united, which skips empty rectangles.
    std::vector<QPointF> corners;
    for (const CanvasPiece& piece : pieces) {
        const std::vector<QPointF> own = bodyCorners(piece);
        corners.insert(corners.end(), own.begin(), own.end());
    }
    return bounding(corners);
}

CanvasCluster cluster(const std::vector<QSizeF>& sizes, double gap) {
    if (sizes.empty())
        return {{}, QSizeF(0, 0)};
    Packing best = packInRows(sizes, gap, sizes.size());
    // Counts down from a single row, and a smaller number must win by more than 1e-9, so ties and
    // rounding noise keep the longer rows. Four squares of 10 without a gap score 0.98 in one row,
    // 0 with three per row and 0.41 with two, so three per row is kept.
    for (size_t perRow = sizes.size() - 1; perRow >= 1; --perRow) {
        Packing packing = packInRows(sizes, gap, perRow);
        if (packing.score < best.score - 1e-9)
            best = std::move(packing);
    }
    return best.cluster;
}

std::vector<CanvasPiece> arrange(std::vector<CanvasPiece> pieces, CanvasArrangement by) {
    const std::optional<QRectF> all = bodyExtent(pieces);
    if (!all)
        return pieces;
    std::vector<QRectF> localBoxes, canvasBoxes;
    for (const CanvasPiece& piece : pieces) {
        // Measured with x and y at zero, the box tells how far the turned body lies from the
        // piece's position, which the final placement has to subtract.
        CanvasPiece atOrigin = piece;
        atOrigin.x = 0;
        atOrigin.y = 0;
        localBoxes.push_back(bodyOnCanvas(atOrigin));
        canvasBoxes.push_back(localBoxes.back().translated(piece.x, piece.y));
    }
    const std::vector<size_t> positions = order(pieces, localBoxes, canvasBoxes, by);
    std::vector<QSizeF> sizes;
    for (size_t position : positions)
        sizes.push_back(localBoxes[position].size());
    const CanvasCluster block = cluster(sizes, clusterGapMm);
    const QPointF middle = all->center();
    for (size_t k = 0; k < positions.size(); ++k) {
        CanvasPiece& piece = pieces[positions[k]];
        const QRectF& local = localBoxes[positions[k]];
        // The box's left edge lies local.left() from x, so that is taken off the cell's place:
        // with the middle at 200, a block 100 wide, an offset of 20 and a local left of 25, x
        // becomes 145.
        piece.x = middle.x() - block.size.width() / 2 + block.offsets[k].x() - local.left();
        piece.y = middle.y() - block.size.height() / 2 + block.offsets[k].y() - local.top();
    }
    return pieces;
}

} // namespace tessarin
