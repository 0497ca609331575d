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
