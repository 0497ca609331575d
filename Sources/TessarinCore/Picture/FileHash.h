#pragma once

#include <QString>

namespace tessarin {

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits: a picture's identity in the
// catalogue. Streams the file in 4 MiB pieces. Throws FileError when the file cannot be opened or read.
QString sha256(const QString& path);

} // namespace tessarin
