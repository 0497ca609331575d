/*
 * Checks which paths count as pictures and how folders are expanded into lists of them. The first
 * tests look at names alone; the others build small trees in temporary folders and compare the
 * paths found, in order. Names that Qt cannot represent are made with POSIX calls, and the test
 * that makes them must also remove them.
 */
#include "TessarinCore/Picture/ImportFormats.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {

// Paths relative to the temporary folder, whose own name differs from run to run, so that
// expectations can be written as literals.
QStringList relative(const QTemporaryDir& dir, const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths)
        out.append(QDir(dir.path()).relativeFilePath(path));
    return out;
}

} // namespace

TEST(ImportFormats, ListsHoldTheFixedExtensionsInOrder) {
    EXPECT_EQ(ImportFormats::imageExtensions().size(), 9);
    EXPECT_EQ(ImportFormats::rawExtensions().size(), 12);
    EXPECT_EQ(ImportFormats::supported().size(), 21);
    EXPECT_EQ(ImportFormats::supported().first(), "jpg");
    // Index 9 is the first place after the nine image extensions, so this fixes that the raw ones
    // follow them: 9 + 12 = 21.
    EXPECT_EQ(ImportFormats::supported().at(9), "dng");
    EXPECT_EQ(ImportFormats::supported().last(), "rwl");
    EXPECT_EQ(ImportFormats::layeredExtensions(), QStringList{"psd"});
}

TEST(ImportFormats, KindsFollowTheLowerCasedExtension) {
    struct Case {
        const char* path;
        bool supported, raw, layered;
    };
    // The last extension decides, whatever its case. A bare "jpg" has no extension, and ".jpg"
    // does not count either because nothing stands before its dot.
    const Case cases[] = {
        {"/p/IMG_1.JPG", true, false, false},
        {"/p/a.jpeg", true, false, false},
        {"/p/DSC_2.NEF", true, true, false},
        {"/p/x.cr3", true, true, false},
        {"/p/layers.PSD", true, false, true},
        {"/p/notes.txt", false, false, false},
        {"/p/jpg", false, false, false},
        {"/p/.jpg", false, false, false},
        {"/p/archive.tar.tif", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImportFormats::isSupported(c.path), c.supported);
        EXPECT_EQ(ImportFormats::isRaw(c.path), c.raw);
        EXPECT_EQ(ImportFormats::isLayered(c.path), c.layered);
    }
}

TEST(ImportFormats, FoldersAreWalkedDepthFirstInNameOrder) {
    QTemporaryDir dir;
    for (const char* name :
         {"b.jpg", "a.jpg", "a/c.jpg", "notes.txt", ".hidden.png", "B.NEF", "sub/deeper/d.tif"})
        writeFile(dir.filePath(name));
    // Capitals sort before small letters, and a folder is walked at the place its own name takes:
    // "a" comes before "a.jpg", so a/c.jpg does too.
    EXPECT_EQ(relative(dir, ImportFormats::collectImages(dir.path())),
              (QStringList{".hidden.png", "B.NEF", "a/c.jpg", "a.jpg", "b.jpg", "sub/deeper/d.tif"}));
}

TEST(ImportFormats, ExpansionKeepsFilesAsGivenAndDropsMissingPaths) {
    QTemporaryDir dir;
    writeFile(dir.filePath("folder/x.jpg"));
    writeFile(dir.filePath("folder/readme.txt"));
    writeFile(dir.filePath("loose.txt"));

    const ImportFormats::Expansion files =
        ImportFormats::expand({dir.filePath("loose.txt"), dir.filePath("missing.jpg")});
    // A file named directly is kept whatever its extension, so that the caller can still tell the
    // user about it; a missing path just disappears.
    EXPECT_EQ(files.files, QStringList{dir.filePath("loose.txt")});
    EXPECT_FALSE(files.walked);

    const ImportFormats::Expansion mixed =
        ImportFormats::expand({dir.filePath("folder"), dir.filePath("loose.txt")});
    // The extension filter applies inside a walked folder: readme.txt is left out there, while
    // loose.txt, given by name, stays.
    EXPECT_EQ(relative(dir, mixed.files), (QStringList{"folder/x.jpg", "loose.txt"}));
    EXPECT_TRUE(mixed.walked);
}

TEST(ImportFormats, SymbolicallyLinkedFoldersAreNotEntered) {
    QTemporaryDir dir;
    writeFile(dir.filePath("photos/a.jpg"));
    writeFile(dir.filePath("elsewhere/outside.jpg"));
    writeFile(dir.filePath("elsewhere/real.jpg"));
    // A link back to its own parent would make the walk endless; a link out would leave the folder.
    ASSERT_TRUE(QFile::link(dir.filePath("photos"), dir.filePath("photos/loop")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("photos/out")));
    // A linked file is still a picture file.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/real.jpg"), dir.filePath("photos/linked.jpg")));

    // The linked file appears under the path of its link, and outside.jpg, reachable solely
    // through the linked folder, does not appear.
    EXPECT_EQ(relative(dir, ImportFormats::collectImages(dir.filePath("photos"))),
              (QStringList{"photos/a.jpg", "photos/linked.jpg"}));
}

TEST(ImportFormats, NamesThatAreNotUtf8AreReportedEscapedNotDropped) {
    QTemporaryDir dir;
    writeFile(dir.filePath("ok.jpg"));
    // Latin-1 names as an old camera or share writes them; Qt's own listing cannot name them.
    const QByteArray root = QFile::encodeName(dir.path());
    // Qt cannot name these files to remove them with the folder: each goes when the test ends.
    std::vector<QByteArray> made;
    // The name goes to the system as raw bytes, since a trip through QString would change it. A
    // failed ASSERT in here leaves the lambda, not the test.
    const auto makeFile = [&](const QByteArray& name) {
        const int fd = ::open((root + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
        made.push_back(root + '/' + name);
    };
    // Used as a scope guard: the vector lives on the stack and the deleter removes the files, not
    // the vector. It goes backwards so that inside.jpg is gone before its folder, and it runs
    // before the QTemporaryDir declared earlier is destroyed.
    const std::unique_ptr<std::vector<QByteArray>, void (*)(std::vector<QByteArray>*)> cleanUp(
        &made, [](std::vector<QByteArray>* paths) {
            for (auto path = paths->rbegin(); path != paths->rend(); ++path)
                ::remove(path->constData());
        });
    makeFile("caf\xe9.jpg");
    makeFile("r\xe9sum\xe9.txt"); // not a picture by its extension: not the import's to report
    ASSERT_EQ(::mkdir((root + "/Fouilles \xe9t\xe9").constData(), 0755), 0);
    // Recorded before the file inside it, which the backward removal relies on.
    made.push_back(root + "/Fouilles \xe9t\xe9");
    makeFile("Fouilles \xe9t\xe9/inside.jpg");
    // Valid UTF-8 with a multi-byte letter beside a stray byte keeps the letter.
    makeFile("\xc3\xa9t\xe9.tif");

    const ImportFormats::Expansion expansion = ImportFormats::expand({dir.path()});
    EXPECT_EQ(relative(dir, expansion.files), QStringList{"ok.jpg"});
    // An unnamable folder is reported once, without the picture inside it. Each stray byte is
    // shown as \x and two capital hex digits, and the order is still that of the raw names.
    EXPECT_EQ(relative(dir, expansion.unnamable),
              (QStringList{"Fouilles \\xE9t\\xE9", "caf\\xE9.jpg", QString::fromUtf8("\xc3\xa9t\\xE9.tif")}));
    EXPECT_TRUE(expansion.walked);
}
