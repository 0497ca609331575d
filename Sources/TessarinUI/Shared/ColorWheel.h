#pragma once

#include "TessarinCore/Chart/Colors.h"

#include <QImage>
#include <QString>
#include <optional>

// The colour arithmetic of the colour-search wheel: hue around the disc (0° at the right, growing
// clockwise on screen), saturation from the centre out, brightness for the whole disc.
namespace tessarin::ColorWheel {

// Hue in degrees, saturation and value 0…1 → 8-bit channels, rounded half up.
Rgb hsvToRgb(double hue, double saturation, double value);

struct Position {
    double hue = 0;
    double saturation = 0;
};
// Where a colour text lies on the wheel; none when it is not a hex colour.
std::optional<Position> position(const QString& hex);

// The wheel disc, `pixels` square, premultiplied, with a one-pixel soft rim.
QImage image(int pixels, double brightness);

} // namespace tessarin::ColorWheel
