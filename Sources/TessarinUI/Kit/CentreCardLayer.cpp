/*
 * Builds a styled, shadowed card in front of the backdrop and centres it whenever place() runs.
 */
#include "TessarinUI/Kit/CentreCardLayer.h"

#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace tessarin {

CentreCardLayer::CentreCardLayer(const ViewEnv& env, const QString& cardName, QWidget* window)
    : BackdropLayer(window), card_(new QWidget(this)) {
    setFront(card_);
    setFocusPolicy(Qt::StrongFocus);
    card_->setObjectName(cardName);
    card_->setAttribute(Qt::WA_StyledBackground);
    restyle(card_, [this, env, cardName] {
        // The rule selects by object name, so the background and rounding do not spread to the
        // widgets inside the card.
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
    // Ties the card's size to its content's size hint, the same hint that place() centres by.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CentreCardLayer::place() {
    backdrop()->setGeometry(rect());
    const QSize size = card_->sizeHint();
    // A card 400 wide in a window 1000 wide starts at (1000 - 400) / 2 = 300.
    card_->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
}

} // namespace tessarin
