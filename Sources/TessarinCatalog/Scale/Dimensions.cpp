/*
 * Turns picture pixels into millimetres and reads an object's stored measurement and size. Points
 * go through the board's homography if it is usable, else through the latest metric-valid
 * calibration, and are then multiplied by the object factor. Stored JSON is decoded strictly, and
 * a part that cannot be read yields none rather than an error. Functions that take a Catalog open
 * a read of their own and hand over to those that take a Connection, which work inside the
 * caller's transaction.
 */
#include "TessarinCatalog/Scale/Dimensions.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Text/Format.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// For example 12.3456 becomes 1234.56, rounds to 1235 and returns 12.35.
double hundredths(double v) {
    return Format::jsRound(v * 100) / 100;
}

bool usableQuad(const std::optional<std::vector<Point>>& quad) {
    return quad && quad->size() >= 3 && quad->size() <= 8;
}

// Pixels per millimetre of the object's latest calibration when it is metric-valid.
std::optional<double> metricScale(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT px_per_mm, is_metric_valid FROM calibrations "
                                   "WHERE object_id = ? ORDER BY created_at DESC, id DESC LIMIT 1"),
                    {objectId});
    if (!row || !(*row)[1].toBool())
        return std::nullopt;
    const auto scale = (*row)[0].optDouble();
    // Callers divide by this value, so zero, negative, NaN and infinite scales all count as no
    // scale.
    if (!scale || !(*scale > 0) || !std::isfinite(*scale))
        return std::nullopt;
    return scale;
}

// None here is not final: rawMillimetres then tries the calibration.
std::optional<std::vector<Point>> throughBoard(Connection& db, qint64 objectId,
                                               const std::vector<Point>& points) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT rectify_json, is_metric FROM objects WHERE id = ?"), {objectId});
    if (!row || !(*row)[1].toBool())
        return std::nullopt;
    const auto recipe = StoredJson::object((*row)[0].optText());
    const auto homography = recipe ? StoredJson::numbers(recipe->value("homography")) : std::nullopt;
    // A homography is a 3 × 3 matrix, so any other count of numbers is unusable.
    if (!homography || homography->size() != 9)
        return std::nullopt;
    try {
        return Geometry::applyHomographyAll(*homography, points);
    } catch (const Error& error) {
        // Points the homography cannot map are logged at debug level and treated as if there were
        // no board.
        qCDebug(logGeometry).noquote() << "No measurement through the board:" << error.message();
        return std::nullopt;
    }
}

// The stored automatic measurement; none when any required key is missing or of the wrong kind.
struct StoredAutoDims {
    PixelBox bbox;
    // When absent, readAutoDims uses the box's w × h as the area.
    std::optional<double> areaPx;
    double imgW = 0;
    double imgH = 0;
    bool manual = false;
    std::optional<std::vector<Point>> quad;
    ObjectShape shape = ObjectShape::box;
};

// All or nothing: bbox, imgW and imgH are required, while the other keys may be missing or null
// and then keep their defaults. An optional key of the wrong kind rejects the whole measurement.
std::optional<StoredAutoDims> decodeAutoDims(const std::optional<QString>& text) {
    const auto json = StoredJson::object(text);
    if (!json)
        return std::nullopt;
    const QJsonValue box = json->value("bbox");
    // Gives an empty object when bbox is not one; the isObject test below then refuses it.
    const QJsonObject b = box.toObject();
    const auto x = StoredJson::number(b, "x"), y = StoredJson::number(b, "y");
    const auto w = StoredJson::number(b, "w"), h = StoredJson::number(b, "h");
    const auto imgW = StoredJson::number(*json, "imgW"), imgH = StoredJson::number(*json, "imgH");
    if (!box.isObject() || !x || !y || !w || !h || !imgW || !imgH)
        return std::nullopt;
    StoredAutoDims stored;
    stored.bbox = {*x, *y, *w, *h};
    stored.imgW = *imgW;
    stored.imgH = *imgH;
    if (!StoredJson::optionalNumber(*json, "areaPx", stored.areaPx))
        return std::nullopt;
    const QJsonValue manual = json->value("manual");
    if (manual.isBool())
        stored.manual = manual.toBool();
    else if (!manual.isUndefined() && !manual.isNull())
        return std::nullopt;
    const QJsonValue quad = json->value("quad");
    if (!quad.isUndefined() && !quad.isNull()) {
        stored.quad = StoredJson::points(quad);
        if (!stored.quad)
            return std::nullopt;
    }
    const QJsonValue shape = json->value("shape");
    // Any string but "outline" reads as box here, whereas objectShapeFromString returns none for
    // an unknown word.
    if (shape.isString())
        stored.shape = shape.toString() == QLatin1String("outline") ? ObjectShape::outline : ObjectShape::box;
    else if (!shape.isUndefined() && !shape.isNull())
        return std::nullopt;
    return stored;
}

