// Pictures whose headers claim 60000 × 60000 pixels in a file of a few hundred bytes, as a hostile
// folder or phone may hand them over: the import counts each failed and says why, and an export of
// an object whose original became such a file fails, neither reserving memory for the pixels.
#include "AddressSpaceLimit.h"
#include "LogCapture.h"
#include "PhotoLibraryFixture.h"
#include "Pictures/HeaderOnlyPictures.h"
#include "TessarinCatalog/Export/ExportImages.h"
#include "TessarinCatalog/Export/ExportPackage.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Records/ExportRecord.h"

#include <QFile>

#include <algorithm>

using namespace tessarin;

namespace {

// Far below the gigabytes a decode of any of these pictures would reserve.
constexpr qint64 headroom = qint64(3) << 30;

struct Oversized {
    const char* name;
    QByteArray bytes;
    const char* reason;
};

std::vector<Oversized> oversized() {
    const char* tooLarge = "The picture is 60000 × 60000 pixels, more than this computer can open.";
    return {
        {"baseline.jpg", test::headerOnlyJpeg(60000, 60000, false),
         "The picture's file is cut short or damaged: its pixels cannot be read."},
        {"progressive.jpg", test::headerOnlyJpeg(60000, 60000, true), tooLarge},
        {"plain.png", test::headerOnlyPng(60000, 60000), tooLarge},
        {"strip.tif", test::headerOnlyTiff(60000, 60000), tooLarge},
    };
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class OversizedPictures : public test::PhotoLibrary {
protected:
    QString out = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();
};

} // namespace

TEST_F(OversizedPictures, TheImportCountsEachFailedWithTheReasonAndMakesNoObject) {
    QStringList files;
    std::vector<ImportFailure> expected;
    for (const Oversized& picture : oversized()) {
        files << photos + "/" + picture.name;
        writeBytes(files.back(), picture.bytes);
        expected.push_back({files.back(), QString::fromUtf8(picture.reason)});
    }
    ImportResult result;
    {
        const test::AddressSpaceLimit limit(headroom);
        result = import(files);
    }
    EXPECT_EQ(result.progress.failed, 4);
    EXPECT_EQ(result.progress.imported, 0);
    EXPECT_EQ(result.failures, expected);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
    EXPECT_TRUE(QDir(library->root() + "/derivatives").entryList(QDir::Files).isEmpty());
}

TEST_F(OversizedPictures, AnExportOfSuchAnOriginalFailsAndWritesNoPicture) {
    unsigned seed = 0;
    for (const Oversized& picture : oversized()) {
        SCOPED_TRACE(picture.name);
        const qint64 id = importOne(photo(picture.name, test::drawScene(++seed, 96, 72)));
        ASSERT_NE(id, 0);
        writeBytes(*originalPath(catalog, id), picture.bytes);
        const QString sets = out + "/sets-" + picture.name, package = out + "/package-" + picture.name;
        QDir().mkpath(sets);
        QDir().mkpath(package);
        const test::LogCapture log;
        const test::AddressSpaceLimit limit(headroom);
        const ExportSummary developed = exportImageSets(*library, {id}, sets, true, false);
        EXPECT_EQ(developed.written(), 0);
        EXPECT_EQ(developed.failed(), 1);
        EXPECT_TRUE(QDir(sets).entryList(QDir::Files).isEmpty());
        const ExportSummary packaged = exportPackage(*library, {id}, package, false, false);
        EXPECT_EQ(packaged.written(), 0);
        EXPECT_EQ(packaged.failed(), 1);
        // No access copy is made from it, and the master copied before goes with the failed package.
        EXPECT_TRUE(QDir(package).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Refused from its header, not given up on once a reserve for its pixels failed.
        const std::vector<test::LogCapture::Message> said = log.of("tessarin.picture");
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const test::LogCapture::Message& message) {
            return message.text.contains("60000 × 60000 pixels, more than this computer can open");
        }));
    }
}

// Originals whose exports would hold more than the decode budget: a progressive JPEG whose decode
// alone fits, as it did at import, while the floats, the developed copy and the written samples of a
// TIFF do not; and a picture of more than a gigapixel. Each export is refused with the too-large
// sentence read from the header, before a pixel is decoded.
TEST_F(OversizedPictures, AnExportIsCheckedAgainstEverythingItWillHoldBeforeDecoding) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 budget; // 0: the machine's own
        const char* sentence;
    };
    const Case cases[] = {
        {"vast.jpg", test::headerOnlyJpeg(22000, 22000, true), qint64(6) << 30,
         "The picture is 22000 × 22000 pixels, more than this computer can open."},
        {"gigapixel.png", test::headerOnlyPng(40000, 30000), 0,
         "The picture is 40000 × 30000 pixels, more than this computer can open."},
    };
    unsigned seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = importOne(photo(c.name, test::drawScene(++seed, 96, 72)));
        ASSERT_NE(id, 0);
        const QString original = *originalPath(catalog, id);
        writeBytes(original, c.bytes);
        execute("UPDATE objects SET sha256 = ? WHERE id = ?", {sha256(original), id});
        const std::optional<ExportRecord> record = buildRecord(catalog, id, true);
        ASSERT_TRUE(record);

        DecodeLimits::setMemoryBudget(c.budget);
        try {
            const test::AddressSpaceLimit limit(headroom);
            writeImageSet(*library, id, original, *record, out, "vast", true, false, {});
            ADD_FAILURE() << "the export was not refused";
        } catch (const PictureRefused& refused) {
            EXPECT_EQ(refused.kind(), PictureRefused::Case::tooLarge);
            EXPECT_STREQ(refused.what(), c.sentence);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "refused for another reason: " << error.what();
        }
        DecodeLimits::setMemoryBudget(0);
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    }
}
