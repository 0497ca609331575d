/*
 * Imports drawn pictures into a library and checks what the catalogue records as well as which
 * preview and thumb files lie on disk. A test writes its files, passes them to an import, then
 * reads the rows by SQL and the pixels through expectUpright. Besides formats, orientations and
 * duplicates, the tests make imports stop, fail, meet in one catalogue and run on several workers.
 * They hold each to the same rule: an object is recorded whole, with its preview and thumb, or
 * leaves neither rows nor files.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Similarity/FeaturePrint.h"

#include <QFile>
#include <QFileInfo>
#include <thread>

using namespace tessarin;

namespace {

class PhotoImport : public test::PhotoLibrary {
protected:
    // Checks the size, then the mean colour of two opposite corners: red at the top left, blue at
    // the bottom right. A half turn would swap the colours and a quarter turn would swap width and
    // height. The limits are loose enough for JPEG losses. A failed ASSERT ends only this helper,
    // and the calling test runs on.
    void expectUpright(const QString& file, int width, int height) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        const vips::VImage image = vips::VImage::new_from_file(file.toUtf8().constData());
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        // The patches are an eighth of each side and lie one pixel in from the edge. For 600 × 400
        // they measure 75 × 50 and start at (1, 1) and (524, 349).
        const int w = width / 8, h = height / 8;
        const std::vector<double> topLeft = test::meanColor(file, 1, 1, w, h);
        const std::vector<double> bottomRight = test::meanColor(file, width - w - 1, height - h - 1, w, h);
        EXPECT_GT(topLeft[0], 200);
        EXPECT_LT(topLeft[2], 60);
        EXPECT_LT(bottomRight[0], 60);
        EXPECT_GT(bottomRight[2], 200);
    }

    void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// The stored pixels that a viewer turns into `upright` by applying the EXIF orientation.
vips::VImage storedFor(const vips::VImage& upright, int orientation) {
    // Each case undoes what the viewer will do. Orientation 6 is shown by a quarter turn
    // clockwise, so the stored pixels are turned by 270 degrees, and 8 is the reverse. The
    // mirrored cases and the half turn are their own inverses; 5 and 7 mirror across a diagonal,
    // written here as a turn and a flip.
    switch (orientation) {
    case 2:
        return upright.fliphor();
    case 3:
        return upright.rot180();
    case 4:
        return upright.flipver();
    case 5:
        return upright.rot90().fliphor();
    case 6:
        return upright.rot270();
    case 7:
        return upright.rot270().fliphor();
    case 8:
        return upright.rot90();
    default:
        return upright;
    }
}

} // namespace

TEST_F(PhotoImport, EveryPictureFormatBecomesAnObjectWithItsPictures) {
    const vips::VImage marked = test::drawMarked(600, 400);
    // The PNG carries an opaque alpha band and the second TIFF 16 bits a channel, yet their
    // previews and thumbs must show the same colours as the plain pictures.
    const QStringList files{
        photo("a.jpg", marked),  photo("a.png", marked.bandjoin_const({255})),
        photo("a8.tif", marked), photo("a16.tif", marked.colourspace(VIPS_INTERPRETATION_RGB16)),
        photo("a.webp", marked), photo("a.heic", marked),
        photo("a.psd", marked),
    };
    const ImportResult result = import(files);
    EXPECT_EQ(result.progress.imported, int(files.size()));
    EXPECT_EQ(result.progress.failed, 0);
    ASSERT_EQ(result.importedIDs.size(), size_t(files.size()));
    // importedIDs runs parallel to the list of files, so one index serves both.
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const qint64 id = result.importedIDs[size_t(i)];
        EXPECT_EQ(text("SELECT original_path FROM objects WHERE id = ?", {id}), files[i]);
        EXPECT_EQ(text("SELECT filename FROM objects WHERE id = ?", {id}), QFileInfo(files[i]).fileName());
        EXPECT_EQ(value("SELECT width FROM objects WHERE id = ?", {id}), 600);
        EXPECT_EQ(value("SELECT height FROM objects WHERE id = ?", {id}), 400);
        EXPECT_EQ(text("SELECT locator FROM storage_refs WHERE object_id = ? AND kind = 'local'", {id}),
                  files[i]);
        const QString uid = text("SELECT uid FROM objects WHERE id = ?", {id});
        // A UUID in text form has 32 digits and 4 hyphens, so 36 characters leave no room for
        // braces. Lower case matters because the uid becomes part of the picture file names
        // checked below.
        EXPECT_EQ(uid.size(), 36);
        EXPECT_EQ(uid, uid.toLower());
        EXPECT_EQ(text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id}),
                  "derivatives/" + uid + "_preview.jpg");
        expectUpright(derivative(id, "preview"), 600, 400);
        // The thumb's long side is 400 pixels: 400 × 400 / 600 is 266.7, rounded to 267.
        expectUpright(derivative(id, "thumb"), 400, 267);
        EXPECT_GT(value("SELECT count(*) FROM object_colors WHERE object_id = ? AND role = 'bulk'", {id}), 0);
        EXPECT_EQ(value("SELECT dims FROM embeddings WHERE object_id = ? AND model = 'vision'", {id}),
                  featurePrintDimensions);
    }
}

TEST_F(PhotoImport, ACameraRawIsDevelopedThroughLibRawIntoAnObjectWithItsPictures) {
    // Developed pixels once outlived LibRaw's buffer: the import crashed in a libvips worker.
    const QString raw = photos + "/mosaic.dng";
    test::writeDng(raw, 1200, 800);
    const ImportResult result = import({raw});
    EXPECT_EQ(result.progress.failed, 0);
    ASSERT_EQ(result.importedIDs.size(), 1u);
    const qint64 id = result.importedIDs.front();
    EXPECT_EQ(value("SELECT width FROM objects WHERE id = ?", {id}), 1200);
    EXPECT_EQ(value("SELECT height FROM objects WHERE id = ?", {id}), 800);
    // Reading the corners back checks the developed pixels themselves, not only that the import
    // came to an end.
    expectUpright(derivative(id, "preview"), 1200, 800);
    expectUpright(derivative(id, "thumb"), 400, 267);
}

TEST_F(PhotoImport, PreviewsAndThumbsAreUprightForEveryOrientation) {
    const vips::VImage upright = test::drawMarked(600, 400);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // Orientations 5 to 8 store the picture as 400 × 600, so a preview that ignored the tag
        // would already fail on its size.
        const qint64 id = importOne(
            photo(QStringLiteral("o%1.jpg").arg(orientation), storedFor(upright, orientation), orientation));
        expectUpright(derivative(id, "preview"), 600, 400);
        expectUpright(derivative(id, "thumb"), 400, 267);
    }
}

TEST_F(PhotoImport, ProgressIsReportedBeforeAndAfterEachFile) {
    const QString first = photo("one.JPG", test::drawScene(1, 120, 90));
    const QString second = photos + "/two.nef";
    // The picture is written as a JPEG and then renamed, because currentIsRaw is expected to
    // follow the file's name and not its content.
    ASSERT_TRUE(QFile::rename(photo("two.jpg", test::drawScene(2, 120, 90)), second));
    std::vector<ImportProgress> reports;
    const ImportResult result = importFiles(*library, {first, second}, std::nullopt,
                                            [&](const ImportProgress& p) { reports.push_back(p); });
    // One report opens the import, two surround each of the two files and one closes it: 1 + 2 × 2
    // + 1.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[0], ImportProgress(2, ImportProgress::Phase::importing));
    EXPECT_EQ(reports[1].current, QStringLiteral("one.JPG"));
    EXPECT_FALSE(reports[1].currentIsRaw);
    EXPECT_EQ(reports[2].processed, 1);
    EXPECT_EQ(reports[2].imported, 1);
    EXPECT_EQ(reports[3].current, QStringLiteral("two.nef"));
    EXPECT_TRUE(reports[3].currentIsRaw);
    // The last report equals the progress in the result, so a listener ends with the same counts
    // as the caller.
    EXPECT_EQ(reports[5], result.progress);
    EXPECT_EQ(result.progress.phase, ImportProgress::Phase::done);
    EXPECT_EQ(result.progress.processed, 2);
    EXPECT_EQ(result.progress.current, std::nullopt);
    // A JPEG under a raw name is read as the JPEG it is.
    EXPECT_EQ(result.progress.imported, 2);

    std::vector<ImportProgress> empty;
    const ImportResult none =
        importFiles(*library, {}, std::nullopt, [&](const ImportProgress& p) { empty.push_back(p); });
    // Without files only the opening and the closing report remain, and the import still ends as
    // done.
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(none.progress.phase, ImportProgress::Phase::done);
    EXPECT_TRUE(none.importedIDs.empty());
    EXPECT_EQ(toString(ImportProgress::Phase::scanning), QStringLiteral("scanning"));
    EXPECT_EQ(phaseFromString(QStringLiteral("done")), ImportProgress::Phase::done);
}

TEST_F(PhotoImport, AStopTakesEffectBetweenFilesAndTheImportedStillJoinTheCollection) {
    QStringList files;
    for (unsigned i = 0; i < 10; ++i)
        files << photo(QStringLiteral("s%1.png").arg(i), test::drawScene(i, 64, 48));
    const qint64 folder = library->newCollection(QStringLiteral("Trench 4"), std::nullopt);
    int asked = 0;
    // The question is put before each file. It answers no three times and yes at the fourth, so
    // exactly three files are processed.
    const ImportResult result = importFiles(*library, files, folder, {}, [&] { return ++asked > 3; });
    EXPECT_TRUE(result.progress.stopped);
    EXPECT_EQ(result.progress.processed, 3);
    EXPECT_EQ(result.importedIDs.size(), 3u);
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = ?", {folder}), 3);

    // A stop at the first question leaves no file processed, not even those that would only be
    // skipped as duplicates.
    const ImportResult before = importFiles(*library, files, folder, {}, [] { return true; });
    EXPECT_TRUE(before.progress.stopped);
    EXPECT_EQ(before.progress.processed, 0);
    EXPECT_TRUE(before.importedIDs.empty());
}

TEST_F(PhotoImport, DuplicatesAreRecognisedByTheirContent) {
    const QString original = photo("sherd.jpg", test::drawScene(7));
    const QString copy = photos + "/copy of sherd.jpg";
    ASSERT_TRUE(QFile::copy(original, copy));
    // The same path twice, then the same bytes under another name. Both repeats are skipped, yet
    // each still yields the id of the object that holds the picture, so three ids come back for
    // one object.
    const ImportResult result = import({original, original, copy});
    EXPECT_EQ(result.progress.imported, 1);
    EXPECT_EQ(result.progress.skipped, 2);
    ASSERT_EQ(result.importedIDs.size(), 3u);
    EXPECT_EQ(result.importedIDs[0], result.importedIDs[1]);
    EXPECT_EQ(result.importedIDs[0], result.importedIDs[2]);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 1);
    // The copy does not take over the object: while the first file is in place, its path stays.
    EXPECT_EQ(text("SELECT original_path FROM objects"), original);

    // A skipped duplicate still joins the collection it is imported into.
    const qint64 folder = library->newCollection(QStringLiteral("Finds"), std::nullopt);
    import({copy}, folder);
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = ?", {folder}), 1);
}

TEST_F(PhotoImport, ATrashedOrMovedPictureIsRelinkedToTheNewFile) {
    const QString original = photo("bead.jpg", test::drawScene(3));
    const qint64 id = importOne(original);
    const QString uid = text("SELECT uid FROM objects WHERE id = ?", {id});

    // Only the row goes to the trash and the file stays where it was, so the next import finds the
    // content under a trashed object and takes it out again. That counts as imported and as
    // relinked.
    execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {id});
    ImportResult result = import({original});
    EXPECT_EQ(result.progress.imported, 1);
    EXPECT_EQ(result.progress.relinked, 1);
    EXPECT_EQ(value("SELECT deleted_at IS NULL FROM objects WHERE id = ?", {id}), 1);

    // Moved away, with its preview gone too: pointed at the new place, pictures made again.
    const QString moved = dir.filePath("moved.jpg");
    // The bytes are unchanged, so the content still matches the object, but the recorded path no
    // longer exists. That is what sets a move apart from the copy in the test before, which is
    // skipped.
    ASSERT_TRUE(QFile::rename(original, moved));
    ASSERT_TRUE(QFile::remove(derivative(id, "preview")));
    result = import({moved});
    EXPECT_EQ(result.importedIDs, std::vector<qint64>{id});
    EXPECT_EQ(result.progress.relinked, 1);
    EXPECT_EQ(text("SELECT original_path FROM objects WHERE id = ?", {id}), moved);
    EXPECT_EQ(text("SELECT uid FROM objects WHERE id = ?", {id}), uid);
    EXPECT_EQ(text("SELECT locator FROM storage_refs WHERE object_id = ?", {id}), moved);
    // The storage row is pointed at the new place; a second one would leave the old path on
    // record.
    EXPECT_EQ(value("SELECT count(*) FROM storage_refs WHERE object_id = ?", {id}), 1);
    EXPECT_TRUE(QFileInfo::exists(derivative(id, "preview")));
    // The preview made again must not add a row: one for the preview and one for the thumb remain.
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ?", {id}), 2);
}

TEST_F(PhotoImport, DamagedAndForeignFilesFailAndImportNothing) {
    const QString damaged = photos + "/damaged.jpg";
    // Begins with the markers of a JPEG, so it passes for one by name and by first bytes and fails
    // only when its pixels are read.
    writeBytes(damaged, QByteArray("\xff\xd8\xff\xe0 this is no picture", 24));
    const QString notes = photos + "/notes.txt";
    writeBytes(notes, "a field note");

    // The picture primitives refuse the damaged file and write nothing.
    try {
        generateDerivatives(library->root(), QStringLiteral("uid"), damaged);
        ADD_FAILURE() << "a damaged picture made derivatives";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(error.kind(), PictureFileError::Case::fileReadCorruptFile);
    }
    EXPECT_FALSE(QFileInfo::exists(library->root() + "/derivatives/uid_preview.jpg"));

    // Three ways to fail: no readable pixels, no picture at all, and no file. The failures are
    // expected in the order of the list, and one of them must not end the import.
    const ImportResult result = import({damaged, notes, photos + "/gone.jpg"});
    EXPECT_EQ(result.progress.failed, 3);
    ASSERT_EQ(result.failures.size(), 3u) << "every failed file is listed";
    // Its content can be hashed, but with no pixels to read it is no object.
    EXPECT_EQ(
        result.failures[0],
        (ImportFailure{damaged, "The file “damaged.jpg” couldn’t be opened because it isn’t in the correct "
                                "format."}));
    EXPECT_EQ(result.failures[1], (ImportFailure{notes, "not a picture the app reads"}));
    EXPECT_EQ(result.failures[2].path, photos + "/gone.jpg");
    EXPECT_FALSE(result.failures[2].reason.isEmpty());
    EXPECT_EQ(result.progress.imported, 0);
    EXPECT_TRUE(result.importedIDs.empty());
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
}

TEST_F(PhotoImport, SimilarPicturesAreFoundAndUnrelatedOnesAreNot) {
    const vips::VImage scene = test::drawScene(11, 900, 600);
    // The larger picture is the one compared from; the variant has to be found although its size,
    // format and brightness differ, so its bytes share nothing useful with the original's.
    const qint64 original = importOne(photo("scene.jpg", scene));
    // The same photograph smaller, re-encoded and a little brighter.
    const qint64 variant = importOne(photo(
        "variant.webp", (scene.resize(0.4) * 1.08)
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))));
    std::vector<qint64> unrelated;
    for (unsigned seed : {21u, 22u, 23u, 24u})
        unrelated.push_back(
            importOne(photo(QStringLiteral("other%1.png").arg(seed), test::drawScene(seed, 900, 600))));

    const SimilarResult similar = findSimilar(catalog, original, 100000);
    EXPECT_EQ(similar.reason, std::nullopt);
    // The variant and the four unrelated pictures, without the original itself.
    EXPECT_EQ(similar.compared, 5);
    // Unlike pictures are returned too, with their scores and the best first, so the caller
    // decides what is similar. The limits of 0.9 and 0.6 keep a clear gap between the two kinds.
    ASSERT_EQ(similar.neighbours.size(), 5u);
    EXPECT_EQ(similar.neighbours[0].id, variant);
    EXPECT_GT(similar.neighbours[0].score, 0.9);
    for (size_t i = 1; i < similar.neighbours.size(); ++i)
        EXPECT_LT(similar.neighbours[i].score, 0.6) << similar.neighbours[i].id;
}

TEST_F(PhotoImport, TheCollectionPresetIsStampedAndAngleGroupsProposed) {
    const qint64 folder = library->newCollection(QStringLiteral("Trench 3"), std::nullopt);
    // The preset holds one text field and one number. Only the text is expected to be stamped on
    // the objects; "n" must leave no metadata row.
    execute("INSERT INTO metadata_presets (name, fields_json) VALUES ('site', '{\"site\": \"Knossos\", "
            "\"n\": 3}')");
    // last_insert_rowid() gives the id of the preset just inserted, so no other insert may come
    // between the two statements.
    execute("UPDATE folders SET preset_id = last_insert_rowid() WHERE id = ?", {folder});
    const vips::VImage vase = test::drawScene(5, 300, 200);
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        // Adding i makes each picture slightly brighter. Without that the three files could hold
        // the same pixels, and the later ones might be skipped as duplicates instead of forming a
        // group.
        const QString file = photo(QStringLiteral("vase%1.jpg").arg(i), (vase + i).cast(VIPS_FORMAT_UCHAR));
        // The same camera and times one minute apart, 10:10, 10:11 and 10:12, mark the three as
        // views of one thing.
        test::setExif(file, {{"Exif.Image.Make", "NIKON"},
                             {"Exif.Image.Model", "D850"},
                             {"Exif.Photo.DateTimeOriginal",
                              QStringLiteral("2024:05:01 10:1%1:00").arg(i).toStdString()}});
        files << file;
    }
    files << photo("unrelated.jpg", test::drawScene(6, 300, 200));
    const ImportResult result = import(files, folder);
    ASSERT_EQ(result.importedIDs.size(), 4u);
    // All four files joined the collection, so the unrelated picture is stamped as well, although
    // it belongs to no angle group.
    EXPECT_EQ(value("SELECT count(*) FROM metadata WHERE field = 'site' AND value = 'Knossos'"), 4);
    EXPECT_EQ(value("SELECT count(*) FROM metadata WHERE field = 'n'"), 0);
    ASSERT_EQ(result.angleGroups.size(), 1u);
    EXPECT_EQ(
        result.angleGroups[0].ids,
        (std::vector<std::int64_t>{result.importedIDs[0], result.importedIDs[1], result.importedIDs[2]}));
}

TEST_F(PhotoImport, AFailureWhileCataloguingAnObjectLeavesNoPartOfIt) {
    const QString file = photo("sherd.jpg", test::drawMarked(600, 400));
    const QDir derivatives(library->root() + "/derivatives");
    // Each round fails at another table, so the import has written a different share of the object
    // when it is refused, and has to take back just that share.
    for (const char* table : {"objects", "storage_refs", "derivatives"}) {
        SCOPED_TRACE(table);
        // ABORT undoes only the statement that fired the trigger. Rows written earlier for the
        // same object disappear only if the import rolls back its own transaction.
        execute(QStringLiteral(
                    "CREATE TRIGGER refuse AFTER INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(table));
        const ImportResult result = import({file});
        // Dropped before the checks, so that the next round can create a trigger of the same name
        // and the final import runs without one.
        execute("DROP TRIGGER refuse");
        EXPECT_EQ(result.progress.failed, 1);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(QFileInfo(result.failures[0].path).fileName(), "sherd.jpg");
        EXPECT_TRUE(result.failures[0].reason.contains("refused")) << result.failures[0].reason.toStdString();
        EXPECT_EQ(result.progress.imported, 0);
        EXPECT_TRUE(result.importedIDs.empty());
        for (const char* written : {"objects", "storage_refs", "derivatives", "object_colors", "embeddings"})
            EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1").arg(written)), 0) << written;
        // Files on disk are outside the database transaction, so the import has to remove them
        // itself.
        EXPECT_EQ(derivatives.entryList(QDir::Files), QStringList()) << "no picture files are left behind";
    }
    // Once nothing refuses it, the same file becomes a whole object.
    const qint64 id = importOne(file);
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ?", {id}), 2);
    EXPECT_TRUE(QFileInfo::exists(derivative(id, "preview")));
    EXPECT_TRUE(QFileInfo::exists(derivative(id, "thumb")));
}

TEST_F(PhotoImport, TwoImportsIntoOneLibraryLeaveOnlyWholeObjects) {
    QStringList files;
    for (unsigned seed = 1; seed <= 6; ++seed)
        files << photo(QStringLiteral("scene%1.jpg").arg(seed), test::drawScene(seed, 320, 240));
    // A second opening of the library, as another program would make: its own connections and import
    // lock, so the two imports meet only in the catalogue file.
    const std::shared_ptr<TessarinLibrary> other = TessarinLibrary::open(library->root(), false);
    // Both threads are given the same six files, so either may reach a picture first and the other
    // must then find it held.
    std::thread second([&] { importFiles(*other, files, std::nullopt); });
    importFiles(*library, files, std::nullopt);
    // Both imports must be finished before the rows and files are counted.
    second.join();

    // Counts the contents held by more than one object; the two imports may not each make their
    // own.
    EXPECT_EQ(value("SELECT count(*) FROM (SELECT sha256 FROM objects GROUP BY sha256 HAVING count(*) > 1)"),
              0);
    // Counts the objects that do not have exactly one preview row and one thumb row, so both
    // missing and doubled rows are found.
    EXPECT_EQ(
        value("SELECT count(*) FROM objects o WHERE (SELECT count(*) FROM derivatives d WHERE d.object_id = "
              "o.id AND d.kind = 'preview') != 1 OR (SELECT count(*) FROM derivatives d WHERE "
              "d.object_id = o.id AND d.kind = 'thumb') != 1"),
        0)
        << "every object has one preview row and one thumb row";
    QStringList recorded;
    catalog.writer().read([&](Connection& db) {
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT path FROM derivatives")))
            recorded << QFileInfo(row[0].toText()).fileName();
    });
    // The check in the other direction: a picture file without a row would be left over from an
    // import that lost the race for that object.
    for (const QString& name :
         QDir(library->root() + "/derivatives").entryList({"*_preview.jpg", "*_thumb.jpg"}, QDir::Files))
        EXPECT_TRUE(recorded.contains(name)) << name.toStdString() << " is a picture of no object";
}

namespace {

// What an import leaves in a catalogue, row by row, with each object's random uid taken out of the
// paths that carry it and the times left out.
QStringList catalogueRows(const Catalog& catalog) {
    // Each query packs a row into one JSON text led by a label, so tables of different shape fit
    // one list of strings. Object ids stay in, so two catalogues match only if they numbered their
    // objects alike. The vector goes through hex because SQLite's JSON takes no blobs, and each
    // query sorts its rows so that equal contents give equal lists.
    const char* queries[] = {
        "SELECT json_array('object', id, sha256, original_path, filename, width, height, captured_at, "
        "camera, "
        "exif_json, deleted_at IS NULL) FROM objects ORDER BY id",
        "SELECT json_array('storage', object_id, kind, locator, is_available) FROM storage_refs "
        "ORDER BY object_id, kind",
        "SELECT json_array('derivative', d.id, d.object_id, d.kind, replace(d.path, o.uid, '')) FROM "
        "derivatives d JOIN objects o ON o.id = d.object_id ORDER BY d.id",
        "SELECT json_array('colour', object_id, role, ord, r, g, b, share) FROM object_colors "
        "ORDER BY object_id, role, ord",
        "SELECT json_array('print', e.object_id, e.model, e.revision, e.dims, hex(e.vector), "
        "replace(e.source_path, o.uid, ''), e.source_mtime IS NOT NULL) FROM embeddings e JOIN objects o "
        "ON o.id = e.object_id ORDER BY e.object_id",
        "SELECT json_array('member', folder_id, object_id) FROM folder_members ORDER BY folder_id, object_id",
    };
    QStringList rows;
    catalog.writer().read([&](Connection& db) {
        // The queries run in turn within one read, so the rows come grouped by table in the order
        // above.
        for (const char* query : queries)
            for (const Row& row : db.fetchAll(QString::fromUtf8(query)))
                rows << row[0].toText();
    });
    return rows;
}

} // namespace

TEST_F(PhotoImport, ImportingOnManyThreadsGivesTheRowsIdsOrderAndProgressOfOneFileAtATime) {
    // 40 files: new pictures, repeats of a path, copies under other names, a picture both libraries
    // hold already, one they hold in the trash, a damaged, a foreign and a missing file.
    QStringList files;
    for (unsigned seed = 1; seed <= 30; ++seed)
        files << photo(QStringLiteral("find%1.%2").arg(seed).arg(seed % 3 ? "jpg" : "png"),
                       test::drawScene(seed, 96, 72));
    const QString known = photo("known.jpg", test::drawScene(90, 96, 72));
    const QString trashed = photo("trashed.jpg", test::drawScene(91, 96, 72));
    const QString damaged = photos + "/damaged.jpg";
    writeBytes(damaged, QByteArray("\xff\xd8\xff\xe0 this is no picture", 24));
    const QString notes = photos + "/notes.txt";
    writeBytes(notes, "a field note");
    // Each copy goes in twelve places behind its source, so the source comes first in the list.
    // Inserting shifts what follows: after the copy at 14, place 17 holds find17 and no longer
    // find18.
    for (int i : {2, 9, 17}) {
        const QString copy = photos + QStringLiteral("/copy%1.jpg").arg(i);
        ASSERT_TRUE(QFile::copy(files[i], copy));
        files.insert(i + 12, copy);
    }
    // Repeats a path two places later, close enough for several workers to have both in hand at
    // once.
    files.insert(5, files[3]);
    // Puts a file directly beside itself, the closest two equal files can come.
    files.insert(30, files[30]);
    files.insert(20, known);
    files.insert(12, trashed);
    files.insert(25, damaged);
    files.insert(33, notes);
    files << photos + "/gone.jpg";
    // 30 drawn pictures, 3 copies and 2 repeated paths, then the known, trashed, damaged, foreign
    // and missing files.
    ASSERT_EQ(files.size(), 40);

    struct Run {
        std::vector<ImportProgress> reports;
        std::vector<ImportResult> results;
        QStringList rows;
    };
    // Takes one library through the whole sequence. Both libraries must go through the same steps
    // in the same order, or their ids would differ before the import under test begins.
    auto importInto = [&](const TessarinLibrary& into, int workers) {
        const qint64 folder = into.newCollection(QStringLiteral("Trench 7"), std::nullopt);
        // Always one worker here, so both libraries start alike. The second id belongs to the
        // trashed picture, which the write below puts in the trash.
        const qint64 trashedId = importFiles(into, {known, trashed}, std::nullopt, {}, {}, 1).importedIDs[1];
        into.catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?"),
                       {trashedId});
        });
        Run run;
        auto report = [&](const ImportProgress& p) { run.reports.push_back(p); };
        // Counts the questions of the first import only. The 21st is answered with yes, so 20
        // files are processed however many workers run ahead.
        int asked = 0;
        // Stopped half-way, then the whole folder again: the first half comes back as duplicates.
        run.results.push_back(importFiles(
            into, files, folder, report, [&] { return ++asked > 20; }, workers));
        run.results.push_back(importFiles(into, files, folder, report, {}, workers));
        // Read after both imports, so the rows show the final state, including the half finished
        // by the second run.
        run.rows = catalogueRows(into.catalog());
        return run;
    };

    const std::shared_ptr<TessarinLibrary> pipelined = TessarinLibrary::open(dir.filePath("pipelined"), true);
    const Run one = importInto(*library, 1);
    const Run many = importInto(*pipelined, 4);

    // These checks pin down the run with one worker first. Comparing the two runs would prove
    // little if both had gone wrong in the same way.
    ASSERT_EQ(one.results[0].progress.processed, 20);
    EXPECT_TRUE(one.results[0].progress.stopped);
    EXPECT_EQ(one.results[1].progress.processed, 40);
    EXPECT_EQ(one.results[1].progress.failed, 3); // the damaged, the foreign and the missing file
    // The twenty files of the first run are all held by now, and known.jpg and the later repeats
    // are skipped as well.
    EXPECT_GT(one.results[1].progress.skipped, 20);
    // The trashed picture stands at place 12, within the twenty files processed before the stop.
    EXPECT_EQ(one.results[0].progress.relinked, 1);
    EXPECT_EQ(many.results, one.results);
    // Reports must come in the order of the list with the same counts, even when a worker finishes
    // a later file first.
    EXPECT_EQ(many.reports, one.reports);
    EXPECT_EQ(many.rows, one.rows);
    // Two lists without prints would be equal too, so this makes sure they were compared. The 30
    // drawn pictures, the known and the trashed one make 32 objects.
    EXPECT_GT(one.rows.filter(QStringLiteral("[\"print\"")).size(), 30);

    // The pictures made ahead of the stop, and those of duplicates, are not left behind.
    for (const TessarinLibrary* each : {library.get(), pipelined.get()}) {
        QStringList recorded;
        each->catalog().writer().read([&](Connection& db) {
            for (const Row& row : db.fetchAll(QStringLiteral("SELECT path FROM derivatives")))
                recorded << QFileInfo(row[0].toText()).fileName();
        });
        // Lists every file in the folder, whatever its name, so leftovers of any kind count.
        QStringList written = QDir(each->root() + "/derivatives").entryList(QDir::Files);
        recorded.sort();
        written.sort();
        // Equal lists rule out both a file without a row and a row without a file. Both are sorted
        // first, since rows and directory entries come in different orders.
        EXPECT_EQ(written, recorded) << each->root().toStdString();
    }
}
