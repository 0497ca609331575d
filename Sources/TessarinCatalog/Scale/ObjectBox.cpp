/*
 * Keeps the box around an object as JSON in its objects row, together with the pixel frame the
 * coordinates belong to. saveBox clamps a hand-drawn box to that frame and marks it manual,
 * saveDetected stores a found box unchanged, and restoreBox goes through one of the two or clears
 * the column. previewFrame supplies the frame from the header of the preview file. A frame that
 * strayFrame picks out is replaced when the box is next drawn, or in bulk by repairStrayFrames.
 */
#include "TessarinCatalog/Scale/ObjectBox.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Picture/ImageSource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <cmath>
#include <sqlite3.h>

namespace tessarin {

namespace {

QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QJsonArray pointsJson(const std::vector<Point>& points) {
    QJsonArray array;
    for (const Point& p : points)
        array.append(p.toJson());
    return array;
}

QJsonObject boxJson(const PixelBox& box) {
    return {{"x", box.x}, {"y", box.y}, {"w", box.w}, {"h", box.h}};
}

// Whether a frame stored with a box was a stand-in (the box's own extent, or a reduced copy) rather
// than the preview it was drawn on: it fits inside the preview but has another shape.
bool strayFrame(double storedW, double storedH, double frameW, double frameH) {
    if (!(storedW > 0 && storedH > 0 && frameW > 0 && frameH > 0))
        return false;
    if (std::abs(storedW - frameW) <= 0.5 && std::abs(storedH - frameH) <= 0.5)
        return false;
    // Against a preview of 1600 by 1200 (aspect 1.333) a stored 800 by 600 has the same shape and
    // is kept, while 500 by 500 is off by 0.333, far over the limit of 0.013, and counts as stray.
    const double aspect = frameW / frameH;
    return storedW <= frameW + 0.5 && storedH <= frameH + 0.5 &&
           std::abs(storedW / storedH - aspect) > 0.01 * aspect;
}

void writeDims(Connection& db, qint64 objectId, const QJsonObject& dims) {
    db.execute(QStringLiteral("UPDATE objects SET auto_dims_json = ? WHERE id = ?"),
               {storedJson(dims), objectId});
}

} // namespace

std::optional<std::pair<double, double>> pixelSize(const QString& at) {
    const ImageSource source(at);
    const auto& properties = source.properties();
    if (!properties.pixelWidth || !properties.pixelHeight)
        return std::nullopt;
    return std::pair<double, double>(*properties.pixelWidth, *properties.pixelHeight);
}

std::optional<QString> catalogFolder(Connection& db) {
    // SQLite gives no name or an empty one for an in-memory or temporary database.
    const char* file = sqlite3_db_filename(db.handle(), "main");
    if (!file || !*file)
        return std::nullopt;
    return QFileInfo(QString::fromUtf8(file)).absolutePath();
}

std::optional<std::pair<double, double>> previewFrame(Connection& db, qint64 objectId) {
    const std::optional<QString> path =
        db.fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' "
                                     "ORDER BY id LIMIT 1"),
                      {objectId})
            .optText();
    if (!path)
        return std::nullopt;
    if (path->startsWith(u'/'))
        return pixelSize(*path);
    // A relative path lies in the catalogue's folder.
    const std::optional<QString> folder = catalogFolder(db);
    if (!folder)
        return std::nullopt;
    return pixelSize(QDir(*folder).filePath(*path));
}

std::optional<AutoDims> saveBox(const Catalog& catalog, qint64 objectId, const PixelBox& box,
                                const std::optional<std::vector<Point>>& quad) {
    catalog.writer().write([&](Connection& db) {
        const auto frame = previewFrame(db, objectId);
        double imgW = frame ? frame->first : box.x + box.w;
        double imgH = frame ? frame->second : box.y + box.h;
        std::optional<QString> storedShape;
        const auto stored = StoredJson::object(
            db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId})
                .optText());
        if (stored) {
            const auto storedW = StoredJson::number(*stored, "imgW");
            const auto storedH = StoredJson::number(*stored, "imgH");
            // An earlier stored frame wins over the preview's size unless it is missing, zero or
            // stray.
            if (storedW && *storedW != 0 && storedH && *storedH != 0 &&
                !(frame && strayFrame(*storedW, *storedH, frame->first, frame->second))) {
                imgW = *storedW;
                imgH = *storedH;
            }
            // The stored shape is carried over by hand, as the JSON is built anew below.
            if (stored->value("shape").isString())
                storedShape = stored->value("shape").toString();
        }
        // In a frame 1000 wide, a box at x 900 with width 300 is cut to 100. One at x 1200 becomes
        // 1 wide at x 999, so it keeps a size and still lies inside the frame.
        const double w = std::max(1.0, std::min(box.w, box.x >= 0 ? imgW - box.x : imgW));
        const double h = std::max(1.0, std::min(box.h, box.y >= 0 ? imgH - box.y : imgH));
        const double x = std::max(0.0, std::min(box.x, imgW - 1));
        const double y = std::max(0.0, std::min(box.y, imgH - 1));
        QJsonObject dims{
            {"bbox", boxJson({x, y, w, h})}, {"imgW", imgW}, {"imgH", imgH}, {"manual", true}, {"at", now()}};
        double area = w * h;
        // With fewer than 3 or more than 8 corners the quad is dropped and the area stays that of
        // the clamped box.
        if (quad && quad->size() >= 3 && quad->size() <= 8) {
            std::vector<Point> clamped;
            for (const Point& p : *quad)
                clamped.push_back({std::clamp(p.x, 0.0, imgW), std::clamp(p.y, 0.0, imgH)});
            area = Geometry::polygonAreaPx2(clamped);
            dims.insert("quad", pointsJson(clamped));
        }
        dims.insert("areaPx", area);
        if (storedShape)
            dims.insert("shape", *storedShape);
        writeDims(db, objectId, dims);
    });
    return autoDims(catalog, objectId);
}

