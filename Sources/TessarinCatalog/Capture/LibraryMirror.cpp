/*
 * Builds the phone's picture of a library, either as a snapshot object or as finished JSON bytes
 * with a revision hash. The rows are read by readRows, turned into JSON pieces in parallel by
 * objectChunks, gathered by mirrorParts, and hashed and optionally spliced into a payload by
 * written. Sizes and pictures of measured objects are costly, so they live in the library's mirror
 * memo under the object's id and a stamp of its inputs. A build reads and fills that memo, and
 * warmMirror later adds the pictures that a fast build left out.
 */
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
#include "TessarinCore/Json/JsonReader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace tessarin {

namespace {

// The metadata query in readRows makes one placeholder for each of these names, so a name added
// here is read into the objects' meta without touching the SQL.
const QStringList& mirroredFields() {
    static const QStringList fields{"inventory_no", "object_type", "material",    "site",
                                    "context",      "period",      "period_from", "period_to",
                                    "find_lat",     "find_lon",    "find_place"};
    return fields;
}

// Positions in the object query of readRows, from id at 0 to memo at 14. Rows are indexed by
// number, so a column added to the SELECT has to be added here at the same place.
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

// Raw results of the queries in readRows, kept so that the JSON and picture work can happen after
// the read has ended.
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
    // Joining text with NULL gives NULL in SQL. Without coalesce, an object with no calibration
    // would get a NULL memo and be taken for one that is not measured.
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

// Packs the first eight bytes of the digest, highest first: bytes 0x01 and 0x02 make 0x0102 after
// two rounds. The cast to quint8 keeps a byte above 0x7f from being sign-extended over the bits
// already gathered.
quint64 stampOf(const QString& memoText) {
    const QByteArray digest = QCryptographicHash::hash(memoText.toUtf8(), QCryptographicHash::Sha256);
    quint64 stamp = 0;
    for (int i = 0; i < 8; ++i)
        stamp = (stamp << 8) | quint8(digest[i]);
    return stamp;
}

// An object without an AR piece still gets a Pictures value, only with ar empty. That marks the
// work as done, so memoEntry does not try again for the same stamp.
MirrorMemo::Pictures picturesOf(const TessarinLibrary& library, qint64 objectID) {
    MirrorMemo::Pictures pictures;
    pictures.trueScale = trueScaleInfo(library, objectID);
    if (auto ar = arPiecePicture(library, objectID))
        pictures.ar = std::pair(std::move(ar->piece), std::move(ar->picture));
    return pictures;
}

// The memo's entry for a measured object: made with its size when missing or stale. Its pictures are
// made here only when `completing`; otherwise they are left to the warm-up. The memo's lock is held
// only while an entry is read or stored, never while pictures are made.
MirrorMemo::Entry memoEntry(const TessarinLibrary& library, qint64 objectID, quint64 stamp, bool completing) {
    MirrorMemo& memo = library.mirrorMemo();
    if (auto known = memo.entry(objectID, stamp)) {
        // An entry that lacks pictures is good enough for a fast build; only a completing one goes
        // on to make them.
        if (known->pictures || !completing)
            return *known;
        known->pictures = picturesOf(library, objectID);
        memo.store(objectID, *known);
        return *known;
    }
    MirrorMemo::Entry made;
    made.stamp = stamp;
    // When no size can be worked out the entry is stored all the same, with sizeMm empty, so the
    // attempt is not repeated until the stamp changes.
    if (const auto size = objectSizeMm(library.catalog(), objectID))
        made.sizeMm = std::pair(size->widthMm, size->heightMm);
    if (completing)
        made.pictures = picturesOf(library, objectID);
    memo.store(objectID, made);
    return made;
}

// Deleted objects, views of other objects and chart-only photographs are left out in the object
// query. Memberships and metadata are read without that filter; rows of objects left out are never
// looked up by objectOf.
MirrorRows readRows(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        MirrorRows rows;
        // The two thumbnail subqueries share their filter and order, so path and key come from the
        // same derivative. A display-thumb wins over a thumb, then the higher id: with thumb 9 and
        // display-thumb 4, row 4 is taken. Change both together.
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
        // Placeholders and arguments grow in the same loop, so their numbers match, and only
        // question marks enter the SQL text.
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
        // An underscore in LIKE matches any one character, so the backslashes are needed to leave
        // out just the boards whose names begin with two real underscores and these words.
        rows.canvases =
            db.fetchAll(QStringLiteral("SELECT id, name, updated_at, preview_path IS NOT NULL FROM boards "
                                       "WHERE name NOT LIKE '\\_\\_composite:%' ESCAPE '\\' AND name NOT "
                                       "LIKE '\\_\\_group:%' ESCAPE '\\' "
                                       "ORDER BY updated_at DESC"));
        return rows;
    });
}