std::optional<AutoDims> readAutoDims(Connection& db, qint64 objectId) {
    const auto text =
        db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId});
    const auto stored = decodeAutoDims(text.optText());
    if (!stored)
        return std::nullopt;
    std::optional<double> scale = metricScale(db, objectId);
    // Dividing pixels per millimetre by the factor equals multiplying the millimetres by it. At 10
    // px per mm and a factor of 0.8 the scale is 12.5, so 100 px give 8 mm, the same as 10 mm ×
    // 0.8.
    if (scale)
        *scale /= objectFactor(db, objectId);

    AutoDims dims;
    dims.bbox = stored->bbox;
    dims.imgW = stored->imgW;
    dims.imgH = stored->imgH;
    dims.manual = stored->manual;
    dims.shape = stored->shape;
    // A quad with too few or too many points is dropped, and corners() then falls back to the box.
    if (usableQuad(stored->quad))
        dims.quad = stored->quad;
    // These sides can come through the board, so they may be present while metric is false and the
    // width, height and area below stay empty. The object factor is already applied by millimetres
    // and must not be applied again.
    if (const auto mm = millimetres(db, objectId, dims.corners())) {
        if (const auto size = Outline::size(*mm)) {
            dims.lengthMm = hundredths(size->length);
            dims.breadthMm = hundredths(size->width);
        }
    }
    dims.metric = scale.has_value();
    if (scale) {
        const double w = stored->bbox.w, h = stored->bbox.h;
        dims.widthMm = hundredths(w / *scale);
        dims.heightMm = hundredths(h / *scale);
        // An area needs the scale squared: 10000 px² at 12.5 px per mm is 64 mm².
        dims.areaMm2 = hundredths(stored->areaPx.value_or(w * h) / (*scale * *scale));
    }
    return dims;
}

ObjectSizeMm sortedSides(double a, double b, double pxPerMm) {
    return {hundredths(std::min(a, b) / pxPerMm), hundredths(std::max(a, b) / pxPerMm)};
}

} // namespace

// Two points are read as a diagonal: (10, 20) and (110, 70) give 100 × 50. Three or more go
// through Outline::size, so a turned box keeps its true sides.
std::optional<BoxSidesPx> calibrationBoxSides(const std::vector<Point>& coords) {
    BoxSidesPx sides;
    if (coords.size() == 2) {
        const double dx = std::abs(coords[1].x - coords[0].x), dy = std::abs(coords[1].y - coords[0].y);
        sides = {std::max(dx, dy), std::min(dx, dy)};
    } else if (const std::optional<Outline::Size> size =
                   coords.size() > 2 ? Outline::size(coords) : std::nullopt) {
        sides = {size->length, size->width};
    }
    // Also catches fewer than two points, where both sides are still 0, and NaN.
    if (!(sides.width > 1))
        return std::nullopt;
    return sides;
}

namespace {

// The size from the latest calibration: its own box when the scale was set from the object's box,
// else the measured box.
std::optional<ObjectSizeMm> sizeFromCalibration(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT px_per_mm, ref_type, ref_coords_json, is_metric_valid "
                                   "FROM calibrations WHERE object_id = ? "
                                   "ORDER BY created_at DESC, id DESC LIMIT 1"),
                    {objectId});
    if (!row || !(*row)[3].toBool())
        return std::nullopt;
    const auto pxPerMm = (*row)[0].optDouble();
    if (!pxPerMm || !(*pxPerMm > 0))
        return std::nullopt;
    // Pixels per millimetre on the object's own plane, by the same division as in readAutoDims.
    const double l = *pxPerMm / objectFactor(db, objectId);
    if ((*row)[1].toText() == QLatin1String("box")) {
        const auto corners = StoredJson::pointList((*row)[2].optText());
        // Corners that are missing or flat do not end the search; the measured box below is tried
        // next.
        if (const auto sides = corners ? calibrationBoxSides(*corners) : std::nullopt)
            return sortedSides(sides->length, sides->width, l);
    }
    // Reads nothing but the box's sides, so a measurement that decodeAutoDims refuses, say for a
    // missing imgW, can still give a size.
    const auto json = StoredJson::object(
        db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId})
            .optText());
    if (!json)
        return std::nullopt;
    const QJsonValue box = json->value("bbox");
    if (!box.isObject())
        return std::nullopt;
    const auto w = StoredJson::number(box.toObject(), "w"), h = StoredJson::number(box.toObject(), "h");
    if (!w || !h || !(*w > 1) || !(*h > 1))
        return std::nullopt;
    return sortedSides(*w, *h, l);
}

} // namespace

