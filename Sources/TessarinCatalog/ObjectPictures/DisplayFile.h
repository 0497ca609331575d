#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// The file that shows a live object best: its true-scale picture (made on demand) when it has a
// metric scale, else its newest calibrated picture, else its newest preview; none when there is
// none or the file is missing. Never throws.
std::optional<QString> displayFile(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
