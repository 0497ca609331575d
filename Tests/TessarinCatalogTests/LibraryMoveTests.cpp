/*
 * Runs library moves on real temporary folders, both by direct call and by way of a request that
 * is stored in the settings and carried out afterwards. The fixture builds the same small library
 * for each test, and the tests then look at both ends of the move: what arrived, what stayed
 * behind and whether a staging folder is left. Byte totals expected further down are sums of the
 * lengths of the strings written here, so strings and sums have to change together.
 */
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;
namespace LL = tessarin::LibraryLocation;

namespace {

// A small library: catalogue with companions, two folders with files, the files of an import killed
// before they were put in place, a marker, and a stranger.
void makeLibrary(const QString& root) {
    // Lengths matter here: 7 + 3 + 3 + 7 + 7 + 6 + 2 = 35 bytes for the library's own files.
    // notes.txt lies outside that sum.
    writeFile(root + "/tessarin-v1-catalog.sqlite", "catalog");
    writeFile(root + "/tessarin-v1-catalog.sqlite-wal", "wal");
    writeFile(root + "/tessarin-v1-catalog.sqlite-shm", "shm");
    writeFile(root + "/derivatives/a_preview.jpg", "preview");
    writeFile(root + "/attachments/deep/report.pdf", "report!");
    writeFile(root + "/.tessarin-import-staging/run/derivatives/b.jpg", "staged");
    writeFile(root + "/tessarin-library.json", "{}");
    writeFile(root + "/notes.txt", "not the library's");
}

// Leaves the marker out on purpose: a successful move writes a new one while a failed move keeps
// the old, so the tests check it themselves.
void expectLibraryAt(const QString& root) {
    EXPECT_EQ(readFile(root + "/tessarin-v1-catalog.sqlite"), "catalog");
    EXPECT_EQ(readFile(root + "/tessarin-v1-catalog.sqlite-wal"), "wal");
    EXPECT_EQ(readFile(root + "/tessarin-v1-catalog.sqlite-shm"), "shm");
    EXPECT_EQ(readFile(root + "/derivatives/a_preview.jpg"), "preview");
    EXPECT_EQ(readFile(root + "/attachments/deep/report.pdf"), "report!");
    EXPECT_EQ(readFile(root + "/.tessarin-import-staging/run/derivatives/b.jpg"), "staged");
}

// A file that cannot be copied: opening a socket for reading fails.
void makeSocket(const QString& path) {
    // bind creates the socket's own entry but not the folders above it.
    QDir().mkpath(QFileInfo(path).path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, because the name is copied in without its terminator.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path is a small fixed array. The strict comparison leaves room for at least one closing
    // zero byte. A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Binding puts the entry into the file system. It outlives the closing of the descriptor,
    // since a socket's file stays until it is unlinked.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

class LibraryMoveTest : public ::testing::Test {
protected:
    // Must be declared before the two paths, which are built from it during member initialisation.
    QTemporaryDir dir;
    QString from = dir.filePath("L");
    // The parent "new" does not exist, so a move has to create the missing folders too.
    QString to = dir.filePath("new/place");
    void SetUp() override { makeLibrary(from); }
};

} // namespace

TEST_F(LibraryMoveTest, RenamingMoveTakesOnlyTheOwnedNamesAndWritesANewMarker) {
    int placed = 0, progressCalls = 0;
    // With false the files are renamed, and no progress is reported; the last callback runs once.
    LL::moveLibraryFiles(
        from, to, false, [&](qint64, qint64) { ++progressCalls; }, [&] { ++placed; });
    expectLibraryAt(to);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(progressCalls, 0);
    // The old marker is just "{}", so finding these keys shows that a new one was written and the
    // old one was not carried over.
    EXPECT_TRUE(readFile(to + "/tessarin-library.json").contains("\"kind\": \"tessarin-library\""));
    EXPECT_TRUE(readFile(to + "/tessarin-library.json").contains("\"version\": 1"));
    EXPECT_FALSE(QFile::exists(from + "/tessarin-library.json"));
    EXPECT_FALSE(QFile::exists(from + "/derivatives"));
    EXPECT_EQ(readFile(from + "/notes.txt"), "not the library's");
    EXPECT_FALSE(QFile::exists(to + "/notes.txt"));
}

TEST_F(LibraryMoveTest, RefusesWhatCannotBeMovedBeforeTouchingAnything) {
    const auto noop = [](qint64, qint64) {};
    // EXPECT_THROW checks the type alone. The inner try looks at the error itself and rethrows it
    // for the outer check.
    EXPECT_THROW(
        try {
            LL::moveLibraryFiles(from, from + "/sub", false, noop, [] {});
        } catch (const LL::MoveError& e) {
            EXPECT_EQ(e, LL::MoveError::inside());
            throw;
        },
        LL::MoveError);
    EXPECT_THROW(
        try {
            LL::moveLibraryFiles(dir.filePath("none"), to, false, noop, [] {});
        } catch (const LL::MoveError& e) {
            EXPECT_EQ(e.description(), "There is no catalog at " + dir.filePath("none") + " to move.");
            throw;
        },
        LL::MoveError);
    // One owned name already taken at the destination is enough to refuse the whole move.
    // derivatives has no conflict, yet it must not have been moved either.
    writeFile(to + "/attachments/x", "theirs");
    EXPECT_THROW(
        try { LL::moveLibraryFiles(from, to, false, noop, [] {}); } catch (const LL::MoveError& e) {
            EXPECT_EQ(e.description(), to + " already holds attachments; nothing was moved.");
            throw;
        },
        LL::MoveError);
    expectLibraryAt(from);
    EXPECT_FALSE(QFile::exists(to + "/derivatives"));
}

TEST_F(LibraryMoveTest, SiblingWithTheSamePrefixIsNotInsideAndAnOldMarkerIsNoObstacle) {
    // The path of "L2" begins with the path of "L", so a bare string prefix test would wrongly
    // report the destination as lying inside the source.
    const QString sibling = dir.filePath("L2");
    writeFile(sibling + "/tessarin-library.json", "old");
    LL::moveLibraryFiles(
        from, sibling, std::nullopt, [](qint64, qint64) {}, [] {});
    expectLibraryAt(sibling);
    EXPECT_NE(readFile(sibling + "/tessarin-library.json"), "old");
}

TEST_F(LibraryMoveTest, CopyingMoveReportsProgressAndLeavesNoStagingFolder) {
    std::vector<std::pair<qint64, qint64>> calls;
    LL::moveLibraryFiles(
        from, to, true, [&](qint64 done, qint64 total) { calls.emplace_back(done, total); }, [] {});
    expectLibraryAt(to);
    EXPECT_FALSE(QFile::exists(to + "/.tessarin-move-staging"));
    EXPECT_FALSE(QFile::exists(from + "/tessarin-v1-catalog.sqlite"));
    EXPECT_EQ(readFile(from + "/notes.txt"), "not the library's");
    // Six files are copied: the catalogue, its two companions, the preview, the report and the
    // staged file.
    ASSERT_EQ(calls.size(), 7u);                    // the start and one per copied file
    const qint64 total = 7 + 3 + 3 + 7 + 7 + 6 + 2; // the old marker counts in the total, is not copied
    EXPECT_EQ(calls.front(), std::make_pair(qint64(0), total));
    // Progress runs from (0, 35) to (33, 35) and ends two bytes short of the total, the size of
    // the uncopied marker.
    EXPECT_EQ(calls.back(), std::make_pair(total - 2, total));
}

TEST_F(LibraryMoveTest, CopyThatFailsHalfWayLeavesTheSourceWholeAndNoStaging) {
    makeSocket(from + "/derivatives/zz.sock");
    EXPECT_THROW(
        try {
            // The placed callback must not run when the copy failed; FAIL would record it.
            LL::moveLibraryFiles(
                from, to, true, [](qint64, qint64) {}, [] { FAIL() << "placed"; });
        } catch (const LL::MoveError& e) {
            EXPECT_TRUE(e.description().startsWith("The library could not be copied to " + to + ": "));
            EXPECT_TRUE(e.description().endsWith(". It is still where it was."));
            throw;
        },
        LL::MoveError);
    expectLibraryAt(from);
    // Checked separately because expectLibraryAt does not look at the marker.
    EXPECT_TRUE(QFile::exists(from + "/tessarin-library.json"));
    EXPECT_FALSE(QFile::exists(to + "/.tessarin-move-staging"));
    EXPECT_FALSE(QFile::exists(to + "/tessarin-v1-catalog.sqlite"));
}

TEST_F(LibraryMoveTest, QueuedMoveAcrossVolumesThatFailsClearsTheRequest) {
    // /dev/shm is normally a memory file system on Linux and so a different volume from the
    // temporary folder. Where it is absent or the same volume, the test is skipped.
    QTemporaryDir other("/dev/shm/tessarin-move-XXXXXX");
    if (!other.isValid() || LL::sameVolume(dir.path(), other.path()))
        GTEST_SKIP() << "no second volume";
    // A rename would carry the socket along without reading it. The failure expected below
    // therefore also shows that the move chose to copy, though nothing here asks for it.
    makeSocket(from + "/attachments/s.sock");
    UserDefaults defaults(dir.filePath("defaults.ini"));
    LL::requestMove(from, other.filePath("lib"), defaults);
    const auto result = LL::performPendingMove(defaults, [](qint64, qint64) {});
    // An empty result means nothing was moved; otherwise it holds either the error or the new
    // path. ASSERT is needed because the following lines dereference it.
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<LL::MoveError>(*result));
    // The request goes even after a failure, so the next run does not attempt the same move again.
    EXPECT_FALSE(defaults.contains(LL::pendingMoveKey));
    EXPECT_FALSE(defaults.contains(LL::pathKey));
    expectLibraryAt(from);
    EXPECT_FALSE(QFile::exists(other.filePath("lib/.tessarin-move-staging")));
}

TEST_F(LibraryMoveTest, QueuedMoveSucceedsAndRemembersTheDestination) {
    UserDefaults defaults(dir.filePath("defaults.ini"));
    LL::requestMove(from, to, defaults);
    const auto result = LL::performPendingMove(defaults, [](qint64, qint64) {});
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<QString>(*result));
    EXPECT_EQ(std::get<QString>(*result), to);
    EXPECT_EQ(defaults.text(LL::pathKey), to);
    EXPECT_FALSE(defaults.contains(LL::pendingMoveKey));
    expectLibraryAt(to);
}

