#pragma once

#include <QString>

class QMenu;
class QPainter;
class QPoint;
class QRect;
class QWidget;

namespace tessarin {

struct Theme;

// The name of a sidebar tree row from `x` on, shortened in the middle before its count, which stands at
// the right.
void paintNameAndCount(QPainter& painter, const QWidget& row, int x, const QString& name,
                       const QString& count, bool active, const Theme& theme);

// The ground of a collection, place or canvas row, under its title: `chosen` while the row is active,
// else `sunken` while a drag hovers over it, with an accent outline while it does; then the hover
// plate, which neither an active row nor a drop target shows.
void paintTreeRowGround(QPainter& painter, const QRect& row, const Theme& theme, bool active, bool dropTarget,
                        bool underMouse);

// Shows a row's context menu at the pointer; the menu deletes itself once closed.
void popUpRowMenu(QMenu* menu, const QPoint& at);

} // namespace tessarin
