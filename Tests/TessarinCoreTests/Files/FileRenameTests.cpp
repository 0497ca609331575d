// A rename that never replaces what is at its target, on file systems with every way of refusing a
// taken name and on those (FAT32, exFAT, many network shares) that lack one or two of them.
#include "TessarinCore/Files/FileRename.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {

// Behaves like a file system that does not know the flag for a rename without replacing: -1, with
// the reason in errno.
int failsUnsupported(const char*, const char*) {
    errno = EINVAL;
    return -1;
}

// EPERM is what link reports on a file system without hard links.
int failsWithoutHardLinks(const char*, const char*) {
    errno = EPERM;
    return -1;
}

// The name ends up in the test's own name, so it may hold only letters, digits and underscores.
struct FileSystem {
    const char* name;
    FileRename::Steps steps;
};

// The steps are shared by the whole process. The member kept is filled when the fixture is
// constructed, before SetUp swaps the steps, and TearDown puts them back; otherwise later tests
// would run on the failing ones.
class FileRenameTest : public ::testing::TestWithParam<FileSystem> {
protected:
    void SetUp() override { FileRename::steps() = GetParam().steps; }
    void TearDown() override { FileRename::steps() = kept; }

    FileRename::Steps kept = FileRename::steps();
    QTemporaryDir dir;
};

TEST_P(FileRenameTest, movesFilesAndFoldersAndNeverReplacesATakenName) {
    writeFile(dir.filePath("a.jpg"), "a");
    writeFile(dir.filePath("taken.jpg"), "taken");
    QString reason;
    EXPECT_FALSE(FileRename::renameNoReplace(dir.filePath("a.jpg"), dir.filePath("taken.jpg"), &reason));
    // Whichever way the rename was refused, the reason must be the system's text for a taken name,
    // and both files must keep their content.
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(readFile(dir.filePath("a.jpg")), "a");
    EXPECT_EQ(readFile(dir.filePath("taken.jpg")), "taken");

    EXPECT_TRUE(FileRename::renameNoReplace(dir.filePath("a.jpg"), dir.filePath("b.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.jpg")));
    EXPECT_EQ(readFile(dir.filePath("b.jpg")), "a");

    writeFile(dir.filePath("folder/inside.txt"), "in");
    // The target folder is empty on purpose: a plain POSIX rename would replace an empty folder
    // without complaint.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("other")));
    EXPECT_FALSE(FileRename::renameNoReplace(dir.filePath("folder"), dir.filePath("other")));
    EXPECT_EQ(readFile(dir.filePath("folder/inside.txt")), "in");
    EXPECT_TRUE(FileRename::renameNoReplace(dir.filePath("folder"), dir.filePath("moved")));
    EXPECT_EQ(readFile(dir.filePath("moved/inside.txt")), "in");

    EXPECT_FALSE(FileRename::renameNoReplace(dir.filePath("missing"), dir.filePath("c.jpg"), &reason));
    // The variable still holds the text from the first refusal, so this also shows that a new
    // failure overwrites it.
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.jpg"))) << "no name is left taken by a failed rename";
}

// Three set-ups: the real steps, a failing first step with real hard links, and both steps
// failing. The same test must hold for all of them, so callers need not know which way was used.
INSTANTIATE_TEST_SUITE_P(FileSystems, FileRenameTest,
                         ::testing::Values(FileSystem{"everyWay", FileRename::steps()},
                                           FileSystem{"hardLinksOnly",
                                                      {failsUnsupported, FileRename::steps().hardLink}},
                                           FileSystem{"neither", {failsUnsupported, failsWithoutHardLinks}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
