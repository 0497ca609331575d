/*
 * Runs one set of database checks twice, over a pooled file database and over an in-memory one,
 * then a second set over the pool alone, where threads and a second SQLite connection come in.
 * Each parameterised case starts from a new database with two related tables, changes it through
 * write() and reads it back through read(); both lend a connection to a callback. An exception
 * thrown in a callback is expected to leave the call that ran it, so failures are checked from
 * outside, often followed by a row count that shows nothing was stored.
 */
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Database/StatementCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using namespace tessarin;

namespace {

// The test parameter: pooled picks the factory used in SetUp, and name ends up in the test's name,
// so it must be unique and made of letters, digits or underscores.
struct DatabaseKind {
    const char* name;
    bool pooled;
};

class DatabaseTest : public ::testing::TestWithParam<DatabaseKind> {
protected:
    void SetUp() override {
        db = GetParam().pooled ? Database::openPool(QDir(dir.path()).filePath("test.sqlite"))
                               : Database::openInMemory();
        db->write([](Connection& c) {
            // The reference on child.parent_id is not declared deferrable, so it is checked as
            // each statement ends unless a transaction defers it. UNIQUE on parent.name is what
            // the duplicate case relies on.
            c.executeScript("CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
                            "CREATE TABLE child (id INTEGER PRIMARY KEY, "
                            "parent_id INTEGER NOT NULL REFERENCES parent(id), data BLOB, ratio REAL)");
        });
    }

    // A table name cannot be bound as a parameter, so it is pasted into the SQL: pass plain
    // literals. The method opens a read of its own and is therefore refused when called inside a
    // read or write callback.
    qint64 count(const QString& table) const {
        return db->read([&](Connection& c) { return c.fetchValue("SELECT count(*) FROM " + table).toInt(); });
    }

