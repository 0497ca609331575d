/*
 * Exports drawn test photographs as pictures and reads the files back with libvips and lcms to
 * check names, pixel format, colour profile and sidecars. The fixture adds an output folder and
 * file helpers to a temporary photo library; a test imports photographs, runs exportImages and
 * compares the summary, the progress reports or the folder's contents. Other tests call the
 * overwrite guard and the TIFF writer directly, because a whole run turns a refusal into a failed
 * count and hides its type.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Records/RecordText.h"

#include <QFile>
#include <QFileInfo>
#include <lcms2.h>

using namespace tessarin;

namespace {

class ExportPicturesTest : public test::PhotoLibrary {
protected:
    // The initialiser also creates the folder, so it exists before a test body runs. It may use
    // dir because the base class is constructed before this member.
    QString out = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();

    // Hidden files are listed too, so a stray dot file would break an exact comparison. Sorting by
    // name makes the order predictable.
    QStringList files() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A file that cannot be opened gives an empty array, just as an empty file does.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A second photograph of the same name from another folder.
    QString photoIn(const QString& folder, const QString& name, unsigned seed) {
        QDir().mkpath(photos + "/" + folder);
        return photo(folder + "/" + name, test::drawScene(seed, 160, 120));
    }
};

// Asks for the field's type first because get_blob throws when the field is absent; here absence
// gives an empty array. The bytes are copied, since libvips keeps ownership of the data and frees
// it with the image.
QByteArray blob(const vips::VImage& image, const char* name) {
    if (image.get_typeof(name) == 0)
        return {};
    size_t size = 0;
    const void* data = image.get_blob(name, &size);
    return QByteArray(static_cast<const char*>(data), qsizetype(size));
}

// Gives an empty string when lcms cannot open the bytes as a profile. The text is read before the
// profile is closed, and a description longer than the buffer is cut.
QString profileDescription(const QByteArray& icc) {
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!profile)
        return {};
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    cmsCloseProfile(profile);
    return QString::fromLatin1(text);
}

} // namespace

TEST_F(ExportPicturesTest, SameNamedOriginalsGetNumberedNamesWithTheirSidecars) {
    // Three folders are needed because one folder cannot hold three files called A.png. The ids
    // are exported in this order, so the first keeps the plain name and the next two become A_1
    // and A_2, picture and sidecar sharing a number.
    const qint64 a = importOne(photoIn("one", "A.png", 1));
    const qint64 b = importOne(photoIn("two", "A.png", 2));
    const qint64 c = importOne(photoIn("three", "A.png", 3));
    const ExportSummary summary =
        exportImages(*library, {a, b, c, 9999}, ImageExportFormat::tiff, out, false);
    EXPECT_EQ(summary.written(), 3);
    EXPECT_EQ(summary.failed(), 1) << "an id without a row fails, the others go on";
    EXPECT_EQ(summary.target(), ExportTarget::imageTiff);
    EXPECT_EQ(files(), (QStringList{"A.tiff", "A.xmp", "A_1.tiff", "A_1.xmp", "A_2.tiff", "A_2.xmp"}));

    const vips::VImage tiff =
        vips::VImage::new_from_file(QDir(out).filePath("A_1.tiff").toUtf8().constData());
    EXPECT_EQ(tiff.width(), 160);
    EXPECT_EQ(tiff.format(), VIPS_FORMAT_UCHAR) << "an 8-bit original gives an 8-bit TIFF";
    EXPECT_EQ(tiff.bands(), 3) << "no alpha reaches the file";
    EXPECT_EQ(profileDescription(blob(tiff, VIPS_META_ICC_NAME)), "Adobe RGB (1998)");
    // Only the first 200 bytes are compared, so the embedded packet may differ from the sidecar
    // further on.
    const QByteArray sidecar = bytesOf(QDir(out).filePath("A_1.xmp"));
    EXPECT_TRUE(blob(tiff, VIPS_META_XMP_NAME).startsWith(sidecar.left(200)))
        << "the sidecar holds the packet embedded in the picture";
    EXPECT_TRUE(isOurSidecar(QDir(out).filePath("A_1.xmp")));
}

TEST_F(ExportPicturesTest, ProgressOfAPictureRunHasThreeStepsPerObject) {
    const qint64 id = importOne(photo("pot.png", test::drawScene(4, 120, 90)));
    std::vector<ExportProgress> reports;
    exportImages(*library, {id}, ImageExportFormat::jpeg, out, false,
                 [&](const ExportProgress& report) { reports.push_back(report); });
    // The reports are, in order, developing, the halfway mark and the sidecar. ASSERT stops the
    // test here if the count differs, since the lines below index the vector.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].filename, "pot.jpg");
    EXPECT_EQ(reports[0].step, "Developing the photograph as it is shown");
    EXPECT_EQ(reports[1].part, 0.5);
    EXPECT_EQ(reports[2].filename, "pot.xmp");
    EXPECT_EQ(reports[2].step, "Writing the XMP sidecar");
    for (const ExportProgress& report : reports)
        EXPECT_FALSE(report.finished);
    const vips::VImage jpeg = vips::VImage::new_from_file(QDir(out).filePath("pot.jpg").toUtf8().constData());
    EXPECT_EQ(jpeg.width(), 120);
}

TEST_F(ExportPicturesTest, OriginalsAndForeignSidecarsAreNeverWrittenOver) {
    const QString original = photo("IMG_7.jpg", test::drawScene(5, 64, 48));
    importOne(original);
    const QString folder = QFileInfo(original).absolutePath();
    // Caught by hand rather than with EXPECT_THROW because the wording shown to the user is
    // checked as well.
    try {
        refuseToOverwriteOriginal(*library, folder + "/IMG_7.jpg");
        FAIL() << "the original itself";
    } catch (const WouldOverwriteOriginal& refused) {
        EXPECT_EQ(refused.message(),
                  "IMG_7.jpg is an original in the library, or its sidecar. Nothing was written "
                  "over it — choose another folder for the export.");
    }
    EXPECT_THROW(refuseToOverwriteOriginal(*library, folder + "/img_7.JPG"), WouldOverwriteOriginal)
        << "letter case";
    // The link gives the same file a second path, so comparing path strings alone would miss it.
    ASSERT_TRUE(QFile::link(folder, dir.filePath("linked")));
    EXPECT_THROW(refuseToOverwriteOriginal(*library, dir.filePath("linked/IMG_7.jpg")),
                 WouldOverwriteOriginal)
        << "through a symbolic link";
    EXPECT_NO_THROW(refuseToOverwriteOriginal(*library, folder + "/IMG_7.tiff")) << "another path";
    // A sidecar path is refused only when a file is there that lacks our namespace; the next steps
    // create first such a file and then one of our own.
    EXPECT_NO_THROW(refuseToOverwriteOriginal(*library, folder + "/IMG_7.xmp")) << "no sidecar there yet";

    QFile foreign(folder + "/IMG_7.xmp");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    foreign.close();
    EXPECT_THROW(refuseToOverwriteOriginal(*library, folder + "/IMG_7.xmp"), WouldOverwriteOriginal);
    // Opening with WriteOnly truncates, so the foreign content is gone before our namespace is
    // written.
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<rdf:Description xmlns:tessarin=\"" + Exporters::ownNamespaceUri().toUtf8() + "\"/>");
    foreign.close();
    EXPECT_NO_THROW(refuseToOverwriteOriginal(*library, folder + "/IMG_7.xmp")) << "our own sidecar";

    // Exporting as JPEG into the original's own folder would produce IMG_7.jpg again. The run
    // counts the refusal as one failed object and does not throw.
    const ExportSummary summary =
        exportImages(*library, {value("SELECT id FROM objects")}, ImageExportFormat::jpeg, folder, false);
    EXPECT_EQ(summary.failed(), 1);
    EXPECT_EQ(bytesOf(original).left(2), QByteArray("\xFF\xD8", 2));
}

// Read as a LIKE pattern, a_b%.png would also match axb%.png, because "_" stands for any one
// character, and a_bcd.png, because "%" stands for any run. Both must stay free for export.
TEST_F(ExportPicturesTest, LikeWildcardsInNamesMatchOnlyThemselves) {
    importOne(photo("a_b%.png", test::drawScene(6, 32, 32)));
    EXPECT_NO_THROW(refuseToOverwriteOriginal(*library, photos + "/axb%.png"));
    EXPECT_NO_THROW(refuseToOverwriteOriginal(*library, photos + "/a_bcd.png"));
    EXPECT_THROW(refuseToOverwriteOriginal(*library, photos + "/a_b%.png"), WouldOverwriteOriginal);
}

TEST_F(ExportPicturesTest, SixteenBitOriginalsGiveSixteenBitTiffs) {
    const QString deep = photos + "/deep.tif";
    // Multiplying by 257 spreads 8-bit values over the full 16-bit range: 255 × 257 = 65535.
    // linear yields floating point, hence the second cast back to 16 bits.
    test::save(test::drawScene(7, 40, 30)
                   .cast(VIPS_FORMAT_USHORT)
                   .linear(257.0, 0.0)
                   .cast(VIPS_FORMAT_USHORT)
                   .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)),
               deep);
    EXPECT_TRUE(sourceHasMoreThan8Bits(deep));
    EXPECT_FALSE(sourceHasMoreThan8Bits(photo("flat.jpg", test::drawScene(8, 40, 30))));
    // A file that cannot be read counts as not deep instead of throwing.
    EXPECT_FALSE(sourceHasMoreThan8Bits(photos + "/missing.tif"));

    LinearImage image;
    image.width = 2;
    image.height = 1;
    // One white pixel followed by one black one, three linear values each.
    image.pixels = {1, 1, 1, 0, 0, 0};
    const QString to = dir.filePath("deep-out.tiff");
    writeAdobeRgbTiff(image, to, true, std::nullopt, 300.0, 8);
    const vips::VImage written = vips::VImage::new_from_file(to.toUtf8().constData());
    EXPECT_EQ(written.format(), VIPS_FORMAT_USHORT);
    EXPECT_EQ(written(0, 0), (std::vector<double>{65535, 65535, 65535})) << "white stays white in Adobe RGB";
    // libvips keeps resolution in pixels per millimetre, so 300 per inch is stored as about 11.81
    // and multiplied back by 25.4.
    EXPECT_NEAR(written.xres() * 25.4, 300, 1e-4);
    EXPECT_THROW(writeAdobeRgbTiff(image, to, false, QString("<not xml"), std::nullopt, 5), XmpParseError);
    // An image without pixels must be refused before a file appears at the target.
    EXPECT_THROW(
        writeAdobeRgbTiff(LinearImage{}, dir.filePath("empty.tiff"), false, std::nullopt, std::nullopt, 5),
        PictureFileError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("empty.tiff")));
}
