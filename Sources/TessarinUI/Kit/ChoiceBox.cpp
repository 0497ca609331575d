/*
 * Draws a closed drop-down box itself and borrows a QMenu for the open state. The owner supplies
 * the title and the entries separately: running an entry does not change the title, so its action
 * has to call setTitle() if the box should show the choice.
 */
#include "TessarinUI/Kit/ChoiceBox.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QMenu>
#include <QPainter>

namespace tessarin {

ChoiceBox::ChoiceBox(const Theme& theme, bool isSnapshot, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), isSnapshot_(isSnapshot) {
    setFont(Fonts::system(12));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture).
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

void ChoiceBox::setTitle(const QString& title) {
    setText(title);
    update();
}

// Nothing is repainted, since the entries are seen only in the menu; a menu already open keeps its
// old ones.
void ChoiceBox::setEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
}

QSize ChoiceBox::sizeHint() const {
    // The 40 covers the 9 left and 24 right that paintEvent() keeps clear of text, with 7 to
    // spare, so a title is not cut at this width.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 40, 24};
}

void ChoiceBox::openMenu() {
    if (isSnapshot_ || entries_.empty())
        return;
    // Built when it opens, so it always lists the entries of the moment.
    QMenu menu(this);
    // Each menu item holds its own copy of the action, so an action may call setEntries() and
    // replace the list while it runs. An entry without an action can be chosen and does nothing.
    for (const Entry& entry : entries_)
        menu.addAction(entry.title, this, [action = entry.action] {
            if (action)
                action();
        });
    // Opens at the box's lower left corner and blocks in its own event loop until the menu closes,
    // which is why the menu can live on the stack.
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void ChoiceBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.lineStrong, 1));
    painter.setBrush(theme_.plate);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.setPen(theme_.ink);
    painter.setFont(font());
    // The right 24 belong to the chevron, which is centred 13 from the edge.
    const QRect textArea = rect().adjusted(9, 0, -24, 0);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textArea.width()));
    // Up-and-down chevron.
    const QPointF centre(width() - 13, height() / 2.0);
    painter.setPen(QPen(theme_.muted, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(
        QPolygonF{centre + QPointF(-3, -2), centre + QPointF(0, -5), centre + QPointF(3, -2)});
    painter.drawPolyline(QPolygonF{centre + QPointF(-3, 2), centre + QPointF(0, 5), centre + QPointF(3, 2)});
}

} // namespace tessarin
