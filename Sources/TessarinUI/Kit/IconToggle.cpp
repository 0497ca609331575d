/*
 * Paints an outlined square button with a symbol and reports clicks to the action it was given. A
 * click does not alter the on state: the owner changes it through setOn, which repaints only on a
 * real change. The state picks both the fill and the symbol's colour. Most symbols come as pixmaps
 * from Symbols, but the filter symbol is drawn here line by line.
 */
#include "TessarinUI/Kit/IconToggle.h"

#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QPainter>

namespace tessarin {

namespace {

// The filter symbol has no icon of its own: three lines, each shorter than the one above, inside a
// filled circle for the filtered state.
void drawFilterLines(QPainter& p, const QPointF& centre, bool filled, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // On the filled circle the lines turn white, since the circle itself already has the symbol's
    // colour.
    const QColor lines = filled ? QColor(Qt::white) : color;
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(centre, 8, 8);
    }
    // The lines shrink to sit inside the circle of radius 8: the top one goes from 13 to 9.75
    // wide, and the spacing from 4 to 3.
    const double scale = filled ? 0.75 : 1.0;
    p.setPen(QPen(lines, 1.5, Qt::SolidLine, Qt::RoundCap));
    const double widths[] = {13, 9, 5};
    for (int i = 0; i < 3; ++i) {
        // Index 1 falls on the centre, 0 above it and 2 below, so the group is centred vertically.
        const double w = widths[i] * scale, y = centre.y() + (i - 1) * 4 * scale;
        p.drawLine(QPointF(centre.x() - w / 2, y), QPointF(centre.x() + w / 2, y));
    }
    p.restore();
}

} // namespace

IconToggle::IconToggle(const QString& symbol, const QString& help, std::function<void()> action,
                       const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), env_(env) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(faceWidth, faceHeight);
    setFocusPolicy(Qt::NoFocus);
    Tooltip::attach(this, help, env_.isSnapshot);
    // An empty std::function throws when called, so without an action nothing is connected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void IconToggle::setSymbol(const QString& symbol) {
    if (symbol_ != symbol) {
        symbol_ = symbol;
        update();
    }
}

void IconToggle::setOn(bool on) {
    if (on_ != on) {
        on_ = on;
        update();
    }
}

// Attaches again with the new text; the text is not kept in a field here, and help() reads it back
// from Tooltip.
void IconToggle::setHelp(const QString& help) {
    Tooltip::attach(this, help, env_.isSnapshot);
}

QString IconToggle::help() const {
    return Tooltip::textOf(this);
}

void IconToggle::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A button that cannot be pressed now says so by fading.
    if (!isEnabled())
        p.setOpacity(0.4);
    // The border runs along the inside of the face.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.line, 1));
    p.setBrush(on_ ? theme.chosen : QColor(Qt::transparent));
    p.drawRoundedRect(face, 3, 3);
    const QColor color = on_ ? theme.ink : theme.muted;
    // Matches by prefix so that the plain and the filled name both come here; the ending ".fill"
    // alone decides on the circle. The early return keeps these names from reaching Symbols.
    if (symbol_.startsWith(QStringLiteral("line.3.horizontal.decrease"))) {
        drawFilterLines(p, face.center(), symbol_.endsWith(QStringLiteral(".fill")), color);
        return;
    }
    constexpr int side = 12;
    const QPixmap symbol = Symbols::pixmap(symbol_, side, color, devicePixelRatioF());
    p.drawPixmap(QPointF(face.center().x() - side / 2.0, face.center().y() - side / 2.0), symbol);
}

} // namespace tessarin
