/*
 * Copies a picture's metadata out of Exiv2 into the maps of ImageProperties. There are three ways
 * in: a file on disk, a file whose XMP packet is blanked in memory first, and a bare EXIF block
 * from a decoder. All of them prepare Exiv2 first and pass the EXIF through fill(), which sorts
 * tags by group and converts values with valueOf(); the two that read files also gather IPTC.
 * Exceptions raised while parsing are logged and answered with false, so callers see no Exiv2
 * error.
 */
#include "TessarinCore/Picture/ExifReader.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/ImageProperties.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <QVariantList>

#include <algorithm>
#include <map>
#include <mutex>

namespace tessarin::detail {

namespace {

// Shared by the whole process, since Exiv2 keeps the callback that locks it; it has to outlive
// every XMP parse.
std::mutex xmpToolkit;

// The XMP toolkit inside Exiv2 is not reentrant: it asks for this lock around each use.
void lockXmpToolkit(void*, bool lock) {
    if (lock)
        xmpToolkit.lock();
    else
        xmpToolkit.unlock();
}

// The customary names of the IPTC datasets, which Exiv2 names differently; the rest keep Exiv2's.
QString iptcName(const std::string& exiv2Name) {
    static const std::map<std::string, QString> names = {
        {"Byline", "By-line"},
        {"BylineTitle", "By-lineTitle"},
        {"Caption", "Caption/Abstract"},
        {"Copyright", "CopyrightNotice"},
        {"CountryCode", "Country/PrimaryLocationCode"},
        {"CountryName", "Country/PrimaryLocationName"},
        {"LocationCode", "ContentLocationCode"},
        {"LocationName", "ContentLocationName"},
        {"Program", "OriginatingProgram"},
        {"ProvinceState", "Province/State"},
        {"SuppCategory", "SupplementalCategory"},
        {"TransmissionReference", "OriginalTransmissionReference"},
        {"Writer", "Writer/Editor"},
    };
    const auto found = names.find(exiv2Name);
    return found != names.end() ? found->second : QString::fromStdString(exiv2Name);
}

// Keeps the application record alone, without its version number. A dataset that repeats grows
// into a list: one keyword "a" is held as a plain string, a second "b" makes it [a, b], and a
// third is appended. Readers of the map must therefore expect either a string or a list.
void fillIptc(const Exiv2::IptcData& data, ImageProperties& properties) {
    for (const Exiv2::Iptcdatum& datum : data) {
        if (datum.record() != Exiv2::IptcDataSets::application2 || datum.tagName() == "RecordVersion")
            continue;
        const QString name = iptcName(datum.tagName());
        const QVariant value = QString::fromStdString(datum.toString()).trimmed();
        if (!properties.iptc.contains(name)) {
            properties.iptc.insert(name, value);
            continue;
        }
        // A reference into the map, so assigning to it below replaces the stored value.
        QVariant& held = properties.iptc[name];
        QVariantList list = held.typeId() == QMetaType::QVariantList ? held.toList() : QVariantList{held};
        list.append(value);
        held = list;
    }
}

} // namespace

// Every reader here calls this before using Exiv2. call_once makes threads that arrive together
// wait until the lock callback is installed, so none can parse XMP without it. Exiv2's own log
// output is muted for the whole process.
void ensureExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
    });
}

namespace {

// The few tags whose standard dictionary name differs from the Exiv2 tag name.
QString dictionaryName(const std::string& group, const std::string& tag) {
    if (group == "Photo" && tag == "FocalLengthIn35mmFilm")
        return QStringLiteral("FocalLenIn35mmFilm");
    return QString::fromStdString(tag);
}

// Converts by stored type: text to a string, integers to qlonglong, rationals and floats to
// double, and a count above one to a list. An invalid QVariant means nothing usable, as for an
// empty value or a type not handled here, such as undefined bytes; fill() then leaves the tag out.
QVariant valueOf(const Exiv2::Exifdatum& datum) {
    const long count = datum.count();
    if (count <= 0)
        return {};
    switch (datum.typeId()) {
    case Exiv2::asciiString: {
        std::string text = datum.toString();
        // EXIF text is stored with a closing NUL and may be padded with more, which would
        // otherwise become part of the string.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong: {
        if (count == 1)
            return QVariant::fromValue<qlonglong>(datum.toLong(0));
        QVariantList list;
        for (long i = 0; i < count; ++i)
            list.append(QVariant::fromValue<qlonglong>(datum.toLong(i)));
        return list;
    }
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        auto number = [&](long i) -> QVariant {
            if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) {
                const Exiv2::Rational r = datum.toRational(i);
                // A rational such as 1/125 becomes 0.008, but 0/0 has no value. Alone, it drops
                // the tag; within a list it stays as an invalid entry, so the other numbers keep
                // their positions.
                if (r.second == 0)
                    return {};
                return double(r.first) / double(r.second);
            }
            return double(datum.toFloat(i));
        };
        if (count == 1)
            return number(0);
        QVariantList list;
        for (long i = 0; i < count; ++i)
            list.append(number(i));
        return list;
    }
    default:
        return {};
    }
}

