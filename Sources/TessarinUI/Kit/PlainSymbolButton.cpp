/*
 * Measures and paints a symbol with its title to the right, both centred vertically. The size hint
 * and the painting use the same sum of symbol size and gap, so a change to one must be made in the
 * other. The colour is kept as a pointer to a Theme member and looked up at each paint.
 */
#include "TessarinUI/Kit/PlainSymbolButton.h"

#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

PlainSymbolButton::PlainSymbolButton(const QString& symbol, int symbolSize, int gap, const QString& title,
                                     const QFont& font, const Theme& theme, QColor Theme::*color,
                                     QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), symbolSize_(symbolSize), gap_(gap), theme_(theme),
      color_(color) {
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainSymbolButton::sizeHint() const {
    // A symbol of 16, a gap of 6 and a title 40 wide give 62.
    return QSize(symbolSize_ + gap_ + fontMetrics().horizontalAdvance(text()),
                 std::max(symbolSize_, fontMetrics().height()));
}

void PlainSymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isDown() ? 0.6 : 1.0);
    const QColor& color = theme_.*color_;
    p.drawPixmap(QPointF(0, (height() - symbolSize_) / 2.0),
                 Symbols::pixmap(symbol_, symbolSize_, color, devicePixelRatioF()));
    p.setPen(color);
    const double x = symbolSize_ + gap_;
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessarin
