/*
 * Follows objects through the library's trash: stamped as deleted, restored, purged once older
 * than thirty days, and their original files handed on to the system trash. The tests use a real
 * library in a temporary folder, insert rows with plain SQL and read the result back from the
 * deletion stamp, the row count and the disk. Time is passed into the calls, which makes ages
 * exact to the second. An object has to be stamped before a purge will take it.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/SystemTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <numeric>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {

// A fixed UTC instant in place of the clock, so that expected stamps can be written as literal
// text.
const QDateTime now = QDateTime::fromString("2026-06-30T12:00:00Z", Qt::ISODate);

class LibraryTrashTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Opened after dir exists and before catalog is bound. The reference below belongs to this
    // library and is valid only as long as it is held.
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("lib"), true);
    const Catalog& catalog = library->catalog();
    // Starts again at zero for each test, as GoogleTest builds a new fixture every time.
    int next = 0;

    // Returns the row id. Uids follow the order of insertion, u1, u2 and so on, and later tests
    // rely on this when they name "u2" or a file beginning with "u1".
    qint64 add(std::optional<qint64> viewOf = std::nullopt, const QString& original = "") {
        return catalog.writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename, view_of) VALUES (?, '', "
                       "?, 'f', ?)",
                       {QString("u%1").arg(++next), original, viewOf});
            return db.lastInsertRowId();
        });
    }
    // No value means that the object is not in the trash.
    std::optional<QString> stamp(qint64 id) {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue("SELECT deleted_at FROM objects WHERE id = ?", {id}).optText();
        });
    }
    qint64 count() {
        return catalog.writer().read(
            [](Connection& db) { return db.fetchValue("SELECT count(*) FROM objects").toInt(); });
    }
};

} // namespace

TEST_F(LibraryTrashTest, ViewsGoWithTheirHeadAndComeBackByTheirStamp) {
    const qint64 head = add(), together = add(head), alone = add(head);
    // Trashed a minute ahead of its head, this view gets a stamp of its own. Trashing the head
    // then takes the other view along but leaves this stamp as it was.
    moveToTrash(catalog, {alone}, now.addSecs(-60));
    moveToTrash(catalog, {head}, now);
    EXPECT_EQ(stamp(head), "2026-06-30 12:00:00");
    EXPECT_EQ(stamp(together), "2026-06-30 12:00:00");
    EXPECT_EQ(stamp(alone), "2026-06-30 11:59:00");

    // Trashing again must not renew the stamp: that would restart the thirty days and part the
    // head from the view that shares its stamp.
    moveToTrash(catalog, {head}, now.addDays(3));
    EXPECT_EQ(stamp(head), "2026-06-30 12:00:00");

    // Brings back the views whose stamp equals the head's. The one stamped 11:59 stays in the
    // trash until it is restored by itself.
    restoreObjects(*library, {head});
    EXPECT_FALSE(stamp(head));
    EXPECT_FALSE(stamp(together));
    EXPECT_TRUE(stamp(alone));
    restoreObjects(*library, {alone});
    EXPECT_FALSE(stamp(alone));

    // Empty lists must not write anything, which the unchanged counter shows.
    const qint64 before = catalog.changeCount();
    moveToTrash(catalog, {}, now);
    restoreFromTrash(catalog, {});
    EXPECT_EQ(catalog.changeCount(), before);
}

TEST_F(LibraryTrashTest, PurgeBoundaryIsThirtyDaysToTheSecond) {
    // Initialised from left to right, so the uids are u1, u2 and u3.
    const qint64 kept = add(), purged = add(), live = add();
    // Exactly thirty days old is still kept; one second more and the object is purged.
    moveToTrash(catalog, {kept}, now.addDays(-30));
    moveToTrash(catalog, {purged}, now.addDays(-30).addSecs(-1));
    const PurgeResult result = purgeTrash(*library, now);
    EXPECT_EQ(result.objectIDs, std::vector<qint64>{purged});
    EXPECT_EQ(result.uids, QStringList{"u2"});
    EXPECT_TRUE(stamp(kept));
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(stamp(live));
    EXPECT_EQ(purgeTrash(*library, now), PurgeResult{});
}

TEST_F(LibraryTrashTest, PurgeDeletesTheObjectsFilesOnlyInsideTheLibrary) {
    const QString root = library->root();
    const qint64 id = add();
    writeFile(root + "/derivatives/p.jpg");
    writeFile(root + "/attachments/a.pdf");
    // Not recorded in any row below. Its name begins with the object's uid, u1, and the purge is
    // expected to find it all the same.
    writeFile(root + "/derivatives/u1_ar_v1.jpg");
    writeFile(dir.filePath("outside/o.jpg"));
    writeFile(dir.filePath("outside/dotdot.jpg"));
    writeFile(dir.filePath("outside/linked.jpg"));
    // Makes a path that looks as if it were inside derivatives but leads out of the library.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), root + "/derivatives/out"));
    catalog.writer().write([&](Connection& db) {
        // One path inside the library and three ways out of it: absolute, climbing with "..", and
        // through the link. Comparing path texts alone would miss the last.
        for (const QString& path :
             {QString("derivatives/p.jpg"), dir.filePath("outside/o.jpg"),
              QString("derivatives/../../outside/dotdot.jpg"), QString("derivatives/out/linked.jpg")})
            db.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)",
                       {id, path});
        // An absolute path is no reason to spare a file, provided it lies inside the library.
        db.execute("INSERT INTO attachments (object_id, filename, path) VALUES (?, 'a.pdf', ?)",
                   {id, root + "/attachments/a.pdf"});
    });
    moveToTrash(catalog, {id}, now.addDays(-31));
    const PurgeResult result = purgeTrash(*library, now);
    // Four derivative rows and one attachment row make five. The list names paths outside the
    // library too, so being listed does not mean being deleted.
    EXPECT_EQ(result.filesToRemove.size(), 5);
    EXPECT_EQ(result.filesToRemove.last(), root + "/attachments/a.pdf");
    EXPECT_FALSE(QFile::exists(root + "/derivatives/p.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/attachments/a.pdf"));
    EXPECT_FALSE(QFile::exists(root + "/derivatives/u1_ar_v1.jpg"));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/o.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/dotdot.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/linked.jpg")));
    catalog.writer().read([](Connection& db) {
        EXPECT_EQ(db.fetchValue("SELECT count(*) FROM derivatives").toInt(), 0);
        EXPECT_EQ(db.fetchValue("SELECT count(*) FROM attachments").toInt(), 0);
    });
}

// More ids than SQLite takes parameters in one statement (32766).
TEST_F(LibraryTrashTest, LongIdListsNeedNoParameterPerId) {
    catalog.writer().write([&](Connection& db) {
        // Numbers the objects 1 to 33000 explicitly, matching the ids that iota fills in below.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 33000)\n"
                   "INSERT INTO objects (id, uid, sha256, original_path, filename) SELECT i, 'bulk' || i, "
                   "'', '', 'f' FROM n");
    });
    std::vector<qint64> ids(33000);
    std::iota(ids.begin(), ids.end(), 1);
    moveToTrash(catalog, ids, now.addDays(-40));
    EXPECT_TRUE(trashableOriginals(catalog, ids).isEmpty());
    restoreFromTrash(catalog, ids);
    // The last id lies beyond the parameter limit, so a list cut off there would leave it stamped.
    EXPECT_FALSE(stamp(ids.back()));
    moveToTrash(catalog, ids, now.addDays(-40));
    EXPECT_EQ(purgeTrash(*library, now).objectIDs.size(), 33000u);
    EXPECT_EQ(count(), 0);
}

TEST_F(LibraryTrashTest, OriginalsOfferedOnlyWhenNoOtherObjectUsesThem) {
    const QString shared = dir.filePath("P/shared.jpg"), single = dir.filePath("P/single.jpg"),
                  withLive = dir.filePath("P/live.jpg"), gone = dir.filePath("P/gone.jpg");
    for (const QString& path : {shared, single, withLive})
        writeFile(path);
    const qint64 s1 = add(std::nullopt, shared), s2 = add(std::nullopt, shared),
                 one = add(std::nullopt, single), trashedWithLive = add(std::nullopt, withLive),
                 missing = add(std::nullopt, gone), empty = add(std::nullopt, "");
    // A live object using the same original keeps that file from being offered.
    add(std::nullopt, withLive);
    const std::vector<qint64> all{s1, s2, one, trashedWithLive, missing, empty};
    moveToTrash(catalog, all, now);
    // shared.jpg appears once, since both its users are in the list. The others drop out because a
    // live object uses the file, the file is not on disk, or there is no path.
    EXPECT_EQ(trashableOriginals(catalog, {s2, s1, one, trashedWithLive, missing, empty}),
              QStringList({shared, single}));
    // The second user is in the trash as well but not in this list, and that is enough to hold the
    // file back.
    EXPECT_EQ(trashableOriginals(catalog, {s1}), QStringList());

    int calls = 0;
    // Two files are offered and the action turns down the second, so the count is 1.
    EXPECT_EQ(trashOriginals(*library, all, [&](const QString&) { return ++calls != 2; }), 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(LibraryTrashTest, TrashOriginalsCountsWhatTheActionTookAndDefaultsToTheSystemTrash) {
    std::vector<qint64> ids;
    for (const QString& name : QStringList{"a.jpg", "b.jpg", "c.jpg"}) {
        writeFile(dir.filePath("P/" + name));
        ids.push_back(add(std::nullopt, dir.filePath("P/" + name)));
    }
    moveToTrash(catalog, ids, now);
    QStringList offered;
    EXPECT_EQ(trashOriginals(*library, ids,
                             [&](const QString& path) {
                                 offered.append(path);
                                 // Answers true, false, true: two are counted, and the refusal in
                                 // the middle does not stop the third from being offered.
                                 return offered.size() != 2;
                             }),
              2);
    EXPECT_EQ(offered.size(), 3);

    // The action above merely noted the paths, so a.jpg is still on disk for the default action to
    // take.
    EXPECT_EQ(trashOriginals(*library, {ids[0]}), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("P/a.jpg")));
    // A freedesktop.org trash keeps a record under info for each file it holds, named after the
    // file.
    EXPECT_TRUE(QFile::exists(SystemTrash::homeTrash() + "/info/a.jpg.trashinfo"));
}
