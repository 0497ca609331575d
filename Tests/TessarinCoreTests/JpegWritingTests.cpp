/*
 * Writes JPEG files with writeJpeg and reads them back by other means: libvips for size,
 * resolution and the main XMP packet, exiftool for the fields, and extendedXmpOf for the raw
 * extension segments. The fixture owns a temporary folder and makes its pictures by saving a PNG
 * and decoding it again. Failures are tested for the kind of error, its wording and for leaving no
 * file behind.
 */
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureIO.h"

#include "ExifToolRead.h"
#include "Pictures/PictureFixtures.h"
#include "SmallFileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// The dash and the accented letter take several bytes in UTF-8, so a wrong encoding on the way
// into the file would show.
const QString kXmp = QStringLiteral(
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/jpeg\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Amphora, Trench 4 – é</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>");

// The extended XMP of a JPEG file as its extension segments carry it.
QByteArray extendedXmpOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray jpeg = file.readAll();
    // The length is given because the signature's closing NUL is part of the 35 bytes compared.
    const QByteArray signature("http://ns.adobe.com/xmp/extension/\0", 35);
    QByteArray whole;
    // Starts after the two-byte start marker and goes from segment to segment. It stops at 0xDA,
    // the start of scan, because compressed data follows there and no longer has lengths to step
    // by.
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA;) {
        // The stored length counts its own two bytes but not the marker, hence length - 2 for the
        // payload and 2 + length for the step to the next segment.
        const qsizetype length = (qsizetype(uchar(jpeg[at + 2])) << 8) | uchar(jpeg[at + 3]);
        const QByteArray payload = jpeg.mid(at + 4, length - 2);
        if (uchar(jpeg[at + 1]) == 0xE1 && payload.startsWith(signature)) {
            const auto word = [&](qsizetype from) {
                return (quint32(uchar(payload[from])) << 24) | (quint32(uchar(payload[from + 1])) << 16) |
                       (quint32(uchar(payload[from + 2])) << 8) | quint32(uchar(payload[from + 3]));
            };
            // After the signature come a 32-character GUID, the full length and this part's
            // offset, four bytes each. The length is thus at 67, the offset at 71 and the data at
            // 75. Every segment repeats the same full length, so resizing again changes nothing.
            whole.resize(qsizetype(word(35 + 32)));
            const QByteArray part = payload.mid(35 + 32 + 8);
            // Parts go where their offset says, so the order of the segments does not matter but a
            // wrong offset spoils the result.
            whole.replace(qsizetype(word(35 + 32 + 4)), part.size(), part);
        }
        at += 2 + length;
    }
    return whole;
}

class JpegWriting : public ::testing::Test {
protected:
    QTemporaryDir dir;

    Picture drawn() {
        const QString path = dir.filePath(QStringLiteral("source.png"));
        test::save(test::drawMarked(120, 80), path);
        return decodedPicture(path);
    }
};

TEST_F(JpegWriting, WritesXmpAndResolution) {
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    writeJpeg(drawn(), path, 0.9, kXmp, 300.0);
    const vips::VImage written = vips::VImage::new_from_file(path.toUtf8().constData());
    EXPECT_EQ(written.width(), 120);
    // libvips keeps resolution in pixels per millimetre, so 300 per inch is about 11.81 there.
    EXPECT_NEAR(written.xres() * 25.4, 300, 0.5);
    EXPECT_NEAR(written.yres() * 25.4, 300, 0.5);
    ASSERT_NE(written.get_typeof(VIPS_META_XMP_NAME), 0u);
    size_t length = 0;
    const void* xmp = written.get_blob(VIPS_META_XMP_NAME, &length);
    // Looks for the text within the packet, which leaves room for a wrapper around it.
    EXPECT_TRUE(QByteArray(static_cast<const char*>(xmp), qsizetype(length)).contains(kXmp.toUtf8()));
}

TEST_F(JpegWriting, XmpThatDoesNotParseFailsBeforeAnythingIsWritten) {
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    try {
        // The rdf:RDF element is never closed, so the outer end tag does not match.
        writeJpeg(drawn(), path, 0.9, QStringLiteral("<x:xmpmeta><rdf:RDF></x:xmpmeta>"));
        FAIL() << "no error";
    } catch (const XmpParseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The XMP for this file does not parse."));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(checkedXmp(QStringLiteral("not xml at all")), XmpParseError);
    // No XMP at all is allowed and stays none; it is not treated as text that fails to parse.
    EXPECT_FALSE(checkedXmp(std::nullopt));
}

TEST_F(JpegWriting, EmptyPictureOrMissingFolderFailsAsAnUnknownWriteError) {
    // One case has nothing to encode and the other nowhere to put it; both must arrive as the same
    // kind of error.
    for (const auto& [picture, path] :
         {std::pair{Picture(), dir.filePath(QStringLiteral("empty.jpg"))},
          std::pair{drawn(), dir.filePath(QStringLiteral("no/such/folder.jpg"))}}) {
        try {
            writeJpeg(picture, path, 0.8);
            ADD_FAILURE() << path.toStdString();
        } catch (const PictureFileError& error) {
            EXPECT_EQ(error.kind(), PictureFileError::Case::fileWriteUnknown);
        }
    }
}

} // namespace

