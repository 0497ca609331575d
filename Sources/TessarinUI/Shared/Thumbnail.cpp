/*
 * Paints a picture or its placeholder in a fixed square. Each paint asks the LazyPicture for an
 * image at this side and pixel ratio; if there is none yet, it requests one and draws the
 * placeholder, and the callback schedules another paint. The setters store their value and
 * schedule a paint too, so all drawing happens in paintEvent.
 */
#include "TessarinUI/Shared/Thumbnail.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tessarin {

Thumbnail::Thumbnail(const std::optional<PictureRef>& picture, int side, QColor Theme::*ground,
                     const ViewEnv& env, QWidget* parent)
    : QWidget(parent), side_(side), ground_(ground), env_(env) {
    setFixedSize(side, side);
    picture_.setPicture(picture);
}

void Thumbnail::setPicture(const std::optional<PictureRef>& picture) {
    picture_.setPicture(picture);
    update();
}

void Thumbnail::setPlaceholderSymbol(const QString& symbol, int size) {
    symbol_ = symbol;
    symbolSize_ = size;
    update();
}

void Thumbnail::setPlaceholderText(const QString& text) {
    text_ = text;
    update();
}

void Thumbnail::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void Thumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    p.fillPath(square, env_.colors().*ground_);
    const double scale = devicePixelRatioF();
    QImage image;
    if (picture_.picture()) {
        image = picture_.current(side_, scale, env_.isSnapshot);
        if (image.isNull()) {
            // The request may finish after the widget is deleted; the QPointer is then null and
            // the callback does nothing.
            QPointer<Thumbnail> self(this);
            picture_.request(side_, scale, [self] {
                if (self)
                    self->update();
            });
        }
    }
    if (!image.isNull()) {
        // The whole picture is kept and centred: 400 by 200 in a square of 40 becomes 40 by 20,
        // drawn from (0, 10).
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(side_, side_), Qt::KeepAspectRatio);
        const QRectF target(QPointF((side_ - fitted.width()) / 2, (side_ - fitted.height()) / 2), fitted);
        // Clipping to the rounded square keeps the picture's corners from covering the rounding.
        p.setClipPath(square);
        p.drawImage(target, image);
        return;
    }
    const QColor muted = env_.colors().muted;
    // A symbol wins over a text if both are set.
    if (!symbol_.isEmpty()) {
        const QPixmap symbol = Symbols::pixmap(symbol_, symbolSize_, muted, scale);
        p.drawPixmap(QPointF((side_ - symbolSize_) / 2.0, (side_ - symbolSize_) / 2.0), symbol);
    } else if (!text_.isEmpty()) {
        p.setFont(Fonts::system(10, QFont::Bold));
        p.setPen(muted);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
}

} // namespace tessarin
