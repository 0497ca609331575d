#include "TessarinUI/Kit/LineLimitedLabel.h"

#include "TessarinUI/Kit/LineLimit.h"

namespace tessarin {

namespace {

// Narrower than this a value says nothing; the row gives up its flexible space first.
constexpr int narrowest = 40;

} // namespace

LineLimitedLabel::LineLimitedLabel(const QString& text, int limit, QWidget* parent, Cut cut)
    : QLabel(text, parent), full_(text), limit_(limit), cut_(cut) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LineLimitedLabel::setFullText(const QString& text) {
    full_ = text;
    setText(within(contentsRect().width()));
    updateGeometry();
}

QString LineLimitedLabel::within(int width) const {
    return cut_ == Cut::middle ? middleWithinLines(full_, font(), std::max(width, 1), limit_)
                               : withinLines(full_, font(), std::max(width, 1), limit_);
}

QSize LineLimitedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int oneLine = fontMetrics().horizontalAdvance(full_) + 1 + margins.left() + margins.right();
    return QSize(oneLine, heightForWidth(oneLine));
}

QSize LineLimitedLabel::minimumSizeHint() const {
    const int width = std::min(sizeHint().width(), narrowest);
    return QSize(width, heightForWidth(width));
}

int LineLimitedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int lines = int(within(width - margins.left() - margins.right()).count(QLatin1Char('\n'))) + 1;
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    setText(within(contentsRect().width()));
}

} // namespace tessarin
