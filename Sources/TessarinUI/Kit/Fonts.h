#pragma once

#include <QFont>

namespace tessarin::Fonts {

// Loads the one bundled family and makes it the application's font. Safe to call more than once.
void install();
// The bundled family at a size in logical pixels. Its figures are all of one width, so counts line
// up without a font of their own.
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace tessarin::Fonts
