/*
 * Carries metadata from an original picture into one made from it, through Exiv2.
 * copySourceProperties takes everything except what belongs to the original's own pixels or file
 * structure, while copyCameraFacts takes a short fixed list. Both prepare Exiv2, read the source,
 * read the target, change the target's data in memory and write it once at the end. Exiv2 errors
 * are caught and logged in both.
 */
#include "TessarinCore/Picture/CameraFactsCopy.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/ExifReader.h"
#include "TessarinCore/Picture/ExifVersion.h"

#include <exiv2/exiv2.hpp>

namespace tessarin {

namespace {

// Position is not in the list, so copyCameraFacts does not carry over where a picture was taken.
constexpr const char* cameraKeys[] = {"Exif.Image.Make",
                                      "Exif.Image.Model",
                                      "Exif.Photo.LensMake",
                                      "Exif.Photo.LensModel",
                                      "Exif.Photo.DateTimeOriginal",
                                      "Exif.Photo.OffsetTimeOriginal",
                                      "Exif.Photo.SubSecTimeOriginal",
                                      "Exif.Photo.ExposureTime",
                                      "Exif.Photo.FNumber",
                                      "Exif.Photo.ISOSpeedRatings",
                                      "Exif.Photo.FocalLength"};

// Facts of the original's pixels and file that are not the new picture's.
bool describesTheOriginalsPixels(const std::string& key) {
    static const char* const prefixes[] = {"Exif.Thumbnail.",
                                           "Exif.Image.Orientation",
                                           "Exif.Photo.PixelXDimension",
                                           "Exif.Photo.PixelYDimension",
                                           "Exif.Image.ImageWidth",
                                           "Exif.Image.ImageLength",
                                           "Exif.Image.BitsPerSample",
                                           "Exif.Image.Compression",
                                           "Exif.Image.PhotometricInterpretation",
                                           "Exif.Image.StripOffsets",
                                           "Exif.Image.RowsPerStrip",
                                           "Exif.Image.StripByteCounts",
                                           "Exif.Image.SamplesPerPixel",
                                           "Exif.Image.PlanarConfiguration",
                                           "Exif.Image.JPEGInterchangeFormat",
                                           "Exif.Image.InterColorProfile",
                                           "Exif.Photo.ColorSpace",
                                           "Exif.Photo.MakerNote"};
    // A key is dropped if it starts with an entry, so JPEGInterchangeFormat also covers
    // JPEGInterchangeFormatLength.
    for (const char* prefix : prefixes)
        if (key.rfind(prefix, 0) == 0)
            return true;
    // Groups other than these four are dropped whole, among them the maker's own groups that Exiv2
    // decodes from MakerNote and the sub-images of a raw file.
    return key.rfind("Exif.Image.", 0) != 0 && key.rfind("Exif.Photo.", 0) != 0 &&
           key.rfind("Exif.GPSInfo.", 0) != 0 && key.rfind("Exif.Iop.", 0) != 0;
}

} // namespace

bool copySourceProperties(const QString& original, const QString& written) {
    detail::ensureExiv2();
    try {
        auto source = Exiv2::ImageFactory::open(original.toStdString());
        source->readMetadata();
        auto target = Exiv2::ImageFactory::open(written.toStdString());
        // The target is read before it is changed because writeMetadata writes back what the
        // object holds; without this its existing metadata would be lost.
        target->readMetadata();
        // The packet goes back byte for byte: it is the record, and readers compare it.
        target->writeXmpFromPacket(true);
        Exiv2::ExifData& exif = target->exifData();
        for (const Exiv2::Exifdatum& datum : source->exifData()) {
            // A raw original's own structure (its sub-images and the DNG tags from 0xC612 on).
            const bool rawStructure =
                datum.groupName() == "Image" &&
                (datum.tag() == 0x00FE || datum.tag() == 0x014A || datum.tag() >= 0xC612);
            // Assigning through the key replaces a value the target already has and adds a missing
            // one, so no key is doubled. Values the original lacks stay in the target.
            if (!rawStructure && !describesTheOriginalsPixels(datum.key()))
                exif[datum.key()] = datum.value();
        }
        // Set outright, since the loop leaves both of the original's values out and the target may
        // hold others. The cast picks the 16-bit type that EXIF gives these tags.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        exif["Exif.Photo.ColorSpace"] = uint16_t(1);
        detail::raiseExifVersion(exif);
        // The loop may have brought this in from the original, so it is filled in just when
        // absent. The value is four bytes, without the literal's closing zero.
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.FlashpixVersion")) == exif.end())
            exif["Exif.Photo.FlashpixVersion"] =
                Exiv2::DataValue(reinterpret_cast<const Exiv2::byte*>("0100"), 4);
        // IPTC is replaced as a whole, unlike the EXIF above, so an original without any leaves
        // the target without any.
        target->setIptcData(source->iptcData());
        target->writeMetadata();
        return true;
    } catch (const Exiv2::Error& error) {
        qCWarning(logPicture).noquote()
            << "The original's properties were not copied to" << written << ":" << error.what();
        return false;
    }
}

void copyCameraFacts(const QString& original, const QString& written) {
    detail::ensureExiv2();
    try {
        auto source = Exiv2::ImageFactory::open(original.toStdString());
        source->readMetadata();
        const Exiv2::ExifData& facts = source->exifData();
        Exiv2::ExifData chosen;
        for (const char* key : cameraKeys) {
            const auto found = facts.findKey(Exiv2::ExifKey(key));
            if (found != facts.end())
                chosen.add(*found);
        }
        // With nothing to copy, the written picture is not even opened.
        if (chosen.empty())
            return;
        auto target = Exiv2::ImageFactory::open(written.toStdString());
        target->readMetadata();
        // The packet goes back byte for byte: it is the record, and readers compare it.
        target->writeXmpFromPacket(true);
        Exiv2::ExifData& exif = target->exifData();
        for (const Exiv2::Exifdatum& datum : chosen)
            exif[datum.key()] = datum.value();
        detail::raiseExifVersion(exif);
        // A new EXIF directory needs these to be a valid one; an Adobe RGB picture is "Uncalibrated".
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.FlashpixVersion")) == exif.end())
            exif["Exif.Photo.FlashpixVersion"] =
                Exiv2::DataValue(reinterpret_cast<const Exiv2::byte*>("0100"), 4);
        // A colour space already present is kept here, whereas copySourceProperties sets sRGB
        // whatever it finds.
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace")) == exif.end())
            exif["Exif.Photo.ColorSpace"] = uint16_t(0xFFFF);
        target->writeMetadata();
    } catch (const Exiv2::Error& error) {
        qCInfo(logPicture).noquote() << "Camera facts were not copied to" << written << ":" << error.what();
    }
}

} // namespace tessarin
