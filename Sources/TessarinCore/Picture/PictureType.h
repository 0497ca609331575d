#pragma once

#include <QString>
#include <optional>

// What kind of picture a file holds, told by its first bytes rather than its name.
namespace tessarin::PictureType {

// "jpeg", "png", "tiff", "heif", "webp" or "psd"; none for any other content or an unreadable file.
std::optional<QString> shortName(const QString& path);

} // namespace tessarin::PictureType
