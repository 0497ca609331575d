#include "TessarinUI/Kit/CentreCardLayer.h"

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tessarin {

CentreCardLayer::CentreCardLayer(const ViewEnv& env, const QString& cardName, QWidget* window)
    : QWidget(window), backdrop_(new WindowBlur(this)), card_(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    card_->setObjectName(cardName);
    card_->setAttribute(Qt::WA_StyledBackground);
    restyle(card_, [this, env, cardName] {
        card_->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 6px; }")
                                 .arg(cardName, env.colors().plate.name(QColor::HexArgb)));
    });
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setColor(QColor(0, 0, 0, int(0.18 * 255)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    card_->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    window->installEventFilter(this);
    card_->installEventFilter(this);
    setGeometry(window->rect());
}

void CentreCardLayer::place() {
    backdrop_->setGeometry(rect());
    const QSize size = card_->sizeHint();
    card_->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
}

void CentreCardLayer::resizeEvent(QResizeEvent*) {
    place();
}

bool CentreCardLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == card_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

bool CentreCardLayer::onBackdrop(const QPoint& point) const {
    return !card_->geometry().contains(point);
}

void CentreCardLayer::mousePressEvent(QMouseEvent* event) {
    pressedOnBackdrop_ = onBackdrop(event->position().toPoint());
    event->accept();
}

void CentreCardLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool clicked = pressedOnBackdrop_ && onBackdrop(event->position().toPoint());
    pressedOnBackdrop_ = false;
    if (clicked)
        backdropClicked();
}

void CentreCardLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace tessarin
