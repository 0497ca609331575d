// Files that claim to be pictures but whose pixels no reader can give: each fails the import with
// its reason, none becomes an object, and none leaves a preview or thumbnail behind.
#include "PhotoLibraryFixture.h"
#include "Pictures/HeaderOnlyPictures.h"
#include "Pictures/PictureFixtures.h"

#include <QFile>

using namespace tessarin;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UnreadablePictures : public test::PhotoLibrary {};

} // namespace

TEST_F(UnreadablePictures, FilesWhosePixelsCannotBeReadFailTheImportWithTheirReason) {
    const char* cutShort = "The picture's file is cut short or damaged: its pixels cannot be read.";
    const QString wholeJpeg = dir.filePath("whole.jpg"), wholeTif = dir.filePath("whole.tif");
    test::save(test::drawScene(5, 640, 480), wholeJpeg);
    test::save(test::drawScene(6, 64, 48), wholeTif);
    const QByteArray jpeg = bytesOf(wholeJpeg), tiff = bytesOf(wholeTif);
    const QByteArray withoutScan =
        jpeg.left(jpeg.indexOf(QByteArray::fromHex("ffda"))) + QByteArray::fromHex("ffd9");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason; // its own sentence, or nothing where the file is no picture at all
    };
    const std::vector<Case> cases = {
        {"three-bytes.jpg", QByteArray::fromHex("ffd8ff"), nullptr},
        {"zero.jpg", test::headerOnlyJpeg(0, 0, false), nullptr},
        {"zero.png", test::headerOnlyPng(0, 0), nullptr},
        {"zero.tif", test::wholeTiff(0, 0, 8, false), nullptr},
        {"no-scan.jpg", withoutScan, nullptr},
        {"half.jpg", jpeg.left(jpeg.size() / 2), cutShort},
        {"wide.png", test::headerOnlyPng(2147483647, 1), nullptr},
        {"no-bits.tif", test::wholeTiff(16, 16, 0, false), nullptr},
        {"64-bits.tif", test::wholeTiff(16, 16, 64, false), nullptr},
        // Its directory comes after its pixels.
        {"half.tif", tiff.left(tiff.size() / 2), nullptr},
        {"most.tif", tiff.left(tiff.size() * 9 / 10), nullptr},
    };
    QStringList files;
    for (const Case& c : cases) {
        files << photos + "/" + c.name;
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
    }
    const ImportResult result = import(files);
    EXPECT_EQ(result.progress.imported, 0);
    EXPECT_EQ(result.progress.failed, int(cases.size()));
    ASSERT_EQ(result.failures.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(result.failures[i].path, files[qsizetype(i)]);
        const QString expected = cases[i].reason
                                     ? QString::fromUtf8(cases[i].reason)
                                     : QStringLiteral("The file “%1” couldn’t be opened because it isn’t in "
                                                      "the correct format.")
                                           .arg(cases[i].name);
        EXPECT_EQ(result.failures[i].reason, expected);
    }
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
    EXPECT_TRUE(QDir(library->root() + "/derivatives").entryList(QDir::Files).isEmpty());

    // The same TIFF whole, and with a directory that names itself as the next: its one picture
    // reads all the same.
    for (const bool ifdLoop : {false, true}) {
        SCOPED_TRACE(ifdLoop);
        const QString sound = photos + (ifdLoop ? "/loop.tif" : "/sound.tif");
        QFile file(sound);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::wholeTiff(16 + int(ifdLoop), 16, 8, ifdLoop));
        file.close();
        const qint64 id = importOne(sound);
        ASSERT_NE(id, 0);
        EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ?", {id}), 2);
    }
}
