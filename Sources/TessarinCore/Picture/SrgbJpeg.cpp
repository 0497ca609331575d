#include "TessarinCore/Picture/SrgbJpeg.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/ExifReader.h"
#include "TessarinCore/Picture/ExifVersion.h"

#include <exiv2/exiv2.hpp>
#include <lcms2.h>

namespace tessarin::detail {

namespace {

int freeCopiedBlob(void* data, void*) {
    g_free(data);
    return 0;
}

// The EXIF colour space set to sRGB and the version its tags need, everything else of the file as it was (the
// XMP packet too, byte for byte); the bytes unchanged when Exiv2 cannot read them.
QByteArray withSrgbColourSpace(const QByteArray& jpeg) {
    ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                               long(jpeg.size()));
        image->readMetadata();
        image->writeXmpFromPacket(true);
        image->exifData()["Exif.Photo.ColorSpace"] = uint16_t(1);
        // The encoder may rewrite the version of the tags it carries over.
        raiseExifVersion(image->exifData());
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0)
            return jpeg;
        const Exiv2::DataBuf bytes = io.read(long(io.size()));
        io.close();
        return QByteArray(reinterpret_cast<const char*>(bytes.pData_), qsizetype(bytes.size_));
    } catch (const Exiv2::Error& error) {
        qCInfo(logPicture) << "The JPEG's colour space was left unlabelled:" << error.what();
        return jpeg;
    }
}

} // namespace

const QByteArray& srgbProfile() {
    static const QByteArray profile = [] {
        QByteArray bytes;
        cmsHPROFILE handle = cmsCreate_sRGBProfile();
        if (!handle)
            return bytes;
        cmsMLU* description = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(description, "en", "US", "sRGB IEC61966-2.1");
        cmsWriteTag(handle, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
        cmsUInt32Number size = 0;
        if (cmsSaveProfileToMem(handle, nullptr, &size) && size > 0) {
            bytes.resize(qsizetype(size));
            if (!cmsSaveProfileToMem(handle, bytes.data(), &size))
                bytes.clear();
        }
        cmsCloseProfile(handle);
        return bytes;
    }();
    return profile;
}

QByteArray labelledSrgbJpeg(vips::VImage srgb8, int quality) {
    vips::VImage image = srgb8.copy();
    if (const QByteArray& profile = srgbProfile(); !profile.isEmpty()) {
        // libvips takes the copy and frees it with the image.
        void* copy = g_memdup2(profile.constData(), gsize(profile.size()));
        image.set(VIPS_META_ICC_NAME, freeCopiedBlob, copy, size_t(profile.size()));
    }
    return withSrgbColourSpace(encoded(image, ".jpg", vips::VImage::option()->set("Q", quality)));
}

} // namespace tessarin::detail
