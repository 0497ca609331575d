/*
 * Finds the exposure, black point and contrast that make an object's original, developed through
 * its reference card, look like its existing preview. The preview's tones give the aim, as shares
 * of the ground's brightness. Trials then develops the same small picture again and again: first
 * to find the exposure for a white ground, then over a grid of black points and contrasts. The
 * exposure is found anew for the best pair. No value is returned when the card, either picture or
 * a usable ground is missing.
 */
#include "TessarinCatalog/ObjectPictures/AutoPresentation.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/Previews.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Picture/PresentationContrast.h"
#include "TessarinCore/Picture/PresentationTones.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <cmath>
#include <limits>

namespace tessarin {

namespace {

constexpr int toneSide = 320;
// A ground at or below this is too dark to measure against. The limit also keeps the divisions by
// the ground's brightness away from zero.
constexpr double darkestGround = 20;
constexpr double whiteGround = 250;

// A region as fractions of the picture, so the same box fits the preview and the working picture
// at different sizes. The defaults are the middle half, used when no measured box is known.
struct Box {
    double x = 0.25, y = 0.25, width = 0.5, height = 0.5;
};

// Trials of one card on one working picture, all read on the same box.
class Trials {
public:
    Trials(const ReferenceCard& card, LinearImage working, double gain, double lift, Box box)
        : card_(card), working_(std::move(working)), gain_(gain), lift_(lift), box_(box) {}

    // Exposure counts in stops: 1 doubles the gain and -1 halves it. The black point scales the
    // card's lift, so 0.5 takes half of it and 0 none.
    std::optional<Tones> read(double exposure, double blackPoint, double contrast) const {
        const LinearImage developed = CalibratedDevelop::contrast(
            CalibratedDevelop::apply(card_, working_, gain_ * std::pow(2.0, exposure), lift_ * blackPoint),
            contrast);
        return Tones::read(developed, box_.x, box_.y, box_.width, box_.height, toneSide);
    }

    // Halves −2…2 twelve times towards the exposure whose ground just reaches white.
    double exposureFor(double blackPoint, double contrast) const {
        double lo = Presentation::exposureRange.lower, hi = Presentation::exposureRange.upper;
        for (int step = 0; step < 12; ++step) {
            const double e = (lo + hi) / 2;
            const std::optional<Tones> tones = read(e, blackPoint, contrast);
            // The search relies on the ground getting brighter with exposure. From -2 to 2 it
            // tries 0 first; a ground of 200 there moves lo to 0 and the next try is 1. An
            // unreadable trial counts as too dark.
            if (!tones || tones->surround < whiteGround)
                lo = e;
            else
                hi = e;
        }
        // Twelve halvings shrink a width of 4 to about 0.001. If the ground never reaches white,
        // the result ends just under the upper limit and is not an error.
        return (lo + hi) / 2;
    }

private:
    // Held by reference, so the card must outlive the trials.
    const ReferenceCard& card_;
    LinearImage working_;
    double gain_;
    double lift_;
    Box box_;
};

} // namespace

std::optional<Presentation> autoPresentation(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const std::optional<qint64> cardId = referenceCardID(catalog, objectId);
    if (!cardId)
        return std::nullopt;
    const std::optional<ReferenceCard> card = referenceCard(catalog, *cardId);
    if (!card)
        return std::nullopt;
    const std::optional<QString> original = originalPath(catalog, objectId);
    if (!original)
        return std::nullopt;
    const std::optional<QString> preview = previewPath(catalog, objectId);
    if (!preview)
        return std::nullopt;

    const LinearImage target = LinearImage::of(ChartReader::decoded(library.url(*preview)));
    const LinearImage developed = LinearImage::of(ChartReader::develop(*original, 0.25));
    if (target.isEmpty() || developed.isEmpty())
        return std::nullopt;
    double degrees = 0;
    try {
        degrees = rotation(catalog, objectId);
    } catch (const std::exception& error) {
        logCaught(logCatalog, "Reading an object's turn", error);
        // An unreadable turn develops the photograph as it lies.
    }
    // Turned to match the preview, because the box is applied to both pictures.
    const LinearImage working = Straighten::turned(developed, degrees);

    const double gain = card->gainForExposure(ExposureValue::of(*original));
    Box box;
    // Pixels become fractions: a box starting at 100 in a picture 400 wide gives 0.25. The size
    // check prevents a division by zero and leaves the default box in place.
    if (const std::optional<AutoDims> dims = autoDims(catalog, objectId);
        dims && dims->imgW > 0 && dims->imgH > 0)
        box = {dims->bbox.x / dims->imgW, dims->bbox.y / dims->imgH, dims->bbox.w / dims->imgW,
               dims->bbox.h / dims->imgH};

    const std::optional<Tones> aim = Tones::read(target, box.x, box.y, box.width, box.height, toneSide);
    if (!aim || aim->surround <= darkestGround)
        return std::nullopt;
    // Shares of the ground and not absolute values, so preview and trials can be compared even
    // when their grounds differ in brightness.
    const double shadowShare = aim->shadow / aim->surround;
    const double spreadShare = aim->spread / aim->surround;

    const Trials trials(*card, working, gain, card->tone.lift, box);
    // Found once with the full lift and no contrast, then held for the whole grid, which saves
    // twelve developments per pair.
    const double exposure = trials.exposureFor(1, 0);

    std::vector<double> blackPoints;
    // An enhancement card keeps its full lift, leaving 15 trials; other cards try 0 to 1 in steps
    // of 0.1, which makes 165.
    if (card->target == ChartReading::Target::enhancement)
        blackPoints = {1};
    else
        for (int i = 0; i <= 10; ++i)
            blackPoints.push_back(0.1 * i);
    // These neutral values stand if no trial can be read.
    double bestBlackPoint = 1, bestContrast = 0;
    double bestScore = std::numeric_limits<double>::infinity();
    for (const double blackPoint : blackPoints)
        for (int i = 0; i < 15; ++i) {
            // Runs from -0.6 to about 0.8.
            const double contrast = std::fma(0.1, double(i), -0.6);
            const std::optional<Tones> tones = trials.read(exposure, blackPoint, contrast);
            if (!tones || tones->surround <= darkestGround)
                continue;
            // Squared distance from the aim. With aims of 0.10 and 0.50, a trial at 0.12 and 0.46
            // scores 0.0004 + 0.0016 = 0.0020. On a tie the earlier pair stays.
            const double score = std::pow(tones->shadow / tones->surround - shadowShare, 2) +
                                 std::pow(tones->spread / tones->surround - spreadShare, 2);
            if (score < bestScore) {
                bestScore = score;
                bestBlackPoint = blackPoint;
                bestContrast = contrast;
            }
        }

    Presentation result;
    // Black point and contrast shift the ground too, so the exposure from before the grid may no
    // longer bring it to white.
    result.exposure = trials.exposureFor(bestBlackPoint, bestContrast);
    result.blackPoint = bestBlackPoint;
    result.contrast = bestContrast;
    return result.tidied();
}

} // namespace tessarin