using Memberships = std::map<qint64, std::vector<qint64>>;
using MirroredMetadata = std::map<qint64, std::map<QString, QString>>;

// Runs on several threads at once over the same two maps, so it may only read them; find leaves a
// missing object's folders or meta empty without inserting anything.
LibraryObject objectOf(const TessarinLibrary& library, const Row& row, const Memberships& memberships,
                       const MirroredMetadata& metadata, bool completing) {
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
    // A derivative row does not prove that its file is on disk. The key is sent only when the file
    // exists, so hasThumb and thumbKey never point the phone at a missing picture.
    object.hasThumb = thumb && QFileInfo::exists(library.url(*thumb));
    if (object.hasThumb)
        object.thumbKey = row[thumbKey].optInt();
    if (const auto meta = metadata.find(object.id); meta != metadata.end())
        object.meta = meta->second;
    // The memo column is NULL for objects that are not measured, so these skip the memo and carry
    // neither size nor pictures.
    if (const auto memoText = row[memo].optText()) {
        const MirrorMemo::Entry entry = memoEntry(library, object.id, stampOf(*memoText), completing);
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

// Chunk borders enter the revision, because each piece is hashed with its own brackets. Another
// value here would give a library that then splits differently a new revision although nothing it
// shows has changed.
constexpr size_t chunkRows = 1000;

// Runs `task` for every index below `count`, on the shared worker threads and on this one, and
// returns once every index has run. This thread takes indices too, so a caller that is itself a
// worker of a busy pool never waits for a thread that cannot start.
void inParallel(size_t count, const std::function<void(size_t)>& task) {
    struct Shared {
        std::atomic<size_t> next{0};
        std::mutex lock;
        std::condition_variable ended;
        size_t finished = 0;
    };
    // Owned jointly, because a helper may start or leave its loop after inParallel has returned.
    // It then finds no index left and touches only this state and its own copy of count.
    const auto shared = std::make_shared<Shared>();
    // `task` is only called while an index is left, before the last one is counted as finished.
    const auto run = [shared, count, &task] {
        // The atomic increment hands each index to one thread. The counter runs past count, since
        // each thread leaves with an index it does not use.
        for (size_t index; (index = shared->next++) < count;) {
            // A task has to catch its own exceptions: one that escaped would skip the count below,
            // and it would end the program if it left a pool thread.
            task(index);
            // Counting under the lock keeps the last notification from falling between the waiting
            // thread's check and its sleep.
            std::lock_guard guard(shared->lock);
            if (++shared->finished == count)
                shared->ended.notify_all();
        }
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    // This thread works too, so three indices need at most two helpers. When no thread is free
    // tryStart returns false, which ends the loop instead of queueing work.
    for (size_t helper = 1; helper < count && pool->tryStart(run); ++helper) {
    }
    run();
    std::unique_lock waiting(shared->lock);
    // With a count of zero the condition already holds, so an empty library returns at once.
    shared->ended.wait(waiting, [&] { return shared->finished == count; });
}

// A value several chunks write into, with its own lock.
template <typename Value> struct Locked {
    std::mutex lock;
    Value kept;
};

// QJsonObject keeps its keys sorted, so equal content gives equal bytes, which the revision
// depends on. A value that is neither array nor object comes out as an empty object.
QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Everything a snapshot holds but its revision and the time of building. The objects are kept as
// the key-sorted JSON of each chunk of 1000, which both the revision and the payload are made from.
struct MirrorParts {
    QString libraryName;
    std::vector<LibraryFolder> folders;
    std::vector<LibraryObject> objects; // empty unless kept
    std::vector<QByteArray> pieces;
    std::vector<LibraryCanvas> canvases;
    std::optional<LibraryPhysicalArchive> physical;
    QString uid;

    // The snapshot of these parts without its objects.
    LibrarySnapshot withoutObjects(QString revision, QString generatedAt) const {
        // The values go in by position. The empty braces stand for the object list, which written
        // later finds in the JSON as an empty array and fills.
        return {
            std::move(revision), std::move(generatedAt), libraryName, folders, {}, canvases, physical, uid};
    }
};

struct Chunk {
    std::vector<LibraryObject> objects;
    QByteArray piece;
};

std::vector<Chunk> objectChunks(const TessarinLibrary& library, const std::vector<Row>& rows,
                                const Memberships& memberships, const MirroredMetadata& metadata,
                                bool completing, bool keepingObjects) {
    // Rounds up: 2500 rows make (2500 + 999) / 1000 = 3 chunks, the last with 500 rows, and no
    // rows make no chunks. No chunk is therefore empty, which the joining in written relies on.
    const size_t count = (rows.size() + chunkRows - 1) / chunkRows;
    Locked<std::vector<Chunk>> chunks;
    chunks.kept.resize(count);
    // Holds the first exception of any chunk. The other chunks still run to their end, and it is
    // thrown again on the calling thread once none of them is working.
    Locked<std::exception_ptr> failure;
    inParallel(count, [&](size_t index) {
        try {
            Chunk chunk;
            QJsonArray list;
            const size_t end = std::min(rows.size(), (index + 1) * chunkRows);
            for (size_t at = index * chunkRows; at < end; ++at) {
                LibraryObject object = objectOf(library, rows[at], memberships, metadata, completing);
                // The JSON has to be taken before the object is moved into the chunk.
                list.append(object.toJson());
                if (keepingObjects)
                    chunk.objects.push_back(std::move(object));
            }
            chunk.piece = compact(list);
            std::lock_guard guard(chunks.lock);
            // Each chunk goes to the slot of its index, so the pieces keep the row order whichever
            // thread ends first.
            chunks.kept[index] = std::move(chunk);
        } catch (...) {
            std::lock_guard guard(failure.lock);
            if (!failure.kept)
                failure.kept = std::current_exception();
        }
    });
    if (failure.kept)
        std::rethrow_exception(failure.kept);
    // A member is not moved on return by itself; without std::move the whole vector would be
    // copied.
    return std::move(chunks.kept);
}

MirrorParts mirrorParts(const TessarinLibrary& library, bool completing, bool keepingObjects) {
    const MirrorRows rows = readRows(library.catalog());
    Memberships memberships;
    // Turns the table round from folder to object: the row (7, 42) puts folder 7 into the list of
    // object 42.
    for (const Row& row : rows.memberships)
        memberships[row[1].toInt()].push_back(row[0].toInt());
    MirroredMetadata metadata;
    for (const Row& row : rows.metadata) {
        const QString value = row[2].toText().trimmed();
        // A value that is blank after trimming is left out, so the phone sees the field as absent.
        if (!value.isEmpty())
            metadata[row[0].toInt()][row[1].toText()] = value;
    }
    MirrorParts parts;
    // Cleaning the path drops a trailing slash, after which fileName would otherwise be empty:
    // "/data/Finds/" gives "Finds".
    parts.libraryName = QFileInfo(QDir::cleanPath(library.root())).fileName();
    for (Chunk& chunk :
         objectChunks(library, rows.objects, memberships, metadata, completing, keepingObjects)) {
        parts.pieces.push_back(std::move(chunk.piece));
        std::move(chunk.objects.begin(), chunk.objects.end(), std::back_inserter(parts.objects));
    }
    // Gathers the measured objects of this build so that the memo can let go of entries for
    // objects since deleted or no longer measured.
    std::set<qint64> measured;
    for (const Row& row : rows.objects)
        if (!row[memo].isNull())
            measured.insert(row[id].toInt());
    library.mirrorMemo().keepOnly(measured);
    for (const Row& row : rows.folders)
        parts.folders.push_back({row[0].toInt(), row[1].toText(), row[2].optInt(), row[3].toInt()});
    for (const Row& row : rows.canvases)
        parts.canvases.push_back({row[0].toInt(), row[1].toText(), row[2].toText(), row[3].toBool(),
                                  canvasPiecesForPhone(library, row[0].toInt())});
    if (library.keepsPhysicalArchive())
        parts.physical = physicalArchiveForPhone(library);
    parts.uid = libraryUID(library.catalog());
    return parts;
}

struct Written {
    QString revision;
    std::optional<QByteArray> payload;
};

// The revision hashes the snapshot's body with no objects, then every chunk's JSON in order, so
// that neither the time of building nor the revision itself enters it. With a time of building,
// the payload too: the snapshot written without its objects, the chunks spliced into its empty list.
Written written(const MirrorParts& parts, const std::optional<QString>& generatedAt) {
    QJsonObject body = parts.withoutObjects({}, {}).toJson();
    body.remove("revision");
    body.remove("generatedAt");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(compact(body));
    for (const QByteArray& piece : parts.pieces)
        hash.addData(piece);
    // Sixteen hex digits are the first 8 of the digest's 32 bytes.
    Written result{QString::fromLatin1(hash.result().toHex().left(16)), std::nullopt};
    if (!generatedAt)
        return result;
    QJsonObject out = parts.withoutObjects(result.revision, *generatedAt).toJson();
    out.insert("type", QStringLiteral("librarySnapshot"));
    const QByteArray written = compact(out);
    static const QByteArray emptyObjects = QByteArrayLiteral("\"objects\":[]");
    // Quotes inside text values are written with a backslash, so a name typed by the user cannot
    // match this pattern.
    const qsizetype at = written.indexOf(emptyObjects);
    // Without the empty list there is no place for the objects, and failing is better than sending
    // a library that looks empty.
    if (at < 0)
        throw Json::DecodeError(Json::DecodeError::Kind::unreadable, {});
    QByteArray payload = written.left(at);
    payload += "\"objects\":[";
    for (size_t i = 0; i < parts.pieces.size(); ++i) {
        if (i > 0)
            payload += ',';
        // Drops the piece's own brackets: "[a,b]" and "[c]" become "a,b" and "c", joined by the
        // comma above into one list.
        payload += QByteArrayView(parts.pieces[i]).sliced(1, parts.pieces[i].size() - 2);
    }
    payload += ']';
    payload += QByteArrayView(written).sliced(at + emptyObjects.size());
    result.payload = std::move(payload);
    return result;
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
    // The object's id becomes text because JSON object keys are strings.
    for (const auto& [object, place] : currentPlaces(catalog))
        archive.objectPlaces.emplace(QString::number(object), place);
    archive.libraryUid = libraryUID(catalog);
    return archive;
}

int warmMirror(const TessarinLibrary& library, const std::function<bool()>& until) {
    MirrorMemo& memo = library.mirrorMemo();
    int count = 0;
    for (const auto& [id, stamp] : memo.waiting()) {
        // Asked before the costly step, so a request to stop waits for the pictures of one object
        // at most.
        if (until && until())
            break;
        // The stamp goes back with the pictures, and an object counts only when the memo accepts
        // them for it.
        if (memo.fill(id, stamp, picturesOf(library, id)))
            ++count;
    }
    // The memo advances once for the whole run, and not at all when nothing was added.
    if (count > 0)
        memo.advance();
    return count;
}

// Asks written for the revision alone, so no payload is built. The objects are moved in last,
// since withoutObjects leaves their list empty.
LibrarySnapshot librarySnapshot(const TessarinLibrary& library, bool completing) {
    MirrorParts parts = mirrorParts(library, completing, true);
    LibrarySnapshot snapshot = parts.withoutObjects(written(parts, std::nullopt).revision, now());
    snapshot.objects = std::move(parts.objects);
    return snapshot;
}

// The pieces already hold the objects' JSON, so the objects themselves are not kept. A time is
// passed to written, which then either sets the payload or throws, so it can be dereferenced.
LibraryMessage libraryMessage(const TessarinLibrary& library, bool completing) {
    const Written message = written(mirrorParts(library, completing, false), now());
    return {message.revision, *message.payload};
}

} // namespace tessarin
