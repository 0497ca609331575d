#pragma once

#include <QtGlobal>

namespace tessarin {

class TessarinLibrary;

// Reads an object's main colours and tinges from its preview drawn at 160 pixels on the long side
// (the near-white ground and transparent pixels left out) and replaces its `object_colors` rows.
// Answers false, writing nothing, when the object has no readable preview. Throws SqliteError.
bool analyzeColors(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
