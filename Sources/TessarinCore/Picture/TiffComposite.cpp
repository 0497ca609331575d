/*
 * Turns a source picture into a TIFF in three steps: libvips decodes it into memory, libvips
 * encodes the pixels as TIFF bytes, and Exiv2 copies the camera facts from the source file into
 * those bytes. The last two steps run inside the callback given to writeWhole, which puts the
 * result on disk. A source that libvips cannot read ends in an error, while an Exiv2 failure costs
 * just the copied facts.
 */
#include "TessarinCore/Picture/TiffComposite.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/DecodeBounds.h"
#include "TessarinCore/Picture/ExifReader.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <exiv2/exiv2.hpp>

namespace tessarin {

namespace {

// The composite with the source's EXIF and GPS directories and its IPTC, which libvips does not
// carry into a TIFF; the TIFF's own tags are the composite's. Anything Exiv2 cannot read or write
// leaves the composite as libvips made it.
QByteArray withSourceFacts(const QString& from, const QByteArray& tiff) {
    detail::ensureExiv2();
    try {
        auto source = Exiv2::ImageFactory::open(from.toStdString());
        source->readMetadata();
        Exiv2::ExifData facts;
        // The main image directory is left behind because its tags, such as size and compression,
        // describe the source's own pixels and would be wrong for the new TIFF.
        for (const Exiv2::Exifdatum& datum : source->exifData())
            if (datum.groupName() == "Photo" || datum.groupName() == "GPSInfo")
                facts.add(datum);
        if (facts.empty() && source->iptcData().empty())
            return tiff;
        auto target = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                                long(tiff.size()));
        target->readMetadata();
        // Assigning through the key replaces a tag the TIFF already has, where add() would append
        // a second one.
        for (const Exiv2::Exifdatum& datum : facts)
            target->exifData()[datum.key()] = datum.value();
        target->setIptcData(source->iptcData());
        target->writeMetadata();
        Exiv2::BasicIo& io = target->io();
        // The read takes the whole buffer, so the position must be at its start, wherever writing
        // left it.
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(long(io.size()));
        return QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
    } catch (const Exiv2::Error& error) {
        qCInfo(logPicture).noquote() << "The composite of" << from
                                     << "keeps no camera facts:" << error.what();
        return tiff;
    }
}

} // namespace

void writeComposite(const QString& from, const QString& to) {
    detail::ensureVips();
    vips::VImage image;
    try {
        // libvips computes pixels lazily; copy_memory() forces the decoding here, so damaged pixel
        // data is reported as an unreadable source and not as a failed write later.
        image = detail::openChecked(from, VIPS_ACCESS_RANDOM, detail::DecodeKind::whole).copy_memory();
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a layered original");
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, from);
    }
    detail::writeWhole(to, [&] {
        return withSourceFacts(from, detail::encoded(image, ".tif",
                                                     vips::VImage::option()->set(
                                                         "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW)));
    });
}

} // namespace tessarin
