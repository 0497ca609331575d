/*
 * Converts the photograph's pixels per millimetre at the object to pixels per inch, logging a
 * failed read and returning none.
 */
#include "TessarinCatalog/Scale/PpiAtObject.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"

namespace tessarin {

std::optional<double> ppiAtObject(const Catalog& catalog, qint64 objectId) {
    try {
        const std::optional<ScaleAtObject> scale = scaleAtObject(catalog, objectId);
        if (!scale)
            return std::nullopt;
        // An inch is 25.4 mm, so 10 px/mm gives 254 pixels per inch.
        return scale->photoPxPerMm * 25.4;
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The pixels per inch at the object could not be read:" << error.what();
        return std::nullopt;
    }
}

} // namespace tessarin
