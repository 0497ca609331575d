#include "TessarinCore/Picture/ImportFormats.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;
using tessarin::test::readFile;
using tessarin::test::writeFile;

namespace {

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
    EXPECT_EQ(ImportFormats::supported().at(9), "dng");
    EXPECT_EQ(ImportFormats::supported().last(), "rwl");
    EXPECT_EQ(ImportFormats::layeredExtensions(), QStringList{"psd"});
}

TEST(ImportFormats, KindsFollowTheLowerCasedExtension) {
    struct Case {
        const char* path;
        bool supported, raw, layered;
    };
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
    EXPECT_EQ(files.files, QStringList{dir.filePath("loose.txt")});
    EXPECT_FALSE(files.walked);

    const ImportFormats::Expansion mixed =
        ImportFormats::expand({dir.filePath("folder"), dir.filePath("loose.txt")});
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

    EXPECT_EQ(relative(dir, ImportFormats::collectImages(dir.filePath("photos"))),
              (QStringList{"photos/a.jpg", "photos/linked.jpg"}));
}
