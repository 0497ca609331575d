#pragma once

class QImage;

namespace tessarin {

class Picture;

// The picture as a QImage ready to draw: 8-bit sRGB, RGB32, or premultiplied ARGB32 when it has
// alpha. A null picture gives a null image.
QImage toImage(const Picture& picture);

} // namespace tessarin
