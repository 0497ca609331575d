#pragma once

#include "TessarinCatalog/Database/Statement.h"

namespace tessarin {

class CachedStatement;
class StatementCache;

// One open SQLite connection, as handed to the closure of a read or a write. It does not own the
// connection and is valid only for the duration of that closure.
class Connection {
public:
    explicit Connection(sqlite3* handle, StatementCache* statements = nullptr)
        : db_(handle), statements_(statements) {}

    // One statement with positional "?" arguments.
    void execute(const QString& sql, const SqlArgs& args = {});
    // Several statements separated by ";", without arguments (schema scripts).
    void executeScript(const QString& sql);

    std::vector<Row> fetchAll(const QString& sql, const SqlArgs& args = {});
    std::optional<Row> fetchOne(const QString& sql, const SqlArgs& args = {});
    // The first column of the first row; NULL when there is no row.
    SqlValue fetchValue(const QString& sql, const SqlArgs& args = {});
    // The first column of every row.
    std::vector<SqlValue> fetchColumn(const QString& sql, const SqlArgs& args = {});

    Statement prepare(const QString& sql) { return Statement(db_, sql); }
    // A statement kept prepared on this connection for the next run of the same text (include
    // StatementCache.h to use it).
    CachedStatement prepareCached(const QString& sql);

    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    bool inTransaction() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_;
    StatementCache* statements_;
};

} // namespace tessarin
