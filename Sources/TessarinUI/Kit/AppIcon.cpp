#include "TessarinUI/Kit/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tessarin::AppIcon {

QImage image(int side) {
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QSvgRenderer drawing(QStringLiteral(":/Resources/tessarin.svg"));
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, QRectF(0, 0, side, side));
    return square;
}

QIcon icon() {
    // Drawn at each size rather than scaled from one, so the small ones stay sharp; the SVG needs no
    // icon-engine plugin this way.
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        icon.addPixmap(QPixmap::fromImage(image(side)));
    return icon;
}

} // namespace tessarin::AppIcon
