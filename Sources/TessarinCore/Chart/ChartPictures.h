#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace tessarin {

class Picture;
struct LinearImage;

// How the program turns a photograph file into a picture to measure or develop: always upright,
// at full size or reduced, camera raw files developed. Stateless; safe from any thread.
namespace ChartReader {

// Whether the file opens as a camera raw.
bool isRaw(const QString& path);
// The pixel size as shown upright (sides exchanged for orientations 5 to 8); nothing when the file
// cannot be read or a side is below 1.
std::optional<QSize> uprightSize(const QString& path);
// The full picture, upright (a raw that LibRaw cannot develop read the ordinary way); null when it
// cannot be decoded.
Picture decoded(const QString& path);
// A picture reduced to a long side of max(round(long side × scale), 1), upright; the full picture
// when no reduced one can be made.
Picture decoded(const QString& path, double scale);
// The entry most callers use: scale 1 or more gives the full picture, smaller scales a reduced one.
Picture develop(const QString& path, double scale);
// The same in linear light; at full size an upright file that needs no developing streams straight
// from the file.
LinearImage developLinear(const QString& path, double scale);

} // namespace ChartReader
} // namespace tessarin
