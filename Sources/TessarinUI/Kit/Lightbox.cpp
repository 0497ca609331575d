#include "TessarinUI/Kit/Lightbox.h"

#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tessarin {

namespace {

constexpr double backdropOpacity = 0.85;
constexpr int windowMargin = 60;

// Grey, then blurred by shrinking and enlarging it again with smooth scaling.
QImage blurredGrey(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const QSize small = (grey.size() / 12).expandedTo(QSize(1, 1));
    const QImage shrunk = grey.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shrunk.scaled(grey.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Takes the rest of a double click whose first click closed the lightbox, for as long as a second
// click would still count: its press would otherwise select, and its double click open, whatever
// lay under the backdrop.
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

LightboxLayer::LightboxLayer(QWidget* window, const ViewEnv& env, std::function<void()> onClose)
    : QWidget(window), backdrop_(new WindowBlur(this)), panel_(new QWidget(this)), theme_(env.colors()),
      onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("lightbox"));
    setFocusPolicy(Qt::StrongFocus);
    panel_->setObjectName(QStringLiteral("lightboxPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setGraphicsEffect(new QGraphicsDropShadowEffect(panel_));
    restyle(panel_, [this] { drawPanel(); });
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    window->installEventFilter(this);
    panel_->installEventFilter(this);
    follow();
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

void LightboxLayer::follow() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void LightboxLayer::place() {
    backdrop_->setGeometry(rect());
    const QSize ideal = panel_->sizeHint();
    const int width = std::min(ideal.width(), std::max(0, this->width() - windowMargin));
    const int height =
        std::min(panel_->heightForWidth(width) > 0 ? panel_->heightForWidth(width) : ideal.height(),
                 std::max(0, this->height() - windowMargin));
    panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void LightboxLayer::resizeEvent(QResizeEvent*) {
    place();
}

bool LightboxLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    else if (watched == panel_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

bool LightboxLayer::onBackdrop(const QMouseEvent& event) const {
    return !panel_->geometry().contains(event.position().toPoint());
}

// The backdrop takes the whole click that closes it: press, release and a second click of a
// double click, so nothing under the lightbox is selected or opened by it.
void LightboxLayer::mousePressEvent(QMouseEvent* event) {
    pressedOnBackdrop_ = onBackdrop(*event);
    event->accept();
}

void LightboxLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (pressedOnBackdrop_ && onBackdrop(*event) && onClose_) {
        new ClickShield(window());
        onClose_();
    }
    pressedOnBackdrop_ = false;
}

void LightboxLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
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
