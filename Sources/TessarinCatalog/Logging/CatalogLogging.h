#pragma once

#include "TessarinCore/Logging/CoreLogging.h"

// The catalogue library's logging categories; errors are logged with `logCaught`.
namespace tessarin {

Q_DECLARE_LOGGING_CATEGORY(logCatalog)
Q_DECLARE_LOGGING_CATEGORY(logImport)

} // namespace tessarin
