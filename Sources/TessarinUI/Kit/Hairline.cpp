/*
 * Fills a widget fixed at one pixel across its direction and free to grow along it, taking the
 * colour from the theme at each paint; the theme must outlive the widget.
 */
#include "TessarinUI/Kit/Hairline.h"

#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

Hairline::Hairline(bool vertical, const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    if (vertical) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), theme_.line);
}

} // namespace tessarin
