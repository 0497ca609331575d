/*
 * Replaces the system title bar with widgets: buttons that close, minimise and zoom, and an area
 * that moves the window when dragged. The widgets hold no pointer to the window they control; they
 * ask window() at the moment of use, so they act on whichever top-level window contains them. A
 * double click on the drag area and the zoom button end in the same zoom() toggle, and the button
 * reads the maximised state again when it paints.
 */
#include "TessarinUI/Window/WindowChrome.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Symbols.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tessarin {

namespace {

void zoom(QWidget* window) {
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

// One window button as this desktop's header bars draw them: a flat round button with the theme's
// symbolic mark, shaded under the pointer.
class WindowButton : public QWidget {
public:
    enum class Kind { close, minimize, zoom };
    WindowButton(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
        setFixedSize(24, 24);
        setCursor(Qt::ArrowCursor);
        // Together with the update() calls in the enter and leave handlers, this gets the button
        // repainted when the pointer comes or goes; the paint code then asks underMouse() for the
        // shade.
        setAttribute(Qt::WA_Hover);
        setAccessibleName(kind == Kind::close      ? QStringLiteral("Close")
                          : kind == Kind::minimize ? QStringLiteral("Minimise")
                                                   : QStringLiteral("Zoom"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        QColor shade = ink;
        shade.setAlphaF(underMouse() ? 0.16 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(QRectF(rect()));
        // The zoom button's mark follows the window's state at paint time: restore while it is
        // maximised, maximize otherwise.
        const QString mark = kind_ == Kind::close      ? QStringLiteral("window.close")
                             : kind_ == Kind::minimize ? QStringLiteral("window.minimize")
                             : window()->isMaximized() ? QStringLiteral("window.restore")
                                                       : QStringLiteral("window.maximize");
        const QPixmap picture = Symbols::pixmap(mark, 14, ink, devicePixelRatioF());
        // A 14 pixel mark in a 24 pixel button leaves (24 - 14) / 2 = 5 on each side.
        painter.drawPixmap(QPointF(5, 5), picture);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it,
        // so dragging off the button cancels the click.
        if (!rect().contains(event->position().toPoint()))
            return;
        QWidget* top = window();
        switch (kind_) {
        case Kind::close:
            // Goes through the window's close event, which can still refuse.
            top->close();
            break;
        case Kind::minimize:
            top->showMinimized();
            break;
        case Kind::zoom:
            zoom(top);
            break;
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    Kind kind_;
};

} // namespace

// Call before the window is first shown: changing window flags hides a widget that is already
// visible, and it then needs another show().
void WindowChrome::apply(QWidget* window) {
    window->setWindowFlag(Qt::FramelessWindowHint, true);
}

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {}

// Read again at each double click. A missing preference or a value other than the two tested gives
// zoom.
WindowDragArea::DoubleClick WindowDragArea::doubleClickAction() {
    const auto stored = UserDefaults::standard().text(QStringLiteral("AppleActionOnDoubleClick"));
    if (stored == QLatin1String("Minimize"))
        return DoubleClick::minimize;
    if (stored == QLatin1String("None"))
        return DoubleClick::none;
    return DoubleClick::zoom;
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    // windowHandle() is null until the native window exists, and there is nothing to move before
    // that.
    if (event->button() != Qt::LeftButton || !window()->windowHandle())
        return;
    // Hands the drag to the window system, so no mouse move handling is needed here.
    window()->windowHandle()->startSystemMove();
}

// Qt delivers the second press of a double click here. QWidget's own version would pass it on to
// mousePressEvent() and start a move, so this one does not call it.
void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    switch (doubleClickAction()) {
    case DoubleClick::minimize:
        window()->showMinimized();
        break;
    case DoubleClick::none:
        break;
    case DoubleClick::zoom:
        zoom(window());
        break;
    }
}

WindowButtons::WindowButtons(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (auto kind : {WindowButton::Kind::close, WindowButton::Kind::minimize, WindowButton::Kind::zoom})
        row->addWidget(new WindowButton(kind, this));
    // Taken after the buttons are added: three of 24 and two gaps of 6 make 84 by 24.
    setFixedSize(sizeHint());
}

} // namespace tessarin
