/*
 * Works out how far an object's height above the scale's plane shifts its measured size, and keeps
 * the camera distance this needs. The two catalogue calls each open a read and join in
 * heightMargin on a connection, which takes the scale basis, then the depth from depthOf, then a
 * distance, and hands them to HeightMargin::compute. A typed distance in the object's records goes
 * before one estimated from lens data. setCameraDistance writes that record for one object or for
 * the live objects sharing its reference card, and the next margin read picks it up.
 */
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ScaleBasis.h"
#include "TessarinCatalog/Scale/StoredBox.h"
#include "TessarinCatalog/Scale/StoredJson.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Scale/CameraDistance.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QFileInfo>
#include <cmath>

namespace tessarin {

namespace {

// NaN fails the first test and infinity the second, so only a real size above zero passes.
bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

// A record value read as a positive finite number ("12,5" reads as 12.5).
std::optional<double> recordNumber(Connection& db, qint64 objectId, const QString& field) {
    // Records can hold several rows for one field; the newest by id counts.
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
    // Each comma becomes a decimal point: "1,234" reads as 1.234, while "1,234.5" turns into
    // "1.234.5" and gives no number.
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !positiveFinite(number))
        return std::nullopt;
    return number;
}

// The object's extent along the camera's line of sight in its picture; angle marks an oblique
// view, where mm stays empty.
struct Depth {
    std::optional<double> mm;
    bool angle = false;
};

Depth depthOf(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT view_of, view_angle FROM objects WHERE id = ?"), {objectId});
    if (!row)
        return {};
    const std::optional<ViewSide> view = ViewSides::side((*row)[1].optText());
    if (view && view->isAngle)
        return {std::nullopt, true};
    const qint64 main = (*row)[0].optInt().value_or(objectId);
    // Seen from the side, the depth is one of the main object's own dimensions: with a main object
    // 60 mm wide and 90 mm long, left and right views are 60 mm deep, top and down views 90 mm.
    if (view && (*view == ViewSides::left() || *view == ViewSides::right() || *view == ViewSides::top() ||
                 *view == ViewSides::down())) {
        // A side view with no separate main object has nothing to take the depth from.
        if (main == objectId)
            return {};
        const auto corners = storedCorners(db, main);
        const auto mm = corners ? rawMillimetres(db, main, *corners) : std::nullopt;
        const auto size = mm ? Outline::size(*mm) : std::nullopt;
        if (!size)
            return {};
        return {*view == ViewSides::left() || *view == ViewSides::right() ? size->width : size->length,
                false};
    }
    // Any other picture uses the thickness recorded on the main object first, then the one on the
    // picture itself.
    if (auto thickness = recordNumber(db, main, QStringLiteral("thickness_mm")))
        return {thickness, false};
    return {recordNumber(db, objectId, QStringLiteral("thickness_mm")), false};
}

bool isCameraRaw(const QString& path) {
    static const QStringList raws = {"dng", "cr2", "cr3", "nef", "nrw", "arw",
                                     "orf", "rw2", "raf", "pef", "srw", "rwl"};
    return raws.contains(QFileInfo(path).suffix().toLower());
}

// Needs a camera raw file, both focal lengths from its EXIF data, a valid metric calibration and
// the preview's pixel size; if one is missing there is no estimate.
std::optional<double> estimatedDistance(Connection& db, qint64 objectId) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT original_path, exif_json FROM objects WHERE id = ?"), {objectId});
    if (!row || !(*row)[0].optText() || !isCameraRaw((*row)[0].toText()))
        return std::nullopt;
    const auto exif = StoredJson::object((*row)[1].optText());
    const auto focal = exif ? StoredJson::number(*exif, "FocalLength") : std::nullopt;
    const auto focal35 = exif ? StoredJson::number(*exif, "FocalLengthIn35mmFilm") : std::nullopt;
    if (!focal || !focal35)
        return std::nullopt;
    const auto scale =
        db.fetchValue(QStringLiteral("SELECT px_per_mm FROM calibrations WHERE object_id = ? AND "
                                     "is_metric_valid ORDER BY created_at DESC, id DESC LIMIT 1"),
                      {objectId})
            .optDouble();
    if (!scale)
        return std::nullopt;
    const auto frame = previewFrame(db, objectId);
    if (!frame)
        return std::nullopt;
    return CameraDistance::estimate(*focal, *focal35, frame->first, frame->second, *scale);
}

