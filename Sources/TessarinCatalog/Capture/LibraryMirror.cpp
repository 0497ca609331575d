#include "TessarinCatalog/Capture/LibraryMirror.h"

#include "TessarinCatalog/Canvas/CanvasForPhone.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/ChartPhotographs.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/TrueScale.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <map>
#include <set>

namespace tessarin {

namespace {

const QStringList& mirroredFields() {
    static const QStringList fields{"inventory_no", "object_type", "material",    "site",
                                    "context",      "period",      "period_from", "period_to",
                                    "find_lat",     "find_lon",    "find_place"};
    return fields;
}

enum ObjectColumn {
    id,
    uid,
    filename,
    capturedAt,
    createdAt,
    width,
    height,
    rating,
    flag,
    colorLabel,
    isMetric,
    isCertified,
    thumbPath,
    thumbKey,
    memo
};

struct MirrorRows {
    std::vector<Row> objects;
    std::vector<Row> memberships;
    std::vector<Row> metadata;
    std::vector<Row> folders;
    std::vector<Row> canvases;
};

// Everything a measured object's size and pictures are worked out from, as one text: the object's
// stamp is its hash. NULL for objects that are not measured.
QString memoColumn() {
    return QStringLiteral(
        "CASE WHEN o.is_metric THEN coalesce(o.modified_at, '') || '|' || coalesce(o.auto_dims_json, '') || "
        "'|' || coalesce(o.rectify_json, '') || '|' || coalesce(o.sheet_id, '') || '|' || "
        "coalesce((SELECT c.id || ':' || coalesce(c.px_per_mm, '') || ':' || c.is_metric_valid || ':' || "
        "coalesce(c.ref_type, '') || ':' || coalesce(c.ref_coords_json, '') FROM calibrations c "
        "WHERE c.object_id = o.id ORDER BY c.created_at DESC, c.id DESC LIMIT 1), '') || '|' || "
        "coalesce((SELECT a.recipe_json FROM adjustments a WHERE a.object_id = o.id), '') || '|' || "
        "coalesce((SELECT group_concat(d.id || d.kind || d.path, ',') FROM derivatives d "
        "WHERE d.object_id = o.id), '') || '|' || coalesce(o.view_angle, '') || ';' || "
        "coalesce((SELECT group_concat(m.field || '=' || m.value, ';') FROM metadata m WHERE "
        "m.object_id = o.id AND m.field IN ('thickness_mm', 'camera_distance_mm')), '') END");
}

quint64 stampOf(const QString& memoText) {
    const QByteArray digest = QCryptographicHash::hash(memoText.toUtf8(), QCryptographicHash::Sha256);
    quint64 stamp = 0;
    for (int i = 0; i < 8; ++i)
        stamp = (stamp << 8) | quint8(digest[i]);
    return stamp;
}

MirrorMemo::Pictures picturesOf(const TessarinLibrary& library, qint64 objectID) {
    MirrorMemo::Pictures pictures;
    pictures.trueScale = trueScaleInfo(library, objectID);
    if (auto ar = arPiecePicture(library, objectID))
        pictures.ar = std::pair(std::move(ar->piece), std::move(ar->picture));
    return pictures;
}

// The memo's entry for a measured object: made with its size when missing or stale; pictures are
// left to the warm-up.
MirrorMemo::Entry memoEntry(const TessarinLibrary& library, qint64 objectID, quint64 stamp) {
    MirrorMemo& memo = library.mirrorMemo();
    if (auto known = memo.entry(objectID, stamp))
        return *known;
    MirrorMemo::Entry made;
    made.stamp = stamp;
    if (const auto size = objectSizeMm(library.catalog(), objectID))
        made.sizeMm = std::pair(size->widthMm, size->heightMm);
    memo.store(objectID, made);
    return made;
}

MirrorRows readRows(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        MirrorRows rows;
        rows.objects =
            db.fetchAll(QStringLiteral("SELECT o.id, o.uid, o.filename, o.captured_at, o.created_at, "
                                       "o.width, o.height, o.rating, o.flag, "
                                       "o.color_label, o.is_metric, o.is_certified, "
                                       "(SELECT d.path FROM derivatives d WHERE d.object_id = o.id AND "
                                       "d.kind IN ('display-thumb', 'thumb') "
                                       " ORDER BY d.kind = 'display-thumb' DESC, d.id DESC LIMIT 1), "
                                       "(SELECT d.id FROM derivatives d WHERE d.object_id = o.id AND d.kind "
                                       "IN ('display-thumb', 'thumb') "
                                       " ORDER BY d.kind = 'display-thumb' DESC, d.id DESC LIMIT 1), ") +
                        memoColumn() +
                        QStringLiteral(" FROM objects o WHERE o.deleted_at IS NULL AND o.view_of IS NULL "
                                       "AND o.id NOT IN ") +
                        chartOnlyPhotographs() + QStringLiteral(" ORDER BY o.created_at DESC, o.id DESC"));
        rows.memberships = db.fetchAll(QStringLiteral("SELECT folder_id, object_id FROM folder_members"));
        QStringList marks;
        SqlArgs fields;
        for (const QString& field : mirroredFields()) {
            marks << QStringLiteral("?");
            fields.emplace_back(field);
        }
        rows.metadata =
            db.fetchAll(QStringLiteral("SELECT object_id, field, value FROM metadata WHERE field IN (%1)")
                            .arg(marks.join(", ")),
                        fields);
        rows.folders = db.fetchAll(QStringLiteral("SELECT f.id, f.name, f.parent_id, (SELECT COUNT(*) FROM "
                                                  "folder_members m WHERE m.folder_id = f.id "
                                                  "AND m.object_id NOT IN ") +
                                   chartOnlyPhotographs() +
                                   QStringLiteral(") FROM folders f ORDER BY f.name COLLATE NOCASE"));
        rows.canvases =
            db.fetchAll(QStringLiteral("SELECT id, name, updated_at, preview_path IS NOT NULL FROM boards "
                                       "WHERE name NOT LIKE '\\_\\_composite:%' ESCAPE '\\' AND name NOT "
                                       "LIKE '\\_\\_group:%' ESCAPE '\\' "
                                       "ORDER BY updated_at DESC"));
        return rows;
    });
}

