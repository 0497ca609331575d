#pragma once

#include "TessarinCatalog/ObjectFacts/MeasureFacts.h"

#include <optional>

namespace tessarin {

class TessarinLibrary;

// The measure step's facts of an object; none, with the failure logged, when they cannot be read.
// Callable from any thread.
std::optional<MeasureFacts> readMeasureFacts(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
