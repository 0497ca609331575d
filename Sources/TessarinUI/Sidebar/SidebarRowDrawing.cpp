/*
 * Paints the ground, title and count of a sidebar row with the caller's painter, and opens its
 * menu. The ground has to be painted before the title, since its fill covers the row.
 */
#include "TessarinUI/Sidebar/SidebarRowDrawing.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace tessarin {

void paintNameAndCount(QPainter& painter, const QWidget& row, int x, const QString& name,
                       const QString& count, bool active, const Theme& theme) {
    const QFont font = Fonts::system(13, active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int right = row.width() - 10;
    const int countWidth = metrics.horizontalAdvance(count);
    // In a row 200 wide with `x` at 30 and a count 14 wide, the name is shortened to 142. A row
    // too narrow for any name gives 0 here, not a negative width.
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, std::max(0, right - x - countWidth - 4));
    painter.setPen(active ? theme.ink : theme.muted);
    painter.drawText(QRect(x, 0, right - x - countWidth - 2, row.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shown);
    painter.setPen(theme.stone);
    painter.drawText(QRect(x, 0, right - x, row.height()), Qt::AlignVCenter | Qt::AlignRight, count);
}

void paintTreeRowGround(QPainter& painter, const QRect& row, const Theme& theme, bool active, bool dropTarget,
                        bool underMouse) {
    if (active || dropTarget) {
        // A row that is both active and a drop target keeps the `chosen` fill and gains the
        // outline.
        painter.setPen(dropTarget ? QPen(theme.accent, 1) : QPen(Qt::NoPen));
        painter.setBrush(active ? theme.chosen : theme.sunken);
        painter.drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    paintHoverPlate(painter, row, theme, underMouse, active || dropTarget, 3);
}

void popUpRowMenu(QMenu* menu, const QPoint& at) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns while the menu is still open, so the menu must have been created on the
    // heap.
    menu->popup(at);
}

} // namespace tessarin
