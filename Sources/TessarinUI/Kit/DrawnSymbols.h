#pragma once

#include <QString>

class QPainter;
class QRectF;
class QColor;

// Symbols the icon theme has no picture for, drawn as simple line art: "crop", "ruler", "grid",
// "lock.fill", "lock.open.fill", "rectangle", "octagon", "pentagon", "viewfinder",
// "arrow.up.and.down", "arrow.up.right", "arrow.down.right.and.arrow.up.left", "line.diagonal",
// "tag", "plusminus.circle" and "ruler.fill".
namespace tessarin::DrawnSymbols {

bool has(const QString& name);
// Draws the symbol into `box` (a square) in one colour; unknown names draw nothing.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);

} // namespace tessarin::DrawnSymbols
