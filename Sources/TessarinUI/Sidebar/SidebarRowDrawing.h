#pragma once

#include <QString>

class QMenu;
class QPainter;
class QPoint;
class QWidget;

namespace tessarin {

struct Theme;

// The name of a sidebar tree row from `x` on, shortened in the middle before its count, which stands at
// the right. Says whether the name had to be shortened.
bool paintNameAndCount(QPainter& painter, const QWidget& row, int x, const QString& name,
                       const QString& count, bool active, const Theme& theme);

// A row's tooltip: its help, led by the whole name while the row shows the name shortened.
QString nameAndHelp(const QString& name, const QString& help, bool shortened);

// Shows a row's context menu at the pointer; the menu deletes itself once closed.
void popUpRowMenu(QMenu* menu, const QPoint& at);

} // namespace tessarin
