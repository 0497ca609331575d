/*
 * Turns catalogued objects into true-size pieces in millimetres and places them on a canvas. For
 * one object, the database rows give a scale and picture paths, the picture file gives its pixel
 * size, and the two together give the piece's size and boxes. Loading a layout then puts stored
 * placement on these pieces and packs added objects as a group beside them. Refreshing works the
 * other way round: it takes newly resolved pieces and copies the placement of the current ones
 * onto them. An object that does not resolve is counted as skipped, left out of the map or listed
 * as dropped, depending on the caller.
 */
#include "TessarinCatalog/Canvas/CanvasPieces.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/MeasuredBox.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// New pieces start this far right of the bodies already on the canvas.
constexpr double besideGapMm = 12;

// What the database holds for one object, before a picture file is opened. refCoords is still raw
// JSON text and is parsed only when a reference box is needed.
struct StoredObject {
    QString filename;
    double pxPerMm = 0;
    QString refType;
    std::optional<QString> refCoords;
    std::optional<QString> adjustedPath;
    std::optional<QString> previewPath;
};

// Empty for an object that is missing, in the trash or without a usable scale. Only the newest
// calibration counts, ties going to the higher id: if that one is invalid, an older valid one is
// not used instead.
std::optional<StoredObject> readObject(Connection& db, qint64 objectId) {
    const auto object = db.fetchOne("SELECT filename, deleted_at FROM objects WHERE id = ?", {objectId});
    if (!object || !(*object)[1].isNull())
        return std::nullopt;
    const auto calibration =
        db.fetchOne("SELECT px_per_mm, is_metric_valid, ref_type, ref_coords_json FROM calibrations "
                    "WHERE object_id = ? ORDER BY created_at DESC, id DESC LIMIT 1",
                    {objectId});
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // scales; lengths are divided by this value later.
    if (!calibration || !(*calibration)[1].toBool() || !((*calibration)[0].toDouble() > 0))
        return std::nullopt;
    StoredObject stored{
        (*object)[0].toText(), (*calibration)[0].toDouble(), (*calibration)[2].toText(), {}, {}, {}};
    if (!(*calibration)[3].isNull())
        stored.refCoords = (*calibration)[3].toText();
    const auto pathOf = [&](const char* sql) -> std::optional<QString> {
        const SqlValue path = db.fetchValue(QString::fromLatin1(sql), {objectId});
        return path.isNull() ? std::nullopt : std::optional(path.toText());
    };
    // The newest adjusted picture is taken, but the oldest preview.
    stored.adjustedPath = pathOf(
        "SELECT path FROM derivatives WHERE object_id = ? AND kind = 'adjusted' ORDER BY id DESC LIMIT 1");
    stored.previewPath = pathOf(
        "SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' ORDER BY id ASC LIMIT 1");
    return stored;
}

// A factor that cannot be read costs the piece its correction, not its place on the canvas: the
// failure is logged and 1 leaves the calibration's scale unchanged.
double factorOf(const TessarinLibrary& library, qint64 objectId) {
    try {
        return objectFactor(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "Plane factor of object" << objectId
                              << "unreadable, using 1:" << error.what();
        return 1;
    }
}

// The first two reference points of a "box" calibration, in picture pixels. The list is read as a
// whole: one point that is not an x and a y makes it unreadable.
std::optional<std::pair<QPointF, QPointF>> boxPoints(const StoredObject& stored) {
    if (stored.refType != "box" || !stored.refCoords)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.refCoords->toUtf8());
    if (!document.isArray())
        return std::nullopt;
    std::vector<QPointF> points;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject point = value.toObject();
        // toObject gives an empty object for an entry that is not one, so such an entry fails here
        // too.
        if (!point.value("x").isDouble() || !point.value("y").isDouble())
            return std::nullopt;
        points.emplace_back(point.value("x").toDouble(), point.value("y").toDouble());
    }
    if (points.size() < 2)
        return std::nullopt;
    return std::pair(points[0], points[1]);
}

