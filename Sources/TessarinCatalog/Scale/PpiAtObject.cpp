#include "TessarinCatalog/Scale/PpiAtObject.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/ObjectBox.h"

#include <cmath>
#include <numbers>

namespace tessarin {

std::optional<double> ppiAtObject(const Catalog& catalog, qint64 objectId) {
    try {
        const std::optional<double> scale = pxPerMm(catalog, objectId);
        if (!scale)
            return std::nullopt;
        const auto sizes = catalog.writer().read([objectId](Connection& db) {
            const auto row =
                db.fetchOne(QStringLiteral("SELECT width, height FROM objects WHERE id = ?"), {objectId});
            std::optional<std::pair<double, double>> full;
            if (row && (*row)[0].optDouble() && (*row)[1].optDouble())
                full = std::pair<double, double>(*(*row)[0].optDouble(), *(*row)[1].optDouble());
            return std::pair(full, previewFrame(db, objectId));
        });
        const auto& [full, preview] = sizes;
        if (!full || !preview || !(full->first > 0 && full->second > 0))
            return std::nullopt;
        const double theta = rotationOr0(catalog, objectId) * std::numbers::pi / 180;
        const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
        const double turnedLonger =
            std::max(c * full->first + s * full->second, s * full->first + c * full->second);
        const double previewLonger = std::max(preview->first, preview->second);
        const double ppi = *scale * (turnedLonger / previewLonger) * 25.4;
        if (!(ppi > 0) || !std::isfinite(ppi))
            return std::nullopt;
        return ppi;
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The pixels per inch at the object could not be read:" << error.what();
        return std::nullopt;
    }
}

} // namespace tessarin
