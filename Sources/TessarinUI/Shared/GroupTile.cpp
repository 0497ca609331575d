/*
 * Draws the tile of a fragment group: a square with up to four member pictures, a badge for the
 * pieces beyond those and, unless clean, a caption strip below. paint() drives the rest and works
 * from the back forwards: shadow, plate, cells, badge, caption, edge. The geometry functions work
 * from the tile's width alone, and cellRect() answers relative to the tile's corner, so paint()
 * moves its result into place.
 */
#include "TessarinUI/Shared/GroupTile.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tessarin::GroupTile {

namespace {

constexpr double groupTileGap = 4;
const QColor groupTilePlaceholder(184, 178, 168);

int shownCount(const FragmentGroup& group) {
    return int(std::min<std::size_t>(4, group.members.size()));
}

void paintShadow(QPainter& p, const QPainterPath& shape) {
    QColor shadow = Theme::fragment;
    // Six fills, five rings and the shape itself, each carry a sixth of 0.55. Layered over one
    // another they reach about 0.44 where all overlap, and only about 0.09 in the outermost ring.
    shadow.setAlphaF(float(0.55 / 6));
    // A soft shadow 6 down, spread over ten points in rings.
    for (int i = 5; i >= 1; --i) {
        // The rings reach 10, 8, 6, 4 and 2 beyond the shape. The corner radius grows by the same
        // amount, which keeps the rounded corners concentric.
        const double grow = i * 2;
        QPainterPath ring = shape;
        ring.translate(0, 6);
        const QRectF bounds = ring.boundingRect();
        QPainterPath grown;
        grown.addRoundedRect(bounds.adjusted(-grow, -grow, grow, grow), 3 + grow, 3 + grow);
        p.fillPath(grown, shadow);
    }
    p.fillPath(QPainterPath(shape).translated(0, 6), shadow);
}

void paintCell(QPainter& p, const QRectF& cell, const QImage& picture, double dpr) {
    if (picture.isNull()) {
        // The placeholder symbol takes 40% of the cell up to a limit of 22: a cell of 50 gets 20,
        // a cell of 94 gets 22.
        const int side = int(std::min(22.0, cell.width() * 0.4));
        const QPixmap photo = Symbols::pixmap(QStringLiteral("photo"), side, groupTilePlaceholder, dpr);
        p.drawPixmap(QPointF(cell.center().x() - side / 2.0, cell.center().y() - side / 2.0), photo);
        return;
    }
    // Fits the whole picture into the cell without cropping, and enlarges a small one: 300 × 200
    // in a cell of 94 becomes 94 × 62.7, centred with bands above and below.
    const QSizeF fitted = picture.deviceIndependentSize().scaled(cell.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(cell.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture);
}

void paintBadge(QPainter& p, const QRectF& square, const QString& text, const Theme& theme) {
    const QFont font = Fonts::system(10, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // The box follows the text, with 5 of padding at each side and 2 above and below, and is
    // anchored 6 in from the square's lower right corner, so longer text grows it leftwards.
    const QSizeF size(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
    const QRectF box(square.right() - 6 - size.width(), square.bottom() - 6 - size.height(), size.width(),
                     size.height());
    QPainterPath plate;
    plate.addRoundedRect(box, 2, 2);
    p.fillPath(plate, theme.overlay);
    p.setFont(font);
    p.setPen(theme.overlayInk);
    p.drawText(box, Qt::AlignCenter, text);
}

void paintCaption(QPainter& p, const QRectF& caption, const FragmentGroup& group, double dpr,
                  const Theme& theme) {
    const QFont titleFont = Fonts::system(11, QFont::DemiBold);
    const QFont countFont = Fonts::system(10, QFont::DemiBold);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double countHeight = QFontMetricsF(countFont).height();
    // Title, a gap of 6 and the count line are centred as one block in the strip.
    const double top = caption.top() + (caption.height() - titleHeight - 6 - countHeight) / 2;
    const QRectF titleBox(caption.left() + 9, top, caption.width() - 18, titleHeight);
    p.setFont(titleFont);
    p.setPen(theme.ink);
    // A title too long for the strip loses its middle, so its beginning and end stay readable.
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont).elidedText(group.title(), Qt::ElideMiddle, titleBox.width()));
    const QRectF countBox(titleBox.left(), titleBox.bottom() + 6, titleBox.width(), countHeight);
    const int symbol = 10;
    p.drawPixmap(QPointF(countBox.left(), countBox.center().y() - symbol / 2.0),
                 Symbols::pixmap(QStringLiteral("square.on.square"), symbol, Theme::fragment, dpr));
    p.setFont(countFont);
    p.setPen(Theme::fragment);
    p.drawText(countBox.adjusted(symbol + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(group.members.size()) + QStringLiteral(" pieces"));
}

} // namespace

double cellSide(double size) {
    // The 12 is three gaps of groupTileGap: left, between the columns and right. A change to that
    // constant must be made here as well. A size of 200 gives cells of 94.
    return (size - 12) / 2;
}

// One or two pieces take a single row centred in the square, three or four take two rows. At size
// 200, index 1 of 2 lies at (102, 53) and index 3 of 4 at (102, 102). A lone piece stays in the
// left column.
QRectF cellRect(double size, int index, int count) {
    const double s = cellSide(size);
    const int rows = count < 3 ? 1 : 2;
    const double gridHeight = rows * s + (rows - 1) * groupTileGap;
    const double top = (size - gridHeight) / 2;
    const int row = index / 2;
    const int column = index % 2;
    return {groupTileGap + column * (s + groupTileGap), top + row * (s + groupTileGap), s, s};
}

double height(double size, bool clean) {
    return clean ? size : size + captionHeight;
}

QString badge(std::size_t pieces) {
    // Counts the pieces that have no cell: 7 give "+3", 4 give an empty text, on which paint()
    // draws no badge. The test also keeps the unsigned subtraction from wrapping.
    return pieces > 4 ? QStringLiteral("+") + QString::number(pieces - 4) : QString();
}

void paint(QPainter& p, const QRectF& tile, const FragmentGroup& group, const std::vector<QImage>& pictures,
           bool lit, bool clean, const Theme& theme) {
    const double size = tile.width();
    const double radius = clean ? 0 : 3;
    // The height comes from height(), not from the given rect, of which just the corner and the
    // width are used.
    const QRectF outline(tile.topLeft(), QSizeF(size, height(size, clean)));
    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shadow lies partly outside the shape, so it has to be painted before the clip is set,
    // and before the plate that covers its middle.
    if (lit)
        paintShadow(p, shape);
    p.fillPath(shape, clean ? QColor(Qt::white) : theme.plate);
    p.setClipPath(shape);
    const QRectF square(tile.topLeft(), QSizeF(size, size));
    p.fillRect(square, clean ? QColor(Qt::white) : theme.stage);
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int count = shownCount(group);
    for (int i = 0; i < count; ++i) {
        // Pictures are matched to cells by index. A list shorter than the group yields null
        // images, which paintCell() draws as placeholders.
        const QImage picture = size_t(i) < pictures.size() ? pictures[size_t(i)] : QImage();
        paintCell(p, cellRect(size, i, count).translated(tile.topLeft()), picture, dpr);
    }
    if (const QString text = badge(group.members.size()); !text.isEmpty())
        paintBadge(p, square, text, theme);
    if (!clean)
        paintCaption(p, QRectF(tile.left(), square.bottom(), size, captionHeight), group, dpr, theme);
    // The clip follows the outer outline and has done its work for the cells and caption; the edge
    // is stroked without it.
    p.setClipping(false);
    if (!clean) {
        QColor edge = Theme::fragment;
        edge.setAlphaF(0.45f);
        QPainterPath line;
        // Moved in by half the pen's width, so the one-wide line falls wholly inside the outline.
        line.addRoundedRect(outline.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.strokePath(line, QPen(edge, 1));
    }
    p.restore();
}

QString tooltip(const FragmentGroup& group) {
    return group.title() + QStringLiteral(" — a group of ") + QString::number(group.members.size()) +
           QStringLiteral(" pieces. Click to open it.");
}

} // namespace tessarin::GroupTile
