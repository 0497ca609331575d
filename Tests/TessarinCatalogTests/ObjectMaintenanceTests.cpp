/*
 * Exercises upkeep of imported objects against a real library on disk: rebuilding derived
 * pictures, duplicating an object and pointing it at a moved original. The tests import drawn
 * photos, then bend rows or files into awkward states before calling the function under test. Rows
 * and files are checked together, because a derivatives row and the file it names must change in
 * step, also when an operation fails halfway.
 */
#include "LogCapture.h"
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/ObjectPictures/ObjectMaintenance.h"
#include "TessarinCore/Corrections/StraightenError.h"

#include <QFile>

using namespace tessarin;

namespace {

// Adds an import of a drawn scene to the library fixture. The seed selects the scene, so tests
// that import several photos pass different seeds to give them different content.
class ObjectMaintenance : public test::PhotoLibrary {
protected:
    qint64 imported(const QString& name, unsigned seed = 1) {
        return importOne(photo(name, test::drawScene(seed, 240, 180)));
    }
    QString uid(qint64 id) { return text("SELECT uid FROM objects WHERE id = ?", {id}); }
};

} // namespace

TEST_F(ObjectMaintenance, RebuildReplacesThePictureRowsAndRemovesOnlyOwnedOldFiles) {
    const qint64 id = imported("find.jpg");
    const QString original = text("SELECT original_path FROM objects WHERE id = ?", {id});
    const QString oldOwned = library->root() + "/derivatives/old_thumb.jpg";
    const QString outside = dir.filePath("outside_preview.jpg");
    QFile::copy(derivative(id, "thumb"), oldOwned);
    QFile::copy(derivative(id, "preview"), outside);
    // The thumb row now names an old file inside the library's derivatives folder and the preview
    // row a file outside it. Both rows are to be replaced, but only the file inside may be
    // deleted.
    execute(
        "UPDATE derivatives SET path = 'derivatives/old_thumb.jpg' WHERE object_id = ? AND kind = 'thumb'",
        {id});
    execute("UPDATE derivatives SET path = ? WHERE object_id = ? AND kind = 'preview'", {outside, id});
    execute(
        "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', 'derivatives/keep.jpg')",
        {id});

    rebuildPictures(*library, id, original);
    // Ordered by id, the calibrated row comes first although it was added last: preview and thumb
    // were written as new rows with higher ids, while the calibrated row was left alone.
    EXPECT_EQ(text("SELECT group_concat(kind || '=' || path, ' ') FROM (SELECT kind, path FROM derivatives "
                   "WHERE object_id = ? ORDER BY id)",
                   {id}),
              "calibrated=derivatives/keep.jpg preview=derivatives/" + uid(id) +
                  "_preview.jpg thumb=derivatives/" + uid(id) + "_thumb.jpg");
    EXPECT_FALSE(QFileInfo::exists(oldOwned));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Rebuilding onto the same paths keeps the files.
    rebuildPictures(*library, id, original);
    // Old and new paths are equal this time, so removing the old files without comparing paths
    // would delete the preview just written.
    EXPECT_TRUE(QFileInfo::exists(derivative(id, "preview")));

    try {
        // The original exists on disk here; it is the unknown id that is reported as having no
        // original.
        rebuildPictures(*library, 999, original);
        ADD_FAILURE();
    } catch (const StraightenError& error) {
        EXPECT_EQ(error.kind(), StraightenError::Case::noOriginal);
        EXPECT_STREQ(error.what(), "the original file is offline");
    }
}

TEST_F(ObjectMaintenance, RegenerationCountsRebuiltFailedAndMissing) {
    const qint64 present = imported("a.jpg", 1);
    const qint64 offline = imported("b.jpg", 2);
    const qint64 broken = imported("c.jpg", 3);
    QFile::remove(text("SELECT original_path FROM objects WHERE id = ?", {offline}));
    QFile c(text("SELECT original_path FROM objects WHERE id = ?", {broken}));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
    c.write("no longer a picture");
    // Closing flushes the buffered text to disk, so the rebuild finds a file that exists but
    // cannot be decoded.
    c.close();
    // The counts stand for rebuilt, failed and missing. The first photo is rebuilt, the removed
    // one is missing, and the broken one and the unknown id 999 both count as failed.
    EXPECT_EQ(regeneratePreviews(*library, {present, offline, broken, 999}), (RegenerateCounts{1, 2, 1}));
    EXPECT_EQ(regeneratePreviews(*library, {}), (RegenerateCounts{}));

    // Stopped before an object, the rebuilding begins none after it.
    int asked = 0;
    // The callback is asked before each object and sees 0, 1 and 2. It stops the run at the third,
    // so the broken photo is never tried and failed stays 0; asked ends at 3 because no further
    // question follows.
    EXPECT_EQ(regeneratePreviews(*library, {present, offline, broken}, [&] { return asked++ == 2; }),
              (RegenerateCounts{1, 0, 1}));
    EXPECT_EQ(asked, 3);
}

