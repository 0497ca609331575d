/*
 * Converts points drawn on an object's preview into lengths, areas, angles and local scales on the
 * object's own plane. planeScale() gathers the board homography, the newest calibration and the
 * object factor from the database, and the other methods work on that value without reading again.
 * Where both exist, the board takes precedence over the calibration. stored() stays on the scale's
 * plane, while the remaining methods bring the factor in.
 */
#include "TessarinCatalog/Scale/PlaneScale.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Error.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

MeasurementResult PlaneScale::stored(const QString& type, const std::vector<Point>& px) const {
    // The homography already yields millimetres, so the measurement runs at one unit per
    // millimetre.
    if (board)
        return Geometry::computeMeasurement(type, Geometry::applyHomographyAll(*board, px), 1.0);
    if (pxPerMm || type == QLatin1String("angle"))
        return Geometry::computeMeasurement(type, px, pxPerMm);
    // Measuring at 1 px per mm leaves the numbers in pixels, so only the unit label has to change
    // afterwards. Angles have returned above and keep their own unit.
    MeasurementResult result = Geometry::computeMeasurement(type, px, 1.0);
    result.unit = result.unit == QString::fromUtf8("mm²") ? QString::fromUtf8("px²") : QStringLiteral("px");
    return result;
}

std::optional<double> PlaneScale::shown(const QString& type, const std::vector<Point>& px) const {
    if (!board && !pxPerMm && type != QLatin1String("angle"))
        return std::nullopt;
    try {
        const MeasurementResult result = stored(type, px);
        return onObject(result.value, result.unit, factor);
    } catch (const Error& error) {
        qCDebug(logCatalog).noquote() << "No value for the drawing:" << error.message();
        return std::nullopt;
    }
}

std::optional<std::pair<double, double>> PlaneScale::extentMm(const std::vector<Point>& px) const {
    if (px.size() < 2 || (!board && !pxPerMm))
        return std::nullopt;
    std::vector<Point> mm;
    try {
        mm = board ? Geometry::applyHomographyAll(*board, px) : px;
    } catch (const Error& error) {
        qCDebug(logCatalog).noquote() << "No extent for the drawing:" << error.message();
        return std::nullopt;
    }
    // Board points are already in millimetres; calibrated ones are still pixels. 200 px at 10
    // px/mm with a factor of 0.9 gives 18 mm.
    const double scale = (board ? 1 : 1 / *pxPerMm) * factor;
    const auto [minX, maxX] =
        std::minmax_element(mm.begin(), mm.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(mm.begin(), mm.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    return std::pair<double, double>((maxX->x - minX->x) * scale, (maxY->y - minY->y) * scale);
}

std::optional<double> PlaneScale::pxPerMmAt(Point px) const {
    if (!(factor > 0))
        return std::nullopt;
    if (board) {
        try {
            // The factor multiplies lengths, so it divides pixels per millimetre: 10 px/mm with a
            // factor of 0.8 becomes 12.5.
            return Geometry::pxPerMmFromHomography(*board, px) / factor;
        } catch (const Error& error) {
            qCDebug(logCatalog).noquote() << "No local scale on the board:" << error.message();
            return std::nullopt;
        }
    }
    if (pxPerMm)
        return *pxPerMm / factor;
    return std::nullopt;
}

PlaneScale planeScale(Connection& db, qint64 objectId) {
    PlaneScale scale;
    if (const auto object = db.fetchOne(
            QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {objectId});
        object && !(*object)[1].isNull() && (*object)[1].toInt() == 1) {
        const std::optional<QJsonObject> recipe = StoredJson::object((*object)[0].optText());
        const std::optional<std::vector<double>> values =
            recipe ? StoredJson::numbers(recipe->value("homography")) : std::nullopt;
        // A homography is a 3 × 3 matrix, so a list of any other length is ignored and the
        // calibration is left to serve.
        if (values && values->size() == 9)
            scale.board = *values;
    }
    // Only the newest calibration counts: when it is marked invalid, an older valid one is not
    // used in its place. The id settles equal creation times.
    if (const auto row =
            db.fetchOne(QStringLiteral("SELECT px_per_mm, is_metric_valid FROM calibrations "
                                       "WHERE object_id = ? ORDER BY created_at DESC, id DESC LIMIT 1"),
                        {objectId});
        row && !(*row)[1].isNull() && (*row)[1].toInt() == 1) {
        const std::optional<double> ppm = (*row)[0].optDouble();
        if (ppm && *ppm > 0 && std::isfinite(*ppm))
            scale.pxPerMm = ppm;
    }
    scale.factor = objectFactor(db, objectId);
    return scale;
}

PlaneScale planeScale(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) { return planeScale(db, objectId); });
}

} // namespace tessarin