    // Declared before db, so that the database is let go first and the directory removed after it.
    QTemporaryDir dir;
    std::shared_ptr<Database> db;
};

TEST_P(DatabaseTest, valuesRoundTripThroughBindingAndFetching) {
    // The explicit length keeps the zero byte; taken as a terminated string, the array would be
    // empty.
    const QByteArray blob("\x00\x01\xff", 3);
    db->write([&](Connection& c) {
        c.execute("INSERT INTO parent (id, name) VALUES (?, ?)", {7, QStringLiteral("Ämphora ✓")});
        c.execute("INSERT INTO child (parent_id, data, ratio) VALUES (?, ?, ?)", {qint64(7), blob, 0.25});
        // Both ways of giving no value, nullopt and an empty optional, must be stored as NULL.
        // They are read back below by position: 2 is data, 3 is ratio.
        c.execute("INSERT INTO child (parent_id, data, ratio) VALUES (?, ?, ?)",
                  {7, std::nullopt, std::optional<double>()});
    });
    db->read([&](Connection& c) {
        const auto rows = c.fetchAll("SELECT id, parent_id, data, ratio FROM child ORDER BY id");
        // A failed ASSERT returns from the lambda, not from the test, which is why this callback
        // returns nothing.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]["data"].toBlob(), blob);
        EXPECT_DOUBLE_EQ(rows[0]["ratio"].toDouble(), 0.25);
        EXPECT_TRUE(rows[1][2].isNull());
        EXPECT_FALSE(rows[1][3].optDouble().has_value());
        EXPECT_EQ(c.fetchValue("SELECT name FROM parent WHERE id = ?", {7}).toText(),
                  QStringLiteral("Ämphora ✓"));
        // A missing row is a null value from fetchValue but an empty optional from fetchOne, so a
        // caller who must tell "no row" from "a row holding NULL" needs fetchOne.
        EXPECT_TRUE(c.fetchValue("SELECT name FROM parent WHERE id = ?", {8}).isNull());
        EXPECT_FALSE(c.fetchOne("SELECT name FROM parent WHERE id = ?", {8}).has_value());
        const auto ids = c.fetchColumn("SELECT id FROM child ORDER BY id");
        ASSERT_EQ(ids.size(), 2u);
        // An id left out of an INSERT becomes the largest one in the table plus one, so the two
        // children are neighbours.
        EXPECT_EQ(ids[1].toInt(), ids[0].toInt() + 1);
    });
}

TEST_P(DatabaseTest, aPreparedStatementRunsManyTimes) {
    db->write([](Connection& c) {
        // Prepared once and run three times: execute must reset the statement and replace its
        // binding, as a second 'a' would break UNIQUE.
        Statement insert = c.prepare("INSERT INTO parent (name) VALUES (?)");
        for (const char* name : {"a", "b", "c"})
            insert.execute({name});
    });
    EXPECT_EQ(count("parent"), 3);
}

TEST_P(DatabaseTest, wrongArgumentCountIsRefused) {
    EXPECT_THROW(db->write([](Connection& c) {
        c.execute("INSERT INTO parent (name) VALUES (?)", {"a", "b"});
    }),
                 SqliteError);
    EXPECT_EQ(count("parent"), 0);
}

TEST_P(DatabaseTest, aThrowingWriteIsRolledBackAndItsErrorReachesTheCaller) {
    try {
        // The first insert succeeds and the second breaks UNIQUE. Zero rows at the end therefore
        // show that the whole callback is one transaction, not just that the failing statement was
        // undone.
        db->write([](Connection& c) {
            c.execute("INSERT INTO parent (name) VALUES ('kept?')");
            c.execute("INSERT INTO parent (name) VALUES ('kept?')");
        });
        FAIL() << "a duplicate was accepted";
    } catch (const SqliteError& error) {
        // This is SQLite's extended code, 2067, whose low byte is the primary code
        // SQLITE_CONSTRAINT, 19.
        EXPECT_EQ(error.resultCode(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_TRUE(error.message().contains("UNIQUE"));
    }
    EXPECT_EQ(count("parent"), 0);
}

TEST_P(DatabaseTest, foreignKeysAreEnforced) {
    // Foreign keys are a setting of the connection, off by default in SQLite, so this passes only
    // if the writer's connection has switched them on. There is no parent 42.
    EXPECT_THROW(db->write([](Connection& c) { c.execute("INSERT INTO child (parent_id) VALUES (42)"); }),
                 SqliteError);
}

TEST_P(DatabaseTest, aCommitRefusedByADeferredForeignKeyStoresNothingAndIsNotObserved) {
    int commits = 0;
    // The counter is captured by reference and db outlives the test body, so nothing may be
    // written after the body returns.
    db->setCommitObserver([&] { ++commits; });
    db->write([](Connection& c) { c.execute("INSERT INTO parent (name) VALUES ('p')"); });
    EXPECT_EQ(commits, 1);
    try {
        db->write([](Connection& c) {
            c.execute("PRAGMA defer_foreign_keys = ON");
            c.execute("INSERT INTO child (parent_id) VALUES (42)");
        });
        FAIL() << "the commit was not refused";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
    }
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(count("child"), 0);
    // The writer is usable again afterwards.
    db->write([](Connection& c) { c.execute("INSERT INTO child (parent_id) VALUES (1)"); });
    EXPECT_EQ(commits, 2);
}

TEST_P(DatabaseTest, readsCannotWrite) {
    // Reads and writes lend the same Connection type, so the compiler lets this through and the
    // refusal comes at run time.
    EXPECT_THROW(db->read([](Connection& c) { c.execute("INSERT INTO parent (name) VALUES ('x')"); }),
                 SqliteError);
    EXPECT_EQ(count("parent"), 0);
    // The same INSERT passes in a write, so it was the access that was refused and not the
    // statement.
    db->write([](Connection& c) { c.execute("INSERT INTO parent (name) VALUES ('x')"); });
    EXPECT_EQ(count("parent"), 1);
}

TEST_P(DatabaseTest, anAccessStartedInsideAnotherIsRefused) {
    // Misuse is reported as std::logic_error, apart from the SqliteError of a failing database.
    // The outer access must also be released while the exception passes through it, or the
    // accesses after it could not start.
    EXPECT_THROW(db->write([&](Connection&) { db->read([](Connection&) {}); }), std::logic_error);
    EXPECT_THROW(db->read([&](Connection&) { db->write([](Connection&) {}); }), std::logic_error);
    EXPECT_THROW(db->write([&](Connection&) { db->write([](Connection&) {}); }), std::logic_error);
    // Both still work once the outer one is over.
    db->write([](Connection& c) { c.execute("INSERT INTO parent (name) VALUES ('after')"); });
    EXPECT_EQ(count("parent"), 1);
}

// A kept statement is lent for one run: a nested run of the same text gets its own, and once given
// back it holds no read open, so that a write after it still commits and the next read sees it.
TEST_P(DatabaseTest, keptStatementsServeNestedRunsAndHoldNothingOpen) {
    db->write([](Connection& c) { c.execute("INSERT INTO parent (id, name) VALUES (1, 'a'), (2, 'b')"); });
    const QString names = QStringLiteral("SELECT name FROM parent ORDER BY id");
    const auto readAll = [&] {
        return db->read([&](Connection& c) {
            QStringList pairs;
            CachedStatement outer = c.prepareCached(names);
            outer->bind({});
            while (outer->step()) {
                // Were this the same statement as outer, its bind would reset outer and upset the
                // loop around it.
                CachedStatement inner = c.prepareCached(names);
                inner->bind({});
                while (inner->step())
                    pairs << QString::fromUtf8(outer->text(0)) + QString::fromUtf8(inner->text(0));
            }
            return pairs;
        });
    };
    EXPECT_EQ(readAll(), (QStringList{"aa", "ab", "ba", "bb"}));
    db->write([](Connection& c) { c.execute("INSERT INTO parent (id, name) VALUES (3, 'c')"); });
    // Three names give 3 × 3 pairs. A reader still held on its old snapshot would give 4 again.
    EXPECT_EQ(readAll().size(), 9);
}

// The last argument names the runs, giving Kinds/DatabaseTest.<test>/pool and the same with
// /memory.
INSTANTIATE_TEST_SUITE_P(Kinds, DatabaseTest,
                         ::testing::Values(DatabaseKind{"pool", true}, DatabaseKind{"memory", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DatabasePool, aReadDuringAWriteSeesTheCommittedStateAndDoesNotWait) {
    QTemporaryDir dir;
    auto db = Database::openPool(QDir(dir.path()).filePath("pool.sqlite"));
    db->write([](Connection& c) { c.executeScript("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1)"); });

    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by mutex and share one condition variable; each waiter checks its own
    // flag, so a wakeup meant for the other does no harm.
    bool written = false, readDone = false;
    std::thread writer([&] {
        db->write([&](Connection& c) {
            c.execute("UPDATE t SET v = 2");
            std::unique_lock lock(mutex);
            written = true;
            changed.notify_all();
            // Waiting gives up the mutex but not the transaction: the UPDATE stays made and
            // uncommitted until the read is over.
            changed.wait(lock, [&] { return readDone; });
        });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return written; });
    }
    // If reads waited for the writer, the test would hang here and not fail, because the writer
    // goes on only after readDone is set below.
    const qint64 seen = db->read([](Connection& c) { return c.fetchValue("SELECT v FROM t").toInt(); });
    {
        std::lock_guard lock(mutex);
        readDone = true;
    }
    changed.notify_all();
    writer.join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("SELECT v FROM t").toInt(); }), 2);
}

// A memory map turns an I/O error on the catalogue's disk into a crash (SIGBUS) instead of an error.
TEST(DatabasePool, readersDoNotMapTheCatalogueIntoMemory) {
    QTemporaryDir dir;
    auto db = Database::openPool(QDir(dir.path()).filePath("pool.sqlite"));
    db->write([](Connection& c) { c.executeScript("CREATE TABLE t (v INTEGER)"); });
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("PRAGMA mmap_size").toInt(); }), 0);
    // Foreign keys are set per connection, so the pool's readers are asked as well as the writer.
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("PRAGMA foreign_keys").toInt(); }), 1);
}

