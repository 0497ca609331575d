#pragma once

#include "TessarinCore/Chart/ColorClusters.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Picture;
class TessarinLibrary;

// An object's main colours and tinges, as read from its preview.
struct ColorReading {
    std::vector<DominantColor> bulk;
    std::vector<TingeColor> tinges;
};

// Reads the colours of a preview drawn at 160 pixels on the long side (the near-white ground and
// transparent pixels left out); none when the picture cannot be drawn. Needs no catalogue, so that
// an import can read them ahead of the object's rows.
std::optional<ColorReading> readColors(const Picture& preview);

// Replaces the object's `object_colors` rows with the reading. Throws SqliteError.
void storeColors(const Catalog& catalog, qint64 objectId, const ColorReading& reading);

// Reads the object's colours from its preview and stores them. Answers false, writing nothing, when
// the object has no readable preview. Throws SqliteError.
bool analyzeColors(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
