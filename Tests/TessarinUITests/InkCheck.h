#pragma once

#include <QImage>
#include <QWidget>

namespace tessarin::test {

// How many pixels of a drawn widget differ in grey from its ground, the pixel at `groundAt`, by more
// than `contrast`: a blank place counts none.
inline int inkedPixels(const QImage& drawn, QPoint groundAt, int contrast) {
    const int ground = qGray(drawn.pixel(groundAt));
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAbs(qGray(drawn.pixel(x, y)) - ground) > contrast)
                ++inked;
    return inked;
}

// The same for a widget as it draws itself, its ground at the middle of its left edge.
inline int inkedPixels(QWidget& widget, int contrast = 40) {
    const QImage drawn = widget.grab().toImage();
    return inkedPixels(drawn, QPoint(1, drawn.height() / 2), contrast);
}

} // namespace tessarin::test
