#pragma once

#include "TessarinCore/Text/Describe.h"

#include <QtGlobal>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// The share of its box that the object's preview silhouette covers, drawn at most 500 pixels a side;
// none without a readable silhouette. Database errors are thrown.
std::optional<double> objectFill(const TessarinLibrary& library, qint64 objectId);
// What the description in words draws on, gathered from the catalogue; none for an unknown object.
// Database errors are thrown.
std::optional<DescribableObject> describable(const TessarinLibrary& library, qint64 objectId);
// The object in words; none for an unknown object or on any error.
std::optional<ObjectDescription> spokenDescription(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