// The calibration's box in the piece's own millimetres, clipped to the picture; the whole picture
// when there are no usable points or 1 mm or less remains in either direction. With e = 10 px/mm,
// points at x = 500 and 1500 and a shift of 20 mm, the box starts at 500 / 10 - 20 = 30 mm and is
// 100 mm wide.
QRectF referenceBox(const StoredObject& stored, double e, QPointF cropShift, double wMm, double hMm) {
    const QRectF whole(0, 0, wMm, hMm);
    const auto points = boxPoints(stored);
    if (!points)
        return whole;
    const auto [p0, p1] = *points;
    // The points may be opposite corners in either order, so the smaller coordinate is the left or
    // top edge.
    const double left = std::min(p0.x(), p1.x()) / e - cropShift.x();
    const double top = std::min(p0.y(), p1.y()) / e - cropShift.y();
    const double width = std::abs(p1.x() - p0.x()) / e, height = std::abs(p1.y() - p0.y()) / e;
    const double clippedLeft = std::max(left, 0.0), clippedRight = std::min(left + width, wMm);
    if (clippedRight - clippedLeft <= 1)
        return whole;
    const double clippedTop = std::max(top, 0.0), clippedBottom = std::min(top + height, hMm);
    if (clippedBottom - clippedTop <= 1)
        return whole;
    return QRectF(clippedLeft, clippedTop, clippedRight - clippedLeft, clippedBottom - clippedTop);
}

// Pixels to millimetres, cut to the picture. Unlike the reference box, a sliver of 1 mm or less
// gives nothing, so callers can tell "not measured" from "fills the picture". No crop shift is
// applied here, as the crop was already passed to the call that made the pixel box.
std::optional<QRectF> measuredBox(const std::optional<QRectF>& inPicture, double e, double wMm, double hMm) {
    if (!inPicture)
        return std::nullopt;
    const QRectF box(inPicture->x() / e, inPicture->y() / e, inPicture->width() / e, inPicture->height() / e);
    const QRectF inside = box.intersected(QRectF(0, 0, wMm, hMm));
    if (inside.width() <= 1 || inside.height() <= 1)
        return std::nullopt;
    return inside;
}

// The piece with its picture, size and boxes, but with position, turn and texts left at their
// defaults for the caller to set.
std::optional<CanvasPiece> unplacedPiece(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const auto stored = catalog.writer().read([&](Connection& db) { return readObject(db, objectId); });
    if (!stored)
        return std::nullopt;
    const double factor = factorOf(library, objectId);

    CanvasPiece piece;
    std::optional<std::pair<double, double>> pixels;
    // The size is read inside the condition on purpose: an adjusted picture whose file cannot be
    // measured falls through to the preview, and pixels then belongs to the picture chosen.
    if (stored->adjustedPath && (pixels = pixelSize(library.url(*stored->adjustedPath)))) {
        piece.imagePath = *stored->adjustedPath;
        piece.baked = true;
    } else if (stored->previewPath && (pixels = pixelSize(library.url(*stored->previewPath)))) {
        piece.imagePath = *stored->previewPath;
    } else {
        return std::nullopt;
    }
    // Picture pixels per true millimetre. At 20 px/mm and a factor of 2 this is 10, so a picture
    // 3000 px wide becomes a piece 300 mm wide.
    const double e = stored->pxPerMm / factor;
    piece.objectID = objectId;
    piece.filename = stored->filename;
    piece.wMm = pixels->first / e;
    piece.hMm = pixels->second / e;
    // The developed picture is cut to the crop; points measured on the whole picture shift with it.
    const std::optional<CropSquare> square = piece.baked ? crop(catalog, objectId) : std::nullopt;
    const QPointF cropShift = square ? QPointF(square->x / e, square->y / e) : QPointF();
    piece.objectBox =
        measuredBox(measuredBoxInPicture(autoDims(catalog, objectId), piece.baked, pixels->first, square), e,
                    piece.wMm, piece.hMm);
    piece.box = referenceBox(*stored, e, cropShift, piece.wMm, piece.hMm);
    // Hits, the selection frame and the handles follow the object, not the ground it was shot on.
    if (piece.box == QRectF(0, 0, piece.wMm, piece.hMm) && piece.objectBox)
        piece.box = *piece.objectBox;
    return piece;
}

// The part of the piece that packing counts, in the piece's own millimetres: the measured object,
// or the whole picture when nothing was measured.
QRectF bodyOf(const CanvasPiece& piece) {
    return piece.objectBox.value_or(QRectF(0, 0, piece.wMm, piece.hMm));
}

