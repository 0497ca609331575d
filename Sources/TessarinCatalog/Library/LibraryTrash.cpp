/*
 * Puts objects in the trash, brings them back and deletes them for good, with deleted_at as the
 * mark: null means live, a time means trashed then. The functions that take a catalogue work on
 * its rows; the purge that takes the library runs the row purge first and then removes the files
 * it reports. Originals are handled apart, and before their objects are purged, since
 * trashableOriginals finds them through the trashed rows.
 */
#include "TessarinCatalog/Library/LibraryTrash.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/SystemTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QFileInfo>

namespace tessarin {
namespace {

// Every id list travels as one JSON array bound to one parameter, so no list is too long for the
// database's limit on parameters.
QString idArray(const std::vector<qint64>& ids) {
    QStringList texts;
    texts.reserve(qsizetype(ids.size()));
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return "[" + texts.join(',') + "]";
}

qint64 unixSeconds(const QDateTime& time) {
    return time.toMSecsSinceEpoch() / 1000;
}

// Opens a statement so that it can say IN chosen more than once with a single parameter. Its ?
// comes first, so the id list has to be the first value bound.
const QString chosen = QStringLiteral("WITH chosen(id) AS MATERIALIZED (SELECT value FROM json_each(?))\n");

} // namespace

void moveToTrash(const Catalog& catalog, const std::vector<qint64>& ids, const QDateTime& now) {
    if (ids.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // Rows already in the trash keep their stamp, so trashing them again does not delay their
        // purge. Live views of a chosen object get the same stamp as their head, which
        // restoreFromTrash relies on.
        db.execute(chosen + "UPDATE objects SET deleted_at = datetime(?, 'unixepoch')\n"
                            " WHERE deleted_at IS NULL AND (id IN chosen OR view_of IN chosen)",
                   {idArray(ids), unixSeconds(now)});
    });
}

void restoreFromTrash(const Catalog& catalog, const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    // If a view was trashed on Monday and its head on Tuesday, restoring the head alone leaves the
    // view in the trash.
    const QString list = idArray(ids);
    catalog.writer().write([&](Connection& db) {
        // Views first: they come back when they carry exactly their head's stamp, which the next
        // statement clears.
        db.execute(
            chosen + "UPDATE objects SET deleted_at = NULL\n"
                     " WHERE view_of IN chosen AND deleted_at IS NOT NULL\n"
                     "   AND deleted_at = (SELECT h.deleted_at FROM objects h WHERE h.id = objects.view_of)",
            {list});
        // A chosen row comes back whatever its stamp, a view of a still trashed head included.
        db.execute(chosen + "UPDATE objects SET deleted_at = NULL WHERE id IN chosen", {list});
    });
}

PurgeResult purgeTrash(const Catalog& catalog, const QDateTime& now) {
    // The database works out the cut-off in the same text form that moveToTrash stores, so that <
    // compares times; a row exactly at the cut-off stays.
    const QString horizon = QString("datetime(?, 'unixepoch', '-%1 days')").arg(trashHorizonDays);
    return catalog.writer().write([&](Connection& db) {
        PurgeResult result;
        for (const SqlValue& id :
             db.fetchColumn("SELECT id FROM objects WHERE deleted_at IS NOT NULL AND deleted_at < " +
                                horizon + " ORDER BY id",
                            {unixSeconds(now)}))
            result.objectIDs.push_back(id.toInt());
        if (result.objectIDs.empty())
            return result;
        const QString list = idArray(result.objectIDs);
        // Read before the DELETE, while the rows that lead to the files and uids are still there.
        for (const SqlValue& path :
             db.fetchColumn(chosen + "SELECT path FROM derivatives WHERE object_id IN chosen\n"
                                     "UNION ALL\n"
                                     "SELECT path FROM attachments WHERE object_id IN chosen",
                            {list}))
            result.filesToRemove.append(path.toText());
        for (const SqlValue& uid : db.fetchColumn(
                 chosen + "SELECT uid FROM objects WHERE id IN chosen AND uid IS NOT NULL", {list}))
            result.uids.append(uid.toText());
        db.execute(chosen + "DELETE FROM objects WHERE id IN chosen", {list});
        return result;
    });
}

QStringList trashableOriginals(const Catalog& catalog, const std::vector<qint64>& ids) {
    if (ids.empty())
        return {};
    const std::vector<SqlValue> paths = catalog.writer().read([&](Connection& db) {
        // A path is given only when no object outside ids uses it, trashed or not. With objects 4
        // and 5 both in the trash and sharing a.jpg, {4} yields nothing and {4, 5} yields the path
        // once, through GROUP BY.
        return db.fetchColumn(
            chosen + "SELECT o.original_path FROM objects o\n"
                     " WHERE o.id IN chosen AND o.deleted_at IS NOT NULL AND o.original_path <> ''\n"
                     "   AND NOT EXISTS (SELECT 1 FROM objects x\n"
                     "                    WHERE x.original_path = o.original_path"
                     " AND x.id NOT IN chosen)\n"
                     " GROUP BY o.original_path ORDER BY min(o.id)",
            {idArray(ids)});
    });
    QStringList existing;
    for (const SqlValue& path : paths)
        if (QFileInfo::exists(path.toText()))
            existing.append(path.toText());
    return existing;
}

PurgeResult purgeTrash(const TessarinLibrary& library, const QDateTime& now) {
    PurgeResult result = purgeTrash(library.catalog(), now);
    // Only after the rows are gone: an interruption leaves at worst unreferenced files.
    for (const QString& path : result.filesToRemove)
        LibraryFiles::removeInside(library.root(), library.url(path));
    library.removeFilesNamedByUid(result.uids);
    return result;
}

void restoreObjects(const TessarinLibrary& library, const std::vector<qint64>& ids) {
    restoreFromTrash(library.catalog(), ids);
}

int trashOriginals(const TessarinLibrary& library, const std::vector<qint64>& ids, const TrashAction& trash) {
    // An empty trash function stands for the system's trash; only moves that report success are
    // counted.
    const TrashAction action =
        trash ? trash : [](const QString& path) { return SystemTrash::moveToTrash(path); };
    int count = 0;
    for (const QString& path : trashableOriginals(library.catalog(), ids))
        if (action(path))
            ++count;
    return count;
}

} // namespace tessarin
