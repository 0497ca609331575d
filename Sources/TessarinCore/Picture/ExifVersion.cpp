/*
 * Raises the version stored in EXIF data to the highest one required by the listed tags that are
 * present, and writes it back only if it changed.
 */
#include "TessarinCore/Picture/ExifVersion.h"

#include <QByteArray>

#include <exiv2/exiv2.hpp>

namespace tessarin::detail {

namespace {

// The Exif version that first defined a tag.
struct TagVersion {
    const char* key;
    const char* version;
};
constexpr TagVersion tagVersions[] = {
    {"Exif.Photo.LensMake", "0230"},           {"Exif.Photo.LensModel", "0230"},
    {"Exif.Photo.LensSerialNumber", "0230"},   {"Exif.Photo.LensSpecification", "0230"},
    {"Exif.Photo.BodySerialNumber", "0230"},   {"Exif.Photo.CameraOwnerName", "0230"},
    {"Exif.Photo.OffsetTime", "0231"},         {"Exif.Photo.OffsetTimeOriginal", "0231"},
    {"Exif.Photo.OffsetTimeDigitized", "0231"}};

// Empty when the tag is missing or is not exactly four bytes long; that size check is also what
// lets copy() fill the four-byte buffer without overrunning it.
QByteArray versionOf(const Exiv2::ExifData& exif) {
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Photo.ExifVersion"));
    if (found == exif.end() || found->size() != 4)
        return {};
    Exiv2::DataBuf bytes(4);
    found->copy(bytes.pData_, Exiv2::invalidByteOrder);
    return QByteArray(reinterpret_cast<const char*>(bytes.pData_), 4);
}

} // namespace

void raiseExifVersion(Exiv2::ExifData& exif) {
    const QByteArray written = versionOf(exif);
    QByteArray version = written.isEmpty() ? QByteArray("0232") : written;
    // Versions are four ASCII digits, so comparing bytes orders them as numbers. With "0221"
    // stored, LensModel raises it to "0230" and OffsetTime to "0231", whatever the table's order.
    for (const TagVersion& tag : tagVersions)
        if (exif.findKey(Exiv2::ExifKey(tag.key)) != exif.end() && version < QByteArray(tag.version))
            version = tag.version;
    if (version != written)
        exif["Exif.Photo.ExifVersion"] =
            Exiv2::DataValue(reinterpret_cast<const Exiv2::byte*>(version.constData()), 4);
}

} // namespace tessarin::detail
