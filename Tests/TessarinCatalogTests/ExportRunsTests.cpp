/*
 * Runs the exports against a small photo library and judges them by what lands on disk, by the
 * counts in the summary and by the progress reports. A test imports drawn pictures, changes the
 * catalog or the originals where it needs to, exports into the out folder, then reads that folder
 * back through files() and bytesOf(). Such changes have to come before the export they are meant
 * to affect. Some pictures are also read by exiftool, and those checks are skipped where it is not
 * installed. For the determinism probes the returned text is matched instead.
 */
#include "ExifToolRead.h"
#include "PhotoLibraryFixture.h"
#include "ReferenceReaders.h"
#include "SchemaCheck.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Export/DeterminismProbe.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Export/ExportFiles.h"
#include "TessarinCatalog/Export/ExportImages.h"
#include "TessarinCatalog/Export/ExportPackage.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using namespace tessarin;

namespace {

class ExportRunsTest : public test::PhotoLibrary {
protected:
    // Runs after the base class is built, so dir is ready to use, and before the test body, so the
    // folder is there for the first export. gtest makes a new fixture object for each test, so
    // this runs once per test.
    QString out = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();

    // Lists the top level only, so subfolders and what they hold do not show. Hidden files are
    // included so that a temporary file left behind makes a comparison fail. The order is by name
    // and the tests compare whole lists, so expected names must be sorted too: "-" comes before
    // "." and "." before "_", which puts IMG_0001.tiff ahead of IMG_0001_1.jpg.
    QStringList files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString uid(qint64 id) { return text("SELECT uid FROM objects WHERE id = ?", {id}); }
    // Gives an empty array when the file cannot be opened, the same as for an empty file. A check
    // that some text is absent therefore needs another check that the file exists. The name may
    // hold a subfolder, as in "image-jpeg/a.jpg".
    QByteArray bytesOf(const QString& name) const {
        QFile file(QDir(out).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Draws a 96 by 72 scene, saves it as an original and imports it, returning the object's id.
    // The determinism test counts on this size. Tests with several objects pass a different name
    // and seed for each.
    qint64 pot(const QString& name = "pot.png", unsigned seed = 1) {
        return importOne(photo(name, test::drawScene(seed, 96, 72)));
    }
};

} // namespace

TEST_F(ExportRunsTest, CsvOfRecordsThatCanBeBuiltNamesTheFileAsDestination) {
    const qint64 a = pot("a.png", 1);
    const qint64 b = pot("b.png", 2);
    // 9999 is an id the library does not hold. It counts as one failure, adds no row and does not
    // stop b, which comes after it.
    const ExportSummary summary = exportFiles(*library, {a, 9999, b}, ExportTarget::csv, out, false, {});
    EXPECT_EQ(summary.written(), 2);
    EXPECT_EQ(summary.failed(), 1);
    EXPECT_EQ(QFileInfo(summary.destination()).fileName(), "tessarin-export.csv");
    // Three line breaks for three lines also means that the last row ends with one.
    EXPECT_EQ(bytesOf("tessarin-export.csv").count('\n'), 3) << "a header and two rows";

    // An empty selection still leaves a file behind, with nothing counted as written.
    const ExportSummary none =
        exportFiles(*library, {}, ExportTarget::csv, dir.filePath("library"), false, {});
    EXPECT_EQ(none.written(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("library/tessarin-export.csv")));
}

TEST_F(ExportRunsTest, RecordFilesAreNamedByUidAndReplacedOnTheNextRun) {
    const qint64 id = pot();
    struct Case {
        ExportTarget target;
        QString ending;
        QString step;
    };
    const Case cases[] = {{ExportTarget::jsonLd, ".jsonld", "Writing the JSON-LD record"},
                          {ExportTarget::dublinCore, ".dc.xml", "Writing the Dublin Core record"},
                          {ExportTarget::webAnnotation, ".anno.json", "Writing the Web Annotation"},
                          {ExportTarget::xmp, ".xmp", "Writing the XMP sidecar"}};
    for (const Case& c : cases) {
        std::vector<ExportProgress> reports;
        // The second run meets the file the first one wrote and must still count one written under
        // the same name. Clearing the list first means the reports checked below are those of the
        // second run alone.
        for (int run = 0; run < 2; ++run) {
            reports.clear();
            const ExportSummary summary = exportFiles(*library, {id}, c.target, out, false, {},
                                                      [&](const ExportProgress& p) { reports.push_back(p); });
            EXPECT_EQ(summary.written(), 1) << c.ending.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(uid(id) + c.ending))) << c.ending.toStdString();
        // One object gives exactly two reports here, one for reading and one for writing. The
        // check has to stop the test on failure because both are indexed next.
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].step, "Reading the record of object 1 of 1");
        EXPECT_EQ(reports[1].step, c.step);
    }
    // The loop has already shown that this file exists, so the absence is not just that of a
    // missing file.
    EXPECT_FALSE(bytesOf(uid(id) + ".xmp").contains("ImageScale")) << "record XMP carries no scale packet";
}