std::optional<HeightMargin> marginIn(const Catalog& catalog, qint64 of, bool onOutline) {
    return catalog.writer().read([&](Connection& db) { return heightMargin(db, of, onOutline); });
}

} // namespace

std::optional<HeightMargin> heightMargin(Connection& db, qint64 objectId, bool onOutline) {
    const std::optional<ScaleBasis> basis = scaleBasis(db, objectId);
    if (!basis)
        return std::nullopt;
    const Depth depth = depthOf(db, objectId);
    std::optional<double> distance;
    // Without a known depth neither the record nor the estimate is looked up, and compute still
    // runs with both values empty.
    if (depth.mm) {
        distance = recordNumber(db, objectId, QString::fromLatin1(cameraDistanceField));
        if (!distance)
            distance = estimatedDistance(db, objectId);
    }
    return HeightMargin::compute(
        basis->plane, basis->figure ? std::optional<double>(basis->figure->relative) : std::nullopt, depth.mm,
        distance, depth.angle, onOutline);
}

std::optional<HeightMargin> heightMargin(const Catalog& catalog, qint64 of) {
    return marginIn(catalog, of, true);
}

std::optional<HeightMargin> measurementMargin(const Catalog& catalog, qint64 of) {
    return marginIn(catalog, of, false);
}

// Asks in the same order as heightMargin, so the answer names the source the margin would use;
// with neither source there is none.
std::optional<bool> cameraDistanceIsEstimated(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) -> std::optional<bool> {
        if (recordNumber(db, objectId, QString::fromLatin1(cameraDistanceField)))
            return false;
        if (estimatedDistance(db, objectId))
            return true;
        return std::nullopt;
    });
}

int setCameraDistance(const Catalog& catalog, std::optional<double> distanceMm, qint64 objectId,
                      bool wholeSitting) {
    // Clearing passes an empty value; recordNumber finds no number in it, so the estimate takes
    // over again where one is possible.
    const QString value =
        distanceMm && positiveFinite(*distanceMm) ? ImageScaleMetadata::number(*distanceMm, 0) : QString();
    const std::vector<qint64> targets = catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        const auto card = wholeSitting
                              ? db.fetchValue(QStringLiteral("SELECT reference_card_id FROM objects WHERE "
                                                             "id = ?"),
                                              {objectId})
                                    .optInt()
                              : std::nullopt;
        // Also taken when wholeSitting is false, since card is then left empty.
        if (!card)
            return std::vector<qint64>{objectId};
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral("SELECT id FROM objects WHERE reference_card_id = ? AND deleted_at IS NULL"),
                 {*card}))
            ids.push_back(id.toInt());
        return ids;
    });
    // One write covers all targets, so a sitting does not end up with mixed distances if one
    // record fails.
    if (!targets.empty())
        catalog.writer().write([&](Connection& db) {
            for (qint64 id : targets)
                setMetadata(db, id, QString::fromLatin1(cameraDistanceField), value);
        });
    return int(targets.size());
}

std::vector<qint64> sittingIDs(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        const auto card =
            db.fetchValue(QStringLiteral("SELECT reference_card_id FROM objects WHERE id = ?"), {of})
                .optInt();
        if (!card)
            return std::vector<qint64>{of};
        std::vector<qint64> ids;
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral(
                     "SELECT id FROM objects WHERE reference_card_id = ? AND deleted_at IS NULL ORDER BY id"),
                 {*card}))
            ids.push_back(id.toInt());
        return ids;
    });
}

// An id without a row comes back unchanged.
qint64 heroID(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT coalesce(view_of, id) FROM objects WHERE id = ?"), {of})
            .optInt()
            .value_or(of);
    });
}

} // namespace tessarin
