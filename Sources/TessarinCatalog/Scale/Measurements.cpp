#include "TessarinCatalog/Scale/Measurements.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

std::optional<Homography> homographyOf(const SqlValue& isMetric, const SqlValue& rectifyJson) {
    if (isMetric.isNull() || isMetric.toInt() != 1)
        return std::nullopt;
    const std::optional<QJsonObject> recipe = StoredJson::object(rectifyJson.optText());
    if (!recipe)
        return std::nullopt;
    const std::optional<std::vector<double>> values = StoredJson::numbers(recipe->value("homography"));
    if (!values || values->size() != 9)
        return std::nullopt;
    return *values;
}

std::optional<Homography> boardHomography(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {objectId});
    return row ? homographyOf((*row)[1], (*row)[0]) : std::nullopt;
}

std::optional<double> calibrationScale(Connection& db, qint64 objectId) {
    const auto row = db.fetchOne(
        QStringLiteral("SELECT px_per_mm, is_metric_valid FROM calibrations WHERE object_id = ? LIMIT 1"),
        {objectId});
    if (!row || (*row)[1].isNull() || (*row)[1].toInt() != 1)
        return std::nullopt;
    const std::optional<double> scale = (*row)[0].optDouble();
    if (!scale || !(*scale > 0) || !std::isfinite(*scale))
        return std::nullopt;
    return scale;
}

QString pointsText(const std::vector<Point>& points) {
    QJsonArray array;
    for (const Point& p : points)
        array.append(p.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<std::pair<double, double>> MeasurementRow::extentMm(std::optional<double> pxPerMm) const {
    if (type == QLatin1String("angle") || coords.size() < 2 || !pxPerMm)
        return std::nullopt;
    const auto [minX, maxX] = std::minmax_element(coords.begin(), coords.end(),
                                                  [](const Point& a, const Point& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(coords.begin(), coords.end(),
                                                  [](const Point& a, const Point& b) { return a.y < b.y; });
    return std::pair<double, double>((maxX->x - minX->x) / *pxPerMm, (maxY->y - minY->y) / *pxPerMm);
}

std::vector<MeasurementRow> measurements(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        const double factor = objectFactor(db, of);
        std::vector<MeasurementRow> rows;
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT id, type, coords_json, value, unit FROM measurements WHERE object_id "
                                "= ? ORDER BY created_at DESC, id DESC"),
                 {of})) {
            enum Column { id, type, coords, value, unit };
            const QString u = row[unit].toText();
            rows.push_back({row[id].toInt(), row[type].toText(),
                            StoredJson::pointList(row[coords].optText()).value_or(std::vector<Point>{}),
                            onObject(row[value].toDouble(), u, factor), u});
        }
        return rows;
    });
}

MeasurementRow saveMeasurement(const Catalog& catalog, qint64 objectId, const QString& type,
                               const std::vector<Point>& coords) {
    return catalog.writer().write([&](Connection& db) {
        const auto object = db.fetchOne(
            QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {objectId});
        if (!object)
            throw MeasureError(MeasureError::Case::noSuchObject);
        const std::optional<Homography> homography = homographyOf((*object)[1], (*object)[0]);
        const MeasurementResult result =
            homography
                ? Geometry::computeMeasurement(type, Geometry::applyHomographyAll(*homography, coords), 1.0)
                : Geometry::computeMeasurement(type, coords, calibrationScale(db, objectId));
        db.execute(QStringLiteral(
                       "INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES (?, ?, "
                       "?, ?, ?)"),
                   {objectId, type, pointsText(coords), result.value, result.unit});
        const qint64 id = db.lastInsertRowId();
        const double factor = objectFactor(db, objectId);
        return MeasurementRow{id, type, coords, onObject(result.value, result.unit, factor), result.unit};
    });
}

void deleteMeasurement(const Catalog& catalog, qint64 measurementId) {
    catalog.writer().write([measurementId](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM measurements WHERE id = ?"), {measurementId});
    });
}

void remeasure(Connection& db, qint64 objectId) {
    const std::optional<Homography> homography = boardHomography(db, objectId);
    const std::optional<double> scale = calibrationScale(db, objectId);
    const auto rows = db.fetchAll(
        QStringLiteral("SELECT id, type, coords_json FROM measurements WHERE object_id = ?"), {objectId});
    for (const Row& row : rows) {
        const std::optional<std::vector<Point>> points = StoredJson::pointList(row[2].optText());
        if (!points)
            continue;
        const QString type = row[1].toText();
        MeasurementResult result;
        try {
            if (homography) {
                result = Geometry::computeMeasurementRectified(type, *points, *homography);
            } else if (scale) {
                result = Geometry::computeMeasurement(type, *points, scale);
            } else if (type == QLatin1String("angle")) {
                result = Geometry::computeMeasurement(type, *points, std::nullopt);
            } else {
                result = Geometry::computeMeasurement(type, *points, 1.0);
                result.unit =
                    result.unit == QString::fromUtf8("mm²") ? QString::fromUtf8("px²") : QStringLiteral("px");
            }
        } catch (const Error& error) {
            qCDebug(logCatalog).noquote() << "A measurement keeps its value:" << error.message();
            continue;
        }
        db.execute(QStringLiteral("UPDATE measurements SET value = ?, unit = ? WHERE id = ?"),
                   {result.value, result.unit, row[0].toInt()});
    }
}

} // namespace tessarin