void saveDetected(const Catalog& catalog, qint64 objectId, const PixelBox& box, double imgW, double imgH,
                  const std::optional<std::vector<Point>>& quad, ObjectShape shape) {
    // A quad of fewer than 3 points gives area 0; without a quad the box's own area is stored.
    // With manual false, a later search that finds no object may clear the box.
    QJsonObject dims{
        {"bbox", boxJson(box)},
        {"imgW", imgW},
        {"imgH", imgH},
        {"manual", false},
        {"at", now()},
        {"shape", shape == ObjectShape::outline ? "outline" : "box"},
        {"areaPx", quad ? (quad->size() >= 3 ? Geometry::polygonAreaPx2(*quad) : 0.0) : box.w * box.h}};
    if (quad)
        dims.insert("quad", pointsJson(*quad));
    catalog.writer().write([&](Connection& db) { writeDims(db, objectId, dims); });
}

// A box put back is written anew with the current time, and a hand-drawn one is clamped again by
// saveBox.
void restoreBox(const Catalog& catalog, qint64 objectId, const std::optional<AutoDims>& dims) {
    if (!dims)
        catalog.writer().write([objectId](Connection& db) {
            db.execute(QStringLiteral("UPDATE objects SET auto_dims_json = NULL WHERE id = ?"), {objectId});
        });
    else if (dims->manual)
        saveBox(catalog, objectId, dims->bbox, dims->quad);
    else
        saveDetected(catalog, objectId, dims->bbox, dims->imgW, dims->imgH, dims->quad, dims->shape);
}

int repairStrayFrames(const Catalog& catalog) {
    if (!catalog.folder())
        return 0;
    // A coarse filter that opens no files: it keeps hand-drawn boxes whose frame differs in shape
    // by over 1% from the object's width and height, both as given and turned. With 4000 by 3000,
    // frames of 1600 by 1200 and 1200 by 1600 drop out. Objects without a size are kept for the
    // check below.
    const auto rows = catalog.writer().read([](Connection& db) {
        return db.fetchAll(QStringLiteral(
            "SELECT id, auto_dims_json FROM (\n  SELECT id, width AS w, height AS h, auto_dims_json,\n"
            "         json_extract(auto_dims_json, '$.imgW') AS fw, json_extract(auto_dims_json, '$.imgH') "
            "AS fh\n"
            "    FROM objects\n   WHERE json_valid(auto_dims_json) AND json_extract(auto_dims_json, "
            "'$.manual') = "
            "1)\n WHERE fw > 0 AND fh > 0\n   AND (w IS NULL OR h IS NULL OR w <= 0 OR h <= 0\n        OR "
            "(abs(fw * h "
            "- fh * w) > 0.01 * fh * w AND abs(fw * w - fh * h) > 0.01 * fh * h))"));
    });
    struct Rewrite {
        qint64 id;
        QString text;
        QString was;
    };
    std::vector<Rewrite> rewrites;
    for (const Row& row : rows) {
        const qint64 id = row[0].toInt();
        const QString was = row[1].toText();
        auto dims = StoredJson::object(was);
        const auto imgW = dims ? StoredJson::number(*dims, "imgW") : std::nullopt;
        const auto imgH = dims ? StoredJson::number(*dims, "imgH") : std::nullopt;
        if (!imgW || !imgH)
            continue;
        // The preview headers are read before the write begins, so no picture file is opened while
        // it runs.
        const auto frame = catalog.writer().read([&](Connection& db) { return previewFrame(db, id); });
        if (!frame || !strayFrame(*imgW, *imgH, frame->first, frame->second))
            continue;
        dims->insert("imgW", frame->first);
        dims->insert("imgH", frame->second);
        rewrites.push_back({id, storedJson(*dims), was});
    }
    if (rewrites.empty())
        return 0;
    return catalog.writer().write([&](Connection& db) {
        int changed = 0;
        for (const Rewrite& r : rewrites) {
            // Matching the old text too skips a box that was changed since it was read; changes()
            // then adds 0.
            db.execute(
                QStringLiteral("UPDATE objects SET auto_dims_json = ? WHERE id = ? AND auto_dims_json = ?"),
                {r.text, r.id, r.was});
            changed += db.changes();
        }
        return changed;
    });
}

} // namespace tessarin
