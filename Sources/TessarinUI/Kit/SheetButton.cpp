#include "TessarinUI/Kit/SheetButton.h"

#include "TessarinUI/Kit/FocusRing.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessarin {

namespace {

constexpr int sheetButtonHeight = 28;
constexpr int sheetButtonMargin = 12;

} // namespace

SheetButton::SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent)
    : QPushButton(title, parent), theme_(theme), prominent_(prominent) {
    setFont(Fonts::system(12, prominent ? QFont::DemiBold : QFont::Normal));
    setFixedHeight(sheetButtonHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Only a sheet's own default button answers Return.
    setAutoDefault(false);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture). A
    // sheet whose buttons Tab should reach gives them a focus policy of its own.
    setFocusPolicy(Qt::NoFocus);
}

SheetButton::SheetButton(const QString& title, bool prominent, const Theme& theme,
                         std::function<void()> action, QWidget* parent)
    : SheetButton(title, prominent, theme, parent) {
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SheetButton::setProminent(bool prominent) {
    if (prominent_ == prominent)
        return;
    prominent_ = prominent;
    setFont(Fonts::system(titleSize_, prominent ? QFont::DemiBold : QFont::Normal));
    updateGeometry();
    update();
}

void SheetButton::setTitleSize(int points) {
    titleSize_ = points;
    setFont(Fonts::system(titleSize_, prominent_ ? QFont::DemiBold : QFont::Normal));
    updateGeometry();
    update();
}

QSize SheetButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * sheetButtonMargin, sheetButtonHeight};
}

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = prominent_ ? theme_.ink : theme_.line;
    if (prominent_)
        border.setAlphaF(0.45);
    painter.setPen(QPen(border, 1));
    // A checkable one stays pressed while it is on.
    painter.setBrush(isDown() || isChecked() ? theme_.chosen : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Where a sheet lets Tab reach its buttons, the one with the keys shows it.
    if (hasFocus())
        paintFocusRing(painter, QRectF(rect()), 3, theme_);
    QColor ink = theme_.ink;
    if (!isEnabled())
        ink.setAlphaF(0.4);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect().adjusted(sheetButtonMargin, 0, -sheetButtonMargin, 0), Qt::AlignCenter, text());
}

} // namespace tessarin
