/*
 * Paints a check box by hand and sizes it around a title that may wrap. titleBounds() measures the
 * wrapped title for a width; heightForWidth() and fitsOnOneLine() both rest on it, so the height
 * asked of a layout and the way paintEvent() draws agree. The checked state comes from
 * QAbstractButton, and the colours are looked up in the theme at each paint.
 */
#include "TessarinUI/Kit/CheckBox.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tessarin {

void paintCheckMark(QPainter& p, const QRectF& box, CheckMark mark, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square = box.adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = square.width() * 0.22;
    if (mark == CheckMark::off) {
        p.setPen(QPen(color, 1.3));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the outline is drawn further in than the filled shape
        // to come out about as large.
        p.drawRoundedRect(square.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);
        p.restore();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    QPainterPath cut;
    const double w = square.width();
    if (mark == CheckMark::on) {
        QPainterPath tick;
        tick.moveTo(square.left() + w * 0.25, square.top() + w * 0.52);
        tick.lineTo(square.left() + w * 0.43, square.top() + w * 0.70);
        tick.lineTo(square.left() + w * 0.76, square.top() + w * 0.32);
        QPainterPathStroker stroker;
        stroker.setWidth(w * 0.14);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        cut = stroker.createStroke(tick);
    } else {
        cut.addRoundedRect(
            QRectF(square.left() + w * 0.24, square.center().y() - w * 0.07, w * 0.52, w * 0.14), w * 0.07,
            w * 0.07);
    }
    // The tick or bar is cut out of the square rather than painted on it, so whatever lies behind
    // shows through and no second colour is needed.
    p.fillPath(shape.subtracted(cut), color);
    p.restore();
}

namespace {

constexpr int markWidth = 13;
constexpr int titleLeft = 19;
constexpr int lineHeight = 20;

} // namespace

CheckBox::CheckBox(const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), onMark_(&Theme::ink), offMark_(&Theme::stone) {
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::system(12));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Layouts ask the size policy whether height depends on width; without this flag a wrapped
    // title would not get its extra lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CheckBox::setMarkColours(QColor Theme::*on, QColor Theme::*off) {
    onMark_ = on;
    offMark_ = off;
    update();
}

QSize CheckBox::sizeHint() const {
    return QSize(titleLeft + fontMetrics().horizontalAdvance(text()) + 2, lineHeight);
}

// A title breaks only between words, so its longest word sets the narrowest width; the height is
// that of one line, and heightForWidth() supplies the rest.
QSize CheckBox::minimumSizeHint() const {
    int longestWord = 0;
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, fontMetrics().horizontalAdvance(word));
    return QSize(titleLeft + longestWord + 2, lineHeight);
}

QRect CheckBox::titleBounds(int width) const {
    // The great height leaves wrapping unbounded, and the width stays at least 1 even when the row
    // is narrower than the title's left edge.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - titleLeft), 100000),
                                      Qt::AlignLeft | Qt::TextWordWrap, text());
}

int CheckBox::heightForWidth(int width) const {
    const int lines = titleBounds(width).height();
    // Wrapped titles keep the slack of a single line: with a line spacing of 15, two lines measure
    // 30 and give 30 + (20 - 15) = 35.
    return lines <= fontMetrics().lineSpacing() ? lineHeight
                                                : lines + (lineHeight - fontMetrics().lineSpacing());
}

bool CheckBox::fitsOnOneLine() const {
    return titleBounds(width()).height() <= fontMetrics().lineSpacing();
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool on = isChecked();
    const bool oneLine = fitsOnOneLine();
    // A wrapped title keeps the box beside its first line.
    const double markTop = oneLine ? (height() - markWidth) / 2.0 : (lineHeight - markWidth) / 2.0;
    paintCheckMark(p, QRectF(0, markTop, markWidth, markWidth), on ? CheckMark::on : CheckMark::off,
                   theme_.*(on ? onMark_ : offMark_));
    p.setPen(theme_.ink);
    if (oneLine) {
        p.drawText(QRectF(titleLeft, 0, width() - titleLeft, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
        return;
    }
    // Half of that slack goes above the text, so the first line stays level with the box.
    const double top = (lineHeight - fontMetrics().lineSpacing()) / 2.0;
    p.drawText(QRectF(titleLeft, top, width() - titleLeft, height() - top),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace tessarin
