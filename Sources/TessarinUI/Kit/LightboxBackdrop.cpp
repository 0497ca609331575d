#include "TessarinUI/Kit/LightboxBackdrop.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tessarin {

namespace {

constexpr double backdropOpacity = 0.85;

// Grey, then blurred by shrinking and enlarging it again with smooth scaling.
QImage blurredGrey(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QSize small = (grey.size() / 12).expandedTo(QSize(1, 1));
    const QImage shrunk = grey.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shrunk.scaled(grey.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Takes the rest of a double click whose first click closed a layer, for as long as a second click
// would still count: its press would otherwise select, and its double click open, whatever lay under
// the backdrop.
class ClickShield : public QObject {
public:
    explicit ClickShield(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* widget = qobject_cast<QWidget*>(watched);
            return widget && widget->window() == window_;
        }
        default:
            return false;
        }
    }

private:
    QWidget* window_;
};

} // namespace

WindowBlur::WindowBlur(QWidget* parent) : QWidget(parent) {}

void WindowBlur::refresh() {
    QWidget* window = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!window) {
        backdrop_ = {};
        return;
    }
    QWidget* layer = parentWidget();
    const bool wasVisible = layer->isVisible();
    layer->setVisible(false);
    backdrop_ = blurredGrey(window->grab().toImage());
    layer->setVisible(wasVisible);
}

void WindowBlur::showEvent(QShowEvent*) {
    if (backdrop_.isNull())
        refresh();
}

void WindowBlur::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(backdropOpacity);
    if (backdrop_.isNull())
        painter.fillRect(rect(), QColor(128, 128, 128));
    else
        painter.drawImage(rect(), backdrop_);
}

BackdropLayer::BackdropLayer(QWidget* window) : QWidget(window), backdrop_(new WindowBlur(this)) {
    window->installEventFilter(this);
    setGeometry(window->rect());
}

void BackdropLayer::setFront(QWidget* front) {
    front_ = front;
    front_->installEventFilter(this);
}

void BackdropLayer::follow() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void BackdropLayer::resizeEvent(QResizeEvent*) {
    place();
}

bool BackdropLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    else if (front_ && watched == front_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

bool BackdropLayer::onBackdrop(const QMouseEvent& event) const {
    return !front_ || !front_->geometry().contains(event.position().toPoint());
}

void BackdropLayer::mousePressEvent(QMouseEvent* event) {
    pressedOnBackdrop_ = onBackdrop(*event);
    event->accept();
}

void BackdropLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool clicked = pressedOnBackdrop_ && onBackdrop(*event);
    pressedOnBackdrop_ = false;
    if (clicked) {
        // Made before the layer is closed, which may take the layer away.
        new ClickShield(window());
        backdropClicked();
    }
}

void BackdropLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace tessarin
