/*
 * Stores lengths, areas and angles drawn on an object and lists them in the object's own plane.
 * The table holds values as measured on the scale's plane; the object's factor is applied when a
 * row is handed out, so a changed thickness or camera distance shows without rewriting rows.
 * Saving and replacing share insertMeasurement inside one write. remeasure is for a changed scale:
 * it recalculates the stored values from the stored points, within the write its caller already
 * holds.
 */
#include "TessarinCatalog/Scale/Measurements.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

QString pointsText(const std::vector<Point>& points) {
    QJsonArray array;
    for (const Point& p : points)
        array.append(p.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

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
            // Points that cannot be read give an empty list, and the row is still listed with its
            // value.
            rows.push_back({row[id].toInt(), row[type].toText(),
                            StoredJson::pointList(row[coords].optText()).value_or(std::vector<Point>{}),
                            onObject(row[value].toDouble(), u, factor), u});
        }
        return rows;
    });
}

namespace {

// Runs inside the caller's write. The checks and the measuring come before the INSERT, so a
// refused measurement leaves no row.
MeasurementRow insertMeasurement(Connection& db, qint64 objectId, const QString& type,
                                 const std::vector<Point>& coords) {
    if (!db.fetchOne(QStringLiteral("SELECT 1 FROM objects WHERE id = ?"), {objectId}))
        throw MeasureError(MeasureError::Case::noSuchObject);
    const PlaneScale scale = planeScale(db, objectId);
    // A new length or area needs a scale; only re-measuring keeps pixels.
    const MeasurementResult result = scale.board || scale.pxPerMm
                                         ? scale.stored(type, coords)
                                         : Geometry::computeMeasurement(type, coords, std::nullopt);
    db.execute(
        QStringLiteral("INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES (?, ?, "
                       "?, ?, ?)"),
        {objectId, type, pointsText(coords), result.value, result.unit});
    // Read straight after the INSERT on the same connection, since another insert would change it.
    const qint64 id = db.lastInsertRowId();
    // The row keeps the uncorrected value: with a factor of 0.98, a stored 50 mm is returned as 49
    // mm, the same as measurements would list it.
    return MeasurementRow{id, type, coords, onObject(result.value, result.unit, scale.factor), result.unit};
}

} // namespace

MeasurementRow saveMeasurement(const Catalog& catalog, qint64 objectId, const QString& type,
                               const std::vector<Point>& coords) {
    return catalog.writer().write(
        [&](Connection& db) { return insertMeasurement(db, objectId, type, coords); });
}

MeasurementRow replaceMeasurement(const Catalog& catalog, qint64 objectId, qint64 replacedId,
                                  const QString& type, const std::vector<Point>& coords) {
    return catalog.writer().write([&](Connection& db) {
        // An id without a row deletes nothing, and the new measurement is still stored. Callers
        // must go on with the returned id.
        db.execute(QStringLiteral("DELETE FROM measurements WHERE id = ?"), {replacedId});
        return insertMeasurement(db, objectId, type, coords);
    });
}

void deleteMeasurement(const Catalog& catalog, qint64 measurementId) {
    catalog.writer().write([measurementId](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM measurements WHERE id = ?"), {measurementId});
    });
}

void remeasure(Connection& db, qint64 objectId) {
    const PlaneScale scale = planeScale(db, objectId);
    const auto rows = db.fetchAll(
        QStringLiteral("SELECT id, type, coords_json FROM measurements WHERE object_id = ?"), {objectId});
    for (const Row& row : rows) {
        const std::optional<std::vector<Point>> points = StoredJson::pointList(row[2].optText());
        if (!points)
            continue;
        MeasurementResult result;
        try {
            // Gives pixel values when no scale is left, where insertMeasurement would refuse a
            // length or area.
            result = scale.stored(row[1].toText(), *points);
        } catch (const Error& error) {
            // Only this row is skipped; an exception that is not an Error leaves the loop and
            // reaches the caller.
            qCDebug(logCatalog).noquote() << "A measurement keeps its value:" << error.message();
            continue;
        }
        db.execute(QStringLiteral("UPDATE measurements SET value = ?, unit = ? WHERE id = ?"),
                   {result.value, result.unit, row[0].toInt()});
    }
}

} // namespace tessarin
