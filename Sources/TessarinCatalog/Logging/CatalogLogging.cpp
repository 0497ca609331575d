#include "TessarinCatalog/Logging/CatalogLogging.h"

namespace tessarin {

Q_LOGGING_CATEGORY(logCatalog, "tessarin.catalog")
Q_LOGGING_CATEGORY(logImport, "tessarin.import")

} // namespace tessarin