TEST(DatabasePool, manyThreadsReadAtOnce) {
    QTemporaryDir dir;
    auto db = Database::openPool(QDir(dir.path()).filePath("pool.sqlite"));
    db->write([](Connection& c) { c.executeScript("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (5)"); });
    std::atomic<qint64> sum = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 20; ++j)
                sum += db->read([](Connection& c) { return c.fetchValue("SELECT v FROM t").toInt(); });
        });
    for (auto& t : threads)
        t.join();
    // Twelve threads read the value 5 twenty times each, which makes 1200; one wrong value would
    // change the sum.
    EXPECT_EQ(sum.load(), 12 * 20 * 5);
}

TEST(DatabasePool, aWriteWaitsForTheWriteLockAnotherConnectionHolds) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("pool.sqlite");
    auto db = Database::openPool(path);
    db->write([](Connection& c) { c.executeScript("CREATE TABLE t (v INTEGER)"); });

    // Another program's connection on the same file, in the middle of its own write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, so it is already held when db starts its own
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The lock is held for about 300 ms. The write below must wait that long and not give up with
    // SQLITE_BUSY.
    std::thread finisher([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(db->write([](Connection& c) { c.execute("INSERT INTO t VALUES (2)"); }));
    finisher.join();
    sqlite3_close(other);
    // A plain scan returns rows in rowid order, so "1,2" also shows that the other connection's
    // row went in first.
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("SELECT group_concat(v) FROM t").toText(); }),
              "1,2");
}

TEST(DatabasePool, aFileThatIsNotADatabaseIsAnError) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("not.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file would pass as a new database, so it is filled with bytes that are no SQLite
    // header. sqlite3_open does not read the file by itself; openPool must touch the content to
    // throw here.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(Database::openPool(path), SqliteError);
}

} // namespace
