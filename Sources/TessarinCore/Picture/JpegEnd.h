#pragma once

#include <QString>

namespace tessarin {

// Whether the JPEG file at `path` holds its end marker after its first scan begins: a file that ends
// early is told apart by its bytes, whatever a decoder reading ahead on other threads gets to see.
bool jpegEndsWhole(const QString& path);

} // namespace tessarin
