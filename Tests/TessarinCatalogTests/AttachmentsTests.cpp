/*
 * Puts files and links on one catalogued object and checks what ends up in the catalog and on
 * disk. A fixture opens a library in a temporary folder and inserts that object before each test.
 * The files to attach lie in "outside", next to the library root "lib", so a copy kept by the
 * library can be told from its source. Results are read back through attachments(), and rows that
 * the adding functions would not write are inserted with SQL. The last two tests need no library,
 * because they check how names and MIME types are derived from their arguments.
 */
#include "CatalogTestSupport.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tessarin;

class AttachmentsTest : public ::testing::Test {
protected:
    // Declared before the library, so it is destroyed after it and the folder outlives the
    // fixture's hold on the library.
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;
    qint64 object = 0;

    void SetUp() override {
        library = TessarinLibrary::open(dir.filePath("lib"), true);
        object = test::insertObject(library->catalog(), "uid-1", "sherd.jpg");
        // One call makes both "outside", which source() needs because QFile creates no folders,
        // and "outside/folder", which a test offers as something that is not a file.
        QDir(dir.path()).mkpath("outside/folder");
    }
    const Catalog& catalog() const { return library->catalog(); }
    // The file is closed when the QFile goes out of scope, so its bytes are written before the
    // caller attaches the path. Using a name twice in one test replaces the earlier content.
    QString source(const QString& name, const QByteArray& bytes = "content") {
        const QString path = dir.filePath("outside/" + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no rows
    // the test therefore goes on with a default row, rather than calling front() on an empty list.
    AttachmentRow only() {
        const auto rows = attachments(catalog(), object);
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? AttachmentRow{} : rows.front();
    }
};

TEST_F(AttachmentsTest, FilesAreCopiedIntoTheLibraryUnderFreshNames) {
    const QString scan = source("PHOTO.JPG", "jpeg bytes");
    // The same file given twice makes two attachments. The folder and the missing path are refused
    // without stopping the others.
    const AddedAttachments result = addAttachments(
        *library, object, {scan, scan, dir.filePath("outside/folder"), dir.filePath("missing.pdf")});
    EXPECT_EQ(result.added, 2);
    // Failures are listed by bare file name, in the order in which they were given.
    EXPECT_EQ(result.failed, (QStringList{"folder", "missing.pdf"}));
    const auto rows = attachments(catalog(), object);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].path, rows[1].path);
    for (const AttachmentRow& row : rows) {
        EXPECT_EQ(row.filename, "PHOTO.JPG");
        // The content is plain text, so the image kind and the JPEG type can only have come from
        // the extension.
        EXPECT_EQ(row.kind, AttachmentKind::image);
        EXPECT_EQ(row.mime, "image/jpeg");
        EXPECT_EQ(row.bytes, 10);
        EXPECT_EQ(row.category, AttachmentCategory::scan);
        // arg() replaces both %1 markers, so object 1 gives the prefix "attachments/1/1_".
        EXPECT_TRUE(row.path.startsWith(QString("attachments/%1/%1_").arg(object))) << row.path.toStdString();
        // The stored name has its extension in lower case, while the filename column keeps
        // "PHOTO.JPG" as it was.
        EXPECT_TRUE(row.path.endsWith(".jpg"));
        QFile copy(library->root() + "/" + row.path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), "jpeg bytes");
    }
    // Only finished copies may remain once the call returns, so a file still ending in .partial is
    // an error.
    EXPECT_TRUE(QDir(library->root() + QString("/attachments/%1").arg(object))
                    .entryList({"*.partial"}, QDir::Files)
                    .isEmpty());
}

TEST_F(AttachmentsTest, AnUnknownObjectTakesNothing) {
    // Both files exist, so the unknown object is the reason they fail. The next check shows that
    // not even the attachments folder is made for it.
    const AddedAttachments result = addAttachments(*library, 999, {source("a.pdf"), source("b.txt")});
    EXPECT_EQ(result, (AddedAttachments{0, {"a.pdf", "b.txt"}}));
    EXPECT_FALSE(QDir(library->root() + "/attachments").exists());
}

