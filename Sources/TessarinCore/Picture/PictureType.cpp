#include "TessarinCore/Picture/PictureType.h"

#include <QByteArray>
#include <QFile>

namespace tessarin::PictureType {

namespace {

// The brands of the HEIF family's still pictures; AVIF is another type.
bool isHeifBrand(const QByteArray& brand) {
    static const QByteArray brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
    for (const QByteArray& known : brands)
        if (brand == known)
            return true;
    return false;
}

} // namespace

std::optional<QString> shortName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(16);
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
    if (head.mid(4, 4) == "ftyp" && isHeifBrand(head.mid(8, 4)))
        return QStringLiteral("heif");
    return std::nullopt;
}

} // namespace tessarin::PictureType