TEST_F(ExportRunsTest, LidoWritesItsPicturesAndOriginalBesideTheRecord) {
    const qint64 id = pot();
    // With an empty set of LIDO files the record is written alone.
    const ExportSummary bare = exportFiles(*library, {id}, ExportTarget::lido, out, false, {});
    EXPECT_EQ(bare.written(), 1);
    EXPECT_EQ(files(), QStringList{uid(id) + ".lido.xml"});

    // Goes into the same folder as the bare run, so the record is written again, now naming the
    // files beside it.
    const ExportSummary full = exportFiles(*library, {id}, ExportTarget::lido, out, false,
                                           {LidoFiles::jpeg, LidoFiles::tiff, LidoFiles::original});
    EXPECT_EQ(full.written(), 1);
    const QString u = uid(id);
    EXPECT_EQ(files(), (QStringList{u + "-original.png", u + ".jpg", u + ".lido.xml", u + ".tiff"}));
    const QString record = QString::fromUtf8(bytesOf(u + ".lido.xml"));
    // The record has to name its companion files exactly as they are called on disk, or its links
    // would lead nowhere.
    for (const QString& resource : {u + ".tiff", u + ".jpg", u + "-original.png"})
        EXPECT_TRUE(record.contains(resource)) << resource.toStdString();
    EXPECT_TRUE(record.contains("image/png"));
    // The original is read from its place in the library, not from the drawing that was imported.
    // originalPath gives an optional, which is dereferenced here because the object was imported
    // above and its file is still there.
    EXPECT_EQ(bytesOf(u + "-original.png"), [&] {
        QFile original(*originalPath(catalog, id));
        original.open(QIODevice::ReadOnly);
        return original.readAll();
    }()) << "the original copied byte for byte";
    TESSARIN_EXPECT_VALID_AGAINST("lido/lido-v1.0.xsd", QDir(out).filePath(u + ".lido.xml"));
}

TEST_F(ExportRunsTest, LidoWithPicturesOfAnUndevelopableObjectCountsItFailed) {
    const qint64 id = pot();
    // The file goes but the object stays in the catalog. The record can still be made from the
    // catalog, while the JPEG needs the original.
    ASSERT_TRUE(QFile::remove(*originalPath(catalog, id)));
    const ExportSummary summary =
        exportFiles(*library, {id}, ExportTarget::lido, out, false, LidoFiles::jpeg);
    // An object counts as written or failed as a whole: a missing picture makes it failed although
    // its record is in the folder.
    EXPECT_EQ(summary.written(), 0);
    EXPECT_EQ(summary.failed(), 1);
    EXPECT_EQ(files(), QStringList{uid(id) + ".lido.xml"}) << "the record is written all the same";
}