TEST_F(AttachmentsTest, TiffIsADocumentScanAndRemovingDeletesOnlyFilesInside) {
    // A TIFF is split across the fields: its MIME type is an image's, yet its kind is document,
    // and its category is still scan.
    addAttachments(*library, object, {source("plan.tif")});
    AttachmentRow row = only();
    EXPECT_EQ(row.kind, AttachmentKind::document);
    EXPECT_EQ(row.mime, "image/tiff");
    EXPECT_EQ(row.category, AttachmentCategory::scan);
    // The path is worked out before the removal, as the row that names it is gone afterwards.
    const QString stored = library->root() + "/" + row.path;
    ASSERT_TRUE(QFile::exists(stored));
    removeAttachment(*library, row.id);
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_TRUE(attachments(catalog(), object).empty());
    removeAttachment(*library, 999); // no row: nothing happens

    // Two rows now lead to one file outside the library, one by its absolute path and one by
    // climbing: from "lib/attachments" the two ".." steps reach the temporary folder, then
    // "outside/keep.pdf". Removing them must delete the rows and leave the file.
    const QString outside = source("keep.pdf");
    library->catalog().writer().write([&](Connection& db) {
        db.execute("INSERT INTO attachments (object_id, filename, path) VALUES (?, 'keep.pdf', ?)",
                   {object, outside});
        db.execute("INSERT INTO attachments (object_id, filename, path) VALUES (?, 'up.pdf', ?)",
                   {object, "attachments/../../outside/keep.pdf"});
    });
    // The list is fetched once, before the first round, so removing rows in the loop does not
    // disturb the iteration.
    for (const AttachmentRow& entry : attachments(catalog(), object))
        removeAttachment(*library, entry.id);
    EXPECT_TRUE(attachments(catalog(), object).empty());
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(AttachmentsTest, RemovingAnAttachmentWhosePathNamesAFolderKeepsTheFolder) {
    addAttachments(*library, object, {source("kept.pdf")});
    const QString kept = library->root() + "/" + only().path;
    const QString folder = QFileInfo(only().path).path();
    // Four spellings that lead to a folder: the object's own folder without and with a closing
    // slash, then the library root as "attachments/.." and as ".". Deleting any of these would
    // take the kept file along.
    for (const QString& stored : {folder, folder + "/", QString("attachments/.."), QString(".")}) {
        library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO attachments (object_id, filename, path) VALUES (?, 'odd.pdf', ?)",
                       {object, stored});
        });
        const auto rows = attachments(catalog(), object);
        // Relies on attachments() listing the newest row last. With another order this would
        // remove "kept.pdf" instead of the odd row.
        removeAttachment(*library, rows.back().id);
        EXPECT_TRUE(QFile::exists(kept)) << stored.toStdString();
        // The odd row goes even though nothing is deleted on disk, so each round starts again from
        // one row.
        EXPECT_EQ(attachments(catalog(), object).size(), 1u) << stored.toStdString();
    }
}

TEST_F(AttachmentsTest, StoredCategoriesAreMadeConsistentWithTheFileName) {
    library->catalog().writer().write([&](Connection& db) {
        // ?1 is bound once and used in all five rows. The file name overrules a stored category
        // that cannot fit it: a PDF is no model and a .glb is no scan. An unknown word falls back
        // to document for a PDF, while the external link and the illustration are kept.
        db.execute(
            "INSERT INTO attachments (object_id, filename, path, category) VALUES "
            "(?1, 'notes.pdf', 'a', 'model_3d'), (?1, 'm.glb', 'b', 'scan'), (?1, 'x.pdf', 'c', 'nonsense'), "
            "(?1, 'v.url', '', 'model_3d_external'), (?1, 'y.pdf', 'd', 'illustration')",
            {object});
    });
    const auto rows = attachments(catalog(), object);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].category, AttachmentCategory::document);
    EXPECT_EQ(rows[1].category, AttachmentCategory::model3D);
    EXPECT_EQ(rows[2].category, AttachmentCategory::document);
    EXPECT_EQ(rows[3].category, AttachmentCategory::model3DExternal);
    EXPECT_EQ(rows[4].category, AttachmentCategory::illustration);
}

TEST_F(AttachmentsTest, TitlesNotesAndCategoriesAreEdited) {
    addAttachments(*library, object, {source("drawing.pdf")});
    const qint64 id = only().id;
    setAttachmentTitle(catalog(), id, "  Section A \n");
    setAttachmentNote(catalog(), id, " scale 1:10 ");
    setAttachmentCategory(catalog(), id, AttachmentCategory::illustration);
    AttachmentRow row = only();
    EXPECT_EQ(row.shownTitle(), "Section A");
    EXPECT_EQ(row.note, "scale 1:10");
    EXPECT_EQ(row.category, AttachmentCategory::illustration);
    setAttachmentCategory(catalog(), id, AttachmentCategory::model3D); // a PDF is no model: unchanged
    // Text that is blank after trimming clears the field instead of storing an empty string, so
    // shownTitle() falls back to the file name.
    setAttachmentTitle(catalog(), id, "   ");
    setAttachmentNote(catalog(), id, "");
    row = only();
    EXPECT_EQ(row.category, AttachmentCategory::illustration);
    EXPECT_FALSE(row.title);
    EXPECT_EQ(row.shownTitle(), "drawing.pdf");
    EXPECT_FALSE(row.note);
    // An id without a row must be passed over without an exception.
    setAttachmentTitle(catalog(), 999, "nothing");
}

