#include "TessarinUI/Kit/Lightbox.h"

#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractSpinBox>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>

namespace tessarin {

namespace {

constexpr int windowMargin = 60;

} // namespace

LightboxLayer::LightboxLayer(QWidget* window, const ViewEnv& env, std::function<void()> onClose)
    : BackdropLayer(window), panel_(new QWidget(this)), theme_(env.colors()), onClose_(std::move(onClose)) {
    setFront(panel_);
    setObjectName(QStringLiteral("lightbox"));
    setFocusPolicy(Qt::StrongFocus);
    panel_->setObjectName(QStringLiteral("lightboxPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setGraphicsEffect(new QGraphicsDropShadowEffect(panel_));
    restyle(panel_, [this] { drawPanel(); });
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
}

void LightboxLayer::drawPanel() {
    panel_->setStyleSheet(
        QStringLiteral("#lightboxPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme_.plate.name(QColor::HexArgb), theme_.line.name(QColor::HexArgb)));
    auto* shadow = static_cast<QGraphicsDropShadowEffect*>(panel_->graphicsEffect());
    shadow->setColor(QColor(0, 0, 0, int(0.28 * 255)));
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 18);
}

QWidget* LightboxLayer::setContent(QWidget* content) {
    if (content_ == content)
        return nullptr;
    QWidget* before = std::exchange(content_, content);
    if (before) {
        before->hide();
        panel_->layout()->removeWidget(before);
    }
    if (content_) {
        panel_->layout()->addWidget(content_);
        // A widget made without a parent starts hidden; the panel must measure it now.
        content_->show();
        panel_->layout()->activate();
    }
    place();
    // The sheet takes the keys at once, typing going into its first field: the keys it leaves
    // alone come up to the layer, which closes on Escape and presses the default button on Return.
    if (QWidget* field = firstField())
        field->setFocus(Qt::PopupFocusReason);
    else if (content_)
        content_->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
    return before;
}

// The field a sheet names as its focus proxy, else its first text field in the order Tab takes.
QWidget* LightboxLayer::firstField() const {
    if (!content_)
        return nullptr;
    if (content_->focusProxy())
        return content_->focusProxy();
    for (QWidget* each = content_->nextInFocusChain(); each && each != content_;
         each = each->nextInFocusChain()) {
        if (!content_->isAncestorOf(each) || !each->isVisibleTo(content_) || !each->isEnabled())
            continue;
        if (qobject_cast<QLineEdit*>(each) || qobject_cast<QAbstractSpinBox*>(each) ||
            qobject_cast<QTextEdit*>(each) || qobject_cast<QPlainTextEdit*>(each))
            return each;
    }
    return nullptr;
}

QPushButton* LightboxLayer::defaultButton() const {
    if (!content_)
        return nullptr;
    for (QPushButton* button : content_->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible())
            return button;
    return nullptr;
}

void LightboxLayer::place() {
    backdrop()->setGeometry(rect());
    const QSize ideal = panel_->sizeHint();
    const int width = std::min(ideal.width(), std::max(0, this->width() - windowMargin));
    const int height =
        std::min(panel_->heightForWidth(width) > 0 ? panel_->heightForWidth(width) : ideal.height(),
                 std::max(0, this->height() - windowMargin));
    panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void LightboxLayer::backdropClicked() {
    if (onClose_)
        onClose_();
}

void LightboxLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onClose_) {
        onClose_();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A disabled default button takes the key and does nothing, as in a dialog.
        if (QPushButton* button = defaultButton()) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessarin
