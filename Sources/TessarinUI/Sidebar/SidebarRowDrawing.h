#pragma once

#include <QString>

class QMenu;
class QPainter;
class QPoint;
class QWidget;

namespace tessarin {

struct Theme;

// The name of a sidebar tree row from `x` on, elided before its count, which stands at the right.
void paintNameAndCount(QPainter& painter, const QWidget& row, int x, const QString& name,
                       const QString& count, bool active, const Theme& theme);

// Shows a row's context menu at the pointer; the menu deletes itself once closed.
void popUpRowMenu(QMenu* menu, const QPoint& at);

} // namespace tessarin