// A record whose long texts pass what one JPEG segment holds: exiftool, which reads the extended
// form, must find every field whole; Exiv2, which reads the main packet only, the short ones.
TEST_F(JpegWriting, XmpLargerThanOneSegmentIsWrittenInTheExtendedForm) {
    if (!test::haveExifTool())
        GTEST_SKIP() << "exiftool, the independent reader, is not installed";
    struct Case {
        const char* name;
        int descriptionBytes;
        int notes; // a few hundred bytes each
    };
    const Case cases[] = {
        {"one long description", 150000, 0},
        {"many middling notes", 0, 400},
        {"both", 70000, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accented letter near the end makes the byte count differ from the character count,
        // and the closing word is lost if the text is cut short.
        const QString description = QString(c.descriptionBytes, u'd') + QString::fromUtf8("é end");
        QString notes;
        // The first arg fills both places marked %1, in the opening and the closing tag, and the
        // second fills %2. A note comes to about 335 bytes, so 400 of them make roughly 134,000.
        for (int k = 0; k < c.notes; ++k)
            notes += QStringLiteral("<tessarin:note%1>%2</tessarin:note%1>\n").arg(k).arg(QString(300, u'n'));
        const QString xmp =
            QStringLiteral(
                "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                "xmlns:tessarin=\"https://tessarin.example/ns/1.0/\">\n<rdf:Description>\n"
                "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Amphora</rdf:li></rdf:Alt></dc:title>\n") +
            (c.descriptionBytes ? QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">") +
                                      description + QStringLiteral("</rdf:li></rdf:Alt></dc:description>\n")
                                : QString()) +
            notes +
            QStringLiteral(
                "<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">CC BY 4.0</rdf:li></rdf:Alt>"
                "</dc:rights>\n</rdf:Description>\n</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>\n");
        // A segment's length field has 16 bits, so 65535 is the most it can state. Past that, each
        // case really needs the extended form.
        ASSERT_GT(xmp.toUtf8().size(), 65535);

        const QString path = dir.filePath(QStringLiteral("long.jpg"));
        writeJpeg(drawn(), path, 0.9, xmp);
        const QJsonObject tags = test::exifToolTags(path);
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags["ExifTool:Warning"].toString().toStdString();
        EXPECT_EQ(tags["XMP-dc:Title"].toString(), "Amphora");
        EXPECT_EQ(tags["XMP-dc:Rights"].toString(), "CC BY 4.0");
        if (c.descriptionBytes) {
            EXPECT_EQ(tags["XMP-dc:Description"].toString(), description);
        }
        if (c.notes) {
            // The first and the last note together show that the run of notes was not cut off at
            // either end.
            EXPECT_EQ(tags["XMP-tessarin:Note0"].toString(), QString(300, u'n'));
            EXPECT_EQ(tags[QStringLiteral("XMP-tessarin:Note%1").arg(c.notes - 1)].toString(),
                      QString(300, u'n'));
        }
        // The GUID is the MD5 of the extended packet, put together from its segments by their offsets.
        const QString guid = tags["XMP-xmpNote:HasExtendedXMP"].toString();
        EXPECT_EQ(guid.size(), 32);
        // The hash is taken over the packet rebuilt by extendedXmpOf, so a wrong length, offset or
        // missing part would change it. The GUID is written in capitals, hence toUpper.
        EXPECT_EQ(QCryptographicHash::hash(extendedXmpOf(path), QCryptographicHash::Md5).toHex().toUpper(),
                  guid.toLatin1());

        const vips::VImage written = vips::VImage::new_from_file(path.toUtf8().constData());
        EXPECT_EQ(written.width(), 120) << "the picture itself is whole";
        ASSERT_NE(written.get_typeof(VIPS_META_XMP_NAME), 0u);
        size_t length = 0;
        const void* main = written.get_blob(VIPS_META_XMP_NAME, &length);
        const QByteArray mainPacket(static_cast<const char*>(main), qsizetype(length));
        // What is left of 65535 after the two length bytes and the 29 bytes of the main packet's
        // signature: 65535 - 2 - 29 = 65504.
        EXPECT_LE(mainPacket.size(), 65504);
        EXPECT_TRUE(mainPacket.contains("Amphora")) << "short fields stay in the main packet";
        EXPECT_TRUE(mainPacket.contains("CC BY 4.0"));
    }
}

// A write that cannot succeed says why, for the person who chose the destination: a picture longer
// than a JPEG holds, and a destination with no room left (a small memory file system, where the
// machine lets the test mount one).
TEST_F(JpegWriting, AFailedWriteNamesItsCause) {
    const QString tall = dir.filePath(QStringLiteral("tall.png"));
    // Just the height is over the limit, so the check has to look at each side by itself.
    test::save(test::drawMarked(2, 100000), tall);
    try {
        writeJpeg(decodedPicture(tall), dir.filePath(QStringLiteral("tall.jpg")), 0.9);
        ADD_FAILURE() << "no error";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(error.kind(), PictureFileError::Case::fileWriteUnknown);
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("The file “tall.jpg” couldn’t be saved: the picture is 2 × "
                                    "100000 pixels, and a JPEG holds at most 65,535 a side."));
    }
    // The refusal must not leave an empty or partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tall.jpg"))));

    const test::SmallFileSystem full(dir.filePath(QStringLiteral("full")), 64 * 1024);
    // The checks on the tall picture have already run by now, so a skip here gives up the second
    // half alone.
    if (!full.mounted())
        GTEST_SKIP() << "the machine does not let this test mount a small file system";
    const QString noise = dir.filePath(QStringLiteral("noise.png"));
    // Noise compresses badly, so at full quality 600 by 600 pixels outgrow the 64 KiB available.
    // The source is saved outside the small file system so that it takes none of that room.
    test::save(test::levelNoise(600, 600), noise);
    const QString path = full.path() + QStringLiteral("/big.jpg");
    try {
        writeJpeg(decodedPicture(noise), path, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const PictureFileError& error) {
        EXPECT_EQ(
            error.message(),
            QString::fromUtf8("The file “big.jpg” couldn’t be saved: the destination has no room left."));
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_TRUE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "nothing is left behind";
}
