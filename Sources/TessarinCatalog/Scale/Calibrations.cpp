#include "TessarinCatalog/Scale/Calibrations.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace tessarin {

namespace {

const char* caseName(MeasureError::Case kind) {
    switch (kind) {
    case MeasureError::Case::noSuchObject:
        return "noSuchObject";
    case MeasureError::Case::referenceTooShort:
        return "referenceTooShort";
    case MeasureError::Case::noLength:
        return "noLength";
    case MeasureError::Case::implausibleScale:
        return "implausibleScale";
    }
    return "";
}

constexpr double leastMmPerPixel = 0.0001;
constexpr double mostMmPerPixel = 10;

std::optional<Homography> boardHomography(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {objectId});
    if (!row || (*row)[1].isNull() || (*row)[1].toInt() != 1)
        return std::nullopt;
    const std::optional<QJsonObject> recipe = StoredJson::object((*row)[0].optText());
    if (!recipe)
        return std::nullopt;
    const std::optional<std::vector<double>> values = StoredJson::numbers(recipe->value("homography"));
    if (!values || values->size() != 9)
        return std::nullopt;
    return *values;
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

} // namespace

MeasureError::MeasureError(Case kind) : Error(QString::fromLatin1(caseName(kind))), kind_(kind) {}

std::optional<Calibration> calibration(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) -> std::optional<Calibration> {
        const auto row = db.fetchOne(
            QStringLiteral(
                "SELECT px_per_mm, ref_type, ref_pixel_length, ref_real_mm, ref_coords_json, "
                "is_metric_valid\n  FROM calibrations WHERE object_id = ? ORDER BY created_at DESC, "
                "id DESC LIMIT 1"),
            {of});
        if (!row)
            return std::nullopt;
        enum Column { pxPerMm, refType, refPixelLength, refRealMm, refCoords, isMetricValid };
        return Calibration{(*row)[pxPerMm].toDouble(),
                           (*row)[refType].toText(),
                           (*row)[refPixelLength].toDouble(),
                           (*row)[refRealMm].toDouble(),
                           StoredJson::pointList((*row)[refCoords].optText()),
                           (*row)[isMetricValid].toInt() != 0};
    });
}

Calibration saveCalibration(const Catalog& catalog, qint64 objectId, double refPixelLength, double refRealMm,
                            const std::optional<std::vector<Point>>& refCoords, const QString& refType,
                            bool isMetricValid) {
    const double pxPerMm = Geometry::pixelsPerMm(refPixelLength, refRealMm);
    const double mmPerPixel = 1 / pxPerMm;
    if (!(mmPerPixel >= leastMmPerPixel && mmPerPixel <= mostMmPerPixel))
        throw MeasureError(MeasureError::Case::implausibleScale);
    std::optional<QString> coordsText;
    if (refCoords) {
        QJsonArray points;
        for (const Point& p : *refCoords)
            points.append(p.toJson());
        coordsText = QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact));
    }
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM calibrations WHERE object_id = ?"), {objectId});
        db.execute(
            QStringLiteral("INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, "
                           "ref_real_mm, ref_coords_json, is_metric_valid)\nVALUES (?, ?, ?, ?, ?, ?, ?)"),
            {objectId, pxPerMm, refType, refPixelLength, refRealMm, coordsText, isMetricValid ? 1 : 0});
        db.execute(QStringLiteral("UPDATE objects SET is_metric = ?, rectify_json = NULL, sheet_id = NULL, "
                                  "is_certified = 0, sheet_seq = NULL WHERE id = ?"),
                   {isMetricValid ? 1 : 0, objectId});
        remeasure(db, objectId);
    });
    return {pxPerMm, refType, refPixelLength, refRealMm, refCoords, isMetricValid};
}

void clearCalibration(const Catalog& catalog, qint64 objectId) {
    catalog.writer().write([objectId](Connection& db) { clearCalibration(db, objectId); });
}

void clearCalibration(Connection& db, qint64 objectId) {
    db.execute(QStringLiteral("DELETE FROM calibrations WHERE object_id = ?"), {objectId});
    db.execute(QStringLiteral("UPDATE objects SET is_metric = 0, rectify_json = NULL, sheet_id = NULL, "
                              "is_certified = 0, sheet_seq = NULL WHERE id = ?"),
               {objectId});
    remeasure(db, objectId);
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
                    result.unit == QStringLiteral("mm²") ? QStringLiteral("px²") : QStringLiteral("px");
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
