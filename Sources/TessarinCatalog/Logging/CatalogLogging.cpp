/*
 * Defines both logging categories, which by default pass info messages and above.
 */
#include "TessarinCatalog/Logging/CatalogLogging.h"

namespace tessarin {

Q_LOGGING_CATEGORY(logCatalog, "tessarin.catalog", QtInfoMsg)
Q_LOGGING_CATEGORY(logImport, "tessarin.import", QtInfoMsg)

} // namespace tessarin
