// A JPEG missing only its last byte (its end marker cut in half) gets one verdict from its bytes:
// the import fails it as cut short however many files decode beside it, and an export of an object
// whose original became such a file fails saying so.
#include "LogCapture.h"
#include "PhotoLibraryFixture.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCatalog/Export/ExportImages.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCore/Picture/FileHash.h"

#include <QFile>

#include <algorithm>

using namespace tessarin;

namespace {

const char* cutShort = "The picture's file is cut short or damaged: its pixels cannot be read.";

// The JPEG at `path` written again without its last byte.
void dropLastByte(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 1));
}

class JpegEndingEarly : public test::PhotoLibrary {};

} // namespace

TEST_F(JpegEndingEarly, AJpegMissingItsLastByteFailsTheImportOnEveryWidth) {
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        QStringList files;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            files << photo(QStringLiteral("w%1-%2.jpg").arg(workers).arg(seed),
                           test::drawScene(seed * 10 + unsigned(workers), 4000, 3000));
            dropLastByte(files.back());
        }
        const ImportResult result = importFiles(*library, files, std::nullopt, {}, {}, workers);
        EXPECT_EQ(result.progress.imported, 0);
        ASSERT_EQ(result.failures.size(), std::size_t(4));
        for (const ImportFailure& failure : result.failures)
            EXPECT_EQ(failure.reason, QString::fromUtf8(cutShort));
    }
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
}

TEST_F(JpegEndingEarly, AnExportOfAnOriginalMissingItsLastByteSaysItEndsEarly) {
    const qint64 id = importOne(photo("whole.jpg", test::drawScene(3, 4000, 3000)));
    ASSERT_NE(id, 0);
    // Catalogued as it now is, as an import that took it before its end was checked would have.
    const QString original = *originalPath(catalog, id);
    dropLastByte(original);
    execute("UPDATE objects SET sha256 = ? WHERE id = ?", {sha256(original), id});
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    const test::LogCapture log;
    const ExportSummary summary = exportImageSets(*library, {id}, out, true, false);
    EXPECT_EQ(summary.written(), 0);
    EXPECT_EQ(summary.failed(), 1);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    const std::vector<test::LogCapture::Message> said = log.of("tessarin.picture");

    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const test::LogCapture::Message& message) {
        return message.text.contains(QString::fromUtf8(cutShort));
    }));
}
