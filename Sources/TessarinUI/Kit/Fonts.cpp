#include "TessarinUI/Kit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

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

QFont system(int pixelSize, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace tessarin::Fonts
