#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tessarin {

// What a picture file says about its first image, read without decoding the pixels.
struct ImageProperties {
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    std::optional<int> depth;          // bits per sample
    std::optional<QString> colorModel; // "RGB", "Gray", "CMYK" or "Lab"
    int orientation = 1;               // 1–8, as the EXIF orientation tag
    bool hasAlpha = false;
    // The EXIF, TIFF and GPS dictionaries under the standard tag names ("DateTimeOriginal",
    // "FocalLength", "Make", "DateTime", "GPSLatitude"…): texts as QString, whole numbers as
    // qlonglong, rationals as double, several values as a QVariantList.
    QVariantMap exif;
    QVariantMap tiff;
    QVariantMap gps;
    // The IPTC datasets under their customary names ("ObjectName", "By-line", "Caption/Abstract"…):
    // texts, a list where a dataset repeats (keywords).
    QVariantMap iptc;
    QByteArray iccProfile;
    QByteArray xmp;
    // Whether the file holds an XMP packet too large to read, left out (xmp stays empty).
    bool xmpSkipped = false;
};

} // namespace tessarin
