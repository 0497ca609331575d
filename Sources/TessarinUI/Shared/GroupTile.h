#pragma once

#include <QImage>
#include <QString>
#include <vector>

class QPainter;
class QRectF;

namespace tessarin {

struct FragmentGroup;
struct Theme;

// The tile that stands for a whole fragment group in the sort grid: up to four of its pieces in a
// square, the title and the piece count below, a "+N" badge for the pieces not shown.
namespace GroupTile {

constexpr double captionHeight = 52;

// The side of one picture cell in a tile of `size`.
double cellSide(double size);
// Where picture `index` of `count` shown ones lies in the square of a tile whose top-left is the origin.
QRectF cellRect(double size, int index, int count);
double height(double size, bool clean);
// `pictures` holds the first pieces' pictures in member order, already fitted to a cell (null while
// one loads or for a piece without one); `tile` is the tile's rectangle.
void paint(QPainter& painter, const QRectF& tile, const FragmentGroup& group,
           const std::vector<QImage>& pictures, bool lit, bool clean, const Theme& theme);
QString tooltip(const FragmentGroup& group);
// The badge's text for a group of `pieces`: "+N" for the pieces past the fourth, empty up to four.
QString badge(std::size_t pieces);

} // namespace GroupTile
} // namespace tessarin