TEST_F(ExportRunsTest, ImageSetsWriteTwoOrFiveFilesPerObject) {
    const qint64 a = pot("IMG_0001.png", 1);
    QDir().mkpath(photos + "/other");
    // Needs a folder of its own because both originals have the same file name. In the export the
    // two share one folder, so the second object takes the base name IMG_0001_1 for its JPEG and
    // its TIFF alike.
    const qint64 b = importOne(photo("other/IMG_0001.png", test::drawScene(2, 80, 60)));
    std::vector<ExportProgress> closing;
    // The first flag asks for embedded metadata: true gives the JPEG and TIFF alone, false adds
    // the three record files, as the second export below shows.
    const ExportSummary embedded =
        exportImageSets(*library, {a, b}, out, true, false, [&](const ExportProgress& p) {
            // finished is an optional, so this asks whether it holds a value, not what the value
            // is. A report that holds one closes an object, and the list ends up with one entry
            // per object.
            if (p.finished)
                closing.push_back(p);
        });
    EXPECT_EQ(embedded.written(), 2);
    EXPECT_EQ(files(), (QStringList{"IMG_0001.jpg", "IMG_0001.tiff", "IMG_0001_1.jpg", "IMG_0001_1.tiff"}));
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_EQ(closing[1].step, "Written");
    EXPECT_EQ(closing[1].filename, "IMG_0001_1");

    // This deletes the folder itself as well as its files, so it has to be made again before the
    // next export. Without the clearing, the pictures of the first run would show in the list
    // below.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    exportImageSets(*library, {a}, out, false, false);
    EXPECT_EQ(files(), (QStringList{"IMG_0001.dc.xml", "IMG_0001.jpg", "IMG_0001.jsonld", "IMG_0001.tiff",
                                    "IMG_0001.xmp"}));
}

TEST_F(ExportRunsTest, ImageSetWithoutItsOriginalSaysSoAndKeepsItsName) {
    const qint64 gone = pot("gone.png", 1);
    // Deleted after the import, so the object is still in the catalog and the run finds out only
    // when it looks for the file.
    ASSERT_TRUE(QFile::remove(*originalPath(catalog, gone)));
    std::vector<ExportProgress> closing;
    const ExportSummary summary =
        exportImageSets(*library, {gone}, out, true, false, [&](const ExportProgress& p) {
            if (p.finished)
                closing.push_back(p);
        });
    EXPECT_EQ(summary.failed(), 1);
    // A failed object is closed by a report too, with ok false and the reason as its step, so a
    // listener counting closed objects still reaches the total.
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].step, "No original");
    EXPECT_FALSE(closing[0].ok);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ExportRunsTest, PackageHoldsMasterAccessCopySidecarAndRecords) {
    const qint64 a = pot("IMG_0001.png", 1);
    const qint64 gone = pot("gone.png", 2);
    ASSERT_TRUE(QFile::remove(*originalPath(catalog, gone)));
    std::vector<ExportProgress> closing;
    // Takes one sound object, one whose original is gone and one id without an object. The run
    // goes through all three and closes them in the order of the selection, each failure with a
    // reason of its own: 1 written and 2 failed make up the 3 closing reports.
    const ExportSummary summary =
        exportPackage(*library, {a, gone, 9999}, out, false, false, [&](const ExportProgress& p) {
            if (p.finished)
                closing.push_back(p);
        });
    EXPECT_EQ(summary.written(), 1);
    EXPECT_EQ(summary.failed(), 2);
    ASSERT_EQ(closing.size(), 3u);
    EXPECT_EQ(closing[0].step, "Written");
    EXPECT_EQ(closing[1].step, "The original is missing");
    EXPECT_EQ(closing[2].step, "Not in the catalog");
    // The PNG is the original and the JPEG the access copy. Neither failed object leaves a file.
    EXPECT_EQ(files(), (QStringList{"IMG_0001.dc.xml", "IMG_0001.jpg", "IMG_0001.jsonld", "IMG_0001.png",
                                    "IMG_0001.xmp"}));
    const QByteArray access = bytesOf("IMG_0001.jpg");
    // A JPEG starts with FF D8, and FF E1 opens an APP1 segment, which can hold either EXIF or
    // XMP. The namespace looked for next is the one that marks XMP.
    EXPECT_TRUE(access.startsWith(QByteArray("\xFF\xD8\xFF\xE1", 4))) << "XMP first in the access copy";
    EXPECT_TRUE(access.contains("http://ns.adobe.com/xap/1.0/"));
}

