/*
 * Checks that one library folder has one holder at a time, within this process and between
 * processes. The lock is a file in a private runtime folder, named by a key made from the
 * library's resolved path, and flock() on that file decides who holds it. Most tests take the
 * lock, or let a forked child take it, and then try to acquire it again to see whether and why
 * that is refused. The holder's lifetime is what counts: the lock is free once its owner is
 * destroyed or its process has ended.
 */
#include "EnvironmentStandIn.h"
#include "TessarinCatalog/Library/LibraryLock.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarin;

namespace {

using Kind = LibraryLock::LockError::Kind;

// Why the library cannot be taken now, or nothing if it can. The lock acquired here is a temporary
// that ends with its statement, so asking does not keep the library held.
std::optional<Kind> refusal(const QString& root) {
    try {
        LibraryLock::acquire(root);
        return std::nullopt;
    } catch (const LibraryLock::LockError& error) {
        return error.kind();
    }
}

class LibraryLockTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Made when the fixture is built, after the temporary folder it lies in, so the library's
    // folder exists before a test starts.
    QString library = [this] {
        QDir().mkpath(dir.filePath("Library"));
        return dir.filePath("Library");
    }();
};

// A child process that holds the library's lock until it is told to go or is killed. It makes only
// system calls, so that it is safe after fork() in this multi-threaded program.
class LockHoldingChild {
public:
    explicit LockHoldingChild(const QString& root) {
        LocalSocket::ensurePrivateFolder(LibraryLock::runtimeFolder());
        // The name is worked out before fork(), since the child may not allocate memory. It has to
        // be the very file LibraryLock uses, or the two would never meet.
        const QByteArray lockFile =
            QFile::encodeName(LibraryLock::runtimeFolder() + "/" + LibraryLock::keyOf(root) + ".lock");
        // The child reports on the first pipe whether it got the lock, and waits on the second
        // until the parent closes its end.
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0600);
            // LOCK_NB makes a taken lock fail at once. Without it the child would wait, and so
            // would the parent reading its answer.
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &held, 1);
            char ignored;
            (void)::read(go[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release_ = go[1];
        char held = 'n';
        // Waits for the child's answer, so the lock is settled when the constructor returns. The
        // parent has already closed its own writing end; a child that dies early therefore ends
        // the read with 0 bytes, which counts as not held.
        holds_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHoldingChild() { end(); }

    bool holds() const { return holds_; }
    void letGo() { end(); }
    void kill() {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        // The killed child still has to be waited for, and only after that is its lock sure to be
        // gone.
        end();
    }

private:
    // The pipe is closed first because that is what ends the child's read; waiting first would
    // never return. Both members go back to -1, so the destructor can call this again after
    // letGo() or kill().
    void end() {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // These values also stand when a pipe cannot be made: there is no child to end and no lock
    // held.
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

} // namespace

TEST_F(LibraryLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    {
        const LibraryLock first = LibraryLock::acquire(library);
        try {
            LibraryLock::acquire(library);
            FAIL() << "a second holder took the lock";
        } catch (const LibraryLock::LockError& error) {
            EXPECT_EQ(error.kind(), Kind::inUse);
            EXPECT_EQ(error.message(),
                      "The library at " + library + " is in use by another TESSARIN window.");
        }
        EXPECT_FALSE(refusal(dir.filePath("Other library"))) << "another library is not held";
    }
    EXPECT_FALSE(refusal(library)) << "the lock ends with its holder";
}

TEST_F(LibraryLockTest, ALockMovedToAnotherOwnerStaysHeld) {
    LibraryLock first = LibraryLock::acquire(library);
    // The moved-from lock must not release the file, neither here nor when the lock is moved back
    // by assignment.
    LibraryLock second = std::move(first);
    EXPECT_EQ(refusal(library), Kind::inUse);
    first = std::move(second);
    EXPECT_EQ(refusal(library), Kind::inUse);
}

TEST_F(LibraryLockTest, EveryPathToOneFolderTakesOneLock) {
    ASSERT_TRUE(QFile::link(library, dir.filePath("Link to library")));
    QDir().mkpath(dir.filePath("Real parent"));
    ASSERT_TRUE(QFile::link(dir.filePath("Real parent"), dir.filePath("Linked parent")));
    const LibraryLock held = LibraryLock::acquire(library);
    for (const QString& path :
         {library + "/", library + "/.", dir.filePath("Elsewhere/../Library"),
          dir.filePath("Link to library"), QDir::cleanPath(dir.filePath("./Library"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(LibraryLock::keyOf(path), held.key());
        EXPECT_EQ(refusal(path), Kind::inUse);
    }
    // A library not made yet is named as it will be once it exists, through a linked parent too.
    const QString missing = dir.filePath("Linked parent/New library");
    // The key is taken before the folder exists and compared again after it is made. If it
    // changed, a holder from before and one from after would lock different files.
    const QString key = LibraryLock::keyOf(missing);
    EXPECT_EQ(key, LibraryLock::keyOf(dir.filePath("Real parent/New library")));
    QDir().mkpath(missing);
    EXPECT_EQ(LibraryLock::keyOf(missing), key);
    EXPECT_NE(LibraryLock::keyOf(dir.filePath("Other library")), held.key());
}

TEST_F(LibraryLockTest, AnotherProcessHoldingTheLibraryKeepsItUntilItEndsOrDies) {
    {
        // The child lets go by ending normally here; the next one is killed without a chance to
        // clean up.
        LockHoldingChild child(library);
        ASSERT_TRUE(child.holds());
        EXPECT_EQ(refusal(library), Kind::inUse);
        child.letGo();
        EXPECT_FALSE(refusal(library));
    }
    LockHoldingChild killed(library);
    ASSERT_TRUE(killed.holds());
    EXPECT_EQ(refusal(library), Kind::inUse);
    killed.kill();
    EXPECT_FALSE(refusal(library)) << "a killed holder leaves the library free";

    const LibraryLock held = LibraryLock::acquire(library);
    // The conflict is checked the other way round too: the child opens the lock file for itself,
    // so its flock() is refused while this process holds the library.
    LockHoldingChild refused(library);
    EXPECT_FALSE(refused.holds()) << "a process cannot take a library this one holds";
}

TEST_F(LibraryLockTest, ARuntimeFolderOthersCanEnterIsNotTrusted) {
    const QString runtime = dir.filePath("runtime");
    QDir().mkpath(runtime + "/TESSARIN");
    // Others may read and enter this folder, which is enough for it to be refused as not private,
    // although nobody holds the library.
    QFile::setPermissions(runtime + "/TESSARIN", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther);
    const std::optional<Kind> refused = [&] {
        const test::EnvironmentStandIn open("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        return refusal(library);
    }();
    EXPECT_EQ(refused, Kind::noPrivateFolder);
}
