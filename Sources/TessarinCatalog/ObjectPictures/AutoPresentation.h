#pragma once

#include <QtGlobal>
#include <optional>

namespace tessarin {

class TessarinLibrary;
struct Presentation;

// Exposure, black point and contrast that give the object's developed original the tonal shape of
// its preview (the camera's own rendering) with the ground around the object near white. Nothing
// without a card, an original, a readable preview or a ground light enough to read. Slow (up to
// 189 trial developments): run it off the main thread. Throws catalogue errors.
std::optional<Presentation> autoPresentation(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