void fill(const Exiv2::ExifData& data, ImageProperties& properties) {
    for (const Exiv2::Exifdatum& datum : data) {
        const std::string group = datum.groupName();
        QVariantMap* dictionary = nullptr;
        if (group == "Photo")
            dictionary = &properties.exif;
        else if (group == "Image")
            dictionary = &properties.tiff;
        else if (group == "GPSInfo")
            dictionary = &properties.gps;
        // Tags of other groups are skipped, so they cannot overwrite the main picture's values
        // under the same name.
        if (!dictionary)
            continue;
        const QVariant value = valueOf(datum);
        if (value.isValid())
            dictionary->insert(dictionaryName(group, datum.tagName()), value);
    }
    const QVariant orientation = properties.tiff.value(QStringLiteral("Orientation"));
    // Only a single integer from 1 to 8, the range EXIF defines, is taken. A list, a 0 or a 9
    // leaves properties.orientation as it was, though the raw value stays in the tiff map.
    if (orientation.typeId() == QMetaType::LongLong) {
        const qlonglong value = orientation.toLongLong();
        if (value >= 1 && value <= 8)
            properties.orientation = int(value);
    }
}

} // namespace

// The answer speaks for EXIF alone: a file with just IPTC or XMP gives false, yet its values have
// been stored in `properties`.
bool readExifFromFile(const QString& path, ImageProperties& properties) {
    ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        if (!image.get())
            return false;
        image->readMetadata();
        fill(image->exifData(), properties);
        fillIptc(image->iptcData(), properties);
        if (!image->xmpPacket().empty())
            properties.xmp = QByteArray::fromStdString(image->xmpPacket());
        return !image->exifData().empty();
    } catch (const std::exception& error) {
        logCaught(logMetadata, "Reading a file's EXIF properties", error);
        return false;
    }
}

bool readExifWithoutXmp(const QString& path, const QByteArray& packet, ImageProperties& properties) {
    ensureExiv2();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // The packet is found by its first 256 bytes at most. An empty packet would match at position
    // 0, so it is ruled out below along with one that is not found.
    const qsizetype at = bytes.indexOf(packet.left(256));
    if (packet.isEmpty() || at < 0)
        return false;
    // Overwriting with spaces rather than removing the bytes keeps the file's length, so offsets
    // and segment sizes stored elsewhere in it still hold. The end is clamped to the file's end.
    std::fill(bytes.begin() + at, bytes.begin() + std::min(at + packet.size(), bytes.size()), ' ');
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                               long(bytes.size()));
        if (!image.get())
            return false;
        image->readMetadata();
        fill(image->exifData(), properties);
        fillIptc(image->iptcData(), properties);
        return !image->exifData().empty();
    } catch (const std::exception& error) {
        logCaught(logMetadata, "Reading a file's EXIF properties", error);
        return false;
    }
}

bool readExifFromBlock(const QByteArray& block, ImageProperties& properties) {
    ensureExiv2();
    QByteArray tiff = block;
    // The decoder needs the TIFF header at the first byte, so the six-byte mark is cut off. The
    // length is given because a plain C string would end at the first NUL and match just "Exif".
    if (tiff.startsWith(QByteArray("Exif\0\0", 6)))
        tiff.remove(0, 6);
    if (tiff.isEmpty())
        return false;
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                  uint32_t(tiff.size()));
        fill(data, properties);
        return !data.empty();
    } catch (const std::exception& error) {
        logCaught(logMetadata, "Reading an EXIF block", error);
        return false;
    }
}

} // namespace tessarin::detail