// The master and the access copy of a JPEG original, and its JPEG and TIFF exports, as a metadata
// reader sees them: the original untouched, the camera facts in every picture's EXIF, each JPEG
// labelled sRGB.
TEST_F(ExportRunsTest, PicturesSayWhatTheyHoldToAnIndependentReader) {
    const QString original = photo("IMG_0042.jpg", test::drawScene(3, 120, 90));
    // Set before the import, so that the library takes in a file that already holds these facts.
    // Latitude is given as three fractions for degrees, minutes and seconds: 55, 42 and 0.
    test::setExif(original, {{"Exif.Image.Make", "FUJIFILM"},
                             {"Exif.Image.Model", "X-T5"},
                             {"Exif.Photo.DateTimeOriginal", "2023:11:30 16:45:00"},
                             {"Exif.Image.Artist", "Site photographer"},
                             {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                             {"Exif.GPSInfo.GPSLatitude", "55/1 42/1 0/1"}});
    const qint64 id = importOne(original);
    // Stored in the catalog and not in the file, so finding it in an exported picture shows that
    // the record was written into it.
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'inventory_no', 'LUHM 123')", {id});
    EXPECT_EQ(exportPackage(*library, {id}, out, true, false).written(), 1);
    // The original is itself a JPEG, so master and access copy would both be IMG_0042.jpg. The
    // master keeps the name and the access copy takes "-access".
    EXPECT_EQ(files(), (QStringList{"IMG_0042-access.jpg", "IMG_0042.jpg", "IMG_0042.xmp"}));
    QFile source(original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytesOf("IMG_0042.jpg"), source.readAll()) << "the master is the original byte for byte";
    // The first element spells out std::pair because the type of the list is deduced from it; the
    // second is then converted to that type.
    for (const auto& [format, folder] :
         {std::pair{ImageExportFormat::jpeg, "jpeg"}, {ImageExportFormat::tiff, "tiff"}}) {
        // Each format gets its own folder because the JPEG export is called IMG_0042.jpg, just
        // like the master already lying in out.
        QDir().mkpath(out + "/" + folder);
        ASSERT_EQ(exportImages(*library, {id}, format, out + "/" + folder, false).written(), 1) << folder;
    }

    // The checks above need no outside tool and have run by now; what follows depends on exiftool
    // and is skipped without it.
    if (!test::haveExifTool())
        GTEST_SKIP() << "exiftool is not installed (scripts/install-deps.sh installs it)";
    // Expected in all three pictures. The identifier is the inventory number from the catalog, the
    // rest comes from the original's EXIF.
    const std::map<QString, QString> camera = {{"IFD0:Make", "FUJIFILM"},
                                               {"IFD0:Model", "X-T5"},
                                               {"ExifIFD:DateTimeOriginal", "2023:11:30 16:45:00"},
                                               {"XMP-dc:Identifier", "LUHM 123"}};
    // Goes with the two JPEGs only. The TIFF is expected to carry an Adobe RGB profile instead.
    const std::map<QString, QString> srgb = {{"ICC_Profile:ProfileDescription", "sRGB IEC61966-2.1"},
                                             {"ExifIFD:ColorSpace", "sRGB"}};
    struct Case {
        QString file;
        std::vector<std::map<QString, QString>> tags;
    };
    const Case cases[] = {
        // The access copy carries the original's properties, not only its camera facts.
        {"IMG_0042-access.jpg",
         {camera,
          srgb,
          {{"IFD0:Orientation", "Horizontal (normal)"},
           {"IFD0:Artist", "Site photographer"},
           {"GPS:GPSLatitudeRef", "North"}}}},
        {"jpeg/IMG_0042.jpg",
         {camera, srgb, {{"IFD0:XResolution", "72"}, {"IFD0:ResolutionUnit", "inches"}}}},
        {"tiff/IMG_0042.tiff", {camera, {{"ICC_Profile:ProfileDescription", "Adobe RGB (1998)"}}}},
    };
    for (const Case& c : cases) {
        // A tag that is missing reads as an empty text and so fails the comparison. Going through
        // toVariant lets a tag given as a JSON number, such as a resolution of 72, be compared as
        // text too.
        const QJsonObject tags = test::exifToolTags(QDir(out).filePath(c.file));
        for (const std::map<QString, QString>& group : c.tags)
            for (const auto& [tag, value] : group)
                EXPECT_EQ(tags[tag].toVariant().toString(), value)
                    << c.file.toStdString() << " " << tag.toStdString();
    }
}

// Every exported picture read by exiftool's validation, which knows which Exif version each tag
// needs: the lens and time-zone tags copied from a camera's original are Exif 2.3 and 2.31 tags.
class ReadersExportedPictures : public ExportRunsTest {};

