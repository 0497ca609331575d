/*
 * Opens real libraries in temporary folders and checks what reaches the disk and the catalogue:
 * creation, settings, renames, collections, removal of files and the choice of the root. The
 * fixture gives each test its own library and puts object rows in by plain SQL, so a test decides
 * which path a row records and whether a file lies there. Results are read back through the
 * catalogue's writer and from the files themselves, because a rename must leave the two in
 * agreement.
 */
#include "EnvironmentStandIn.h"
#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/C2PASealer.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;
using RenameError = TessarinLibrary::RenameError;

namespace {

class TessarinLibraryTest : public ::testing::Test {
protected:
    // Declared first because the members below build their paths from it, and destroyed last, so
    // the folder is still there while the library closes.
    QTemporaryDir dir;
    QString photos = dir.filePath("P");
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("lib"), true);

    // Records an original without making a file, with the object and its local storage reference
    // in one write. The random uid lets several rows share a path.
    qint64 addObject(const QString& originalPath, const QString& filename) {
        return library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, '', ?, ?)",
                       {QUuid::createUuid().toString(QUuid::WithoutBraces), originalPath, filename});
            // Read before the second insert, which would replace it with the id of the storage
            // reference.
            const qint64 id = db.lastInsertRowId();
            db.execute("INSERT INTO storage_refs (object_id, kind, locator) VALUES (?, 'local', ?)",
                       {id, originalPath});
            return id;
        });
    }
    SqlValue column(qint64 id, const QString& name) {
        return library->catalog().writer().read([&](Connection& db) {
            return db.fetchValue("SELECT " + name + " FROM objects WHERE id = ?", {id});
        });
    }
};

// Runs the body and hands back a copy of the E it threw, so that its details can be compared; an
// exception of another type passes through. When nothing is thrown there is no E to return, so the
// failure is recorded and a runtime_error ends the test.
template <typename E, typename F> E thrown(F&& body) {
    try {
        body();
    } catch (const E& error) {
        return error;
    }
    ADD_FAILURE() << "nothing thrown";
    throw std::runtime_error("nothing thrown");
}

} // namespace