// Packs the fresh pieces by their bodies and sets their x and y. Pieces already placed are only
// read, and must have their positions by now. If their bodies end at x = 200 with their middle at
// y = 100, a group 60 mm high starts at (212, 70).
void placeBeside(const std::vector<CanvasPiece>& placed, std::vector<CanvasPiece>& fresh) {
    std::vector<QSizeF> sizes;
    for (const CanvasPiece& piece : fresh)
        sizes.push_back(bodyOf(piece).size());
    const CanvasCluster group = cluster(sizes, clusterGapMm);
    QPointF origin(canvasMarginMm, canvasMarginMm);
    if (const auto bodies = bodyExtent(placed))
        origin = QPointF(bodies->right() + besideGapMm, bodies->center().y() - group.size.height() / 2);
    for (size_t i = 0; i < fresh.size(); ++i) {
        const QRectF body = bodyOf(fresh[i]);
        // x and y place the picture's corner, while the slot is meant for the body, so the body's
        // offset within the picture is taken off. A body starting 15 mm into its picture puts the
        // picture 15 mm left of the slot.
        fresh[i].x = origin.x() + group.offsets[i].x() - body.left();
        fresh[i].y = origin.y() + group.offsets[i].y() - body.top();
    }
}

} // namespace

CanvasPieces canvasPieces(const TessarinLibrary& library, const CanvasLayout& layout,
                          const std::vector<qint64>& adding) {
    // emplace keeps the first entry, so an object listed twice takes the placement of its first
    // item both times.
    std::map<qint64, size_t> firstItem;
    for (size_t i = 0; i < layout.items.size(); ++i)
        firstItem.emplace(layout.items[i].objectId, i);

    // The next free "added" number. An item without one counts as its index: stored 4 at index 0
    // and none at index 1 give 4 and 1, so the first new piece gets 5. An empty layout starts at
    // 0.
    qint64 next = -1;
    for (size_t i = 0; i < layout.items.size(); ++i)
        next = std::max(next, layout.items[i].added.value_or(qint64(i)));
    ++next;

    CanvasPieces result;
    std::vector<CanvasPiece> placed, fresh;
    for (const CanvasItem& item : layout.items) {
        std::optional<CanvasPiece> piece = unplacedPiece(library, item.objectId);
        if (!piece) {
            ++result.skipped;
            continue;
        }
        const size_t first = firstItem.at(item.objectId);
        const CanvasItem& stored = layout.items[first];
        piece->x = stored.x;
        piece->y = stored.y;
        piece->r = stored.r.value_or(0);
        piece->title = stored.title;
        piece->note = stored.note;
        piece->show = stored.show;
        piece->added = stored.added.value_or(qint64(first));
        placed.push_back(std::move(*piece));
    }
    for (qint64 objectId : adding) {
        // The test is against the layout, not the pieces made from it, so an object on the canvas
        // that did not resolve is not tried and counted a second time.
        if (firstItem.contains(objectId))
            continue;
        std::optional<CanvasPiece> piece = unplacedPiece(library, objectId);
        if (!piece) {
            ++result.skipped;
            continue;
        }
        piece->added = next++;
        fresh.push_back(std::move(*piece));
    }
    // Must come before placed is moved into the result, because the group's position is measured
    // from it. Fresh pieces follow the placed ones in the list.
    placeBeside(placed, fresh);
    result.pieces = std::move(placed);
    result.pieces.insert(result.pieces.end(), fresh.begin(), fresh.end());
    return result;
}

std::map<qint64, CanvasPiece> freshPieces(const TessarinLibrary& library,
                                          const std::vector<qint64>& objectIDs) {
    std::map<qint64, CanvasPiece> pieces;
    // The set drops repeated ids, so each object is resolved once. Ids that fail are simply
    // absent, which refreshed() takes as the sign to drop their pieces.
    for (qint64 objectId : std::set<qint64>(objectIDs.begin(), objectIDs.end()))
        if (auto piece = unplacedPiece(library, objectId))
            pieces.emplace(objectId, std::move(*piece));
    return pieces;
}

RefreshedPieces refreshed(const std::vector<CanvasPiece>& current,
                          const std::map<qint64, CanvasPiece>& fresh) {
    RefreshedPieces result;
    for (const CanvasPiece& piece : current) {
        const auto found = fresh.find(piece.objectID);
        if (found == fresh.end()) {
            result.dropped.push_back(piece);
            continue;
        }
        // A copy, since the map is const and two current pieces may show the same object. Every
        // field not copied back below takes its fresh value, so a new placement field on
        // CanvasPiece has to be added here or a refresh resets it.
        CanvasPiece updated = found->second;
        updated.x = piece.x;
        updated.y = piece.y;
        updated.r = piece.r;
        updated.title = piece.title;
        updated.note = piece.note;
        updated.show = piece.show;
        updated.added = piece.added;
        result.pieces.push_back(std::move(updated));
    }
    return result;
}

} // namespace tessarin