TEST_F(ReadersExportedPictures, ExifToolFindsNothingToWarnAbout) {
    TESSARIN_SKIP_UNLESS_READY(test::missingTool(QStringLiteral("exiftool")));
    const QString original = photo("IMG_0043.jpg", test::drawScene(4, 120, 90));
    test::setExif(original, {{"Exif.Image.Make", "Canon"},
                             {"Exif.Image.Model", "EOS R5"},
                             {"Exif.Photo.LensMake", "Canon"},
                             {"Exif.Photo.LensModel", "RF100mm F2.8 L MACRO IS USM"},
                             {"Exif.Photo.DateTimeOriginal", "2024:05:17 10:22:03"},
                             {"Exif.Photo.OffsetTimeOriginal", "+02:00"},
                             // "0231", as a camera of today writes it
                             {"Exif.Photo.ExifVersion", "48 50 51 49"}});
    const qint64 id = importOne(original);
    // A drawn picture without camera facts goes along, so the pictures are checked both with
    // copied EXIF tags and with none to copy.
    const qint64 plain = pot("plain.png", 5);
    EXPECT_EQ(exportPackage(*library, {id, plain}, out, true, false).written(), 2);
    for (const auto& [format, folder] :
         {std::pair{ImageExportFormat::jpeg, "jpeg"}, {ImageExportFormat::tiff, "tiff"}}) {
        QDir().mkpath(out + "/" + folder);
        ASSERT_EQ(exportImages(*library, {id, plain}, format, out + "/" + folder, false).written(), 2)
            << folder;
    }
    // Three pictures for each object: access copy, JPEG and TIFF. Only the first access copy has
    // the "-access" ending, because the other original is a PNG and leaves the name plain.jpg
    // free.
    const QString pictures[] = {"IMG_0043-access.jpg", "plain.jpg",          "jpeg/IMG_0043.jpg",
                                "jpeg/plain.jpg",      "tiff/IMG_0043.tiff", "tiff/plain.tiff"};
    for (const QString& picture : pictures) {
        const QString file = QDir(out).filePath(picture);
        ASSERT_TRUE(QFileInfo::exists(file))
            << picture.toStdString() << " among " << files().join(", ").toStdString();
        EXPECT_EQ(test::exifToolWarnings(file).join(u'\n').toStdString(), "") << picture.toStdString();
    }
    // The version has to come over with the tags: with an older one, the lens and time-zone tags
    // would be newer than the version the file claims.
    EXPECT_EQ(test::exifToolTags(QDir(out).filePath("jpeg/IMG_0043.jpg"))["ExifIFD:ExifVersion"].toString(),
              "0231");
}

// Two originals of one name get their own base names; the calibrated one's access copy is developed
// and carries the image scale, through a temporary file that does not stay behind.
TEST_F(ExportRunsTest, PackagesOfOneNameAndACalibratedAccessCopy) {
    const qint64 calibrated = pot("IMG_0001.png", 1);
    // Only the first object is calibrated, so a single run takes both routes to an access copy.
    saveCalibration(catalog, calibrated, 100, 10, std::nullopt, "segment", true);
    QDir().mkpath(photos + "/other");
    const qint64 plain = importOne(photo("other/IMG_0001.png", test::drawScene(2, 80, 60)));
    // The suffix belongs to the object and not to single files: master, access copy and sidecar of
    // the second object all get _1, so they can still be matched by name.
    EXPECT_EQ(exportPackage(*library, {calibrated, plain}, out, true, false).written(), 2);
    EXPECT_EQ(files(), (QStringList{"IMG_0001.jpg", "IMG_0001.png", "IMG_0001.xmp", "IMG_0001_1.jpg",
                                    "IMG_0001_1.png", "IMG_0001_1.xmp"}))
        << "no hidden temporary JPEG is left";
    // The namespace address stands in the bytes wherever a scale packet is written, so searching
    // for it tells whether a file has one without parsing it.
    const QByteArray scaleNamespace = ImageScaleMetadata::namespaceUri().toUtf8();
    EXPECT_TRUE(bytesOf("IMG_0001.jpg").contains(scaleNamespace)) << "developed with its scale";
    EXPECT_FALSE(bytesOf("IMG_0001_1.jpg").contains(scaleNamespace)) << "made from the original";
    EXPECT_FALSE(bytesOf("IMG_0001.xmp").contains(scaleNamespace)) << "the master's sidecar has no scale";
}

