/*
 * Lends prepared statements by their SQL text and takes them back when the loan object is
 * destroyed. take finds or prepares an entry and marks it lent; the destructor of CachedStatement
 * resets the statement and clears the mark. A loan points into its cache, so it must be gone
 * before the cache is.
 */
#include "TessarinCatalog/Database/StatementCache.h"

namespace tessarin {

struct CachedStatementEntry {
    Statement statement;
    bool lent = false;
};

CachedStatement::CachedStatement(CachedStatementEntry* entry, std::unique_ptr<Statement> own)
    : entry_(entry), own_(std::move(own)), statement_(entry ? &entry->statement : own_.get()) {}

// The moved-from loan loses its entry, so the entry is given back once, by the new holder.
CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : entry_(std::exchange(other.entry_, nullptr)), own_(std::move(other.own_)),
      statement_(std::exchange(other.statement_, nullptr)) {}

CachedStatement::~CachedStatement() {
    if (!entry_)
        return;
    // Reset comes before the mark is cleared, so an entry free to be lent has no run open.
    entry_->statement.reset();
    entry_->lent = false;
}

StatementCache::StatementCache(sqlite3* db) : db_(db) {}

StatementCache::~StatementCache() = default;

CachedStatement StatementCache::take(const QString& sql) {
    auto found = entries_.find(sql);
    if (found == entries_.end()) {
        // With 64 entries present, the idle ones are dropped together. If all are lent none goes,
        // and the cache grows beyond its capacity for a while.
        if (entries_.size() >= capacity) {
            // A lent entry stays: a caller is still stepping it.
            for (auto it = entries_.begin(); it != entries_.end();)
                it = it.value()->lent ? std::next(it) : entries_.erase(it);
        }
        // Preparing may throw, and it does so before the insertion, so bad SQL leaves no entry
        // behind. The shared pointer keeps the entry's address fixed when the hash grows, which
        // open loans depend on.
        found = entries_.insert(
            sql, std::make_shared<CachedStatementEntry>(CachedStatementEntry{Statement(db_, sql)}));
    }
    CachedStatementEntry* entry = found.value().get();
    if (entry->lent)
        return fresh(db_, sql);
    entry->lent = true;
    return CachedStatement(entry, nullptr);
}

CachedStatement StatementCache::fresh(sqlite3* db, const QString& sql) {
    return CachedStatement(nullptr, std::make_unique<Statement>(db, sql));
}

} // namespace tessarin