TEST_F(LibraryMoveTest, QueuedMoveToTheSameFolderMovesNothingAndClearsTheRequest) {
    UserDefaults defaults(dir.filePath("defaults.ini"));
    defaults.setValue(LL::pathKey, from);
    // The link is a different string for the same folder, so comparing path texts would not notice
    // that source and destination coincide.
    const QString link = dir.filePath("L-link");
    ASSERT_TRUE(QFile::link(from, link));
    LL::requestMove(from, link, defaults);
    EXPECT_FALSE(LL::performPendingMove(defaults, [](qint64, qint64) {}));
    EXPECT_FALSE(defaults.contains(LL::pendingMoveKey));
    // The remembered path keeps its original spelling and does not become the link.
    EXPECT_EQ(defaults.text(LL::pathKey), from);
    expectLibraryAt(from);
    EXPECT_EQ(readFile(from + "/tessarin-library.json"), "{}");
}

TEST_F(LibraryMoveTest, SizeCountsOnlyTheOwnedNamesAndRegularFiles) {
    // The link sits in an owned folder and leads to a 17-byte file. Counting it or its target
    // would push the sum above 35.
    ASSERT_TRUE(QFile::link(from + "/notes.txt", from + "/derivatives/link.txt"));
    EXPECT_EQ(LL::size(from), 7 + 3 + 3 + 7 + 7 + 6 + 2);
    // A folder that does not exist counts as zero and is no error.
    EXPECT_EQ(LL::size(dir.filePath("empty")), 0);
}
