/*
 * Answers two separate questions about an object: what its original file says about itself, and
 * what scale its calibration gives. The file facts are filled in stages, with an early return for
 * camera raws and for files that do not open as pictures, so fields not reached by then stay
 * unset. The scale comes from the catalogue alone.
 */
#include "TessarinCatalog/Pictures/ImageTechnicals.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCore/Assessment/RawBitDepth.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/PictureType.h"
#include "TessarinCore/Picture/ProfileDescription.h"

#include <QFileInfo>

namespace tessarin {

namespace {

// Depth matters only for RGB and Gray; CMYK and Lab have one name each. An absent or different
// model gives none.
std::optional<QString> colorModelName(const std::optional<QString>& model, bool sixteen) {
    if (model == QStringLiteral("RGB"))
        return sixteen ? QStringLiteral("rgb16") : QStringLiteral("srgb");
    if (model == QStringLiteral("Gray"))
        return sixteen ? QStringLiteral("grey16") : QStringLiteral("b-w");
    if (model == QStringLiteral("CMYK"))
        return QStringLiteral("cmyk");
    if (model == QStringLiteral("Lab"))
        return QStringLiteral("lab");
    return std::nullopt;
}

} // namespace

std::optional<ImageTechnicals> imageTechnicals(const Catalog& catalog, qint64 of) {
    const std::optional<QString> path = originalPath(catalog, of);
    if (!path)
        return std::nullopt;
    const QString extension = QFileInfo(*path).suffix().toLower();
    ImageTechnicals facts;
    // Raws are recognised by extension before ImageSource is tried, so their size, profile and
    // colour model stay unset.
    if (ImportFormats::rawExtensions().contains(extension)) {
        facts.format = extension;
        facts.bitDepth = RawBitDepth::read(*path);
        return facts;
    }
    const ImageSource source(*path);
    if (!source.isValid()) {
        // A name without a suffix leaves format as none instead of an empty string.
        if (!extension.isEmpty())
            facts.format = extension;
        return facts;
    }
    const ImageProperties& properties = source.properties();
    facts.format = PictureType::shortName(*path).value_or(extension);
    // A depth of 8 or 16 stays as it is, while 24 becomes 32.
    if (properties.depth)
        facts.bitDepth = *properties.depth > 16 ? 32 : *properties.depth;
    facts.profileName = ProfileDescription::of(properties.iccProfile);
    // The flag is true only when ProfileDescription finds a name for the profile.
    facts.hasICC = facts.profileName.has_value();
    facts.colorModel = colorModelName(properties.colorModel, properties.depth == 16);
    facts.width = properties.pixelWidth;
    facts.height = properties.pixelHeight;
    return facts;
}

std::optional<double> pxPerMm(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        // The newest calibration is chosen first and judged afterwards, in the CASE. Moving the
        // test into WHERE would let an older scale stand in for a newest one that is not valid.
        // The id settles equal times.
        return db
            .fetchValue(
                QStringLiteral("SELECT CASE WHEN is_metric_valid AND px_per_mm > 0 THEN px_per_mm END "
                               "FROM calibrations WHERE object_id = ? ORDER BY created_at DESC, id DESC "
                               "LIMIT 1"),
                {of})
            .optDouble();
    });
}

} // namespace tessarin