TEST_F(ExportRunsTest, PackageCarriesTheCollectionHistory) {
    const qint64 a = pot("a.png", 1);
    const qint64 b = pot("b.png", 2);
    const qint64 c = pot("c.png", 3);
    // The entry covers three objects while only two are exported. The count of other finds must
    // come from the entry: for a it is 3 - 1 = 2, where counting the selection would give 1.
    addProcedureEntry(catalog, "condition", {a, b, c},
                      {{{"date", "2024-03-01"}, {"condition", "Good"}, {"notes", "E/1"}}, {}}, "2000-01-01");
    exportPackage(*library, {a, b}, out, true, false);
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("a.dc.xml"))) << "embedded metadata: no record files";
    const QJsonObject history = QJsonDocument::fromJson(bytesOf("a.collection.json")).object();
    // A missing or unreadable file also parses to an empty object, so the test stops here before
    // it looks for entries.
    ASSERT_FALSE(history.isEmpty());
    const QJsonObject entry = history["entries"].toArray().first().toObject();
    EXPECT_EQ(entry["date"].toString(), "2024-03-01");
    EXPECT_EQ(entry["withOtherFinds"].toInt(), 2);
    // Looked for in the raw bytes, because parsing would turn the escaped slash back into a plain
    // one.
    EXPECT_TRUE(bytesOf("a.collection.json").contains("E\\/1")) << "slashes escaped";
    // The key is present even though this test assigns no storage place.
    EXPECT_TRUE(history.contains("storageLevels"));
}

// The access copy drawn from the original carries the whole record, however long its texts:
// exiftool, which reads the extended form of a packet past one segment, finds every field whole.
TEST_F(ExportRunsTest, PackageAccessCopyCarriesTheWholeRecordPastOneSegment) {
    if (!test::haveExifTool())
        GTEST_SKIP() << "exiftool, the independent reader, is not installed";
    struct Case {
        const char* name;
        int notesBytes;
    };
    // A JPEG segment gives its length in 16 bits and so ends at 65535 bytes. Notes of 40 letters
    // fit in one, 150000 have to be spread over several.
    for (const Case c : {Case{"short", 40}, Case{"past one segment", 150000}}) {
        SCOPED_TRACE(c.name);
        const qint64 id = pot(QStringLiteral("pot-%1.png").arg(c.notesBytes), unsigned(c.notesBytes));
        // notesBytes counts the n's alone. The ending adds 8 characters, 11 bytes in UTF-8, so the
        // long text has 150011 bytes. As it stands last and is not all ASCII, it shows both a cut
        // text and a wrong encoding.
        const QString notes = QString(c.notesBytes, u'n') + QString::fromUtf8(" – é end");
        setMetadata(catalog, id, "notes", notes);
        setMetadata(catalog, id, "inventory_no", "LUHM 77");
        std::vector<ExportProgress> closing;
        const ExportSummary summary =
            exportPackage(*library, {id}, out, true, false, [&](const ExportProgress& p) {
                if (p.finished)
                    closing.push_back(p);
            });
        ASSERT_EQ(summary.written(), 1);
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].step, "Written");

        const QString access = QDir(out).filePath(QStringLiteral("pot-%1.jpg").arg(c.notesBytes));
        const QJsonObject tags = test::exifToolTags(access);
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags["ExifTool:Warning"].toString().toStdString();
        // No title is set here, so the inventory number serves as one.
        EXPECT_EQ(tags["XMP-dc:Title"].toString(), "LUHM 77");
        // Read by itself: exiftool lists a long value only as its length.
        QProcess whole;
        // With -b exiftool prints the bare value with no line break after it, so the output can be
        // compared with the notes as it is.
        whole.start("exiftool", {"-b", "-XMP-tessarin:Notes", access});
        // False both when the program does not start and when it is still running after 60
        // seconds.
        ASSERT_TRUE(whole.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(whole.readAllStandardOutput()), notes);
        EXPECT_EQ(tags["XMP-tessarin:Uid"].toString(), uid(id));
    }
}

TEST_F(ExportRunsTest, ADevelopedExportKeepsTheOriginalsFullSize) {
    // Much wider than the other test pictures, so that a limit on the size of developed pictures
    // would show in the width.
    const qint64 id = importOne(photo("wide.png", test::drawScene(5, 2600, 400)));
    Presentation brighter;
    brighter.exposure = 0.5;
    setPresentation(catalog, id, brighter, false);
    const std::optional<LinearImage> exported = exportPicture(*library, id, false);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->width, 2600) << "a look is no reason to bring the picture down";
    EXPECT_EQ(exported->height, 400);
}

