/*
 * Paints a padlock and a label centered as one group and picks the label's pixel size from the
 * button's width. The size is worked out anew at each paint, so nothing is cached; a button whose
 * label, state or width changes has to repaint its partner too, because the smaller fitted size of
 * the two counts for both.
 */
#include "TessarinUI/Capture/LockButton.h"

#include "TessarinUI/Kit/ControlFace.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

namespace {

constexpr int symbolSize = 10;
constexpr int symbolGap = 5;
constexpr int sidePadding = 4;
constexpr int fullPixelSize = 12;
constexpr int smallestPixelSize = 10; // about 85 % of the full size

} // namespace

LockButton::LockButton(const QString& label, bool on, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), on_(on), theme_(theme) {
    setText(label);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Each lock keeps a plain pointer to the other and follows it when painting or resizing, so both
// must live equally long.
void LockButton::pair(LockButton& first, LockButton& second) {
    first.partner_ = &second;
    second.partner_ = &first;
}

void LockButton::set(const QString& label, bool on) {
    if (label == text() && on == on_)
        return;
    on_ = on;
    setText(label);
    update();
    // The pair shares one label size, which this label may change.
    if (partner_)
        partner_->update();
}

// The shut lock is semibold and therefore wider, so a change of state alone can change the fitted
// size.
QFont LockButton::fontAt(int pixelSize) const {
    return Fonts::system(pixelSize, on_ ? QFont::DemiBold : QFont::Normal);
}

// At a width of 90 the room is 90 - 8 - 10 - 5 = 67. A label 72 wide at 12 pixels and 66 at 11
// gets 11. The loop stops at 10 even if the label is still too wide.
int LockButton::fittedPixelSize() const {
    const int room = width() - 2 * sidePadding - symbolSize - symbolGap;
    int size = fullPixelSize;
    while (size > smallestPixelSize && QFontMetrics(fontAt(size)).horizontalAdvance(text()) > room)
        --size;
    return size;
}

int LockButton::labelPixelSize() const {
    const int own = fittedPixelSize();
    // Asks for the partner's fitted size, not its label size, which would ask back without end.
    return partner_ ? std::min(own, partner_->fittedPixelSize()) : own;
}

QFont LockButton::labelFont() const {
    return fontAt(labelPixelSize());
}

void LockButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The partner's label may have to follow this one's new size.
    if (partner_)
        partner_->update();
}

void LockButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    controlFace(painter, rect(), on_, 4, theme_);
    const QFont font = labelFont();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int total = symbolSize + symbolGap + textWidth;
    const int left = (width() - total) / 2;
    painter.drawPixmap(left, (height() - symbolSize) / 2,
                       Symbols::pixmap(on_ ? QStringLiteral("lock.fill") : QStringLiteral("lock.open"),
                                       symbolSize, theme_.ink, devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(theme_.ink);
    painter.drawText(QRect(left + symbolSize + symbolGap, 0, textWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tessarin