TEST_F(ObjectMaintenance, ADuplicateSharesTheOriginalAndCopiesRowsAndFiles) {
    const qint64 id = imported("sherd 12.jpg");
    execute("UPDATE objects SET ark = 'ark:/1/2', rating = 4, camera = 'D850' WHERE id = ?", {id});
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Knossos')", {id});
    execute("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'chip', 0.5, 0.5)", {id});
    // Neither this row nor the calibrated one below has a file behind it, so the copy must end up
    // with just its preview and thumb, under names built from its own uid.
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'display-thumb', ?)",
            {id, dir.filePath("absolute_thumb.jpg")});
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', "
            "'derivatives/gone_cal.jpg')",
            {id});
    const qint64 folder = library->newCollection(QStringLiteral("F"), std::nullopt);
    execute("INSERT INTO folder_members VALUES (?, ?)", {folder, id});

    const qint64 copy = duplicateObject(*library, id);
    EXPECT_NE(copy, id);
    EXPECT_EQ(text("SELECT filename FROM objects WHERE id = ?", {copy}),
              QStringLiteral("sherd 12.jpg (copy)"));
    EXPECT_EQ(text("SELECT sha256 || original_path || rating || camera FROM objects WHERE id = ?", {copy}),
              text("SELECT sha256 || original_path || rating || camera FROM objects WHERE id = ?", {id}));
    // The ark is the exception among the object's columns: it is left null in the copy, while
    // rating and camera are carried over.
    EXPECT_EQ(value("SELECT ark IS NULL FROM objects WHERE id = ?", {copy}), 1);
    // Compared with the source's own counts, so the check holds however many colour and storage
    // rows the import wrote.
    for (const char* table : {"metadata", "object_notes", "object_colors", "storage_refs"})
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1 WHERE object_id = ?").arg(table), {copy}),
                  value(QStringLiteral("SELECT count(*) FROM %1 WHERE object_id = ?").arg(table), {id}))
            << table;
    // Folder membership and embeddings stay with the source; the copy starts with neither.
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE object_id = ?", {copy}), 0);
    EXPECT_EQ(value("SELECT count(*) FROM embeddings WHERE object_id = ?", {copy}), 0);
    EXPECT_EQ(text("SELECT group_concat(path, ' ') FROM (SELECT path FROM derivatives WHERE object_id = ? "
                   "ORDER BY id)",
                   {copy}),
              "derivatives/" + uid(copy) + "_preview.jpg derivatives/" + uid(copy) + "_thumb.jpg");
    EXPECT_TRUE(QFileInfo::exists(derivative(copy, "preview")));

    EXPECT_THROW(duplicateObject(*library, 999), RelinkError);
}

TEST_F(ObjectMaintenance, AFailedDuplicateLeavesNoRowAndNoFile) {
    const qint64 id = imported("find.jpg");
    // The third derived file cannot be copied: a folder stands where it is recorded.
    QDir().mkpath(library->root() + "/derivatives/x_cal.jpg");
    execute(
        "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', 'derivatives/x_cal.jpg')",
        {id});
    const qint64 before = value("SELECT count(*) FROM objects");
    // Listed after the blocking folder is made, so that folder appears in both listings and a
    // difference can only come from the duplication.
    const QStringList filesBefore =
        QDir(library->root() + "/derivatives").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_THROW(duplicateObject(*library, id), FileError);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), before);
    // These three are the source's own preview, thumb and calibrated rows. Copies made before the
    // failing third file must be gone again, both as rows and on disk.
    EXPECT_EQ(value("SELECT count(*) FROM derivatives"), 3);
    EXPECT_EQ(QDir(library->root() + "/derivatives").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              filesBefore);
}

TEST_F(ObjectMaintenance, RelinkNeedsTheSameContent) {
    const qint64 id = imported("find.jpg");
    const QString original = text("SELECT original_path FROM objects WHERE id = ?", {id});
    const QString renamed = dir.filePath("renamed.jpg");
    ASSERT_TRUE(QFile::copy(original, renamed));
    // A byte-for-byte copy under another name is accepted, and the new path must reach both
    // objects and storage_refs.
    relink(catalog, id, renamed);
    EXPECT_EQ(text("SELECT original_path FROM objects WHERE id = ?", {id}), renamed);
    EXPECT_EQ(text("SELECT locator FROM storage_refs WHERE object_id = ?", {id}), renamed);

    const QString edited = photo("edited.jpg", test::drawScene(9, 240, 180));
    try {
        relink(catalog, id, edited);
        ADD_FAILURE();
    } catch (const RelinkError& error) {
        EXPECT_EQ(error.kind(), RelinkError::Case::differentFile);
        EXPECT_STREQ(error.what(), "that file is not this object's original — its content differs");
    }
    // The refused file leaves the path from the earlier successful relink in place.
    EXPECT_EQ(text("SELECT original_path FROM objects WHERE id = ?", {id}), renamed);
    EXPECT_THROW(relink(catalog, 999, renamed), RelinkError);
}

TEST_F(ObjectMaintenance, RegenerationLogsEveryFailureAndNeverTakesADatabaseErrorForAMissingFile) {
    const qint64 broken = imported("c.jpg", 3);
    QFile c(text("SELECT original_path FROM objects WHERE id = ?", {broken}));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
    c.write("no longer a picture");
    c.close();
    {
        // Lives in its own block so that this capture ends before the second one starts, and each
        // sees the messages of one run.
        test::LogCapture log;
        EXPECT_EQ(regeneratePreviews(*library, {broken}), (RegenerateCounts{0, 1, 0}));
        const auto messages = log.of("tessarin.catalog");
        // Asserted rather than expected, since the next line indexes the first message and must
        // not run on an empty list.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith("Rebuilding an object's preview and thumbnail: "))
            << messages[0].text.toStdString();
    }
    // Renaming the column makes the lookup query itself fail. The result must be one failed and
    // none missing, because a database error says nothing about whether the file is there, and the
    // log must carry the cause, here the column's name.
    execute("ALTER TABLE objects RENAME COLUMN original_path TO original_gone");
    test::LogCapture log;
    EXPECT_EQ(regeneratePreviews(*library, {broken}), (RegenerateCounts{0, 1, 0}));
    const auto messages = log.of("tessarin.catalog");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Looking up an object's original: "));
    EXPECT_TRUE(messages[0].text.contains("original_path")) << messages[0].text.toStdString();
}
