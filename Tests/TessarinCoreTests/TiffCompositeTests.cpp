/*
 * Tests the writing of a flat, compressed TIFF from a source picture. The good cases compare
 * decoded pixels of source and result, and read the copied tags with exiftool. The failing cases
 * check which kind of PictureFileError is thrown, as callers can tell a bad source from a bad
 * destination only by that kind.
 */
#include "ExifToolRead.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/TiffComposite.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

TEST(TiffComposite, WritesTheFirstPictureAsCompressedTiffKeepingItsPixels) {
    QTemporaryDir dir;
    const QString layered = dir.filePath("layers.tif");
    test::save(test::drawMarked(120, 80), layered);
    const QString to = dir.filePath("composite.tif");

    writeComposite(layered, to);

    const Picture written = decodedPicture(to);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), 120);
    EXPECT_EQ(written.height(), 80);
    // The pixels must match exactly, which holds because the compression is lossless.
    EXPECT_EQ(written.srgb8Pixels(), decodedPicture(layered).srgb8Pixels());
    // The two files are the source and the result. Hidden files are listed too, so a leftover
    // whose name starts with a dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

TEST(TiffComposite, KeepsTheSourcesExifAndGpsFacts) {
    if (!test::haveExifTool())
        GTEST_SKIP() << "exiftool, the independent reader, is not installed";
    QTemporaryDir dir;
    const QString layered = dir.filePath("layers.tif");
    test::save(test::drawMarked(60, 40), layered);
    // The tags have to be in the source before the composite is written, since they are carried
    // over from there.
    test::setExif(layered, {{"Exif.Photo.DateTimeOriginal", "2024:01:02 03:04:05"},
                            {"Exif.Photo.ExposureTime", "1/125"},
                            {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                            {"Exif.GPSInfo.GPSLatitude", "59/1 18/1 0/1"}});
    const QString to = dir.filePath("composite.tif");

    writeComposite(layered, to);

    const QJsonObject tags = test::exifToolTags(to);
    EXPECT_EQ(tags["ExifIFD:DateTimeOriginal"].toString(), "2024:01:02 03:04:05");
    EXPECT_EQ(tags["ExifIFD:ExposureTime"].toString(), "1/125");
    // exiftool prints readable values, so the stored reference "N" comes back as "North".
    EXPECT_EQ(tags["GPS:GPSLatitudeRef"].toString(), "North");
    EXPECT_EQ(tags["IFD0:Compression"].toString(), "LZW");
    EXPECT_EQ(decodedPicture(to).srgb8Pixels(), decodedPicture(layered).srgb8Pixels());
}

TEST(TiffComposite, UnreadableSourceThrowsReadErrorAndWritesNothing) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.psd");
    // The name promises a PSD but the content is plain text, so the failure comes from reading the
    // content.
    test::writeFile(broken, "not a picture");
    const QString to = dir.filePath("composite.tif");
    try {
        writeComposite(broken, to);
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "expected a read error";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(error.kind(), PictureFileError::Case::fileReadCorruptFile);
    }
    // A failed read must not leave an empty or partial file that could pass for a result.
    EXPECT_FALSE(QFile::exists(to));
}

TEST(TiffComposite, UnwritableDestinationThrowsWriteError) {
    QTemporaryDir dir;
    const QString layered = dir.filePath("layers.tif");
    test::save(test::drawMarked(40, 30), layered);
    try {
        // The source is good and only the parent folder is absent, so the error must be of the
        // write kind; the folder is not created on demand.
        writeComposite(layered, dir.filePath("missing-folder/composite.tif"));
        FAIL() << "expected a write error";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(error.kind(), PictureFileError::Case::fileWriteUnknown);
    }
}
