#include "TessarinUI/Kit/MiddleElidedLabel.h"

#include "TessarinUI/Kit/Tooltip.h"

namespace tessarin {

MiddleElidedLabel::MiddleElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), full_(text) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

void MiddleElidedLabel::setFullText(const QString& text) {
    full_ = text;
    elide();
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::elide() {
    // Until a layout gives the label its width there is no room to shorten to.
    if (!testAttribute(Qt::WA_Resized)) {
        setText(full_);
        return;
    }
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width());
    setText(shown);
    const QString whole = shown == full_ ? QString() : full_;
    if (whole_)
        whole_->setText(whole);
    else if (!whole.isEmpty() && !Tooltip::of(this))
        whole_ = Tooltip::attach(this, whole);
}

} // namespace tessarin
