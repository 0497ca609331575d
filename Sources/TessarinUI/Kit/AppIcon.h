#pragma once

#include <QIcon>
#include <QImage>

namespace tessarin::AppIcon {

// The program's icon, drawn from its own SVG at the sizes the desktop asks for (16 to 512 pixels).
QIcon icon();
// The icon as a square picture with alpha, `side` pixels wide.
QImage image(int side);

} // namespace tessarin::AppIcon