TEST(TessarinLibraryOpenTest, WithoutCreateAMissingCatalogueTouchesNothing) {
    QTemporaryDir dir;
    // Neither a nor a/b exists, so a folder made on the way would show up in the listing at the
    // end.
    const QString missing = dir.filePath("a/b");
    const auto error = thrown<TessarinLibrary::LibraryError>([&] { TessarinLibrary::open(missing, false); });
    EXPECT_EQ(error, TessarinLibrary::LibraryError::noCatalog(missing + "/tessarin-v1-catalog.sqlite"));
    EXPECT_EQ(QString(error.what()), "noCatalog(\"" + missing + "/tessarin-v1-catalog.sqlite\")");
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_THROW(TessarinLibrary::open(dir.path(), false), TessarinLibrary::LibraryError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

TEST(TessarinLibraryOpenTest, CreateMakesTheFolderAndAMigratedCatalogueOnly) {
    QTemporaryDir dir;
    const QString root = dir.filePath("x/y/lib");
    const auto library = TessarinLibrary::open(root, true);
    EXPECT_EQ(library->root(), root);
    EXPECT_GE(library->catalog().schemaVersion(), 23);
    const QStringList made = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // SQLite may keep its -wal and -shm files beside an open catalogue, hence the match by prefix.
    for (const QString& name : made)
        EXPECT_TRUE(name.startsWith("tessarin-v1-catalog.sqlite")) << name.toStdString();
    EXPECT_NO_THROW(TessarinLibrary::open(root, false));
}

TEST_F(TessarinLibraryTest, SettingsStartAtTheirDefaultsAndKeepWhatIsSet) {
    EXPECT_FALSE(library->keepsPhysicalArchive());
    EXPECT_FALSE(library->sealer());
    EXPECT_TRUE(library->capturesItsOwn());
    EXPECT_FALSE(library->europeanaDataProvider());
    EXPECT_FALSE(library->objectsLieStraight());
    EXPECT_FALSE(library->assessmentReadings().measuresInBackground());
    EXPECT_EQ(library->mirrorMemo().advanced(), 0);
    EXPECT_TRUE(library->seals().all().empty());

    const auto sealer = std::make_shared<C2PASealer>(C2PASealer::RemoteSigner{});
    library->setSealer(sealer);
    library->setEuropeanaDataProvider(QString("Museum"));
    library->setCapturesItsOwn(false);
    EXPECT_EQ(library->sealer(), sealer);
    EXPECT_EQ(library->europeanaDataProvider(), "Museum");
    EXPECT_FALSE(library->capturesItsOwn());

    library->archiveLeftBehind().note("one");
    library->archiveLeftBehind().note("two");
    EXPECT_EQ(library->archiveLeftBehind().drain(), QStringList({"one", "two"}));
    EXPECT_TRUE(library->archiveLeftBehind().drain().isEmpty());
    // Locked twice on one thread, which needs the import lock to be recursive.
    std::lock_guard outer(library->importLock());
    std::lock_guard inner(library->importLock());
}

TEST_F(TessarinLibraryTest, UrlKeepsAbsolutePathsAndPutsRelativeOnesUnderTheRoot) {
    EXPECT_EQ(library->url("derivatives/a.jpg"), library->root() + "/derivatives/a.jpg");
    EXPECT_EQ(library->url("/photos/a.jpg"), "/photos/a.jpg");
}

TEST_F(TessarinLibraryTest, RenamesOnDisk) {
    struct Case {
        const char* original; // in P
        const char* other;    // another file already in P, or null
        const char* name;
        const char* expected; // new file name, or null when refused
        std::optional<RenameError> error;
    };
    // The original's extension is kept: "Sherd 4" becomes "Sherd 4.CR3", and "Bowl.png" becomes
    // "Bowl.png.jpg". A name that already ends in the extension, in either letter case, gets no
    // second one, so "Bowl.JPG" stays. Blanks around a name are cut before it is judged, which
    // makes "   " empty and " .. " a bad name.
    const Case cases[] = {
        {"IMG_1.CR3", nullptr, "Sherd 4", "Sherd 4.CR3", {}},
        {"A12.jpg", nullptr, "  Bowl  ", "Bowl.jpg", {}},
        {"A12.jpg", nullptr, "Bowl.JPG", "Bowl.JPG", {}},
        {"A12.jpg", nullptr, "Bowl.png", "Bowl.png.jpg", {}},
        {"plain", nullptr, "Bowl", "Bowl", {}},
        {"a.jpg", nullptr, "A.jpg", "A.jpg", {}},
        {"a.jpg", nullptr, "a.jpg", "a.jpg", {}},
        {"a.jpg", "b.jpg", "b.jpg", nullptr, RenameError::fileExists("b.jpg")},
        // Differs only in letter case, but is another file: refused, both kept.
        {"a.jpg", "A.jpg", "A.jpg", nullptr, RenameError::fileExists("A.jpg")},
        {"a.jpg", nullptr, "   ", nullptr, RenameError::badName()},
        {"a.jpg", nullptr, " .. ", nullptr, RenameError::badName()},
        {"a.jpg", nullptr, ".", nullptr, RenameError::badName()},
        {"a.jpg", nullptr, "x/y", nullptr, RenameError::badName()},
        {"a.jpg", nullptr, "x:y", nullptr, RenameError::badName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.original) + " -> " + c.name);
        // Clears what the last case left, since a leftover target would turn the next rename into
        // fileExists. The rows of earlier cases stay, so the checks below look rows up by id.
        QDir(photos).removeRecursively();
        writeFile(photos + "/" + c.original, "original");
        if (c.other)
            writeFile(photos + "/" + c.other, "other");
        const QString recorded = photos + "/" + c.original;
        const qint64 id = addObject(recorded, c.original);
        // A second object recorded at the same file: the rename must move its path along but leave
        // its own filename alone.
        const qint64 sibling = addObject(recorded, "sibling");
        if (c.expected) {
            library->renameObject(id, c.name, true);
            const QString target = photos + "/" + c.expected;
            EXPECT_EQ(readFile(target), "original");
            if (QString(c.expected) != c.original) {
                EXPECT_FALSE(QFile::exists(recorded));
            }
            EXPECT_EQ(column(id, "filename").toText(), c.expected);
            EXPECT_EQ(column(sibling, "original_path").toText(), target);
            EXPECT_EQ(column(sibling, "filename").toText(), "sibling");
        } else {
            auto error = thrown<RenameError>([&] { library->renameObject(id, c.name, true); });
            RenameError expected = *c.error;
            // The table can hold just the bare name, as the folder is known only at run time;
            // badName has no path and is compared as it is.
            if (!expected.path().isNull())
                expected = RenameError::fileExists(photos + "/" + expected.path());
            EXPECT_EQ(error, expected) << error.what();
            EXPECT_EQ(readFile(recorded), "original");
            if (c.other) {
                EXPECT_EQ(readFile(photos + "/" + c.other), "other");
            }
            EXPECT_EQ(column(id, "filename").toText(), c.original);
        }
    }
}

TEST_F(TessarinLibraryTest, RenameOfAMissingOriginalSaysWhereItWasLooked) {
    const qint64 id = addObject(photos + "/gone.jpg", "gone.jpg");
    EXPECT_EQ(thrown<RenameError>([&] { library->renameObject(id, "new", true); }),
              RenameError::originalMissing(photos + "/gone.jpg"));
    // No row has this id, so there is no path to report and the error carries an empty one.
    EXPECT_EQ(thrown<RenameError>([&] { library->renameObject(999, "new", true); }),
              RenameError::originalMissing(""));
    // With false the rename touches the catalogue alone: it works although the original is
    // missing, adds no extension, and answers a blank name with NameError instead of RenameError.
    EXPECT_THROW(library->renameObject(id, "  ", false), NameError);
    library->renameObject(id, " Catalogue only ", false);
    EXPECT_EQ(column(id, "filename").toText(), "Catalogue only");
}

TEST_F(TessarinLibraryTest, CollectionsAndCanvases) {
    const qint64 top = library->newCollection("  Bronzes ", std::nullopt);
    const qint64 child = library->newCollection("Fibulae", top);
    EXPECT_THROW(library->newCollection("   ", std::nullopt), NameError);
    // Unlike a collection, a canvas accepts a blank name and gets a default one.
    const qint64 canvas = createCanvas(library->catalog(), "  ", CanvasLayout{});
    library->catalog().writer().read([&](Connection& db) {
        EXPECT_EQ(db.fetchValue("SELECT name FROM folders WHERE id = ?", {top}).toText(), "Bronzes");
        EXPECT_TRUE(db.fetchValue("SELECT parent_id FROM folders WHERE id = ?", {top}).isNull());
        EXPECT_EQ(db.fetchValue("SELECT parent_id FROM folders WHERE id = ?", {child}).toInt(), top);
        EXPECT_EQ(db.fetchValue("SELECT count(*) FROM folders").toInt(), 2);
        const auto row = db.fetchOne("SELECT name, layout_json FROM boards WHERE id = ?", {canvas});
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[0].toText(), "Untitled canvas");
        EXPECT_EQ((*row)[1].toText(), "{\"items\":[]}");
    });
}

