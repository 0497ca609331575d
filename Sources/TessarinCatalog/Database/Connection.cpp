/*
 * Runs SQL on an SQLite handle that someone else opened and will close. The execute and fetch
 * calls prepare a new Statement each time, while prepareCached goes through the statement cache;
 * fetchValue and fetchColumn narrow the rows of fetchOne and fetchAll to their first column.
 */
#include "TessarinCatalog/Database/Connection.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Database/StatementCache.h"

#include <sqlite3.h>

namespace tessarin {

void Connection::execute(const QString& sql, const SqlArgs& args) {
    prepare(sql).execute(args);
}

CachedStatement Connection::prepareCached(const QString& sql) {
    // A connection made without a cache still gets a working statement, prepared directly on the
    // handle.
    return statements_ ? statements_->take(sql) : StatementCache::fresh(db_, sql);
}

void Connection::executeScript(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The text is copied into a QString first, because sqlite3_free releases SQLite's buffer
        // before the throw.
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw SqliteError(sqlite3_extended_errcode(db_), text, sql);
    }
}

std::vector<Row> Connection::fetchAll(const QString& sql, const SqlArgs& args) {
    return prepare(sql).fetchAll(args);
}

std::optional<Row> Connection::fetchOne(const QString& sql, const SqlArgs& args) {
    return prepare(sql).fetchOne(args);
}

SqlValue Connection::fetchValue(const QString& sql, const SqlArgs& args) {
    const std::optional<Row> row = fetchOne(sql, args);
    // A missing row and a stored NULL look alike to the caller; fetchOne tells them apart.
    if (!row || row->size() == 0)
        return {};
    return (*row)[0];
}

std::vector<SqlValue> Connection::fetchColumn(const QString& sql, const SqlArgs& args) {
    std::vector<SqlValue> column;
    for (const Row& row : fetchAll(sql, args))
        column.push_back(row.size() > 0 ? row[0] : SqlValue());
    return column;
}

qint64 Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const {
    return sqlite3_changes(db_);
}

bool Connection::inTransaction() const {
    // SQLite leaves autocommit mode at BEGIN and returns to it on COMMIT or ROLLBACK, including a
    // rollback it makes itself after some errors.
    return sqlite3_get_autocommit(db_) == 0;
}

} // namespace tessarin
