/*
 * Reads the measurement JSON kept in an object's auto_dims_json column and turns it into pixel
 * geometry. Both public readers go through storedDims for the parsed object and boxOf for the box,
 * so a box that lacks one of its four numbers leaves both with nothing.
 */
#include "TessarinCatalog/Scale/StoredBox.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Scale/StoredJson.h"

namespace tessarin {

namespace {

std::optional<QJsonObject> storedDims(Connection& db, qint64 objectId) {
    return StoredJson::object(
        db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId})
            .optText());
}

// toObject() gives an empty object when "bbox" is absent or of another kind, so the number reads
// then fail and no separate check is needed.
std::optional<PixelBox> boxOf(const QJsonObject& dims) {
    const QJsonObject bbox = dims.value("bbox").toObject();
    const auto x = StoredJson::number(bbox, "x"), y = StoredJson::number(bbox, "y");
    const auto w = StoredJson::number(bbox, "w"), h = StoredJson::number(bbox, "h");
    if (!x || !y || !w || !h)
        return std::nullopt;
    return PixelBox{*x, *y, *w, *h};
}

} // namespace

std::optional<PixelBox> storedBox(Connection& db, qint64 objectId) {
    const auto dims = storedDims(db, objectId);
    return dims ? boxOf(*dims) : std::nullopt;
}

std::optional<std::vector<Point>> storedCorners(Connection& db, qint64 objectId) {
    const auto dims = storedDims(db, objectId);
    const auto box = dims ? boxOf(*dims) : std::nullopt;
    if (!box)
        return std::nullopt;
    AutoDims stored;
    stored.bbox = *box;
    // Only the box and "quad" are filled in. An unreadable "quad" stays none without costing the
    // box.
    stored.quad = StoredJson::points(dims->value("quad"));
    return stored.corners();
}

} // namespace tessarin