TEST_F(TessarinLibraryTest, RemovesOnlyOwnedFilesInsideTheLibrary) {
    const QString root = library->root();
    writeFile(dir.filePath("x"), "outside");
    writeFile(photos + "/original.jpg");
    writeFile(root + "/derivatives/p.jpg");
    writeFile(root + "/attachments/sub/a.pdf");
    // A path through this link looks as if it lay in derivatives but leads to the photos folder.
    ASSERT_TRUE(QFile::link(photos, root + "/derivatives/photos"));

    // The first path climbs from lib/derivatives to the x beside the library; ".." and the empty
    // path name whole folders, which is why the catalogue is checked too.
    for (const QString& path : {QString("derivatives/../../x"), photos + "/original.jpg",
                                QString("derivatives/photos/original.jpg"),
                                QString("derivatives/missing.jpg"), QString(".."), QString("")})
        library->removeOwnedFile(path);
    EXPECT_TRUE(QFile::exists(dir.filePath("x")));
    EXPECT_TRUE(QFile::exists(photos + "/original.jpg"));
    EXPECT_TRUE(QFile::exists(root + "/tessarin-v1-catalog.sqlite"));

    library->removeOwnedFile("derivatives/p.jpg");
    library->removeOwnedFile("attachments/sub");
    EXPECT_FALSE(QFile::exists(root + "/derivatives/p.jpg"));
    EXPECT_FALSE(QFile::exists(root + "/attachments/sub"));
}

TEST_F(TessarinLibraryTest, RemovesFilesNamedByUid) {
    const QString d = library->root() + "/derivatives/";
    const QStringList gone{"u1_ar_v1.jpg", "u1_ar_mask_v1.png", "u1_truescale_2.png"};
    // The first has the uid but another kind of name, the second merely contains the uid, and the
    // third is what an empty uid would match.
    const QStringList kept{"u1_preview.jpg", "xu1_ar_v1.jpg", "_ar_v1.jpg"};
    for (const QString& name : gone + kept)
        writeFile(d + name);
    // The empty uid and the one with a slash must be skipped without keeping u1 from its turn.
    library->removeFilesNamedByUid({"", "a/b", "u1"});
    for (const QString& name : gone)
        EXPECT_FALSE(QFile::exists(d + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(d + name)) << name.toStdString();
}

TEST(TessarinLibraryRootTest, EnvironmentPinsTheProcessLibrary) {
    {
        // The block ends its life before the root is asked for again; that answer varies by
        // machine, so it just has to be non-empty.
        const test::EnvironmentStandIn pinned("TESSARIN_LIBRARY", "/pinned/library");
        EXPECT_EQ(TessarinLibrary::defaultRoot(), "/pinned/library");
    }
    EXPECT_FALSE(TessarinLibrary::defaultRoot().isEmpty());
}
