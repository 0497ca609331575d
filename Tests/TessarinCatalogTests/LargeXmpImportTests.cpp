// A photograph whose embedded XMP packet runs to megabytes, as a hostile file may carry: the import
// leaves the packet unread (its parser would hold many times its size), keeps the camera facts from
// EXIF and says which file lost its XMP.
#include "ExifToolRead.h"
#include "PhotoLibraryFixture.h"
#include "Pictures/PictureFixtures.h"

#include <QProcess>

using namespace tessarin;

namespace {

class LargeXmp : public test::PhotoLibrary {};

// An XMP packet of about `bytes` bytes: a description repeated in one long text.
QByteArray xmpPacket(qsizetype bytes) {
    const QByteArray head = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                            "<dc:format>";
    const QByteArray tail = "</dc:format></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    return head + QByteArray(bytes - head.size() - tail.size(), 'a') + tail;
}

} // namespace

TEST_F(LargeXmp, APacketOfMegabytesIsLeftUnreadAndTheCameraFactsAreKept) {
    if (!test::haveExifTool())
        GTEST_SKIP() << "exiftool writes the camera's make into the TIFF";
    struct Case {
        const char* name;
        qsizetype packet;
        bool leftOut;
    };
    for (const Case& c : {Case{"small.tif", 64 << 10, false}, Case{"large.tif", 6 << 20, true}}) {
        SCOPED_TRACE(c.name);
        vips::VImage image = test::drawScene(7, 640, 480).copy();
        const QByteArray xmp = xmpPacket(c.packet);
        // The blob is only referred to; `xmp` outlives the save.
        image.set(VIPS_META_XMP_NAME, nullptr, const_cast<char*>(xmp.constData()), size_t(xmp.size()));
        const QString path = photos + "/" + c.name;
        test::save(image, path);
        ASSERT_EQ(
            QProcess::execute("exiftool", {"-q", "-overwrite_original", "-IFD0:Make=Field Camera Co", path}),
            0);
        const ImportResult result = import({path});
        ASSERT_EQ(result.progress.imported, 1);
        if (c.leftOut)
            EXPECT_EQ(
                result.xmpLeftOut,
                (std::vector<ImportFailure>{
                    {path,
                     "Its embedded XMP is larger than 4 MB and was not read; its camera facts were."}}));
        else
            EXPECT_TRUE(result.xmpLeftOut.empty());
        EXPECT_EQ(
            text(QStringLiteral("SELECT camera FROM objects WHERE id = ?"), {result.importedIDs.front()}),
            QStringLiteral("Field Camera Co"));
    }
}