// A side is never below 1, so later divisions by it hold: the single point (5, 5) gives (5, 5, 1,
// 1).
PixelBox PixelBox::extentOf(const std::vector<Point>& points) {
    if (points.empty())
        return {0, 0, 1, 1};
    // Starts from the first point rather than zero, which would pull the origin into the box.
    double minX = points.front().x, minY = points.front().y, maxX = minX, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, std::max(maxX - minX, 1.0), std::max(maxY - minY, 1.0)};
}

QString toString(ObjectShape shape) {
    return shape == ObjectShape::outline ? QStringLiteral("outline") : QStringLiteral("box");
}

std::optional<ObjectShape> objectShapeFromString(const QString& text) {
    if (text == QLatin1String("box"))
        return ObjectShape::box;
    if (text == QLatin1String("outline"))
        return ObjectShape::outline;
    return std::nullopt;
}

std::vector<Point> AutoDims::corners() const {
    if (usableQuad(quad))
        return *quad;
    return {{bbox.x, bbox.y},
            {bbox.x + bbox.w, bbox.y},
            {bbox.x + bbox.w, bbox.y + bbox.h},
            {bbox.x, bbox.y + bbox.h}};
}

// The lengths and area are left empty because they belonged to the old box. The new quad is copied
// unchecked; corners() ignores it unless it has 3 to 8 points.
AutoDims AutoDims::adjusted(const PixelBox& box, const std::optional<std::vector<Point>>& newQuad) const {
    AutoDims copy;
    copy.bbox = box;
    copy.imgW = imgW;
    copy.imgH = imgH;
    copy.metric = metric;
    copy.manual = true;
    copy.quad = newQuad;
    copy.shape = shape;
    return copy;
}

// The board comes first because a homography can map a tilted plane, while the calibration divides
// both axes by one number.
std::optional<std::vector<Point>> rawMillimetres(Connection& db, qint64 of,
                                                 const std::vector<Point>& points) {
    if (auto mapped = throughBoard(db, of, points))
        return mapped;
    const auto scale = metricScale(db, of);
    if (!scale)
        return std::nullopt;
    std::vector<Point> mm;
    mm.reserve(points.size());
    for (const Point& p : points)
        mm.push_back({p.x / *scale, p.y / *scale});
    return mm;
}

// Applies the object factor once, on top of rawMillimetres; callers must not multiply by it again.
std::optional<std::vector<Point>> millimetres(Connection& db, qint64 of, const std::vector<Point>& points) {
    auto mm = rawMillimetres(db, of, points);
    if (!mm)
        return std::nullopt;
    const double factor = objectFactor(db, of);
    if (factor != 1)
        for (Point& p : *mm)
            p = {p.x * factor, p.y * factor};
    return mm;
}

std::optional<std::vector<Point>> millimetres(const Catalog& catalog, qint64 of,
                                              const std::vector<Point>& points) {
    return catalog.writer().read([&](Connection& db) { return millimetres(db, of, points); });
}

std::optional<AutoDims> autoDims(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) { return readAutoDims(db, of); });
}

std::optional<ObjectSizeMm> objectSizeMm(const Catalog& catalog, qint64 of) {
    if (const auto dims = autoDims(catalog, of)) {
        // Rounding can turn a tiny side into 0: 0.004 mm becomes 0.00. Such a size is passed over
        // for the calibration's.
        if (dims->lengthMm && dims->breadthMm && *dims->lengthMm > 0 && *dims->breadthMm > 0)
            return ObjectSizeMm{*dims->breadthMm, *dims->lengthMm};
    }
    return catalog.writer().read([&](Connection& db) { return sizeFromCalibration(db, of); });
}

} // namespace tessarin
