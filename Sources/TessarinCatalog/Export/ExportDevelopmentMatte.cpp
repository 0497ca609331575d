/*
 * Finds the object's matte on a reduced development and applies the steps that depend on it to the
 * full-size picture. exportMatteSteps runs first: it has exportMatte develop and mask a preview,
 * measures the white ground there and lets the preview go. withMatteSteps then carries those
 * results over to the full-size picture, so both must be given the same development.
 */
#include "TessarinCatalog/Export/ExportDevelopmentMatte.h"

#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/Sharpen.h"

namespace tessarin {

namespace {

constexpr float previewScale = 0.35f;
constexpr double previewLongest = 2400;

// Changes its own copy, so the development keeps the flag that exportMatteSteps and withMatteSteps
// test later.
Presentation withoutStandardWhite(Presentation presentation) {
    presentation.standardWhite = false;
    return presentation;
}

} // namespace

std::optional<ExportMatte> exportMatte(const CalibratedDevelop::Development& d) {
    // Made for this export alone: the editor's cache holds another picture of its own.
    DevelopCache cache(previewLongest);
    const std::shared_ptr<const LinearImage> developed =
        cache.developed(d.original, previewScale, d.rotation);
    if (!developed)
        return std::nullopt;
    LinearImage preview = CalibratedDevelop::shown(DustRemoval::heal(*developed, d.dust), d.original, d.card,
                                                   withoutStandardWhite(d.presentation));
    std::shared_ptr<const Matte> matte =
        cache.matte(QStringLiteral("export"), preview, d.matteEdits, d.matteWindows);
    if (!matte)
        return std::nullopt;
    return ExportMatte{std::move(preview), std::move(matte)};
}

std::optional<ExportMatteSteps> exportMatteSteps(const CalibratedDevelop::Development& d) {
    if (!CalibratedDevelop::stepsUseMatte(d))
        return std::nullopt;
    std::optional<ExportMatte> found = exportMatte(d);
    if (!found)
        return std::nullopt;
    const Presentation& p = d.presentation;
    // The matte is shared by pointer and so outlives `found` and its preview.
    ExportMatteSteps steps{found->matte, std::nullopt};
    if (p.standardWhite && d.box) {
        LinearImage& preview = found->preview;
        if (p.sharpen > 0.0005)
            preview = Sharpen::apply(std::move(preview), *steps.matte, p.sharpen);
        // The box is held in fractions of the picture: x 0.25 on a preview 2000 pixels wide starts
        // at pixel 500.
        const QRectF box(d.box->x() * preview.width, d.box->y() * preview.height,
                         d.box->width() * preview.width, d.box->height() * preview.height);
        steps.whiteGround = StandardWhite::prepare(preview, *steps.matte, box, p.backgroundExposure);
    }
    return steps;
}

LinearImage withMatteSteps(LinearImage full, const CalibratedDevelop::Development& d,
                           const std::optional<ExportMatteSteps>& steps) {
    if (!steps)
        return full;
    const Presentation& p = d.presentation;
    const Matte& matte = *steps->matte;
    if (p.sharpen > 0.0005)
        full = Sharpen::apply(std::move(full), matte, p.sharpen);
    if (p.standardWhite) {
        // An empty ground means no box or a failed preparation; the picture then returns with at
        // most the sharpening, and neither exposure is applied.
        if (!steps->whiteGround)
            return full;
        // Read before the move, because the order in which call arguments are evaluated is not
        // fixed and `full` could already be emptied.
        const int width = full.width, height = full.height;
        return StandardWhite::compose(std::move(full), steps->whiteGround->scaled(width, height),
                                      p.backgroundExposure, p.objectExposure);
    }
    if (CalibratedDevelop::exposedApart(p))
        return StandardWhite::exposed(std::move(full), matte, p.backgroundExposure, p.objectExposure);
    return full;
}

} // namespace tessarin
