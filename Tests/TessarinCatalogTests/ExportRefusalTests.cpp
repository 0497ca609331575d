// Exports that cannot be written say why, and a package that fails leaves none of its files.
#include "LogCapture.h"
#include "PhotoLibraryFixture.h"
#include "SmallFileSystem.h"
#include "TessarinCatalog/Export/ExportPackage.h"

#include <QFileInfo>

#include <algorithm>

using namespace tessarin;

namespace {

class ExportRefusal : public test::PhotoLibrary {};

} // namespace

// The destination holds the master, copied first, and not a byte more: the access copy finds no
// room, the run says so, and the master goes again with the rest of the package.
TEST_F(ExportRefusal, APackageThatRunsOutOfRoomSaysSoAndLeavesNoPartialFiles) {
    const QString original = photo("sherd.tif", test::drawScene(4, 900, 600));
    const qint64 id = importOne(original);
    ASSERT_NE(id, 0);
    const qint64 pages = (QFileInfo(original).size() + 4095) / 4096;
    const test::SmallFileSystem full(dir.filePath("full"), pages * 4096);
    if (!full.mounted())
        GTEST_SKIP() << "the machine does not let this test mount a small file system";

    const test::LogCapture log;
    const ExportSummary summary = exportPackage(*library, {id}, full.path(), false, false);
    EXPECT_EQ(summary.written(), 0);
    EXPECT_EQ(summary.failed(), 1);
    EXPECT_TRUE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(full.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    const std::vector<test::LogCapture::Message> said = log.of("tessarin.catalog");
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const test::LogCapture::Message& message) {
        return message.text.contains(
            QString::fromUtf8("couldn’t be saved: the destination has no room left."));
    }));
}

// An original Exiv2 does not know (libvips' own format, under a TIFF's name): the access copy is
// written without the camera's facts, and the run's result for the object says so.
TEST_F(ExportRefusal, APackageWhoseAccessCopyLacksTheOriginalsFactsSaysSo) {
    const QString own = photo("described.v", test::drawScene(5, 300, 200));
    const QString original = photos + "/described.tif";
    ASSERT_TRUE(QFile::rename(own, original));
    const qint64 id = importOne(original);
    ASSERT_NE(id, 0);
    const QString out = dir.filePath("out");
    QDir().mkpath(out);

    const test::LogCapture log;
    std::vector<ExportProgress> finished;
    const ExportSummary summary =
        exportPackage(*library, {id}, out, false, false, [&](const ExportProgress& p) {
            if (p.finished)
                finished.push_back(p);
        });
    EXPECT_EQ(summary.written(), 1);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].ok);
    EXPECT_EQ(finished[0].step,
              QString::fromUtf8("Written, but its access copy lacks the original’s camera, GPS "
                                "and IPTC facts, which could not be copied"));
    const std::vector<test::LogCapture::Message> said = log.of("tessarin.picture");
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const test::LogCapture::Message& message) {
        return message.type == QtWarningMsg && message.text.contains("properties were not copied");
    }));
}
