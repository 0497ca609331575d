#pragma once

#include <QFont>
#include <QPointF>

class QPainter;

namespace tessarin::Fonts {

// Loads the one bundled family and makes it the application's font. Safe to call more than once.
void install();
// The bundled family at a size in logical pixels. Its figures are all of one width, so counts line up
// without a font of their own. A fractional size is kept as a point size, which devices of a finer
// resolution (a PDF, a print) honour; on screen Qt draws it at the nearest whole pixel, so painted
// text of a fractional size goes through `PaintedText`.
QFont system(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// Text painted at a size between whole pixels (8.5, 10.5): drawn from the font at a whole multiple of
// the size under a painter scaled down by as much, and measured the same way.
class PaintedText {
public:
    explicit PaintedText(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    // Draws `text` with its baseline starting at `at`.
    void draw(QPainter& painter, QPointF at, const QString& text) const;
    qreal advance(const QString& text) const;
    qreal height() const;
    qreal descent() const;
    QString elided(const QString& text, Qt::TextElideMode mode, qreal width) const;

private:
    QFont font_;
};

} // namespace tessarin::Fonts