LibraryObject objectOf(const TessarinLibrary& library, const Row& row,
                       const std::map<qint64, std::vector<qint64>>& memberships,
                       const std::map<qint64, std::map<QString, QString>>& metadata) {
    LibraryObject object;
    object.id = row[id].toInt();
    object.uid = row[uid].toText();
    object.filename = row[filename].toText();
    object.capturedAt = row[capturedAt].optText();
    object.createdAt = row[createdAt].toText();
    object.width = row[width].optInt();
    object.height = row[height].optInt();
    object.rating = row[rating].toInt();
    object.flag = row[flag].optText();
    object.colorLabel = row[colorLabel].optText();
    object.isMetric = row[isMetric].toBool();
    object.isCertified = row[isCertified].toBool();
    if (const auto in = memberships.find(object.id); in != memberships.end())
        object.folders = in->second;
    const auto thumb = row[thumbPath].optText();
    object.hasThumb = thumb && QFileInfo::exists(library.url(*thumb));
    if (object.hasThumb)
        object.thumbKey = row[thumbKey].optInt();
    if (const auto meta = metadata.find(object.id); meta != metadata.end())
        object.meta = meta->second;
    if (const auto memoText = row[memo].optText()) {
        const MirrorMemo::Entry entry = memoEntry(library, object.id, stampOf(*memoText));
        if (entry.sizeMm) {
            object.widthMm = entry.sizeMm->first;
            object.heightMm = entry.sizeMm->second;
        }
        if (entry.pictures) {
            object.trueScale = entry.pictures->trueScale;
            if (entry.pictures->ar) {
                object.arPiece = entry.pictures->ar->first;
                object.arPiece->imageKey = pictureKey(entry.pictures->ar->second);
            }
        }
    }
    return object;
}

