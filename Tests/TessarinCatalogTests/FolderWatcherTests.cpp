/*
 * Runs a folder watcher on a real directory and records the names it reports through its callback.
 * Tests write files, keep the Qt event loop turning so that notifications and timers can arrive,
 * and compare the recorded names. Much of the checking is that something is not reported, which
 * needs a wait of fixed length, whereas expected reports are awaited with a time limit.
 */
#include "TessarinCatalog/Import/FolderWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

// Member order matters: folder is built from root, and the watcher comes last so that it is
// destroyed before the list its callback appends to.
class FolderWatcherTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath("drop");
    QStringList reported;
    std::unique_ptr<FolderWatcher> watcher;

    // The folder must exist before start(). Tests call start() themselves, so they can put files
    // there beforehand.
    void SetUp() override {
        QDir().mkpath(folder);
        watcher = std::make_unique<FolderWatcher>(
            folder, [this](const QString& file) { reported << QFileInfo(file).fileName(); }, nullptr,
            FolderWatchTiming{120, 60});
    }

    // A failed ASSERT leaves just this helper, not the calling test. Passing Append adds to a file
    // and keeps its earlier bytes.
    void write(const QString& path, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly) {
        QFile file(path);
        ASSERT_TRUE(file.open(mode));
        file.write(bytes);
    }

    // Sleeping would block the watcher, whose work arrives through the event loop of this same
    // thread; events are therefore processed for the whole time.
    static void wait(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Returns as soon as the list matches exactly, order included, so the limit of three seconds
    // costs time only when a test fails.
    bool waitFor(const QStringList& expected, int milliseconds = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (reported != expected && clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return reported == expected;
    }
};

// already.jpg was there before start() and counts as known. Text files, files in subfolders and
// later changes to a reported picture must add nothing.
TEST_F(FolderWatcherTest, ANewPictureIsReportedOnceItHasSettledAndOnlyOnce) {
    write(folder + "/already.jpg", "old");
    watcher->start();
    write(folder + "/new.jpg", "picture bytes");
    EXPECT_TRUE(waitFor({"new.jpg"})) << reported.join(',').toStdString();
    write(folder + "/other.txt", "not a picture");
    QDir().mkpath(folder + "/sub");
    write(folder + "/sub/inside.jpg", "in a subfolder");
    write(folder + "/new.jpg", "touched again", QIODevice::Append);
    wait(500);
    EXPECT_EQ(reported, QStringList{"new.jpg"});
}

TEST_F(FolderWatcherTest, AFileStillBeingWrittenWaitsUntilItHoldsStill) {
    watcher->start();
    write(folder + "/empty.png", "");
    wait(400);
    EXPECT_TRUE(reported.isEmpty()) << "an empty file is never reported while it stays empty";

    // Grows more often than the checks come round: never reported while it grows.
    QElapsedTimer clock;
    clock.start();
    // Appends about every 40 milliseconds for 600, so the size keeps changing between checks and
    // the file never counts as settled.
    while (clock.elapsed() < 600) {
        write(folder + "/growing.tif", QByteArray(1024, 'x'), QIODevice::Append);
        wait(40);
        EXPECT_FALSE(reported.contains("growing.tif"));
    }
    EXPECT_TRUE(waitFor({"growing.tif"}));
    write(folder + "/empty.png", "now it has bytes");
    EXPECT_TRUE(waitFor({"growing.tif", "empty.png"}));
}

// What counts is where a link leads: escape.jpg points outside the watched folder and is ignored,
// alias.jpg points to a file inside it.
TEST_F(FolderWatcherTest, LinksOutOfTheFolderAreNeverFollowed) {
    write(root.filePath("secret.jpg"), "outside the folder");
    watcher->start();
    ASSERT_TRUE(QFile::link(root.filePath("secret.jpg"), folder + "/escape.jpg"));
    write(folder + "/real.jpg", "inside");
    EXPECT_TRUE(waitFor({"real.jpg"}));
    ASSERT_TRUE(QFile::link(folder + "/real.jpg", folder + "/alias.jpg"));
    EXPECT_TRUE(waitFor({"real.jpg", "alias.jpg"})) << "a link to a file of the folder itself is taken";
    // Gives a late report of escape.jpg time to arrive before its absence is checked.
    wait(300);
    EXPECT_FALSE(reported.contains("escape.jpg"));
}

// Each start takes the files present at that moment as known, so meanwhile.jpg is passed over.
TEST_F(FolderWatcherTest, FilesThatArriveWhileStoppedAreNotReportedAfterARestart) {
    watcher->start();
    watcher->stop();
    write(folder + "/meanwhile.jpg", "arrived while stopped");
    watcher->start();
    write(folder + "/after.jpg", "arrived after");
    EXPECT_TRUE(waitFor({"after.jpg"}));
    wait(300);
    EXPECT_EQ(reported, QStringList{"after.jpg"});

    // A stop drops the checks still waiting.
    write(folder + "/dropped.jpg", "arrived before the stop");
    // Long enough for the file to be noticed but too short for it to settle, so stop() comes while
    // its check is pending.
    wait(20);
    watcher->stop();
    wait(400);
    EXPECT_EQ(reported, QStringList{"after.jpg"});
}

// Constructing a watcher for a missing folder is allowed; start() throws and leaves it not
// watching.
TEST_F(FolderWatcherTest, AFolderThatIsNotThereCannotBeWatched) {
    FolderWatcher missing(root.filePath("nowhere"), [](const QString&) {});
    EXPECT_THROW(missing.start(), FolderWatchError);
    EXPECT_FALSE(missing.isWatching());
}

} // namespace
