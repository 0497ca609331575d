/*
 * Collects a picture file's properties into one map of display texts. The decoded source supplies
 * the leading properties and then its metadata sets, and each of these values passes through one
 * filter that turns it into text and drops what has no text or is too long. File size and name
 * come from the file system, so they do not depend on the picture being decodable.
 */
#include "TessarinCatalog/Objects/PictureFileProperties.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/ProfileDescription.h"
#include "TessarinCore/Text/Format.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <cmath>

namespace tessarin {

namespace {

// Counted in graphemes; a longer value is left out whole, not cut.
constexpr int longestPropertyText = 200;

// Counts what a reader sees as characters: a letter followed by a combining accent counts once,
// although QString::size() gives 2. An empty text gives 0.
qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// An entry already stored under `name` is overwritten, but a value that is dropped leaves it as it
// was.
void keep(std::map<QString, QString>& exif, const QString& name, const QVariant& value) {
    const std::optional<QString> text = jsString(value);
    if (text && graphemeCount(*text) <= longestPropertyText)
        exif[name] = *text;
}

// The horizontal resolution in pixels per inch, from the TIFF resolution and its unit (inches
// unless it says centimetres); none when the file gives none.
std::optional<double> dotsPerInch(const QVariantMap& tiff) {
    bool ok = false;
    const double resolution = tiff.value(QStringLiteral("XResolution")).toDouble(&ok);
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!ok || !(resolution > 0))
        return std::nullopt;
    // A missing unit reads as 0 and so counts as inches. With unit 3, 100 pixels per centimetre
    // become 254 per inch.
    return tiff.value(QStringLiteral("ResolutionUnit")).toInt() == 3 ? resolution * 2.54 : resolution;
}

// Matches whole names only, so a key such as DateTimeOriginal keeps its name.
QString renamed(const QString& name) {
    if (name == QLatin1String("ISOSpeedRatings"))
        return QStringLiteral("ISO");
    if (name == QLatin1String("DateTimeDigitized"))
        return QStringLiteral("CreateDate");
    if (name == QLatin1String("DateTime"))
        return QStringLiteral("ModifyDate");
    return name;
}

} // namespace

std::map<QString, QString> fullExif(const QString& path) {
    std::map<QString, QString> exif;
    const QFileInfo file(path);
    const ImageSource source(path);
    if (source.isValid()) {
        const ImageProperties& p = source.properties();
        // Only the part after the last dot, so "a.b.TIF" gives "tif"; the raw lookup below sees
        // lower case whatever the file name uses.
        const QString extension = file.suffix().toLower();
        keep(exif, QStringLiteral("Format"),
             ImportFormats::rawExtensions().contains(extension) ? extension + QStringLiteral(" (raw)")
                                                                : extension);
        if (p.pixelWidth)
            keep(exif, QStringLiteral("Pixel width"), *p.pixelWidth);
        if (p.pixelHeight)
            keep(exif, QStringLiteral("Pixel height"), *p.pixelHeight);
        if (p.depth)
            keep(exif, QStringLiteral("Bit depth"),
                 *p.depth == 16  ? QStringLiteral("16-bit")
                 : *p.depth == 8 ? QStringLiteral("8-bit")
                                 : QString::number(*p.depth));
        if (p.colorModel)
            keep(exif, QStringLiteral("Colour space"), *p.colorModel);
        if (const std::optional<double> dpi = dotsPerInch(p.tiff))
            keep(exif, QStringLiteral("DPI"), *dpi);
        if (const std::optional<QString> profile = ProfileDescription::of(p.iccProfile))
            keep(exif, QStringLiteral("ProfileDescription"), *profile);
        // The order matters: where two sets hold the same name after renaming, the later set's
        // value replaces the earlier one.
        for (const QVariantMap* set : {&p.tiff, &p.exif, &p.gps, &p.iptc})
            for (auto it = set->begin(); it != set->end(); ++it) {
                const QString name = renamed(it.key());
                QVariant value = it.value();
                // ISO may arrive as a list. Unwrapping a single entry shows [400] as "400" instead
                // of "[400]"; a longer list stays JSON.
                if (name == QLatin1String("ISO") && value.typeId() == QMetaType::QVariantList &&
                    value.toList().size() == 1)
                    value = value.toList().first();
                keep(exif, name, value);
            }
    }
    if (file.exists())
        exif[QStringLiteral("File size")] =
            Format::fixed(double(file.size()) / 1048576.0, 2) + QStringLiteral(" MB");
    exif[QStringLiteral("File")] = file.fileName();
    return exif;
}

std::optional<QString> jsString(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return std::nullopt;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole numbers print without a point or exponent: 300.0 gives "300", while 2.5 goes on to
        // Format::trim. The bound keeps the cast within qint64 and within the range where a double
        // holds every integer exactly; the finite test keeps NaN and infinity away from the cast.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return Format::trim(number);
    }
    default:
        break;
    }
    // Lists and maps become a document, and an empty list still gives "[]". Types that fromVariant
    // cannot make a document of give a null one, hence no text.
    const QJsonDocument json = QJsonDocument::fromVariant(value);
    if (json.isNull())
        return std::nullopt;
    return QString::fromUtf8(json.toJson(QJsonDocument::Compact));
}

} // namespace tessarin
