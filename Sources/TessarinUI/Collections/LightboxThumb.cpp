/*
 * Paints the two hand-drawn buttons of the lightbox sheets, a picture square and a small round
 * chip. Both have a fixed size, draw themselves entirely in paintEvent() and keep a reference to
 * the theme, which must outlive them. The setters of the square only store a value and ask for a
 * repaint.
 */
#include "TessarinUI/Collections/LightboxThumb.h"

#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {

// A constant rather than a theme colour, so the placeholder symbol looks the same under every
// theme.
const QColor placeholderInk(184, 178, 168);

} // namespace

LightboxThumb::LightboxThumb(const QImage& image, bool marked, const Theme& theme, bool placeholder,
                             QWidget* parent)
    : QAbstractButton(parent), image_(image), marked_(marked), placeholder_(placeholder), theme_(theme) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
}

// Repaints even for an equal image, as images aren't compared here; GroupPieceCell::set() checks
// the path before calling.
void LightboxThumb::setImage(const QImage& image) {
    image_ = image;
    update();
}

void LightboxThumb::setMarked(bool marked) {
    if (marked == marked_)
        return;
    marked_ = marked;
    update();
}

void LightboxThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, side, side);
    QPainterPath shape;
    shape.addRoundedRect(square, 3, 3);
    p.fillPath(shape, theme_.stage);
    if (!image_.isNull()) {
        const QRectF box = square.adjusted(4, 4, -4, -4);
        // Fits the picture into the 88-pixel box inside a 4-pixel margin: 400 x 200 becomes 88 x
        // 44, placed at (4, 26). Smaller pictures are enlarged.
        const QSizeF fitted = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        const double scale = devicePixelRatioF();
        // Scaled to device pixels, 176 x 88 for that picture on a 2x screen, then drawn into the
        // logical target, so it stays sharp. The proportions are already settled in fitted.
        const QImage sharp =
            image_.scaled((fitted * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.save();
        p.setClipPath(shape);
        p.drawImage(target, sharp);
        p.restore();
    } else if (placeholder_) {
        const int symbol = 20;
        const QPixmap photo =
            Symbols::pixmap(QStringLiteral("photo"), symbol, placeholderInk, devicePixelRatioF());
        p.drawPixmap(QPointF((side - symbol) / 2.0, (side - symbol) / 2.0), photo);
    }
    const double width = marked_ ? 2 : 1;
    QPainterPath edge;
    // Inset by half the pen's width, so the thicker line of a marked square grows inwards and
    // isn't cut off at the edge.
    edge.addRoundedRect(square.adjusted(width / 2, width / 2, -width / 2, -width / 2), 3, 3);
    p.strokePath(edge, QPen(marked_ ? Theme::ok : theme_.line, width));
}

LightboxChip::LightboxChip(const QString& symbol, const QString& help, bool isSnapshot, const Theme& theme,
                           QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), theme_(theme) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    Tooltip::attach(this, help, isSnapshot);
}

void LightboxChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme_.overlay);
    p.drawEllipse(QRectF(0, 0, side, side));
    const int glyph = 9;
    const QPixmap picture = Symbols::pixmap(symbol_, glyph, theme_.overlayInk, devicePixelRatioF());
    // (18 - 9) / 2 is 4.5, so the division is done in floating point to keep the glyph centred.
    p.drawPixmap(QPointF((side - glyph) / 2.0, (side - glyph) / 2.0), picture);
}

} // namespace tessarin
