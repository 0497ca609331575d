#pragma once

#include "TessarinCatalog/Database/Connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tessarin {

// The catalogue's database: on disk a pool of one writer connection and up to five reader
// connections in write-ahead-log mode; in memory a single connection. Every access runs a closure
// with a connection:
//  - read: a read-only transaction on one consistent committed state; reads run side by side and
//    never wait for the writer (on disk);
//  - write: one transaction on the writer, committed when the closure returns, rolled back when it
//    throws; writes run one at a time;
//  - writeWithoutTransaction: the writer in autocommit mode (for the migration runner and backups).
// A read or write is never started inside another on the same thread: that is a programming error
// and throws std::logic_error. Safe to use from any thread.
class Database {
public:
    static constexpr int defaultMaxReaders = 5;

    // Opens (creating when missing) the database file as a pool: WAL, synchronous NORMAL, foreign
    // keys on for every connection. Every file connection waits a bounded time for a lock another
    // process holds before it fails as busy.
    static std::shared_ptr<Database> openPool(const QString& path, int maxReaders = defaultMaxReaders);
    // Opens an existing file for reading only, for a folder that cannot be written to: readers see
    // what another program commits where SQLite can share the file here, else the file as it stands.
    // Every write throws SqliteError (SQLITE_READONLY) with readOnlyRefusal before it starts.
    static std::shared_ptr<Database> openReadOnly(const QString& path);
    // A single-connection in-memory database with foreign keys on.
    static std::shared_ptr<Database> openInMemory();
    // One connection on a file with SQLite's default settings, for short inspections and backups.
    static std::shared_ptr<Database> openSingle(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename F> auto read(F&& body) const {
        return run(body, [this](const Body& b) { runRead(b); });
    }
    template <typename F> auto write(F&& body) const {
        return run(body, [this](const Body& b) { runWrite(b); });
    }
    template <typename F> auto writeWithoutTransaction(F&& body) const {
        return run(body, [this](const Body& b) { runWriteWithoutTransaction(b); });
    }

    // Called after every write transaction whose COMMIT succeeded; never for a write that threw or
    // whose commit was refused, nor for writes outside a transaction. Must be quick and take no lock
    // but its own.
    void setCommitObserver(std::function<void()> observer);

    // The file path; empty in memory.
    QString path() const;
    bool isInMemory() const;
    bool isReadOnly() const;
    // The sentence a write to a library in a folder that cannot be written to is refused with.
    static QString readOnlyRefusal(const QString& folder);

private:
    using Body = std::function<void(Connection&)>;
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);

    template <typename F, typename Runner> static auto run(F& body, Runner runner) {
        using Result = std::invoke_result_t<F&, Connection&>;
        if constexpr (std::is_void_v<Result>) {
            runner([&body](Connection& c) { body(c); });
        } else {
            std::optional<Result> result;
            runner([&body, &result](Connection& c) { result.emplace(body(c)); });
            return std::move(*result);
        }
    }

    void refuseWhenReadOnly() const;
    void runRead(const Body& body) const;
    void runWrite(const Body& body) const;
    void runWriteWithoutTransaction(const Body& body) const;

    std::unique_ptr<Impl> d;
};

} // namespace tessarin
