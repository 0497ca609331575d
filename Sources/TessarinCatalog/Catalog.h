#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace tessarin {

class Database;

// The library's catalogue: one SQLite database, opened as a connection pool, backed up before a
// pending migration, migrated to the newest layout, and counting its committed writes. Every
// subsystem reaches the catalogue through `writer()`; their operations are free functions that take
// the catalogue as their first argument. Shared by every thread; its fields never change.
class Catalog {
public:
    // The catalogue file's name inside a library folder.
    static const QString fileName;

    // Opens or creates the catalogue file, backs it up when a migration is due, migrates it; the
    // backup and migrations run under the upgrade lock in the catalogue's folder. A file whose folder
    // (or itself) cannot be written to opens read-only, and only when nothing is due.
    // Throws CatalogError, SqliteError or FileError; nothing is opened then.
    static std::unique_ptr<Catalog> open(const QString& at);
    // A fresh catalogue in memory at the newest version, with no folder.
    static std::unique_ptr<Catalog> inMemory();

    // Wraps an opened database: runs the pending migrations, then starts counting commits.
    Catalog(std::shared_ptr<Database> writer, std::optional<QString> folder);
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    const Database& writer() const { return *writer_; }
    // The library root that holds the catalogue file; absent in memory.
    const std::optional<QString>& folder() const { return folder_; }
    // Write transactions committed since opening; migrations are not counted.
    qint64 changeCount() const;
    // Opened from a folder that cannot be written to: every write is refused.
    bool isReadOnly() const;
    // The highest recorded migration.
    int schemaVersion() const;

private:
    class CommitCounter;
    std::shared_ptr<Database> writer_;
    std::optional<QString> folder_;
    std::shared_ptr<CommitCounter> commits_;
};

} // namespace tessarin
