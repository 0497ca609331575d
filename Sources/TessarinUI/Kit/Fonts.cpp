#include "TessarinUI/Kit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <cmath>

namespace tessarin::Fonts {

namespace {

// DejaVu Sans from fonts-dejavu-core: the same letters on every machine, so screens and pictures
// do not depend on what the desktop has installed.
const QString fontFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString family = QStringLiteral("DejaVu Sans");

} // namespace

void install() {
    static const bool loaded = [] {
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
            QFontDatabase::addApplicationFont(fontFolder + QLatin1String(file));
        return true;
    }();
    Q_UNUSED(loaded);
    QApplication::setFont(system(13));
}

QFont system(qreal pixelSize, QFont::Weight weight) {
    QFont font(family);
    if (pixelSize == std::floor(pixelSize)) {
        font.setPixelSize(int(pixelSize));
    } else {
        // Pixel sizes are whole numbers in Qt; a point size is not, and the screen's resolution
        // turns it back into the same fractional pixel size.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPointSizeF(pixelSize * 72.0 / dpi);
    }
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace {
// Four times the size makes every quarter pixel a whole one.
constexpr int paintedScale = 4;
} // namespace

PaintedText::PaintedText(qreal pixelSize, QFont::Weight weight)
    : font_(system(std::round(pixelSize * paintedScale), weight)) {}

void PaintedText::draw(QPainter& painter, QPointF at, const QString& text) const {
    painter.save();
    painter.translate(at);
    painter.scale(1.0 / paintedScale, 1.0 / paintedScale);
    painter.setFont(font_);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

qreal PaintedText::advance(const QString& text) const {
    return QFontMetricsF(font_).horizontalAdvance(text) / paintedScale;
}

qreal PaintedText::height() const {
    return QFontMetricsF(font_).height() / paintedScale;
}

qreal PaintedText::descent() const {
    return QFontMetricsF(font_).descent() / paintedScale;
}

QString PaintedText::elided(const QString& text, Qt::TextElideMode mode, qreal width) const {
    return QFontMetricsF(font_).elidedText(text, mode, width * paintedScale);
}

} // namespace tessarin::Fonts
