#pragma once

#include "TessarinCatalog/Database/Statement.h"

#include <QHash>
#include <memory>

namespace tessarin {

struct CachedStatementEntry;

// A statement lent for one run: reset when given back, so that it holds no read open.
class CachedStatement {
public:
    CachedStatement(CachedStatement&& other) noexcept;
    CachedStatement& operator=(CachedStatement&&) = delete;
    ~CachedStatement();
    Statement& operator*() const { return *statement_; }
    Statement* operator->() const { return statement_; }

private:
    friend class StatementCache;
    CachedStatement(CachedStatementEntry* entry, std::unique_ptr<Statement> own);
    CachedStatementEntry* entry_ = nullptr;
    std::unique_ptr<Statement> own_;
    Statement* statement_ = nullptr;
};

// The prepared statements of one connection that are run again and again (the grid's card query and
// its passes), so that each run skips SQLite's parse and plan. Used by one thread at a time, as its
// connection is.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db);
    ~StatementCache();

    // A statement already lent (a nested run of the same text) is prepared afresh instead.
    CachedStatement take(const QString& sql);
    // A statement of its own, for a connection without a cache.
    static CachedStatement fresh(sqlite3* db, const QString& sql);

private:
    // Enough for every statement the grid runs; past it the cache starts over.
    static constexpr qsizetype capacity = 64;
    sqlite3* db_;
    QHash<QString, std::shared_ptr<CachedStatementEntry>> entries_;
};

} // namespace tessarin
