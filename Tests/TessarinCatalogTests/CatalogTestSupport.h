#pragma once

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Schema/Migrations.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace tessarin::test {

// Adds an object with the columns an import writes; returns its id.
inline qint64 insertObject(Connection& db, const QString& uid, const QString& filename,
                           const QString& originalPath = QStringLiteral("/originals/find.jpg"),
                           const std::optional<QString>& camera = std::nullopt) {
    db.execute(QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, camera) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {uid, QStringLiteral("00ff"), originalPath, filename, camera});
    return db.lastInsertRowId();
}

inline qint64 insertObject(const Catalog& catalog, const QString& uid, const QString& filename,
                           const QString& originalPath = QStringLiteral("/originals/find.jpg"),
                           const std::optional<QString>& camera = std::nullopt) {
    return catalog.writer().write(
        [&](Connection& db) { return insertObject(db, uid, filename, originalPath, camera); });
}

// Brings a database to exactly the given migrations, as an older program would have left it.
inline void migrateOnly(Connection& db, const std::vector<int>& versions) {
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                       "name TEXT NOT NULL, applied_at TEXT NOT NULL DEFAULT (datetime('now')))"));
    for (const Migration& migration : Migrations::all()) {
        if (std::find(versions.begin(), versions.end(), migration.version) == versions.end())
            continue;
        if (!migration.sql.isEmpty())
            db.executeScript(migration.sql);
        if (migration.then)
            migration.then(db);
        db.execute(QStringLiteral("INSERT INTO schema_migrations (version, name) VALUES (?, ?)"),
                   {migration.version, migration.name});
    }
}

inline std::vector<int> versionsUpTo(int last) {
    std::vector<int> versions;
    for (const Migration& migration : Migrations::all())
        if (migration.version <= last)
            versions.push_back(migration.version);
    return versions;
}

// A catalogue file in a temporary library folder, left at the given migrations by a single
// connection (as an older program would have closed it).
inline QString makeCatalogFile(const QTemporaryDir& dir, const std::vector<int>& versions) {
    const QString path = QDir(dir.path()).filePath(Catalog::fileName);
    auto db = Database::openSingle(path);
    db->write([&](Connection& c) { migrateOnly(c, versions); }); // one transaction: one sync to disk
    return path;
}

inline std::vector<qint64> recordedVersions(const Database& db) {
    return db.read([](Connection& c) {
        std::vector<qint64> versions;
        for (const SqlValue& v :
             c.fetchColumn(QStringLiteral("SELECT version FROM schema_migrations ORDER BY version")))
            versions.push_back(v.toInt());
        return versions;
    });
}

} // namespace tessarin::test