TEST_F(ExportRunsTest, DeterminismProbesGiveOneFingerprintEach) {
    const qint64 id = pot("pot.png", 3);
    const QStringList probe = DeterminismProbe::determinismProbe(*library, id);
    // The patterns below are matched by position, so the number and order of the lines are part of
    // what is tested.
    ASSERT_EQ(probe.size(), 7) << probe.join('\n').toStdString();
    // The multiplication sign and a number form a tally: how many repeats gave a fingerprint.
    // Eight repeats that agree give one fingerprint with ×8; if one differed there would be two
    // entries, such as ×7 and ×1, and the pattern would not match.
    const QString eight = QString(QChar(0x00D7)) + "8", twelve = QString(QChar(0x00D7)) + "12";
    // The export line counts 96 * 72 * 4 = 27648 values, four for each pixel of the test picture.
    // In the matte line, \1 demands that the second fingerprint equal the first.
    const QRegularExpression lines[] = {
        QRegularExpression("export: 0 of " + QString::number(96 * 72 * 4) +
                           " values differ; sha [0-9a-f]{12}"),
        QRegularExpression("stage render: 0 values differ; sha [0-9a-f]{12}"),
        QRegularExpression("vision mask: 0 of [0-9]+ differ; sha [0-9a-f]{12}"),
        QRegularExpression("matte: 0 values differ; sha ([0-9a-f]{12}) / \\1"),
        QRegularExpression("render gpu " + eight + ": [0-9a-f]{12}" + eight),
        QRegularExpression("render software " + eight + ": [0-9a-f]{12}" + eight),
        QRegularExpression("vision " + twelve + ": [0-9a-f]{12}" + twelve)};
    // Anchored so that the whole line has to match; otherwise a second entry in a tally could
    // follow unnoticed.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(lines[i].pattern()))
                        .match(probe[i])
                        .hasMatch())
            << probe[i].toStdString();
    EXPECT_EQ(DeterminismProbe::determinismProbe(*library, id), probe) << "a second run gives the same bytes";

    const QStringList decoded = DeterminismProbe::decodeProbe(*library, id);
    ASSERT_EQ(decoded.size(), 3);
    for (const QString& line : decoded)
        EXPECT_TRUE(line.endsWith(QString(QChar(0x00D7)) + "6")) << line.toStdString();
    EXPECT_TRUE(DeterminismProbe::decodeStress(*library, id)[0].endsWith(QString(QChar(0x00D7)) + "64"));
    EXPECT_TRUE(DeterminismProbe::encodeStress(*library, id)[0].endsWith(QString(QChar(0x00D7)) + "16"));
    // An id without an object gives an empty list, so callers must check before they index.
    EXPECT_TRUE(DeterminismProbe::decodeProbe(*library, 9999).isEmpty());
}

// The stage picture is the cache's development of the photograph, before the object's look: a look
// changes the export line but not the stage line.
TEST_F(ExportRunsTest, TheProbesStageIsThePhotographBeforeTheLook) {
    const qint64 id = pot("pot.png", 3);
    const QStringList plain = DeterminismProbe::determinismProbe(*library, id);
    Presentation brighter;
    brighter.exposure = 0.5;
    setPresentation(catalog, id, brighter, false);
    const QStringList looked = DeterminismProbe::determinismProbe(*library, id);
    ASSERT_GE(plain.size(), 2);
    ASSERT_GE(looked.size(), 2);
    EXPECT_NE(looked[0], plain[0]);
    EXPECT_EQ(looked[1], plain[1]);
}

