/*
 * Works out how large a photograph, and the object on it, come out on paper at a given resolution.
 * The recorded pixel size is required, and the picture's part follows from it and the turn. The
 * object's part is added only when both its pixels per inch and its size in millimetres can be
 * read.
 */
#include "TessarinCatalog/Scale/PrintSize.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"

#include <cmath>
#include <numbers>

namespace tessarin {

namespace {

// Each read is wrapped on its own, so one failure costs only the part that depends on it.
template <typename T, typename F> std::optional<T> quietly(F&& read, const char* what) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << what << error.what();
        return std::nullopt;
    }
}

} // namespace

std::optional<PrintSize> printSize(const Catalog& catalog, qint64 of, int dpi) {
    if (dpi <= 0)
        return std::nullopt;
    const auto size = quietly<std::pair<double, double>>(
        [&]() -> std::optional<std::pair<double, double>> {
            return catalog.writer().read([of](Connection& db) -> std::optional<std::pair<double, double>> {
                const auto row =
                    db.fetchOne(QStringLiteral("SELECT width, height FROM objects WHERE id = ?"), {of});
                if (!row || !(*row)[0].optDouble() || !(*row)[1].optDouble())
                    return std::nullopt;
                return std::pair(*(*row)[0].optDouble(), *(*row)[1].optDouble());
            });
        },
        "The photograph's size could not be read for its print size:");
    if (!size || !(size->first > 0) || !(size->second > 0))
        return std::nullopt;
    // A turn that cannot be read counts as 0, so the picture's size is still given.
    const double turn =
        quietly<double>([&] { return std::optional(rotation(catalog, of)); }, "The turn could not be read:")
            .value_or(0);
    const double theta = turn * std::numbers::pi / 180;
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    PrintSize result;
    // These are the sides of the upright frame that encloses the turned picture: 3000 × 2000 px
    // turned by 90° becomes 2000 × 3000, or about 169 × 254 mm at 300 dpi.
    result.picture = {(c * size->first + s * size->second) * 25.4 / dpi,
                      (s * size->first + c * size->second) * 25.4 / dpi};
    const std::optional<double> ppi = ppiAtObject(catalog, of);
    if (!ppi)
        return result;
    const auto objectSize = quietly<ObjectSizeMm>([&] { return objectSizeMm(catalog, of); },
                                                  "The object's size could not be read:");
    if (!objectSize)
        return result;
    // The pixels per inch are the object's own plane's, like its size: printed ÷ life size is the size.
    const double ratio = *ppi / dpi;
    // With 600 pixels per inch at the object and 300 dpi the ratio is 2, so a 30 mm height prints
    // 60 mm long.
    result.object = PrintSize::ObjectSize{ratio * objectSize->heightMm, ratio * objectSize->widthMm};
    result.lifeSize = ratio;
    return result;
}

} // namespace tessarin
