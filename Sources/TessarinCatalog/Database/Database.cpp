#include "TessarinCatalog/Database/Database.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Database/StatementCache.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace tessarin {

namespace {

// The databases whose read or write is running on this thread, to refuse a nested access: a nested
// write would deadlock on the writer, a nested read would see another state than its caller.
thread_local std::vector<const Database*> accessesOnThisThread;

class AccessGuard {
public:
    explicit AccessGuard(const Database* db) : db_(db) {
        if (std::find(accessesOnThisThread.begin(), accessesOnThisThread.end(), db) !=
            accessesOnThisThread.end())
            throw std::logic_error("a database read or write was started inside another");
        accessesOnThisThread.push_back(db);
    }
    ~AccessGuard() {
        accessesOnThisThread.erase(std::find(accessesOnThisThread.begin(), accessesOnThisThread.end(), db_));
    }

private:
    const Database* db_;
};

[[noreturn]] void throwOpenError(sqlite3* db, int rc, const QString& path) {
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throw SqliteError(code, message + " (" + path + ")");
}

// How long a connection waits for another process's lock on the file (a second program on a shared
// library, the relay, a tool) before its statement fails as busy: far longer than any one write
// holds it, short enough that a stuck holder is reported.
constexpr int busyWaitMs = 5000;

// `name` is the file's path, or an SQLite URI of it; `path` names it in errors.
sqlite3* openConnection(const QString& path, int flags, const QByteArray& name = {}) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.isEmpty() ? QFile::encodeName(path).constData() : name.constData(),
                                   &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throwOpenError(db, rc, path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyWaitMs);
    return db;
}

void configure(sqlite3* db, const QString& path, const char* pragmas) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, pragmas, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        throw SqliteError(code, text + " (" + path + ")");
    }
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw SqliteError(sqlite3_extended_errcode(db), text, QString::fromUtf8(sql));
    }
}

void rollbackIfOpen(sqlite3* db) {
    if (sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

constexpr const char* writerPragmas =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;";
// Readers read through SQLite's own page reads, not a memory map: an I/O error on a mapped page (a disk
// pulled out, a share dropped) would end the program instead of failing the read.
constexpr const char* readerPragmas = "PRAGMA foreign_keys = ON; PRAGMA query_only = ON;";

// The file as an SQLite URI with a query: "mode=ro" reads what another program commits meanwhile,
// "immutable=1" also reads where no lock or shared-memory file can be made beside it.
QByteArray uriOf(const QString& path, const char* query) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + '?' + query;
}

// Whether a read-only connection by this name reads the file here.
bool readsHere(const QByteArray& name) {
    sqlite3* db = nullptr;
    bool reads =
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    reads = reads &&
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return reads;
}

} // namespace

struct Database::Impl {
    QString path;
    bool inMemory = false;
    bool pooled = false;
    bool readOnly = false;
    int maxReaders = 0;
    // How readers open the file: its path, read-write; or a read-only URI of it.
    QByteArray readerName;
    int readerFlags = SQLITE_OPEN_READWRITE;

    sqlite3* writer = nullptr;
    std::unique_ptr<StatementCache> writerStatements;
    mutable std::mutex writerMutex;
    std::function<void()> commitObserver;

    mutable std::mutex readersMutex;
    mutable std::condition_variable readerFreed;
    mutable std::vector<sqlite3*> idleReaders;
    mutable int openReaders = 0;
    // Each reader's kept statements, made with the reader and finalised before it closes.
    mutable std::unordered_map<sqlite3*, std::unique_ptr<StatementCache>> readerStatements;

    ~Impl() {
        readerStatements.clear();
        writerStatements.reset();
        for (sqlite3* reader : idleReaders)
            sqlite3_close_v2(reader);
        sqlite3_close_v2(writer);
    }

    void openWriter(const QString& at, int flags) {
        writer = openConnection(at, flags);
        writerStatements = std::make_unique<StatementCache>(writer);
    }

    StatementCache* statementsOf(sqlite3* reader) const {
        std::lock_guard lock(readersMutex);
        return readerStatements.at(reader).get();
    }

