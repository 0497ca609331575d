/*
 * Lists, creates and renames collections and changes their membership. A collection is a row of
 * folders, and its members are pairs in folder_members, so adding or removing members leaves the
 * objects themselves untouched. Each function does its work in a single read or write.
 */
#include "TessarinCatalog/Objects/Collections.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/Objects/IdList.h"

namespace tessarin {

std::vector<FolderSummary> folders(const Catalog& catalog) {
    // The trashed ids are gathered once from their index, so the counts never visit the objects' rows.
    return catalog.writer().read([](Connection& db) {
        std::vector<FolderSummary> list;
        // The count is a subquery rather than a join, so a collection without members still gets
        // its row, with 0.
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT f.id, f.name, f.parent_id, (SELECT count(*) FROM folder_members m "
                                "WHERE m.folder_id = f.id AND m.object_id NOT IN (SELECT id FROM objects "
                                "WHERE deleted_at IS NOT NULL)) "
                                "FROM folders f ORDER BY f.name COLLATE NOCASE, f.id")))
            list.push_back({row[0].toInt(), row[1].toText(), row[2].optInt(), int(row[3].toInt())});
        return list;
    });
}

qint64 createFolder(const Catalog& catalog, const QString& named, std::optional<qint64> parent) {
    // The name is checked outside the write, so a rejected one opens no transaction.
    const QString trimmed = name(named);
    return catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO folders (name, parent_id) VALUES (?, ?)"), {trimmed, parent});
        // Read inside the same write, before another insert can replace the value.
        return db.lastInsertRowId();
    });
}

void renameFolder(const Catalog& catalog, qint64 folderId, const QString& to) {
    const QString trimmed = name(to);
    catalog.writer().write([&](Connection& db) {
        // An unknown id matches no row and passes silently.
        db.execute(QStringLiteral("UPDATE folders SET name = ? WHERE id = ?"), {trimmed, folderId});
    });
}

void addToFolder(const Catalog& catalog, qint64 folderId, const std::vector<qint64>& objects) {
    if (objects.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // OR IGNORE passes over a pair that is already there, but SQLite does not apply it to
        // foreign keys, so an unknown id still fails and takes the earlier inserts with it.
        Statement insert = db.prepare(
            QStringLiteral("INSERT OR IGNORE INTO folder_members (folder_id, object_id) VALUES (?, ?)"));
        for (qint64 objectId : objects)
            insert.execute({folderId, objectId});
    });
}

void removeFromFolder(const Catalog& catalog, qint64 folderId, const std::vector<qint64>& objects) {
    if (objects.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // Ids that are not members match nothing, so they need no check beforehand.
        db.execute(QStringLiteral("DELETE FROM folder_members WHERE folder_id = ? "
                                  "AND object_id IN (SELECT value FROM json_each(?))"),
                   {folderId, idListJson(objects)});
    });
}

} // namespace tessarin