struct MirrorParts {
    LibrarySnapshot snapshot;
    QByteArray revisionBody;
};

MirrorParts mirrorParts(const TessarinLibrary& library) {
    const MirrorRows rows = readRows(library.catalog());
    std::map<qint64, std::vector<qint64>> memberships;
    for (const Row& row : rows.memberships)
        memberships[row[1].toInt()].push_back(row[0].toInt());
    std::map<qint64, std::map<QString, QString>> metadata;
    for (const Row& row : rows.metadata) {
        const QString value = row[2].toText().trimmed();
        if (!value.isEmpty())
            metadata[row[0].toInt()][row[1].toText()] = value;
    }
    LibrarySnapshot snapshot;
    snapshot.libraryName = QFileInfo(QDir::cleanPath(library.root())).fileName();
    std::set<qint64> measured;
    for (const Row& row : rows.objects) {
        snapshot.objects.push_back(objectOf(library, row, memberships, metadata));
        if (!row[memo].isNull())
            measured.insert(snapshot.objects.back().id);
    }
    library.mirrorMemo().keepOnly(measured);
    for (const Row& row : rows.folders)
        snapshot.folders.push_back({row[0].toInt(), row[1].toText(), row[2].optInt(), row[3].toInt()});
    for (const Row& row : rows.canvases)
        snapshot.canvases.push_back({row[0].toInt(), row[1].toText(), row[2].toText(), row[3].toBool(),
                                     canvasPiecesForPhone(library, row[0].toInt())});
    if (library.keepsPhysicalArchive())
        snapshot.physicalArchive = physicalArchiveForPhone(library);
    snapshot.libraryUid = libraryUID(library.catalog());
    // Everything but the revision and the time of building, key-sorted: the same library gives
    // the same bytes.
    QJsonObject body = snapshot.toJson();
    body.remove("revision");
    body.remove("generatedAt");
    return {std::move(snapshot), QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

QString revisionOf(const QByteArray& body) {
    return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(16));
}

QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

LibraryPhysicalArchive physicalArchiveForPhone(const TessarinLibrary& library) {
    const Catalog& catalog = library.catalog();
    // Places recorded by path alone are made first, so the phone sees the objects in them; a path
    // that cannot be adopted leaves its objects unplaced rather than the phone without the archive.
    try {
        adoptLocationPaths(catalog);
    } catch (const PlaceError& error) {
        qCWarning(logCatalog) << "Recorded places could not be adopted:" << error.what();
    }
    LibraryPhysicalArchive archive;
    for (const Place& place : places(catalog))
        archive.places.push_back({place.id, place.uid, place.number, place.parentID, place.name});
    for (const auto& [object, place] : currentPlaces(catalog))
        archive.objectPlaces.emplace(QString::number(object), place);
    archive.libraryUid = libraryUID(catalog);
    return archive;
}

int warmMirror(const TessarinLibrary& library, const std::function<bool()>& until) {
    MirrorMemo& memo = library.mirrorMemo();
    int count = 0;
    for (const auto& [id, stamp] : memo.waiting()) {
        if (until && until())
            break;
        if (memo.fill(id, stamp, picturesOf(library, id)))
            ++count;
    }
    if (count > 0)
        memo.advance();
    return count;
}

LibrarySnapshot librarySnapshot(const TessarinLibrary& library) {
    MirrorParts parts = mirrorParts(library);
    parts.snapshot.revision = revisionOf(parts.revisionBody);
    parts.snapshot.generatedAt = now();
    return std::move(parts.snapshot);
}

LibraryMessage libraryMessage(const TessarinLibrary& library) {
    const LibrarySnapshot snapshot = librarySnapshot(library);
    QJsonObject out = snapshot.toJson();
    out.insert("type", QStringLiteral("librarySnapshot"));
    return {snapshot.revision, QJsonDocument(out).toJson(QJsonDocument::Compact)};
}

} // namespace tessarin