    sqlite3* takeReader() const {
        std::unique_lock lock(readersMutex);
        readerFreed.wait(lock, [this] { return !idleReaders.empty() || openReaders < maxReaders; });
        if (!idleReaders.empty()) {
            sqlite3* reader = idleReaders.back();
            idleReaders.pop_back();
            return reader;
        }
        ++openReaders;
        lock.unlock();
        sqlite3* reader = nullptr;
        try {
            reader = openConnection(path, readerFlags, readerName);
            configure(reader, path, readerPragmas);
        } catch (...) {
            lock.lock();
            --openReaders;
            readerFreed.notify_one();
            throw;
        }
        auto statements = std::make_unique<StatementCache>(reader);
        lock.lock();
        readerStatements.emplace(reader, std::move(statements));
        return reader;
    }

    void giveBackReader(sqlite3* reader) const {
        {
            std::lock_guard lock(readersMutex);
            idleReaders.push_back(reader);
        }
        readerFreed.notify_one();
    }
};

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::openPool(const QString& path, int maxReaders) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->pooled = true;
    impl->maxReaders = std::max(1, maxReaders);
    impl->openWriter(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    configure(impl->writer, path, writerPragmas);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> Database::openReadOnly(const QString& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->pooled = true;
    impl->readOnly = true;
    impl->maxReaders = defaultMaxReaders;
    impl->readerFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    impl->readerName = uriOf(path, "mode=ro");
    if (!readsHere(impl->readerName))
        impl->readerName = uriOf(path, "immutable=1");
    // A file that cannot be read at all fails here, not at the first read.
    impl->giveBackReader(impl->takeReader());
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> Database::openInMemory() {
    auto impl = std::make_unique<Impl>();
    impl->inMemory = true;
    impl->openWriter(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    configure(impl->writer, QStringLiteral(":memory:"), "PRAGMA foreign_keys = ON;");
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> Database::openSingle(const QString& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->openWriter(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

void Database::setCommitObserver(std::function<void()> observer) {
    std::lock_guard lock(d->writerMutex);
    d->commitObserver = std::move(observer);
}

QString Database::path() const {
    return d->path;
}

bool Database::isInMemory() const {
    return d->inMemory;
}

bool Database::isReadOnly() const {
    return d->readOnly;
}

void Database::refuseWhenReadOnly() const {
    if (d->readOnly)
        throw SqliteError(SQLITE_READONLY, readOnlyRefusal(QFileInfo(d->path).absolutePath()));
}

QString Database::readOnlyRefusal(const QString& folder) {
    return "The library folder " + folder +
           " cannot be written to, so nothing in the library can be changed. It is open for browsing and "
           "export.";
}

void Database::runRead(const Body& body) const {
    AccessGuard guard(this);
    if (!d->pooled) {
        // One connection serves reads and writes: reads take the writer's turn, made read-only.
        std::lock_guard lock(d->writerMutex);
        exec(d->writer, "PRAGMA query_only = ON; BEGIN DEFERRED");
        Connection connection(d->writer, d->writerStatements.get());
        try {
            body(connection);
        } catch (...) {
            rollbackIfOpen(d->writer);
            sqlite3_exec(d->writer, "PRAGMA query_only = OFF", nullptr, nullptr, nullptr);
            throw;
        }
        rollbackIfOpen(d->writer);
        exec(d->writer, "PRAGMA query_only = OFF");
        return;
    }
    sqlite3* reader = d->takeReader();
    try {
        exec(reader, "BEGIN DEFERRED");
        Connection connection(reader, d->statementsOf(reader));
        body(connection);
        rollbackIfOpen(reader);
    } catch (...) {
        rollbackIfOpen(reader);
        d->giveBackReader(reader);
        throw;
    }
    d->giveBackReader(reader);
}

void Database::runWrite(const Body& body) const {
    refuseWhenReadOnly();
    AccessGuard guard(this);
    std::lock_guard lock(d->writerMutex);
    exec(d->writer, "BEGIN IMMEDIATE");
    Connection connection(d->writer, d->writerStatements.get());
    try {
        body(connection);
        // A commit can be refused (a deferred foreign key, a full disk): then nothing is stored.
        exec(d->writer, "COMMIT");
    } catch (...) {
        rollbackIfOpen(d->writer);
        throw;
    }
    if (d->commitObserver)
        d->commitObserver();
}

void Database::runWriteWithoutTransaction(const Body& body) const {
    refuseWhenReadOnly();
    AccessGuard guard(this);
    std::lock_guard lock(d->writerMutex);
    Connection connection(d->writer, d->writerStatements.get());
    try {
        body(connection);
    } catch (...) {
        rollbackIfOpen(d->writer);
        throw;
    }
}

} // namespace tessarin
