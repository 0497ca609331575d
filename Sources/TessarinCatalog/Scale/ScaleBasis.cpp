/*
 * Describes what an object's scale rests on, from the newest calibration row. The row's reference
 * type selects the wording, the plane on which the scale holds and the uncertainty figure. Board
 * calibrations also consult the stored recipe, and drawn lines are compared with the object's
 * stored box to tell calipers from a ruler.
 */
#include "TessarinCatalog/Scale/ScaleBasis.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/StoredBox.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Markers/RectifyRecipe.h"

#include <cmath>

namespace tessarin {

namespace {

using Method = ImageScaleMetadata::Method;
using Plane = HeightMargin::Plane;

std::optional<RectifyRecipe> storedRecipe(Connection& db, qint64 objectId) {
    const auto text =
        db.fetchValue(QStringLiteral("SELECT rectify_json FROM objects WHERE id = ? AND is_metric = 1"),
                      {objectId})
            .optText();
    if (!text)
        return std::nullopt;
    try {
        return RectifyRecipe::fromJsonText(text->toUtf8());
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "A board recipe that does not read counts as none:" << error.what();
        return std::nullopt;
    }
}

// The method stays the board's even when no recipe can be read: the note then takes the general
// board wording and the uncertainty figure stays empty.
ScaleBasis boardBasis(Connection& db, qint64 objectId) {
    const std::optional<RectifyRecipe> recipe = storedRecipe(db, objectId);
    ScaleBasis basis{Method::target, {}, {}, Plane::surface, {}};
    if (recipe && recipe->model == QLatin1String(RectifyRecipe::placedMarkersModel)) {
        basis.methodNote = "TESSARIN markers laid beside the object, " +
                           QString::number(recipe->detectedIds.size()) + " detected in the picture";
        basis.planeText = QStringLiteral("The surface the markers lie on");
    } else {
        basis.methodNote = QStringLiteral("TESSARIN board, its markers detected in the picture");
        basis.planeText = QStringLiteral("The surface of the board the object lies on");
    }
    if (recipe)
        basis.figure = ScaleUncertainty::markerFit(*recipe);
    return basis;
}

// Decides by position whether the drawn line measured the object itself or a ruler beside it. The
// uncertainty figure depends on the line's pixel length in both cases.
ScaleBasis lineBasis(Connection& db, qint64 objectId, const std::optional<QString>& coordsText, double px,
                     const QString& mmText) {
    const std::vector<Point> points = StoredJson::pointList(coordsText).value_or(std::vector<Point>{});
    const std::optional<PixelBox> box = storedBox(db, objectId);
    const auto figure = ScaleUncertainty::drawnLine(px);
    if (points.size() >= 2 && box) {
        // The box is widened on every side by 2 % of its longer side, but by at least 3 px: a 400
        // × 200 box gets 8 px, a 100 × 50 box gets 3 px.
        const double g = std::max(0.02 * std::max(box->w, box->h), 3.0);
        // The midpoint of the first two points decides, so a line across the object counts as
        // calipers even when its ends overshoot the outline.
        const double mx = (points[0].x + points[1].x) / 2, my = (points[0].y + points[1].y) / 2;
        if (mx >= box->x - g && mx < box->x + box->w + g && my >= box->y - g && my < box->y + box->h + g)
            return {Method::calipers,
                    "Calipers: a length of " + mmText + " mm on the object, drawn on the picture",
                    QStringLiteral("The object's outline as seen from above"), Plane::outline, figure};
    }
    // Also the answer when the line's points or the object's box are missing, since nothing then
    // ties the line to the object.
    return {Method::ruler,
            "Ruler in the picture: " + mmText + " mm over " + ImageScaleMetadata::number(std::round(px), 0) +
                " px",
            QStringLiteral("The plane of the ruler"), Plane::surface, figure};
}

} // namespace

std::optional<ScaleBasis> scaleBasis(Connection& db, qint64 objectId) {
    const auto row = db.fetchOne(
        QStringLiteral(
            "SELECT px_per_mm, ref_type, ref_pixel_length, ref_real_mm, ref_coords_json, "
            "is_metric_valid\n  FROM calibrations WHERE object_id = ? ORDER BY created_at DESC, id "
            "DESC LIMIT 1"),
        {objectId});
    if (!row)
        return std::nullopt;
    // The order must follow the columns of the SELECT above, because the row is read by these
    // positions.
    enum Column { pxPerMm, refType, refPixelLength, refRealMm, refCoords, isMetricValid };
    const auto& r = *row;
    if (r[isMetricValid].isNull() || r[isMetricValid].toInt() == 0)
        return std::nullopt;
    const std::optional<double> scale = r[pxPerMm].optDouble();
    if (!scale || !(*scale > 0) || !std::isfinite(*scale))
        return std::nullopt;
    // Missing lengths read as 0 and do not reject the basis, because the scale itself has already
    // been checked.
    const double mm = r[refRealMm].optDouble().value_or(0);
    const double px = r[refPixelLength].optDouble().value_or(0);
    const QString mmText = ImageScaleMetadata::number(mm, 2);
    const std::optional<QString> type = r[refType].optText();
    // A missing type equals none of the names compared here and below, so it falls through to the
    // last return with empty brackets in its note.
    if (type == QStringLiteral("sheet"))
        return boardBasis(db, objectId);
    if (type == QStringLiteral("box"))
        return ScaleBasis{Method::calipers,
                          "Calipers: the object's longest side, " + mmText +
                              " mm, entered against its outline",
                          QStringLiteral("The object's outline as seen from above"), Plane::outline,
                          ScaleUncertainty::typedReading(mm)};
    if (type == QStringLiteral("segment") || type == QStringLiteral("scale-bar"))
        return lineBasis(db, objectId, r[refCoords].optText(), px, mmText);
    return ScaleBasis{Method::other, "Scale set in TESSARIN (" + type.value_or(QString()) + ")", std::nullopt,
                      Plane::unknown, std::nullopt};
}

std::optional<ScaleBasis> scaleBasis(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) { return scaleBasis(db, of); });
}

} // namespace tessarin
