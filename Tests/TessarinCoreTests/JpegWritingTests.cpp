#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureIO.h"

#include "Pictures/PictureFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

const QString kXmp = QStringLiteral(
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/jpeg\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Amphora, Trench 4 – é</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>");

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
    EXPECT_NEAR(written.xres() * 25.4, 300, 0.5);
    EXPECT_NEAR(written.yres() * 25.4, 300, 0.5);
    ASSERT_NE(written.get_typeof(VIPS_META_XMP_NAME), 0u);
    size_t length = 0;
    const void* xmp = written.get_blob(VIPS_META_XMP_NAME, &length);
    EXPECT_TRUE(QByteArray(static_cast<const char*>(xmp), qsizetype(length)).contains(kXmp.toUtf8()));
}

TEST_F(JpegWriting, XmpThatDoesNotParseFailsBeforeAnythingIsWritten) {
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    try {
        writeJpeg(drawn(), path, 0.9, QStringLiteral("<x:xmpmeta><rdf:RDF></x:xmpmeta>"));
        FAIL() << "no error";
    } catch (const XmpParseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The XMP for this file does not parse."));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(checkedXmp(QStringLiteral("not xml at all")), XmpParseError);
    EXPECT_FALSE(checkedXmp(std::nullopt));
}

TEST_F(JpegWriting, EmptyPictureOrMissingFolderFailsAsAnUnknownWriteError) {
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
