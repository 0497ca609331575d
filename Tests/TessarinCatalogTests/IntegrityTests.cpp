/*
 * Fills a catalogue on disk with linked, moved and trashed records, closes it, and has the
 * separate sqlite3 program check the tables, the references and the full-text index.
 */
#include "CatalogTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// The sqlite3 program, independent of our own layer, finds a filled catalogue sound.
TEST(Integrity, aFilledCatalogueOnDiskPassesSqlitesOwnChecks) {
    // Without sqlite3 on the search path the test fails; it is not skipped.
    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    ASSERT_FALSE(sqlite.isEmpty()) << "the install step provides sqlite3";
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(Catalog::fileName);
    {
        // The inner block ends the catalogue's life before sqlite3 starts, so the program opens a
        // closed file and meets no connection of ours.
        const auto catalog = Catalog::open(path);
        catalog->writer().write([](Connection& c) {
            const qint64 hero = insertObject(c, "hero", "jar.jpg", "/o/jar.jpg", QStringLiteral("Nikon"));
            const qint64 view = insertObject(c, "view", "jar_B.jpg", "/o/jar_b.jpg");
            const qint64 other = insertObject(c, "other", "pot.jpg", "/o/pot.jpg");
            c.execute("UPDATE objects SET view_of = ?, view_angle = 'back' WHERE id = ?", {hero, view});
            c.execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'title', 'Storage jar')",
                      {hero});
            c.execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Area B')", {view});
            // Moving a value and trashing an object make the index remove entries as well as add
            // them.
            c.execute("UPDATE metadata SET object_id = ? WHERE field = 'site'", {other});
            c.execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {view});
        });
    }
    QProcess check;
    check.start(sqlite, {path, "PRAGMA integrity_check; PRAGMA foreign_key_check;",
                         "INSERT INTO objects_fts (objects_fts) VALUES ('integrity-check');"});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // integrity_check prints "ok" for a sound file, while foreign_key_check and the full-text
    // check print nothing unless they find a fault. Any further output is therefore an error.
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), QByteArray("ok"));
}

} // namespace
