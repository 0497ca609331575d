/*
 * Translates export targets and picture formats to and from their stored texts, and holds the
 * longer members of the progress, summary and LIDO file set types. One table carries the texts of
 * the targets: lookups by target index into it, while the lookup by stored identifier searches it
 * row by row. The set operations on LIDO files work on plain bits, and those that change the set
 * also report what it held before.
 */
#include "TessarinCatalog/Assessment/ExportTarget.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

struct TargetTexts {
    ExportTarget target;
    const char* raw;
    const char* label;
    const char* shortName;
    const char* extension;
};

// The rows must stand in the declared order of the enum, because textsOf uses the enumerator's
// value as the index: csv is 4 and so finds the fifth row. A target added to the enum needs its
// row at the same place, or later targets take a neighbour's texts.
constexpr TargetTexts targetTexts[] = {
    {ExportTarget::package, "package", "Package (master + JPEG + metadata)", "packages", ""},
    {ExportTarget::imageTiff, "image-tiff", "TIFF image (as shown, Adobe RGB + XMP sidecar)", "TIFF", "tiff"},
    {ExportTarget::imageJpeg, "image-jpeg", "JPEG image (as shown, sRGB + XMP sidecar)", "JPEG", "jpg"},
    {ExportTarget::imageSet, "image-set", "TIFF + JPEG + metadata (as shown)", "TIFF + JPEG", ""},
    {ExportTarget::csv, "csv", "CSV (spreadsheet)", "CSV", "csv"},
    {ExportTarget::jsonLd, "json-ld", "JSON-LD", "JSON-LD", "jsonld"},
    {ExportTarget::dublinCore, "dublin-core", "Dublin Core (XML)", "Dublin Core", "dc.xml"},
    {ExportTarget::lido, "lido", "LIDO (XML + images)", "LIDO", "lido.xml"},
    {ExportTarget::webAnnotation, "web-annotation", "W3C Web Annotation + IIIF", "Web Annotation",
     "anno.json"},
    {ExportTarget::xmp, "xmp", "XMP sidecar", "XMP", "xmp"},
    {ExportTarget::archive, "tessarin-archive", "TESSARIN archive (push)", "archive push", ""},
    {ExportTarget::europeana, "europeana-edm", "Europeana EDM (organisations)", "Europeana EDM", "edm.xml"},
};

const TargetTexts& textsOf(ExportTarget target) {
    return targetTexts[static_cast<int>(target)];
}

// Compares the paths as text once both are absolute and cleaned, so "out/../lido/" and "lido"
// match. Symbolic links are not resolved.
bool sameLocation(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

namespace exportTarget {

QString rawValue(ExportTarget target) {
    return QString::fromLatin1(textsOf(target).raw);
}

std::optional<ExportTarget> fromRawValue(const QString& raw) {
    for (const TargetTexts& texts : targetTexts) {
        if (raw == QLatin1String(texts.raw))
            return texts.target;
    }
    return std::nullopt;
}

QString label(ExportTarget target) {
    return QString::fromLatin1(textsOf(target).label);
}

QString shortName(ExportTarget target) {
    return QString::fromLatin1(textsOf(target).shortName);
}

QString fileExtension(ExportTarget target) {
    return QString::fromLatin1(textsOf(target).extension);
}

} // namespace exportTarget

namespace imageExportFormat {

QString rawValue(ImageExportFormat format) {
    return format == ImageExportFormat::tiff ? QStringLiteral("tiff") : QStringLiteral("jpeg");
}

std::optional<ImageExportFormat> fromRawValue(const QString& raw) {
    if (raw == QLatin1String("tiff"))
        return ImageExportFormat::tiff;
    if (raw == QLatin1String("jpeg"))
        return ImageExportFormat::jpeg;
    return std::nullopt;
}

// The ending for JPEG is "jpg" while the stored value is "jpeg", so the two are not
// interchangeable.
QString fileExtension(ImageExportFormat format) {
    return format == ImageExportFormat::tiff ? QStringLiteral("tiff") : QStringLiteral("jpg");
}

QString writingStep(ImageExportFormat format) {
    return format == ImageExportFormat::tiff ? QStringLiteral("Writing the TIFF in Adobe RGB at full size")
                                             : QStringLiteral("Writing the JPEG in sRGB at full size");
}

} // namespace imageExportFormat

double ExportProgress::fraction() const {
    if (total == 0)
        return 1;
    // std::clamp would hand a NaN back unchanged, so it is caught first and counts as no progress.
    // With done 3, total 4 and part 0.5 the result is 0.875.
    const double clampedPart = std::isnan(part) ? 0 : std::clamp(part, 0.0, 1.0);
    const double result = (double(done) + clampedPart) / double(total);
    if (std::isnan(result) || result >= 1)
        return 1;
    return result;
}

bool ExportSummary::operator==(const ExportSummary& other) const {
    return target_ == other.target_ && written_ == other.written_ && failed_ == other.failed_ &&
           incomplete == other.incomplete && sameLocation(destination_, other.destination_);
}

// Newness is read before the bits are merged, since afterwards the member would be contained in
// any case. One absent bit is enough: inserting 3 into 1 reports true, while an empty member is
// never new.
std::pair<bool, LidoFiles> LidoFiles::insert(LidoFiles member) {
    const bool isNew = !contains(member);
    raw_ |= member.raw_;
    return {isNew, member};
}

std::optional<LidoFiles> LidoFiles::remove(LidoFiles member) {
    // Taken before the bits are cleared: removing 3 from 5 returns 1 and leaves 4.
    const qint64 present = raw_ & member.raw_;
    raw_ &= ~member.raw_;
    if (present == 0)
        return std::nullopt;
    return LidoFiles(present);
}

std::optional<LidoFiles> LidoFiles::update(LidoFiles member) {
    // The overlap is that of the old set: updating 5 with 3 returns 1 and leaves 7.
    const qint64 overlap = raw_ & member.raw_;
    raw_ |= member.raw_;
    if (overlap == 0)
        return std::nullopt;
    return LidoFiles(overlap);
}

} // namespace tessarin
