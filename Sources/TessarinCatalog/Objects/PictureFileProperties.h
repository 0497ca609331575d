#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace tessarin {

// Readable properties of a picture file, its EXIF, TIFF, GPS and IPTC entries, its size and name.
std::map<QString, QString> fullExif(const QString& path);

// A stored value as text: numbers without a needless point, lists and maps as compact JSON.
std::optional<QString> jsString(const QVariant& value);

} // namespace tessarin
