/*
 * Keeps one pixel scale per object in the calibrations table and brings the object's row and
 * measurements into line with it. Saving checks the scale first, then replaces the row, drops the
 * board link and calls remeasure inside a single write; clearing takes the same path without a new
 * row. Restoring goes through those two functions, so a restored scale meets the same check as a
 * new one.
 */
#include "TessarinCatalog/Scale/Calibrations.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Scale/Measurements.h"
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

} // namespace

// The case name becomes the message of the base Error.
MeasureError::MeasureError(Case kind) : Error(QString::fromLatin1(caseName(kind))), kind_(kind) {}

std::optional<Calibration> calibration(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) -> std::optional<Calibration> {
        // The id decides between rows that share a created_at, so the result is the same on each
        // read.
        const auto row = db.fetchOne(
            QStringLiteral(
                "SELECT px_per_mm, ref_type, ref_pixel_length, ref_real_mm, ref_coords_json, "
                "is_metric_valid\n  FROM calibrations WHERE object_id = ? ORDER BY created_at DESC, "
                "id DESC LIMIT 1"),
            {of});
        if (!row)
            return std::nullopt;
        // The enumerators are column indexes and must stay in the order of the SELECT list above.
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
    // The test is negated so that NaN is refused too. 10 px per mm is 0.1 mm per pixel and passes;
    // 0.05 px per mm is 20 mm per pixel and throws. It runs before the write, so a refused scale
    // leaves the stored one as it was.
    if (!(mmPerPixel >= plausibleMmPerPixel.first && mmPerPixel <= plausibleMmPerPixel.second))
        throw MeasureError(MeasureError::Case::implausibleScale);
    // No coordinates and an empty list stay distinct: the first leaves this unset, the second is
    // stored as "[]".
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
        // The old homography has to go: rawMillimetres prefers it on a metric object and would
        // ignore the new scale.
        db.execute(QStringLiteral("UPDATE objects SET is_metric = ?, rectify_json = NULL, sheet_id = NULL, "
                                  "is_certified = 0, sheet_seq = NULL WHERE id = ?"),
                   {isMetricValid ? 1 : 0, objectId});
        // Comes last so that it works from the new row and the cleared board link.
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

void restoreCalibration(const Catalog& catalog, qint64 objectId,
                        const std::optional<Calibration>& calibration) {
    if (!calibration) {
        clearCalibration(catalog, objectId);
        return;
    }
    // The stored pxPerMm is not passed on: it is worked out again from the reference lengths, and
    // this can throw as any save can.
    saveCalibration(catalog, objectId, calibration->refPixelLength, calibration->refRealMm,
                    calibration->refCoords, calibration->refType, calibration->isMetricValid);
}

} // namespace tessarin
