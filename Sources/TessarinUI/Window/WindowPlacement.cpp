/*
 * Watches the show events of the whole application and moves a window or dialog to the middle of
 * the main window as it appears. The object is a child of the main window and is destroyed with
 * it, which also ends the filtering.
 */
#include "TessarinUI/Window/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tessarin {

WindowPlacement::WindowPlacement(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
    qApp->installEventFilter(this);
}

QPoint WindowPlacement::centredOn(const QWidget& window, const QWidget& over) {
    // Frame on frame: a move places the window's frame, which the window manager draws the same
    // around every window of the program.
    const QRect outer = over.frameGeometry();
    const QRect inner = over.geometry();
    // Both rectangles are in screen coordinates, so their differences are the frame's widths. With
    // a 30 pixel title bar as the only frame, an outer rectangle of 1000 by 730 at (100, 100) puts
    // a 400 by 300 window, 400 by 330 framed, at (400, 300).
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    QRect placed(QPoint(), window.size().grownBy(frame));
    placed.moveCenter(over.frameGeometry().center());
    return placed.topLeft();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Native QWindow objects get show events too, so the widget test has to come before the cast
    // below.
    if (event->type() != QEvent::Show || !watched->isWidgetType() || !main_)
        return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (window == main_ || !window->isWindow() || (type != Qt::Window && type != Qt::Dialog) ||
        window->testAttribute(Qt::WA_Moved))
        return false;
    window->move(centredOn(*window, *main_));
    // The event is only observed; returning true would keep it from the window.
    return false;
}

} // namespace tessarin
