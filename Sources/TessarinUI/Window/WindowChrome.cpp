#include "TessarinUI/Window/WindowChrome.h"

#include "TessarinCore/Settings/UserDefaults.h"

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

// One round window button in the desktop's traffic-light colours, its mark shown under the pointer.
class WindowButton : public QWidget {
public:
    enum class Kind { close, minimize, zoom };
    WindowButton(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
        setFixedSize(12, 12);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(kind == Kind::close      ? QStringLiteral("Close")
                          : kind == Kind::minimize ? QStringLiteral("Minimise")
                                                   : QStringLiteral("Zoom"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = kind_ == Kind::close      ? QColor("#FF5F57")
                            : kind_ == Kind::minimize ? QColor("#FEBC2E")
                                                      : QColor("#28C840");
        painter.setPen(QPen(fill.darker(115), 0.5));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        if (!underMouse())
            return;
        painter.setPen(QPen(QColor(0, 0, 0, 140), 1.2));
        if (kind_ == Kind::close) {
            painter.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
            painter.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
        } else if (kind_ == Kind::minimize) {
            painter.drawLine(QPointF(3, 6), QPointF(9, 6));
        } else {
            painter.drawLine(QPointF(3, 6), QPointF(9, 6));
            painter.drawLine(QPointF(6, 3), QPointF(6, 9));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!rect().contains(event->position().toPoint()))
            return;
        QWidget* top = window();
        switch (kind_) {
        case Kind::close:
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

void WindowChrome::apply(QWidget* window) {
    window->setWindowFlag(Qt::FramelessWindowHint, true);
}

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {}

WindowDragArea::DoubleClick WindowDragArea::doubleClickAction() {
    const auto stored = UserDefaults::standard().text(QStringLiteral("AppleActionOnDoubleClick"));
    if (stored == QLatin1String("Minimize"))
        return DoubleClick::minimize;
    if (stored == QLatin1String("None"))
        return DoubleClick::none;
    return DoubleClick::zoom;
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !window()->windowHandle())
        return;
    window()->windowHandle()->startSystemMove();
}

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
    setFixedSize(sizeHint());
}

} // namespace tessarin