TEST_F(ExportRunsTest, ConversionAndWhiteStepProbesFingerprintEachRoute) {
    const qint64 id = pot("pot.png", 3);
    const QString conversion = DeterminismProbe::conversionProbe(*library, id);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       "app [0-9a-f]{10} float [0-9a-f]{10} cg [0-9a-f]{10}"))
                    .match(conversion)
                    .hasMatch())
        << conversion.toStdString();
    EXPECT_EQ(DeterminismProbe::conversionProbe(*library, id), conversion);

    const QString steps = DeterminismProbe::whiteSteps(*library, id);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       "stage [0-9a-f]{8} matte [0-9a-f]{8} export [0-9a-f]{8}"))
                    .match(steps)
                    .hasMatch())
        << "no measurement, so no gain part: " << steps.toStdString();
    struct Case {
        const char* dims;
        bool gain;
    };
    // Both cases have the same box and differ in the image width alone. With 96 the measurement is
    // used and a gain part appears; with 0 there is no width to relate the box to, and the text
    // has no gain part.
    for (const Case c : {Case{R"({"bbox":{"x":30,"y":20,"w":36,"h":30},"imgW":96,"imgH":72})", true},
                         Case{R"({"bbox":{"x":30,"y":20,"w":36,"h":30},"imgW":0,"imgH":72})", false}}) {
        // Written straight into the object's row, where each round replaces the measurement of the
        // one before.
        execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?", {QString(c.dims), id});
        const QString measured = DeterminismProbe::whiteSteps(*library, id);
        EXPECT_EQ(measured.contains(QRegularExpression(" gain [0-9a-f]{8} corridor [0-9a-f]{8} circle "
                                                       "[0-9.]+,[0-9.]+,[0-9.]+ export ")),
                  c.gain)
            << c.dims << ": " << measured.toStdString();
        EXPECT_TRUE(measured.startsWith(steps.left(24)))
            << "the stage and matte are those of the unmeasured object";
    }

    // Both probes answer an unknown id with an empty text and do not throw.
    EXPECT_EQ(DeterminismProbe::conversionProbe(*library, 9999), "") << "no original";
    EXPECT_EQ(DeterminismProbe::whiteSteps(*library, 9999), "");
}

TEST(DeterminismProbeText, TalliesAndDifferences) {
    EXPECT_EQ(DeterminismProbe::tallyText({{"b", 3}, {"a", 5}}), QString::fromUtf8("a×5 b×3"));
    EXPECT_EQ(DeterminismProbe::tallyText({}), "");
    std::vector<quint16> ten(10, 1), twelve(12, 1);
    // Values past the end of the shorter list count as different: 12 - 10 = 2. The changed value
    // below makes it 3, and swapping the arguments makes no difference.
    EXPECT_EQ(DeterminismProbe::differ(ten, twelve), 2);
    twelve[3] = 2;
    EXPECT_EQ(DeterminismProbe::differ(twelve, ten), 3);
    // The second argument counts bytes, not digits: 6 bytes give 12 hex digits, here the start of
    // the SHA-256 of "abc".
    EXPECT_EQ(DeterminismProbe::fingerprint("abc", 6), "ba7816bf8f01");
}

TEST_F(ExportRunsTest, EveryFileTargetWritesAFilledLibraryAndAgainTheSame) {
    const qint64 a = pot("a.png", 1);
    const qint64 b = pot("b.jpg", 2);
    // Goes through the full list of targets, so one added there is tested here without a change,
    // unless it is excluded below.
    for (ExportTarget target : exportTarget::allCases) {
        if (target == ExportTarget::archive || target == ExportTarget::europeana)
            continue;
        SCOPED_TRACE(exportTarget::rawValue(target).toStdString());
        // Each target writes into a folder named after its raw value, so the runs cannot mix
        // files. The comparison at the end relies on this when it reads from "image-jpeg".
        const QString folder = QDir(out).filePath(exportTarget::rawValue(target));
        QDir().mkpath(folder);
        const ExportSummary summary =
            exportSelection(*library, {a, b}, target, folder, false, false, std::nullopt, LidoFiles::jpeg);
        EXPECT_EQ(summary.written(), 2);
        EXPECT_EQ(summary.failed(), 0);
        EXPECT_FALSE(QDir(folder).isEmpty());
    }
    const QString again = QDir(out).filePath("again");
    QDir().mkpath(again);
    exportSelection(*library, {a, b}, ExportTarget::imageJpeg, again, false, false, std::nullopt, {});
    // Byte equality means that nothing which differs between these two runs may get into the
    // pictures or the sidecar.
    for (const QString& name : QStringList{"a.jpg", "b.jpg", "a.xmp"})
        EXPECT_EQ(bytesOf("image-jpeg/" + name), bytesOf("again/" + name)) << name.toStdString();
}
