/*
 * Renames objects in batches and checks the catalog's file names, the files on disk and the
 * reported result. The fixture opens a library in a temporary folder and adds objects with or
 * without an original in "photos". The last argument of renameObjects() decides whether the files
 * are renamed too or only the catalog's names.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/BatchRename.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Names.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {

class BatchRenameTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The order of these members matters: the library is opened inside dir, and catalog is a
    // reference taken from the library.
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("lib"), true);
    const Catalog& catalog = library->catalog();
    int next = 0;

    // An object whose original lies in the "photos" folder with `contents`, or has no file at all.
    qint64 add(const QString& filename, std::optional<QByteArray> contents = QByteArray("picture")) {
        QString path;
        if (contents) {
            QDir().mkpath(dir.filePath("photos"));
            path = dir.filePath("photos/" + filename);
            writeFile(path, *contents);
        }
        // Without contents the path stays empty, so the row names no original. The counter gives
        // every object its own uid, "u1", "u2" and so on, even if file names repeat.
        return catalog.writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, '', ?, ?)",
                       {QString("u%1").arg(++next), path, filename});
            return db.lastInsertRowId();
        });
    }
    // Reads the column directly, so the checks see what was really stored. original() does the
    // same for the path.
    QString filename(qint64 id) {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue("SELECT filename FROM objects WHERE id = ?", {id}).toText();
        });
    }
    QString original(qint64 id) {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue("SELECT original_path FROM objects WHERE id = ?", {id}).toText();
        });
    }
};

} // namespace

TEST_F(BatchRenameTest, NumbersFromTheStartAndKeepsEachExtension) {
    const qint64 a = add("a.jpg"), b = add("b.CR3"), c = add("c");
    // The name is trimmed before the number is added. Each extension keeps its case, and an object
    // without one gets no dot.
    const auto result = renameObjects(*library, {a, b, c}, "  Sherd \n", 7, false);
    EXPECT_EQ(result, (BatchRenameResult{3, {}}));
    EXPECT_EQ(filename(a), "Sherd-7.jpg");
    EXPECT_EQ(filename(b), "Sherd-8.CR3");
    EXPECT_EQ(filename(c), "Sherd-9");
    EXPECT_TRUE(QFile::exists(dir.filePath("photos/a.jpg"))) << "without onDisk the files keep their names";
}

TEST_F(BatchRenameTest, StartsAtTheEndsOfTheRangeAndRefusesBeyondThem) {
    const qint64 a = add("a.jpg");
    renameObjects(*library, {a}, "Sherd", 0, false);
    EXPECT_EQ(filename(a), "Sherd-0.jpg");
    renameObjects(*library, {a}, "Sherd", 999'999'999, false);
    EXPECT_EQ(filename(a), "Sherd-999999999.jpg");
    // One step beyond each end of the range, after both ends themselves were accepted above.
    for (qint64 start : {qint64(1'000'000'000), qint64(-1)}) {
        try {
            renameObjects(*library, {a}, "Other", start, false);
            ADD_FAILURE() << "start " << start << " was accepted";
        } catch (const TessarinLibrary::RenameError& error) {
            EXPECT_EQ(error.kind(), TessarinLibrary::RenameError::Case::startOutOfRange);
        }
        EXPECT_EQ(filename(a), "Sherd-999999999.jpg") << "nothing is touched before the range check";
    }
    // Only white space is left after trimming to nothing, so this is refused as a name and not as
    // a range error.
    EXPECT_THROW(renameObjects(*library, {a}, " \t\n", 1, false), NameError);
}

TEST_F(BatchRenameTest, AMissingIdUsesUpItsNumberAndAnEmptyListDoesNothing) {
    const qint64 a = add("a.jpg"), b = add("b.jpg");
    // Numbers follow the position in the list: 1 for a, 2 for the unknown id, 3 for b. The unknown
    // id is neither counted as renamed nor listed as failed.
    const auto result = renameObjects(*library, {a, 9999, b}, "Vase", 1, false);
    EXPECT_EQ(result, (BatchRenameResult{2, {}}));
    EXPECT_EQ(filename(a), "Vase-1.jpg");
    EXPECT_EQ(filename(b), "Vase-3.jpg");
    EXPECT_EQ(renameObjects(*library, {}, "Vase", 1, false), BatchRenameResult{});
}

TEST_F(BatchRenameTest, OnDiskRenamesTheFilesButNeverReplacesOne) {
    const qint64 a = add("a.jpg", QByteArray("first")), b = add("b.jpg", QByteArray("second"));
    // Without a start no number is added, so both objects want "Bowl.jpg". The first gets it and
    // the second is reported.
    const auto result = renameObjects(*library, {a, b}, "Bowl", std::nullopt, true);
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(result.failed, QStringList{"b.jpg: a file with that name is already there"});
    EXPECT_EQ(original(a), dir.filePath("photos/Bowl.jpg"));
    EXPECT_EQ(readFile(dir.filePath("photos/Bowl.jpg")), "first");
    EXPECT_EQ(readFile(dir.filePath("photos/b.jpg")), "second") << "the clashing file stays where it was";
    // The catalog keeps the old name as well, so row and file still agree after the clash.
    EXPECT_EQ(filename(b), "b.jpg");
}

TEST_F(BatchRenameTest, OnDiskListsMissingOriginalsAndBadNamesAndGoesOn) {
    const qint64 gone = add("gone.jpg", std::nullopt), fine = add("fine.jpg");
    // The object without an original fails but uses up number 1, so the next one becomes
    // "Lid-2.jpg".
    auto result = renameObjects(*library, {gone, fine}, "Lid", 1, true);
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(result.failed, QStringList{"gone.jpg: the original file is not where the catalog says"});
    EXPECT_EQ(filename(fine), "Lid-2.jpg");
    EXPECT_TRUE(QFile::exists(dir.filePath("photos/Lid-2.jpg")));

    // A slash would lead into another folder, so it cannot be part of a file name. The message
    // gives the object's current name, the one from the rename just before.
    result = renameObjects(*library, {fine}, "a/b", std::nullopt, true);
    EXPECT_EQ(result.failed, QStringList{"Lid-2.jpg: that is not a name a file can have"});
    EXPECT_TRUE(QFile::exists(dir.filePath("photos/Lid-2.jpg")));
}
