/*
 * Runs the import of an older catalogue against real SQLite files and folders, and checks the
 * rows, the files and the report it returns. The fixture writes the older catalogue with
 * makeOlder; a test then calls run with the new catalogue and its library folder and reads both
 * sides back. Files pass through a staging folder inside the library before they are put in place,
 * so the later tests kill a run, or build its leftovers by hand, to see that opening the library
 * finishes or clears it. The last tests check the readers for layouts and colours on their own.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Import/ObjectColors.h"
#include "TessarinCatalog/Import/V05Importer.h"
#include "TessarinCatalog/Import/V05Layouts.h"
#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Problems.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;
using namespace tessarin::V05Importer;

namespace {

// The older catalogue's tables, as far as the import reads them.
const char* olderSchema = R"SQL(
CREATE TABLE objects (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, sha256 TEXT NOT NULL DEFAULT '',
    original_path TEXT NOT NULL DEFAULT '', filename TEXT NOT NULL DEFAULT 'f', width INTEGER, height INTEGER,
    captured_at TEXT, camera TEXT, exif_json TEXT, ark TEXT, is_metric INTEGER NOT NULL DEFAULT 1,
    auto_dims_json TEXT, rating INTEGER NOT NULL DEFAULT 0, flag TEXT, color_label TEXT, note TEXT,
    sheet_id INTEGER, rectify_json TEXT, is_certified INTEGER NOT NULL DEFAULT 0, sheet_seq INTEGER,
    view_of INTEGER, view_angle TEXT, is_fragment INTEGER NOT NULL DEFAULT 0, fragment_group INTEGER,
    light_json TEXT, created_at TEXT NOT NULL DEFAULT '2020-01-01 00:00:00', deleted_at TEXT, dominant_colors TEXT);
CREATE TABLE sheets (id INTEGER PRIMARY KEY, serial TEXT, model TEXT NOT NULL, geometry_json TEXT,
    registered INTEGER NOT NULL DEFAULT 0, characterised INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT '2020-01-01 00:00:00');
CREATE TABLE metadata_presets (id INTEGER PRIMARY KEY, name TEXT NOT NULL, fields_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL DEFAULT '2020', updated_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE vocab_terms (id INTEGER PRIMARY KEY, vocab TEXT NOT NULL, term TEXT NOT NULL);
CREATE TABLE fragment_groups (id INTEGER PRIMARY KEY, name TEXT, display TEXT NOT NULL DEFAULT 'pieces',
    primary_id INTEGER, created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE storage_refs (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, kind TEXT NOT NULL DEFAULT 'local',
    locator TEXT NOT NULL, is_available INTEGER NOT NULL DEFAULT 1);
CREATE TABLE calibrations (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, px_per_mm REAL NOT NULL,
    ref_type TEXT NOT NULL DEFAULT 'scale-bar', ref_pixel_length REAL NOT NULL, ref_real_mm REAL NOT NULL,
    ref_coords_json TEXT, is_metric_valid INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE measurements (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, type TEXT NOT NULL,
    coords_json TEXT NOT NULL, value REAL NOT NULL, unit TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE annotations (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, geometry_json TEXT NOT NULL,
    label TEXT, created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE metadata (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, field TEXT NOT NULL, value TEXT);
CREATE TABLE export_log (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, target_id TEXT NOT NULL,
    external_key TEXT, last_pushed_at TEXT, checksum TEXT, status TEXT);
CREATE TABLE adjustments (object_id INTEGER PRIMARY KEY, recipe_json TEXT NOT NULL,
    provenance_json TEXT NOT NULL DEFAULT '[]', updated_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE object_notes (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, text TEXT NOT NULL, x REAL NOT NULL,
    y REAL NOT NULL, created_at TEXT NOT NULL DEFAULT '2020', updated_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL, parent_id INTEGER, preset_id INTEGER,
    created_at TEXT NOT NULL DEFAULT '2020', last_opened_at TEXT, rating INTEGER NOT NULL DEFAULT 0, flag TEXT,
    color_label TEXT, note TEXT, note_visible INTEGER NOT NULL DEFAULT 0, meta_json TEXT);
CREATE TABLE folder_members (folder_id INTEGER NOT NULL, object_id INTEGER NOT NULL);
CREATE TABLE derivatives (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, kind TEXT NOT NULL,
    path TEXT NOT NULL, created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE attachments (id INTEGER PRIMARY KEY, object_id INTEGER NOT NULL, kind TEXT NOT NULL DEFAULT 'document',
    filename TEXT NOT NULL, path TEXT NOT NULL, mime TEXT, bytes INTEGER, note TEXT,
    created_at TEXT NOT NULL DEFAULT '2020');
CREATE TABLE boards (id INTEGER PRIMARY KEY, name TEXT NOT NULL, layout_json TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT '2020', updated_at TEXT NOT NULL DEFAULT '2020', last_opened_at TEXT,
    preview_path TEXT, rating INTEGER NOT NULL DEFAULT 0, flag TEXT, color_label TEXT, note TEXT,
    note_visible INTEGER NOT NULL DEFAULT 0);
CREATE TABLE embeddings (object_id INTEGER, vector BLOB);
CREATE TABLE tiles (object_id INTEGER, path TEXT);
)SQL";

// Objects 1, 2, 4 and 5 are live, 3 is in the trash. The report is named by an absolute path.
QString olderRows(const QString& documents) {
    // Group 2 has just the trashed object 3 as a member, while group 3 is led by it but holds the
    // live object 4. Object 2 is a view of the trashed 3, and object 5 of 99, which does not
    // exist. Derivatives 1 and 2 share a file name, 3 names a folder, and no file is written for
    // 4. %1 becomes the folder of the report. The import accepts version 28; another test has 27
    // and 0 refused.
    return QString(R"SQL(
INSERT INTO sheets (id, serial, model) VALUES (7, 'S-1', 'A4');
INSERT INTO metadata_presets (id, name) VALUES (2, 'Pottery');
INSERT INTO vocab_terms (id, vocab, term) VALUES (1, 'material', 'bronze');
INSERT INTO fragment_groups (id, name, primary_id) VALUES (1, 'whole', 1), (2, 'trashed only', 3), (3, 'lead gone', 3);
INSERT INTO objects (id, uid, original_path, view_angle, dominant_colors, fragment_group, sheet_id)
    VALUES (1, 'u1', '/photos/1.jpg', 'front', '{"colors":["#ABCDEF"],"shares":[0.5]}', 1, 7);
INSERT INTO objects (id, uid, view_of, view_angle, dominant_colors, is_metric)
    VALUES (2, 'u2', 3, 'diagonal-back-right', '{"colors":["##ABCDEF"],"shares":[0.5]}', 0);
INSERT INTO objects (id, uid, deleted_at, fragment_group) VALUES (3, 'u3', '2024-01-01 00:00:00', 2);
INSERT INTO objects (id, uid, view_angle, dominant_colors, fragment_group)
    VALUES (4, 'u4', 'atl', '{"colors":[],"shares":[],"tinge":null}', 3);
INSERT INTO objects (id, uid, view_of) VALUES (5, 'u5', 99);
INSERT INTO storage_refs (id, object_id, locator) VALUES (1, 1, '/photos/1.jpg'), (2, 3, '/photos/3.jpg');
INSERT INTO calibrations (id, object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (1, 1, 10.5, 105, 10);
INSERT INTO measurements (id, object_id, type, coords_json, value, unit) VALUES (1, 1, 'line', '[]', 12.5, 'mm');
INSERT INTO annotations (id, object_id, geometry_json) VALUES (1, 3, '{}');
INSERT INTO metadata (id, object_id, field, value) VALUES (1, 1, 'holding', 'Physical archive'),
    (2, 4, 'holding', 'Not in collection'), (3, 3, 'title', 'gone'), (4, 1, 'title', 'Bowl');
INSERT INTO export_log (id, object_id, target_id) VALUES (1, 1, 'europeana');
INSERT INTO adjustments (object_id, recipe_json) VALUES (1, '{}');
INSERT INTO object_notes (id, object_id, text, x, y) VALUES (1, 1, 'rim chip', 0.5, 0.5);
INSERT INTO folders (id, name) VALUES (1, 'Bronzes');
INSERT INTO folder_members (folder_id, object_id) VALUES (1, 1), (1, 3);
INSERT INTO derivatives (id, object_id, kind, path) VALUES (1, 1, 'preview', 'previews/p.jpg'),
    (2, 1, 'thumb', 'other/p.jpg'), (3, 4, 'dotdot', 'previews/..'), (4, 4, 'gone', 'previews/gone.jpg'),
    (5, 3, 'trashed', 'previews/t.jpg');
INSERT INTO attachments (id, object_id, filename, path, bytes) VALUES (1, 1, 'report.pdf', '%1/report.pdf', 9),
    (2, 4, 'folder', 'previews/', 0);
INSERT INTO boards (id, name, layout_json) VALUES (1, 'Live', '{ "items": [ {"objectId": 1}, {"objectId": 4} ] }'),
    (2, 'Two gone', '{"items":[{"objectId":1},{"objectId":3},{},{"objectId":"x"},{"objectId":1e300}],"z":1}');
INSERT INTO boards (id, name, layout_json, preview_path) VALUES (3, 'Broken', 'not json', 'previews/missing.png'),
    (4, 'Drawn', '{"items":[]}', 'previews/board.png');
INSERT INTO embeddings VALUES (1, x'00');
INSERT INTO tiles VALUES (1, 'a'), (1, 'b');
PRAGMA user_version = 28;
)SQL")
        .arg(documents);
}

class V05ImporterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString older = dir.filePath("old/catalog.sqlite");
    QString root = dir.filePath("lib");
    // A member for its place in the order alone: the library folder has to exist before the next
    // member opens a catalogue in it.
    bool rootMade = QDir().mkpath(root);
    std::unique_ptr<Catalog> catalog = Catalog::open(dir.filePath("lib/tessarin-v1-catalog.sqlite"));

    // Three files are called p.jpg, two in different older folders and one already in the library,
    // so names collide on arrival. The rows also name previews/gone.jpg and previews/missing.png,
    // which get no file here and so are the missing ones.
    void SetUp() override {
        writeFile(dir.filePath("old/previews/p.jpg"), "preview");
        writeFile(dir.filePath("old/other/p.jpg"), "thumb");
        writeFile(dir.filePath("old/previews/board.png"), "board");
        writeFile(dir.filePath("old/docs/report.pdf"), "report");
        writeFile(root + "/derivatives/p.jpg", "already in the library");
        makeOlder(olderRows(dir.filePath("old/docs")));
    }
    // Replaces the older catalogue as a whole; the old file has to go first, or the CREATE TABLE
    // statements would meet their own tables. The script carries its own BEGIN and COMMIT, so it
    // must run outside a transaction, as SQLite does not nest them.
    void makeOlder(const QString& rows, const QString& schema = olderSchema) {
        QFile::remove(older);
        QDir().mkpath(dir.filePath("old"));
        Database::openSingle(older)->writeWithoutTransaction(
            [&](Connection& db) { db.executeScript("BEGIN;" + schema + rows + "COMMIT;"); });
    }
    qint64 value(const QString& sql) {
        return catalog->writer().read([&](Connection& db) { return db.fetchValue(sql).toInt(); });
    }
    std::string text(const QString& sql) {
        return catalog->writer().read(
            [&](Connection& db) { return db.fetchValue(sql).toText().toStdString(); });
    }
};

// Permission bits alone, without the file type; -1 when the path cannot be looked up, which
// matches no mode a test expects.
int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Returns the ImportError the body threw and lets other exceptions through. With nothing thrown
// the failure is already recorded, and targetNotEmpty merely fills the return value.
template <typename F> ImportError importError(F&& body) {
    try {
        body();
    } catch (const ImportError& error) {
        return error;
    }
    ADD_FAILURE() << "no import error";
    return ImportError::targetNotEmpty();
}

} // namespace

TEST_F(V05ImporterTest, CarriesOverTheLiveCatalogueAndReportsWhatStayed) {
    const QByteArray olderBytes = readFile(older);
    const Report report = run(older, *catalog, root);

    // Counts are of rows taken over, and a table with none still has its entry, as annotations
    // does. Derivatives keep 2 of 5: one belongs to the trashed object and two have no file. The
    // colours count objects, not rows of object_colors: 1 and 4 are read, although 4 has empty
    // lists and writes no row.
    const std::map<QString, qint64> imported{
        {"sheets", 1},          {"metadata_presets", 1}, {"vocab_terms", 1},
        {"fragment_groups", 2}, {"objects", 4},          {"storage_refs", 1},
        {"calibrations", 1},    {"measurements", 1},     {"annotations", 0},
        {"metadata", 3},        {"export_log", 1},       {"adjustments", 1},
        {"object_notes", 1},    {"folders", 1},          {"folder_members", 1},
        {"derivatives", 2},     {"attachments", 1},      {"object_colors (objects)", 2},
        {"boards", 4}};
    EXPECT_EQ(report.imported, imported);
    // The list is compared in order. Group 2 is not told, as it went with its only member; group 3
    // is the one that lost its lead. The two angle views are object 2, whose hero is in the trash,
    // and object 5, whose hero does not exist at all. A path that leads to a folder, as
    // "previews/.." and "previews/" do, counts as a missing file.
    const QStringList leftBehind{
        "1 objects in the trash, with everything attached to them",
        "1 fragment groups led by a piece in the trash; they have no lead piece now",
        "2 angle views whose hero is in the trash; they are heroes of their own now",
        "the dotdot derivative of object 4: its file is missing",
        "the gone derivative of object 4: its file is missing",
        "the attachment folder of object 4: its file is missing",
        "the colours of object 2: not in a form v1 can read; analyse it again",
        "2 objects in the trash taken off the canvas \"Two gone\"",
        "the preview of the canvas \"Broken\": its file is missing; it is drawn again when opened",
        "1 similarity vectors: computed again in v1, where their revision is known to be current",
        "2 close-up tiles: not in v1"};
    EXPECT_EQ(report.leftBehind.join('\n').toStdString(), leftBehind.join('\n').toStdString());
    // Object 2 is the one live object with is_metric 0.
    EXPECT_EQ(report.withoutScale, 1);
    // Object 2 has colours that cannot be read, because of the doubled #, and object 5 has none;
    // the empty but well-formed lists of object 4 do not count.
    EXPECT_EQ(report.withoutColors, 2);

    // Ids, views and groups.
    EXPECT_EQ(text("SELECT group_concat(id) FROM (SELECT id FROM objects ORDER BY id)"), "1,2,4,5");
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE view_of IS NOT NULL"), 0);
    // The older names of views are translated, front to top and diagonal-back-right to adr, while
    // a code such as atl passes unchanged.
    EXPECT_EQ(text("SELECT view_angle FROM objects WHERE id = 1"), "top");
    EXPECT_EQ(text("SELECT view_angle FROM objects WHERE id = 2"), "adr");
    EXPECT_EQ(text("SELECT view_angle FROM objects WHERE id = 4"), "atl");
    EXPECT_EQ(value("SELECT count(*) FROM fragment_groups WHERE id = 3 AND primary_id IS NULL"), 1);
    EXPECT_EQ(value("SELECT primary_id FROM fragment_groups WHERE id = 1"), 1);

    // Metadata translated after counting.
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = 1 AND field = 'loan_status'"), "In storage");
    // The older holding field goes two ways by its value: "Physical archive" became the loan
    // status above, while "Not in collection" is kept as a note with Holding in front. Each row
    // turns into one other, so the 3 counted in the report still fits.
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = 4 AND field = 'internal_notes'"),
              "Holding: Not in collection");
    EXPECT_EQ(value("SELECT count(*) FROM metadata WHERE field = 'holding'"), 0);

    // Colours.
    EXPECT_EQ(text("SELECT group_concat(role || ord || ':' || r || ',' || g || ',' || b || ',' || share) "
                   "FROM object_colors"),
              "bulk0:171,205,239,0.5");

    // Canvases: an untouched layout keeps its bytes, one with dropped items is written anew.
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = 1"),
              "{ \"items\": [ {\"objectId\": 1}, {\"objectId\": 4} ] }");
    // Items 3 and 1e300 go, which makes the 2 in the report; an item without an objectId, or with
    // one that is not a number, stays, and so does the extra key z.
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = 2"),
              "{\"items\":[{\"objectId\":1},{},{\"objectId\":\"x\"}],\"z\":1}");
    // A layout that cannot be read is carried over as it stands, not dropped.
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = 3"), "not json");
    EXPECT_EQ(value("SELECT count(*) FROM boards WHERE id = 3 AND preview_path IS NULL"), 1);
    EXPECT_EQ(text("SELECT preview_path FROM boards WHERE id = 4"), "derivatives/board.png");

    // Files: two of one name both arrive, nothing in the library is replaced, paths stored as used.
    EXPECT_EQ(text("SELECT path FROM derivatives WHERE id = 1"), "derivatives/p 2.jpg");
    // The library's own file holds p.jpg, so the preview became "p 2.jpg" and the thumb, next in
    // turn, gets "p 3.jpg".
    EXPECT_EQ(text("SELECT path FROM derivatives WHERE id = 2"), "derivatives/p 3.jpg");
    EXPECT_EQ(readFile(root + "/derivatives/p.jpg"), "already in the library");
    EXPECT_EQ(readFile(root + "/derivatives/p 2.jpg"), "preview");
    EXPECT_EQ(readFile(root + "/derivatives/p 3.jpg"), "thumb");
    EXPECT_EQ(text("SELECT path FROM attachments WHERE id = 1"), "attachments/report.pdf");
    EXPECT_EQ(readFile(root + "/attachments/report.pdf"), "report");

    // The older catalogue and its files are untouched, and no temporary folder is left.
    EXPECT_EQ(readFile(older), olderBytes);
    EXPECT_EQ(readFile(dir.filePath("old/previews/p.jpg")), "preview");
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tessarin-v05-import-*"}).isEmpty());
}

TEST_F(V05ImporterTest, FailedImportLeavesTheLibraryAsItWas) {
    // Everything goes well until the last step: the older catalogue has no tiles table.
    QString schema = olderSchema;
    // Has to match the schema's text exactly: a replace that finds nothing would leave the table
    // in place, and the import would not fail.
    schema.replace("CREATE TABLE tiles (object_id INTEGER, path TEXT);", "");
    QString rows = olderRows(dir.filePath("old/docs"));
    rows.replace("INSERT INTO tiles VALUES (1, 'a'), (1, 'b');", "");
    makeOlder(rows, schema);
    EXPECT_THROW(run(older, *catalog, root), SqliteError);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
    EXPECT_EQ(value("SELECT count(*) FROM boards"), 0);
    // Rows and files go back together: no row is left, derivatives holds what it held, and not
    // even an attachments folder has been made.
    EXPECT_EQ(QDir(root + "/derivatives").entryList(QDir::Files), QStringList{"p.jpg"});
    EXPECT_EQ(readFile(root + "/derivatives/p.jpg"), "already in the library");
    EXPECT_FALSE(QFile::exists(root + "/attachments"));
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tessarin-v05-import-*"}).isEmpty());
}

TEST_F(V05ImporterTest, RefusesWhatItCannotImport) {
    EXPECT_EQ(importError([&] { run(dir.filePath("none.sqlite"), *catalog, root); }),
              ImportError::sourceMissing(dir.filePath("none.sqlite")));
    // The tables are there and just the number is wrong: 27 is one short of what is accepted, and
    // 0 is what SQLite gives a file that was never numbered.
    for (const int version : {27, 0}) {
        makeOlder(QString("PRAGMA user_version = %1;").arg(version));
        EXPECT_EQ(importError([&] { run(older, *catalog, root); }), ImportError::unsupportedVersion(version));
    }
    makeOlder(olderRows(dir.filePath("old/docs")));
    catalog->writer().write([](Connection& db) {
        db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('x', '', '', 'x')");
    });
    EXPECT_EQ(importError([&] { run(older, *catalog, root); }), ImportError::targetNotEmpty());
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 1);
    EXPECT_EQ(QDir(root + "/derivatives").entryList(QDir::Files), QStringList{"p.jpg"});
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tessarin-v05-import-*"}).isEmpty());
}

// A sheet does not make the target count as filled, so this run starts and then fails on SQLite's
// primary key: ids are carried over as they are, and 7 is the older sheet's id too. SqliteError
// instead of ImportError tells the two apart.
TEST_F(V05ImporterTest, ASheetIdTakenInTheNewCatalogueFailsTheWholeImport) {
    catalog->writer().write(
        [](Connection& db) { db.execute("INSERT INTO sheets (id, model) VALUES (7, 'A3')"); });
    EXPECT_THROW(run(older, *catalog, root), SqliteError);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
    EXPECT_EQ(value("SELECT count(*) FROM sheets"), 1);
}

TEST_F(V05ImporterTest, FilesAreBroughtOnlyFromInsideTheOlderCataloguesFolder) {
    writeFile(dir.filePath("secret/id_rsa"), "private key");
    // A path cut at its NUL character would lead to this file, so the nul row would find something
    // if it were not refused.
    writeFile(dir.filePath("old/derivatives/passwd"), "not a picture");
    writeFile(dir.filePath("old/docs/inside.pdf"), "inside");
    // A link counts by where it leads: out.jpg lies in the older folder but its target does not,
    // while in.jpg and its target both do.
    ASSERT_TRUE(QFile::link(dir.filePath("secret/id_rsa"), dir.filePath("old/previews/out.jpg")));
    ASSERT_TRUE(QFile::link(dir.filePath("old/previews/p.jpg"), dir.filePath("old/previews/in.jpg")));
    // The derivatives are named after the way they point. "../old/previews/p.jpg" leaves the
    // folder and comes back, so it is inside. %1 is an absolute path outside, used for a
    // derivative and an attachment; %2 is absolute too but leads into old/docs, so it is brought.
    makeOlder(QString(R"SQL(
INSERT INTO objects (id, uid) VALUES (1, 'u1');
INSERT INTO derivatives (id, object_id, kind, path) VALUES (1, 1, 'up', '../secret/id_rsa'),
    (2, 1, 'absolute', '%1'), (3, 1, 'system', '/etc/passwd'), (4, 1, 'link out', 'previews/out.jpg'),
    (5, 1, 'nul', 'derivatives/passwd' || char(0) || '.jpg'), (6, 1, 'plain', 'previews/p.jpg'),
    (7, 1, 'link in', 'previews/in.jpg'), (8, 1, 'round trip', '../old/previews/p.jpg');
INSERT INTO attachments (id, object_id, filename, path) VALUES (1, 1, 'key', '%1'),
    (2, 1, 'inside.pdf', '%2');
INSERT INTO boards (id, name, layout_json, preview_path) VALUES (1, 'Up', '{}', 'previews/../../secret/id_rsa');
PRAGMA user_version = 28;
)SQL")
                  .arg(dir.filePath("secret/id_rsa"), dir.filePath("old/docs/inside.pdf")));

    const Report report = run(older, *catalog, root);
    const QString outside = "its file lies outside the older catalogue's folder, so it was not brought";
    const QStringList leftBehind{
        "the up derivative of object 1: " + outside,
        "the absolute derivative of object 1: " + outside,
        "the system derivative of object 1: " + outside,
        "the link out derivative of object 1: " + outside,
        "the nul derivative of object 1: its path holds a character no file name can have",
        "the attachment key of object 1: " + outside,
        "the preview of the canvas \"Up\": " + outside + "; it is drawn again when opened"};
    EXPECT_EQ(report.leftBehind.join('\n').toStdString(), leftBehind.join('\n').toStdString());

    // One file named three ways (plainly, through a link inside, through the folder's own name) is
    // brought once; the file already in the library keeps its name.
    EXPECT_EQ(
        text("SELECT group_concat(id || '=' || path, ' ') FROM (SELECT * FROM derivatives ORDER BY id)"),
        "6=derivatives/p 2.jpg 7=derivatives/p 2.jpg 8=derivatives/p 2.jpg");
    EXPECT_EQ(text("SELECT group_concat(path) FROM attachments"), "attachments/inside.pdf");
    EXPECT_EQ(value("SELECT count(*) FROM boards WHERE preview_path IS NULL"), 1);
    QStringList files;
    // Hidden and system files are listed too, so that a leftover staging file or a copied key
    // would show. The -shm and -wal files belong to the catalogue, which is still open.
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next().mid(root.size() + 1);
    files.sort();
    EXPECT_EQ(files.join(", ").toStdString(),
              "attachments/inside.pdf, derivatives/p 2.jpg, derivatives/p.jpg, tessarin-v1-catalog.sqlite, "
              "tessarin-v1-catalog.sqlite-shm, tessarin-v1-catalog.sqlite-wal");
}

TEST_F(V05ImporterTest, AFileIsBroughtOnceAndNamesAreFoundWithoutProbingFromOne) {
    // 3,000 rows name one file; 200 different files share one name.
    QString rows =
        "INSERT INTO objects (id, uid) VALUES (1, 'u1');\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)\n"
        "INSERT INTO derivatives (id, object_id, kind, path) SELECT i, 1, 'k', 'previews/p.jpg' FROM n;\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)\n"
        "INSERT INTO attachments (id, object_id, filename, path) SELECT i, 1, 'same.pdf', 'docs/' || i "
        "|| '/same.pdf' FROM n;\n"
        "PRAGMA user_version = 28;\n";
    for (int i = 1; i <= 200; ++i)
        writeFile(dir.filePath(QString("old/docs/%1/same.pdf").arg(i)), QByteArray::number(i));
    makeOlder(rows);

    const Report report = run(older, *catalog, root);
    EXPECT_EQ(report.imported.at("derivatives"), 3000);
    EXPECT_EQ(report.imported.at("attachments"), 200);
    EXPECT_EQ(value("SELECT count(DISTINCT path) FROM derivatives"), 1);
    EXPECT_EQ(text("SELECT path FROM derivatives WHERE id = 3000"), "derivatives/p 2.jpg");
    EXPECT_EQ(QDir(root + "/derivatives").count(), 2 + 2u); // with "." and ".."
    EXPECT_EQ(value("SELECT count(DISTINCT path) FROM attachments"), 200);
    EXPECT_EQ(text("SELECT path FROM attachments WHERE id = 1"), "attachments/same.pdf");
    // The first takes the plain name and the n-th "same n.pdf", so number 137 must hold the bytes
    // "137".
    EXPECT_EQ(text("SELECT path FROM attachments WHERE id = 200"), "attachments/same 200.pdf");
    EXPECT_EQ(readFile(root + "/attachments/same 137.pdf"), "137");
}

TEST_F(V05ImporterTest, AKilledImportLeavesNoFileAndTheNextRunBringsEachFileOnce) {
    constexpr int fileCount = 2000;
    for (int i = 1; i <= fileCount; ++i)
        writeFile(dir.filePath(QString("old/many/f%1.jpg").arg(i)), QByteArray(2048, char('a' + i % 26)));
    makeOlder(
        QString("INSERT INTO objects (id, uid) VALUES (1, 'u1');\n"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
                "INSERT INTO derivatives (id, object_id, kind, path) SELECT i, 1, 'k', 'many/f' || i || "
                "'.jpg' FROM n;\n"
                "PRAGMA user_version = 28;\n")
            .arg(fileCount));
    const QString catalogFile = root + "/" + Catalog::fileName;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens a catalogue of its own, since an SQLite connection must not be carried over
    // a fork. Nothing may be thrown past this block, or the child would go on running the tests.
    if (child == 0) {
        try {
            run(older, *Catalog::open(catalogFile), root);
        } catch (...) {
        }
        // _exit skips destructors, so the child does not delete the temporary folder it shares
        // with the parent.
        _exit(0);
    }
    // Kill it once files are on their way into the library.
    const QString staging = root + "/" + ImportStaging::folderName;
    bool killed = false;
    QString temporary;
    for (int wait = 0; wait < 30000 && !killed; ++wait) {
        for (const QString& runId : QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // The count includes "." and "..", so 20 means 18 staged files; a folder not yet made
            // counts 0.
            if (QDir(staging + "/" + runId + "/derivatives").count() < 20)
                continue;
            temporary = ImportStaging::temporaryFolder(runId);
            // SIGKILL cannot be caught, so the child gets no chance to clean up and leaves just
            // what a crash would.
            kill(child, SIGKILL);
            killed = true;
        }
        usleep(1000);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that finished before the signal arrived ends without one, and the checks below would
    // then prove nothing.
    ASSERT_TRUE(killed && WIFSIGNALED(status)) << "the import ended before it could be killed";

    // Its copy of the older catalogue was private to its owner.
    EXPECT_EQ(modeOf(temporary), 0700);
    EXPECT_EQ(modeOf(temporary + "/catalog.sqlite"), 0600);

    // The next opening of the library clears what the killed import left.
    const std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(root, false);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    // No row was committed that names the staged files, so they are deleted and not put in place.
    EXPECT_EQ(QDir(root + "/derivatives").entryList(QDir::Files), QStringList{"p.jpg"});

    // and the next run brings every file once, under its own name.
    run(older, library->catalog(), root);
    const QStringList brought = QDir(root + "/derivatives").entryList(QDir::Files);
    EXPECT_EQ(brought.size(), fileCount + 1);
    // A leftover holding a name would have pushed its file to a numbered one, such as "f7 2.jpg".
    EXPECT_TRUE(brought.filter(" 2.jpg").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(staging));
}

TEST_F(V05ImporterTest, OpeningTheLibraryFinishesTheRunOfAKilledImport) {
    // Killed after the commit: the rows name staged files, which go into place; a staged file no
    // row names is deleted, and so is the run's temporary copy.
    const QString runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString staged = ImportStaging::runFolder(root, runId);
    writeFile(staged + "/derivatives/named.jpg", "named");
    writeFile(staged + "/derivatives/p.jpg", "named, but its place is taken");
    writeFile(staged + "/attachments/unnamed.pdf", "unnamed");
    writeFile(ImportStaging::temporaryFolder(runId) + "/catalog.sqlite", "copy");
    // Not named by a run's id, yet it has to go too, since the staging folder must be gone at the
    // end.
    writeFile(root + "/" + ImportStaging::folderName + "/not a run/x", "x");
    // Plays the committed part: both rows already use the final paths, not the staged ones.
    catalog->writer().write([](Connection& db) {
        db.execute(
            "INSERT INTO objects (id, uid, sha256, original_path, filename) VALUES (1, 'x', '', '', 'x')");
        db.execute(
            "INSERT INTO derivatives (object_id, kind, path) VALUES (1, 'preview', 'derivatives/named.jpg'), "
            "(1, 'thumb', 'derivatives/p.jpg')");
    });

    TessarinLibrary::open(root, false);
    EXPECT_EQ(readFile(root + "/derivatives/named.jpg"), "named");
    EXPECT_EQ(readFile(root + "/derivatives/p.jpg"), "already in the library");
    // The shared list can hold entries from elsewhere in the process, so the newest one is looked
    // at, and back() needs the list not to be empty.
    ASSERT_FALSE(Problems::shared().all().empty())
        << "a committed row that names a file not put in place is told";
    EXPECT_TRUE(Problems::shared().all().back().message.contains("derivatives/p.jpg"));
    EXPECT_FALSE(QFileInfo::exists(root + "/attachments/unnamed.pdf"));
    EXPECT_FALSE(QFileInfo::exists(root + "/" + ImportStaging::folderName));
    EXPECT_FALSE(QFileInfo::exists(ImportStaging::temporaryFolder(runId)));
}

TEST_F(V05ImporterTest, AFileThatCannotBePutInPlaceAfterTheCommitIsNamed) {
    // Another file took the chosen name after it was chosen: the staged file cannot be put there,
    // and the committed row would name a file that never arrives unless the run says so.
    const QString runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    writeFile(ImportStaging::runFolder(root, runId) + "/derivatives/p.jpg", "brought");
    writeFile(ImportStaging::runFolder(root, runId) + "/derivatives/q.jpg", "brought");
    // The callback answers whether a row names a staged file; with true each time, none is deleted
    // as unnamed.
    const QStringList unplaced = ImportStaging::finishRun(root, runId, [](const QString&) { return true; });
    // The one that fails does not stop the other: q.jpg still arrives. The message ends in the
    // system's own words for the error.
    EXPECT_EQ(unplaced, QStringList{"the file derivatives/p.jpg could not be put in place: File exists"});
    EXPECT_EQ(readFile(root + "/derivatives/p.jpg"), "already in the library");
    EXPECT_EQ(readFile(root + "/derivatives/q.jpg"), "brought");
    EXPECT_FALSE(QFileInfo::exists(root + "/" + ImportStaging::folderName));
}

// keepLiveItems gives the layout's text and the number of items dropped; no text means that the
// layout is not an object with a list of objects under items. Text that loses no item comes back
// as it was, blanks included.
TEST(V05LayoutsTest, KeepsItemsOfLiveObjects) {
    const std::set<qint64> live{1, 2};
    EXPECT_EQ(keepLiveItems("[1]", live), std::make_pair(std::optional<QString>(), 0));
    EXPECT_EQ(keepLiveItems("{\"items\":{}}", live), std::make_pair(std::optional<QString>(), 0));
    EXPECT_EQ(keepLiveItems("{\"items\":[1]}", live), std::make_pair(std::optional<QString>(), 0));
    EXPECT_EQ(keepLiveItems("{\"items\": [{\"objectId\": 2.0}]}", live),
              std::make_pair(std::optional<QString>("{\"items\": [{\"objectId\": 2.0}]}"), 0));
    // -1e300 fits no id and 3 is not live, so 2 are dropped and the one left is written out.
    EXPECT_EQ(keepLiveItems("{\"items\":[{\"objectId\":-1e300},{\"objectId\":3},{\"objectId\":1}]}", live),
              std::make_pair(std::optional<QString>("{\"items\":[{\"objectId\":1}]}"), 2));
}

TEST(ObjectColorsTest, ReadsOnlyWellFormedColors) {
    // AB, CD and EF in hex are 171, 205 and 239; the share comes last.
    const ObjectColors::Entry abcdef{171, 205, 239, 0.5};
    EXPECT_EQ(ObjectColors::fromJson(R"({"colors":["#ABCDEF"],"shares":[0.5]})"),
              (ObjectColors{{abcdef}, {}}));
    // The # may be missing, and tinge has a list of shares of its own; a share of exactly 1 is
    // allowed.
    EXPECT_EQ(ObjectColors::fromJson(
                  R"({"colors":["abcdef"],"shares":[0.5],"tinge":["#000001"],"tingeShares":[1]})"),
              (ObjectColors{{abcdef}, {{0, 0, 1, 1.0}}}));
    EXPECT_EQ(ObjectColors::fromJson(R"({"colors":[],"shares":[]})"), ObjectColors{});
    // One bad part rejects the whole. "0x1234" and " 12345" are six characters long and could pass
    // a lenient number parser; five or seven digits, a share above 1, three colours for two
    // shares, shares that are absent or text, and a tinge that is no list fail as well.
    for (const char* bad :
         {R"({"colors":["##ABCDEF"],"shares":[0.5]})", R"({"colors":["#ABCDE"],"shares":[0.5]})",
          R"({"colors":["#ABCDEF0"],"shares":[0.5]})", R"({"colors":["#ABCDEF"],"shares":[1.2]})",
          R"({"colors":["#0x1234"],"shares":[0.5]})", R"({"colors":["# 12345"],"shares":[0.5]})",
          R"({"colors":["#000000","#111111","#222222"],"shares":[0.1,0.2]})",
          R"({"colors":["#ABCDEF"],"shares":["0.5"]})", R"({"colors":["#ABCDEF"]})",
          R"({"colors":[],"shares":[],"tinge":"x"})", "not json"})
        EXPECT_FALSE(ObjectColors::fromJson(bad)) << bad;
}
