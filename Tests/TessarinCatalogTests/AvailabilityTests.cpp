/*
 * Compares the stored is_available flags with what is on disk, through an in-memory catalog and a
 * temporary folder of originals. Tests add references with a chosen flag, run a check, then read
 * the flags back and watch changeCount() to see whether anything was committed.
 */
#include "CatalogTestSupport.h"
#include "TessarinCatalog/Availability.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace tessarin;
using namespace tessarin::test;

namespace {

class Availability : public ::testing::Test {
protected:
    // The file is left empty, because only its existence matters here.
    QString file(const QString& name) {
        const QString path = QDir(originals.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // Gives each reference an object of its own, with a random uid so that many can be added. The
    // id returned is that of the storage_refs row, which is what flag() expects, and not the
    // object's.
    qint64 addRef(const QString& locator, bool available, const QString& kind = "local") {
        return catalog->writer().write([&](Connection& c) {
            const qint64 id =
                insertObject(c, QUuid::createUuid().toString(QUuid::WithoutBraces), "a.jpg", locator);
            c.execute("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (?, ?, ?, ?)",
                      {id, kind, locator, available});
            return c.lastInsertRowId();
        });
    }
    bool flag(qint64 ref) const {
        return catalog->writer().read([&](Connection& c) {
            return c.fetchValue("SELECT is_available FROM storage_refs WHERE id = ?", {ref}).toBool();
        });
    }

    QTemporaryDir originals;
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
};

TEST_F(Availability, nothingToCheckWritesNothing) {
    EXPECT_EQ(refreshAvailability(*catalog), (AvailabilityCounts{0, 0}));
    EXPECT_EQ(catalog->changeCount(), 0);
}

TEST_F(Availability, flagsFollowTheDisk) {
    const qint64 stillMissing = addRef(QDir(originals.path()).filePath("gone.jpg"), false);
    const qint64 back = addRef(file("back.jpg"), false);
    const qint64 newlyMissing = addRef(QDir(originals.path()).filePath("moved.jpg"), true);
    const qint64 present = addRef(file("here.jpg"), true);
    const qint64 folder = addRef(originals.path(), false);
    QFile::link(QDir(originals.path()).filePath("here.jpg"), QDir(originals.path()).filePath("link.jpg"));
    const qint64 link = addRef(QDir(originals.path()).filePath("link.jpg"), false);
    // The target is never made, so this link exists but leads nowhere and must count as missing.
    QFile::link(QDir(originals.path()).filePath("nowhere.jpg"),
                QDir(originals.path()).filePath("broken.jpg"));
    const qint64 broken = addRef(QDir(originals.path()).filePath("broken.jpg"), true);
    // The path does not exist, yet the flag stays true because the reference is not of the "local"
    // kind.
    const qint64 otherKind = addRef("/nowhere/at/all.jpg", true, "remote");
    const qint64 before = catalog->changeCount();

    // The first number counts the references missing after the check: stillMissing, newlyMissing
    // and broken. The second counts the flags that changed: back, newlyMissing, folder, link and
    // broken.
    EXPECT_EQ(refreshAvailability(*catalog), (AvailabilityCounts{3, 5}));
    // All five changes go into a single commit.
    EXPECT_EQ(catalog->changeCount(), before + 1);
    EXPECT_FALSE(flag(stillMissing));
    EXPECT_TRUE(flag(back));
    EXPECT_FALSE(flag(newlyMissing));
    EXPECT_TRUE(flag(present));
    EXPECT_TRUE(flag(folder));
    EXPECT_TRUE(flag(link));
    EXPECT_FALSE(flag(broken));
    EXPECT_TRUE(flag(otherKind));

    // A second check finds the same and commits nothing.
    EXPECT_EQ(refreshAvailability(*catalog), (AvailabilityCounts{3, 0}));
    EXPECT_EQ(catalog->changeCount(), before + 1);
}

TEST_F(Availability, scanStoresTheSameFlagsAndReturnsTheMissing) {
    const qint64 gone = addRef(QDir(originals.path()).filePath("gone.jpg"), true);
    // Unlike refreshAvailability(), this returns the number of missing references alone.
    EXPECT_EQ(scanAvailability(*catalog), 1);
    EXPECT_FALSE(flag(gone));
}

} // namespace
