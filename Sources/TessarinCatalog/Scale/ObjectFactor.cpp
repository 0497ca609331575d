#include "TessarinCatalog/Scale/ObjectFactor.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/Dimensions.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Geometry/Outline.h"

#include <QJsonObject>
#include <cmath>

namespace tessarin {

namespace {

bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

// Whether the scale lies on a surface the object stands on (a board, or a ruler beside the object),
// as opposed to the object's own outline or an unknown plane.
bool scaleOnSurface(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT px_per_mm, ref_type, ref_coords_json, is_metric_valid "
                                   "FROM calibrations WHERE object_id = ? "
                                   "ORDER BY created_at DESC, id DESC LIMIT 1"),
                    {objectId});
    if (!row || (*row)[3].isNull() || !(*row)[3].toBool())
        return false;
    const auto pxPerMm = (*row)[0].optDouble();
    if (!pxPerMm || !positiveFinite(*pxPerMm))
        return false;
    const QString refType = (*row)[1].toText();
    if (refType == QLatin1String("sheet"))
        return true;
    if (refType != QLatin1String("segment") && refType != QLatin1String("scale-bar"))
        return false;
    // A line drawn on the object itself measured the object's outline, not the surface.
    const auto coords = StoredJson::pointList((*row)[2].optText());
    const auto dims = StoredJson::object(
        db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId})
            .optText());
    const QJsonObject bbox = dims ? dims->value("bbox").toObject() : QJsonObject();
    const auto x = StoredJson::number(bbox, "x"), y = StoredJson::number(bbox, "y");
    const auto w = StoredJson::number(bbox, "w"), h = StoredJson::number(bbox, "h");
    if (!coords || coords->size() < 2 || !x || !y || !w || !h)
        return true;
    const double grow = std::max(0.02 * std::max(*w, *h), 3.0);
    const double mx = ((*coords)[0].x + (*coords)[1].x) / 2, my = ((*coords)[0].y + (*coords)[1].y) / 2;
    const bool onObject = mx >= *x - grow && mx < *x + *w + grow && my >= *y - grow && my < *y + *h + grow;
    return !onObject;
}

// A record value read as a positive finite number ("12,5" reads as 12.5).
std::optional<double> recordNumber(Connection& db, qint64 objectId, const QString& field) {
    const auto value = db.fetchValue(
        QStringLiteral(
            "SELECT value FROM metadata WHERE object_id = ? AND field = ? ORDER BY id DESC LIMIT 1"),
        {objectId, field});
    if (value.isNull())
        return std::nullopt;
    QString text = value.toText();
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    if (text.contains(u'\n') || text.contains(u'\r'))
        return std::nullopt;
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !positiveFinite(number))
        return std::nullopt;
    return number;
}

// The object's thickness towards the camera, and whether the picture is a turned (angle) view.
struct Depth {
    std::optional<double> mm;
    bool angle = false;
};

Depth depthOf(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT view_of, view_angle FROM objects WHERE id = ?"), {objectId});
    if (!row)
        return {};
    const QString side = (*row)[1].isNull() ? QString() : ViewSides::fromLegacy((*row)[1].toText());
    if (side == "atl" || side == "atr" || side == "adl" || side == "adr")
        return {std::nullopt, true};
    const qint64 main = (*row)[0].optInt().value_or(objectId);
    if (side == "left" || side == "right" || side == "top" || side == "down") {
        if (main == objectId)
            return {};
        const auto dims = StoredJson::object(
            db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {main})
                .optText());
        if (!dims)
            return {};
        const QJsonObject bbox = dims->value("bbox").toObject();
        const auto x = StoredJson::number(bbox, "x"), y = StoredJson::number(bbox, "y");
        const auto w = StoredJson::number(bbox, "w"), h = StoredJson::number(bbox, "h");
        if (!x || !y || !w || !h)
            return {};
        AutoDims stored;
        stored.bbox = {*x, *y, *w, *h};
        stored.quad = StoredJson::points(dims->value("quad"));
        const auto mm = rawMillimetres(db, main, stored.corners());
        const auto size = mm ? Outline::size(*mm) : std::nullopt;
        if (!size)
            return {};
        return {side == "left" || side == "right" ? size->width : size->length, false};
    }
    if (auto thickness = recordNumber(db, main, QStringLiteral("thickness_mm")))
        return {thickness, false};
    return {recordNumber(db, objectId, QStringLiteral("thickness_mm")), false};
}

} // namespace

double objectFactor(Connection& db, qint64 objectId) {
    if (!scaleOnSurface(db, objectId))
        return 1;
    const Depth depth = depthOf(db, objectId);
    if (depth.angle || !depth.mm)
        return 1;
    const auto distance = recordNumber(db, objectId, QStringLiteral("camera_distance_mm"));
    if (!distance || *distance <= *depth.mm)
        return 1;
    return (*distance - *depth.mm / 2) / *distance;
}

double objectFactor(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) { return objectFactor(db, of); });
}

double onObject(double value, const QString& unit, double factor) {
    if (unit == QLatin1String("mm"))
        return value * factor;
    if (unit == QString::fromUtf8("mm²"))
        return value * factor * factor;
    return value;
}

} // namespace tessarin
