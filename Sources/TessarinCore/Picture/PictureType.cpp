#include "TessarinCore/Picture/PictureType.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <initializer_list>

namespace tessarin::PictureType {

namespace {

bool isOneOf(const QByteArray& brand, std::initializer_list<const char*> brands) {
    for (const char* known : brands)
        if (brand == known)
            return true;
    return false;
}

// The HEIF family's still pictures. "mif1" and "msf1" only say that the file is of the image file
// format, which AVIF shares: such a file is HEIF unless its compatible brands name AVIF.
bool isHeif(const QByteArray& fileType) {
    const QByteArray major = fileType.mid(8, 4);
    if (isOneOf(major, {"heic", "heix", "hevc", "hevx", "heim", "heis"}))
        return true;
    if (!isOneOf(major, {"mif1", "msf1"}))
        return false;
    for (qsizetype at = 16; at + 4 <= fileType.size(); at += 4)
        if (isOneOf(fileType.mid(at, 4), {"avif", "avis"}))
            return false;
    return true;
}

} // namespace

std::optional<QString> shortName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray head = file.read(16);
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("tiff");
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    if (head.startsWith("8BPS"))
        return QStringLiteral("psd");
    if (head.mid(4, 4) == "ftyp") {
        // The whole file-type box, within reason, for its list of compatible brands.
        const quint32 boxSize = quint32(quint8(head[0])) << 24 | quint32(quint8(head[1])) << 16 |
                                quint32(quint8(head[2])) << 8 | quint32(quint8(head[3]));
        head += file.read(std::clamp<qint64>(qint64(boxSize) - head.size(), 0, 256));
        if (isHeif(head.left(qMax<qsizetype>(16, qMin<qsizetype>(head.size(), boxSize)))))
            return QStringLiteral("heif");
    }
    return std::nullopt;
}

} // namespace tessarin::PictureType