TEST_F(AttachmentsTest, ModelLinksAreCheckedAndStoredWithTheirShortcutName) {
    // The address is trimmed before it is stored. The blank title counts as none, so the shortcut
    // is named after the host: "viewer.example.org" plus ".url".
    const qint64 id = addAttachmentLink(catalog(), object, ModelPlatform::other,
                                        "  https://viewer.example.org/m/1 \n", " ");
    AttachmentRow row = only();
    EXPECT_EQ(row.id, id);
    EXPECT_TRUE(row.isLink());
    EXPECT_EQ(row.externalURL, "https://viewer.example.org/m/1");
    EXPECT_FALSE(row.title);
    EXPECT_EQ(row.filename, "viewer.example.org.url");
    EXPECT_EQ(row.shownTitle(), "viewer.example.org.url");
    EXPECT_EQ(row.path, "");
    EXPECT_EQ(row.platform, ModelPlatform::other);
    EXPECT_EQ(row.category, AttachmentCategory::model3DExternal);
    // A link keeps its external category whatever is asked for, and the call reports no error.
    setAttachmentCategory(catalog(), id, AttachmentCategory::document);
    EXPECT_EQ(only().category, AttachmentCategory::model3DExternal);
    removeAttachment(*library, id);
    EXPECT_TRUE(attachments(catalog(), object).empty());

    // Each entry breaks one rule: no TLS, a scheme that is not a web address, an https address
    // with an empty host, and a proper address on a host that is not the chosen platform's.
    const std::vector<std::pair<ModelPlatform, QString>> refused = {
        {ModelPlatform::other, "http://viewer.example.org/m/1"},
        {ModelPlatform::other, "javascript:alert(1)"},
        {ModelPlatform::other, "https:///nohost"},
        {ModelPlatform::sketchfab, "https://viewer.example.org/m/1"},
    };
    for (const auto& [platform, address] : refused) {
        try {
            addAttachmentLink(catalog(), object, platform, address, "x");
            ADD_FAILURE() << "accepted " << address.toStdString();
        } catch (const AttachmentLinkError& error) {
            EXPECT_EQ(error.platform(), platform);
        }
    }
    EXPECT_TRUE(attachments(catalog(), object).empty());
    EXPECT_EQ(QString(AttachmentLinkError::notAllowed(ModelPlatform::other).what()),
              "The address must start with https://.");
    EXPECT_EQ(QString(AttachmentLinkError::notAllowed(ModelPlatform::sketchfab).what()),
              "The address must be an https address on Sketchfab.");
    // This address passes the check, so the unknown object is refused by the database, which is
    // why the exception is of another type.
    EXPECT_THROW(addAttachmentLink(catalog(), 999, ModelPlatform::other, "https://a.example/", "x"),
                 SqliteError);
}

TEST(AttachmentNames, LinkFileNamesReplaceForbiddenCharactersAndStopAt80) {
    EXPECT_EQ(linkFilename("Vessel A/B: top?"), "Vessel A-B- top-.url");
    EXPECT_EQ(linkFilename("a\\b%c*d|e\"f<g>h"), "a-b-c-d-e-f-g-h.url");
    // The limit of 80 applies before ".url" is added, so the longest name has 84 characters.
    EXPECT_EQ(linkFilename(QString(100, 'x')), QString(80, 'x') + ".url");
    // Characters, not code units: an accent composed on its letter counts once.
    const QString composed = QString("e\u0301").repeated(90);
    // Each letter here is two code units. A cut at 80 units would keep only 40 of them, or could
    // part a letter from its accent.
    EXPECT_EQ(linkFilename(composed), QString("e\u0301").repeated(80) + ".url");
}

// The stored name is the object id and the two numbers in base 36, joined by underscores, then the
// extension in lower case: 35 becomes "z". Without an extension no dot is added, and a long one is
// cut after 11 characters.
TEST(AttachmentNames, StoredNamesAndMimeTypes) {
    EXPECT_EQ(AttachmentFiles::storedAttachmentName(42, "/in/Scan.TIFF", 1700000000000, 123456789),
              "42_loyw3v28_21i3v9.tiff");
    EXPECT_EQ(AttachmentFiles::storedAttachmentName(7, "/in/README", 35, 35), "7_z_z");
    EXPECT_EQ(AttachmentFiles::storedAttachmentName(7, "/in/f.abcdefghijklmn", 0, 0), "7_0_0.abcdefghijk");
    EXPECT_EQ(AttachmentFiles::mime("PHOTO.JPG"), "image/jpeg");
    EXPECT_EQ(AttachmentFiles::mime("model.glb"), "model/gltf-binary");
    EXPECT_FALSE(AttachmentFiles::mime("README"));
    EXPECT_FALSE(AttachmentFiles::mime("archive.zip"));
}
