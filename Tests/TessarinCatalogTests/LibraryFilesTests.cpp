/*
 * Checks on real files how the library's file helpers treat paths that are spelled oddly or pass
 * through links. Each test builds its own temporary folder, calls the helper and then looks at
 * what is left on disk. Removal has to stay inside the root, a rename must not overwrite, and
 * paths are compared by the file they reach.
 */
#include "TessarinCatalog/Library/LibraryFiles.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {} // namespace

TEST(LibraryFilesTest, RemoveInsideNeverLeavesTheRoot) {
    QTemporaryDir dir;
    const QString root = dir.filePath("lib");
    writeFile(dir.filePath("outside/x"));
    writeFile(dir.filePath("outside/sub/y"));
    writeFile(root + "/derivatives/keep.jpg");
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), root + "/derivatives/escape"));

    // Three ways out are tried: ".." steps, a path that passes through the link, and the root
    // itself or its parent. The calls report nothing here, so the files that remain are the
    // evidence.
    for (const QString& item :
         {root + "/derivatives/../../outside/x", root + "/../outside/x", root + "/derivatives/escape/x",
          root + "/derivatives/escape/sub", root + "/..", root, root + "/."})
        LibraryFiles::removeInside(root, item);
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/x")));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/sub/y")));
    EXPECT_TRUE(QFile::exists(root + "/derivatives/keep.jpg"));

    // The link itself is the library's and goes; what it points at stays.
    LibraryFiles::removeInside(root, root + "/derivatives/escape");
    EXPECT_FALSE(LibraryFiles::itemExists(root + "/derivatives/escape"));
    EXPECT_TRUE(QFile::exists(dir.filePath("outside/sub/y")));

    // A real folder inside the root goes together with its contents, here keep.jpg.
    LibraryFiles::removeInside(root, root + "/derivatives");
    EXPECT_FALSE(QFile::exists(root + "/derivatives"));
}

TEST(LibraryFilesTest, RenameNeverReplacesAndSameFileGoesByInode) {
    QTemporaryDir dir;
    writeFile(dir.filePath("a.jpg"));
    // The two names differ only in case and must be two files, so this test needs a file system
    // that tells case apart.
    writeFile(dir.filePath("A.jpg"));
    QString reason;
    EXPECT_FALSE(LibraryFiles::renameNoReplace(dir.filePath("a.jpg"), dir.filePath("A.jpg"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("a.jpg")));
    EXPECT_FALSE(LibraryFiles::sameFile(dir.filePath("a.jpg"), dir.filePath("A.jpg")));
    EXPECT_TRUE(LibraryFiles::sameFile(dir.filePath("a.jpg"), dir.path() + "/./a.jpg"));
    // The reason is optional, and a free target name lets the same call succeed.
    EXPECT_TRUE(LibraryFiles::renameNoReplace(dir.filePath("a.jpg"), dir.filePath("b.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath("b.jpg")));
}

TEST(LibraryFilesTest, ResolvedFollowsLinksOfTheExistingPart) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    // The expected path is canonical because the temporary folder may itself be reached through a
    // link.
    const QString real = QFileInfo(dir.filePath("real")).canonicalFilePath();
    // Only "link" exists. It is replaced by its target, and "not/yet" is appended unchanged.
    EXPECT_EQ(LibraryFiles::resolved(dir.filePath("link/not/yet")), real + "/not/yet");
    EXPECT_EQ(LibraryFiles::resolved(dir.filePath("link/./")), real);
}
