#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// The stored picture the edit step's stages show for an object: its calibrated picture when it has
// one, else its preview; the lowest id among pictures of one kind. None when it has neither or the
// catalogue cannot be read.
std::optional<QString> stagePicturePath(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
