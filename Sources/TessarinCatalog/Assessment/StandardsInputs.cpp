/*
 * Gathers the facts about an object that the standards grading takes in: resolution at the object,
 * colour metrics from its reference card, and the format, profile and bit depth of the file being
 * judged. standardsInput puts them together, with the export target deciding whether the file
 * facts come from the original or from what the export writes. Exceptions caught while reading the
 * catalog are logged at debug level and become an absent value, so callers see missing facts and
 * not an error.
 */
#include "TessarinCatalog/Assessment/StandardsInputs.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCore/Assessment/RawBitDepth.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Corrections/Straighten.h"
#include "TessarinCore/Picture/ImageSource.h"

#include <QFileInfo>
#include <QStringList>

namespace tessarin {

namespace {

// Goes by the last suffix alone, in any case, without opening the file: "a.1.NEF" counts as raw.
bool isRawPath(const QString& path) {
    static const QStringList extensions = {"dng", "cr2", "cr3", "nef", "nrw", "arw",
                                           "orf", "rw2", "raf", "pef", "srw", "rwl"};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

bool sourceHasMoreThan8Bits(const QString& path) {
    if (isRawPath(path)) {
        // A missing raw file has to be ruled out here, because a depth that cannot be read counts
        // as more than 8 bits below.
        if (!QFileInfo(path).isFile())
            return false;
        const std::optional<int> bits = RawBitDepth::read(path);
        return !bits || *bits > 8;
    }
    const ImageSource source(path);
    // A picture that states no depth counts as 0 and so gives false, the opposite of a raw file
    // with unreadable depth.
    return source.isValid() && source.properties().depth.value_or(0) > 8;
}

std::optional<Standards::ColorMetrics> colorMetrics(const Catalog& catalog, qint64 objectId) {
    try {
        const std::optional<qint64> cardId = referenceCardID(catalog, objectId);
        if (!cardId)
            return std::nullopt;
        const std::optional<ReferenceCard> card = referenceCard(catalog, *cardId);
        // Metrics are given for the classic target with its full 24 squares and for no other card.
        if (!card || card->target != ChartReading::Target::classic || card->squares.size() != 24)
            return std::nullopt;
        // Metrics held by the card's profile win; without them they are worked out from the
        // measured squares with the card's balance and tone.
        if (card->profile)
            if (const auto metrics = card->profile->metrics())
                return metrics;
        std::vector<Triple> squares;
        for (const ChartReading::RGB& square : card->squares)
            squares.push_back({square.r, square.g, square.b});
        return ColorAccuracy::metrics(squares, card->balance, card->tone.gain, card->tone.lift);
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The colour metrics of the sitting could not be read:" << error.what();
        return std::nullopt;
    }
}

// Multiplies the catalog's scale by the factor Straighten derives from the stored size and the
// rotation: 10 px per mm with a factor of 2 gives 20. None when the scale, the object's row or a
// positive width and height is lacking.
std::optional<double> catalogFullSizePxPerMm(const Catalog& catalog, qint64 objectId) {
    try {
        const std::optional<double> scale = pxPerMm(catalog, objectId);
        if (!scale)
            return std::nullopt;
        const auto size = catalog.writer().read([objectId](Connection& db) {
            return db.fetchOne(QStringLiteral("SELECT width, height FROM objects WHERE id = ?"), {objectId});
        });
        if (!size)
            return std::nullopt;
        const std::optional<double> width = (*size)[0].optDouble();
        const std::optional<double> height = (*size)[1].optDouble();
        // The negated form also refuses a NaN, which a test for <= 0 would let through.
        if (!width || !height || !(*width > 0 && *height > 0))
            return std::nullopt;
        return Straighten::fullSizeFactor(*width, *height, rotationOr0(catalog, objectId)).factor * *scale;
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The full-size scale could not be read:" << error.what();
        return std::nullopt;
    }
}

// The resolution at the object comes first, divided by the 25.4 mm of an inch: 508 ppi gives 20 px
// per mm. The catalog's scale is used when there is none.
std::optional<double> fullSizePxPerMm(const Catalog& catalog, qint64 objectId) {
    if (const std::optional<double> ppi = ppiAtObject(catalog, objectId))
        return *ppi / 25.4;
    return catalogFullSizePxPerMm(catalog, objectId);
}

std::optional<Standards::Input> standardsInput(const Catalog& catalog, qint64 objectId,
                                               std::optional<ExportTarget> target) {
    std::optional<ImageTechnicals> technicals;
    std::optional<QString> original;
    try {
        technicals = imageTechnicals(catalog, objectId);
        original = originalPath(catalog, objectId);
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The picture's technical facts could not be read:" << error.what();
        return std::nullopt;
    }
    if (!technicals || !original)
        return std::nullopt;

    Standards::Input input;
    input.ppiAtObject = ppiAtObject(catalog, objectId);
    input.color = colorMetrics(catalog, objectId);
    // Marks a raw original without a recorded depth, so that its depth is passed on as unknown and
    // not filled in with a guess.
    const bool rawUnknown = !technicals->bitDepth && isRawPath(*original);
    // No target is treated like the package, which falls to the default branch and is judged by
    // the original's own facts.
    switch (target.value_or(ExportTarget::package)) {
    case ExportTarget::imageTiff:
    case ExportTarget::imageSet:
    case ExportTarget::archive: {
        input.format = QStringLiteral("tiff");
        input.profileName = QStringLiteral("Adobe RGB (1998)");
        input.colorModel = QStringLiteral("rgb");
        input.fileBitDepth = sourceHasMoreThan8Bits(*original) ? 16 : 8;
        // The recorded depth of the original goes before the depth of the written file: a raw file
        // recorded and read as 14 bits gives bitDepth 14 beside fileBitDepth 16. Without a record,
        // a raw original leaves it empty and any other takes the file's 16 or 8.
        input.bitDepth = technicals->bitDepth ? technicals->bitDepth
                         : rawUnknown         ? std::nullopt
                                              : input.fileBitDepth;
        input.bitDepthUnknown = rawUnknown;
        break;
    }
    case ExportTarget::imageJpeg:
        input.format = QStringLiteral("jpeg");
        input.profileName = QStringLiteral("sRGB IEC61966-2.1");
        input.colorModel = QStringLiteral("srgb");
        // Fixed at 8 whatever the original holds, so rawUnknown plays no part in this branch.
        input.bitDepth = 8;
        break;
    default:
        input.format = technicals->format;
        input.bitDepth = technicals->bitDepth;
        input.profileName = technicals->profileName;
        input.colorModel = technicals->colorModel;
        input.bitDepthUnknown = rawUnknown;
        break;
    }
    return input;
}

} // namespace tessarin
