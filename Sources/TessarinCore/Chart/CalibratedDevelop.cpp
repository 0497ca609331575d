/*
 * Develops a photograph in a fixed order: base fetches or decodes the picture and heals its dust,
 * shown applies the card and the look, and developed then finds the matte and uses it for
 * sharpening, separate exposures or the white ground. The per-pixel steps live in ShownSteps,
 * which both shown and streamedPicture use, so a banded development follows the same arithmetic as
 * a whole one. Pictures are passed by value and moved from step to step, so a step can rewrite its
 * pixels in place. The only state kept between calls is the caller's optional cache.
 */
#include "TessarinCore/Chart/CalibratedDevelop.h"

#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PresentationContrast.h"
#include "TessarinCore/Picture/RowBands.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <array>
#include <cmath>
#include <memory>

namespace tessarin::CalibratedDevelop {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Every pixel through matrix × rgb + bias, in place.
LinearImage transformed(LinearImage picture, const Matrix& m, const std::array<float, 3>& bias) {
    // A row counts pixels, three floats each; a negative width counts as zero before the unsigned
    // conversion, which would otherwise make it huge.
    const std::size_t row = std::size_t(std::max(picture.width, 0));
    inRowBands(picture.height, row, [&](int first, int last) {
        float* p = picture.pixels.data() + std::size_t(first) * row * 3;
        float* const end = picture.pixels.data() + std::size_t(last) * row * 3;
        for (; p < end; p += 3) {
            // All three channels are read before the first is written, because every result mixes
            // the old values of all three.
            const float r = p[0], g = p[1], b = p[2];
            p[0] = m[0][0] * r + m[0][1] * g + m[0][2] * b + bias[0];
            p[1] = m[1][0] * r + m[1][1] * g + m[1][2] * b + bias[1];
            p[2] = m[2][0] * r + m[2][1] * g + m[2][2] * b + bias[2];
        }
    });
    return picture;
}

bool isSet(double stops) {
    // Smaller exposures count as zero, so a rounding remnant does not call for a matte or a pass
    // over the pixels.
    return std::abs(stops) >= 0.0005;
}

// The look without the standard white, and the matte when a step needs it.
struct Look {
    LinearImage picture;
    std::shared_ptr<const Matte> matte;
};

// Both ways give a matte with the edits applied or null when none is found. The cache is used only
// with a key; otherwise the matte is found afresh on each call.
std::shared_ptr<const Matte> matteOf(const Development& d, const LinearImage& look) {
    if (d.cache && !d.matteKey.isEmpty())
        return d.cache->matte(d.matteKey, look, d.matteEdits, d.matteWindows);
    const std::optional<Matte> found = StandardWhite::matte(look, 1600, d.matteWindows);
    return found ? std::make_shared<const Matte>(MatteEdits::apply(*found, d.matteEdits)) : nullptr;
}

// Tries the reduced cached picture, then the full cached one, then decodes. The cache is asked
// without the dust spots and healing follows each fetch, so changed spots need no new decoding.
std::optional<LinearImage> base(const Development& d) {
    if (d.cache && d.quickLongest && !needsMatte(d.presentation))
        if (const std::shared_ptr<const LinearImage> kept =
                d.cache->reduced(d.original, d.scale, d.rotation, *d.quickLongest))
            return DustRemoval::heal(*kept, d.dust);
    if (d.cache)
        if (const std::shared_ptr<const LinearImage> kept =
                d.cache->developed(d.original, d.scale, d.rotation))
            return DustRemoval::heal(*kept, d.dust);
    LinearImage picture = ChartReader::developLinear(d.original, d.scale);
    if (picture.isEmpty())
        return std::nullopt;
    // Turned before healing, as the cached pictures are asked for with their rotation too; the
    // other order would put the spots in a different place on a turned picture.
    return DustRemoval::heal(Straighten::turned(std::move(picture), d.rotation), d.dust);
}

// Scales fractions to pixels: x 0.25 in a picture 4000 wide becomes 1000.
QRectF inPixels(const QRectF& box, const LinearImage& picture) {
    return {box.x() * picture.width, box.y() * picture.height, box.width() * picture.width,
            box.height() * picture.height};
}

} // namespace

bool needsMatte(const Presentation& p) {
    // The standard white counts here even without a box, which is stricter than stepsUseMatte.
    // Sharpening has no absolute value, so a negative amount counts as none.
    return p.sharpen > 0.0005 || p.standardWhite || isSet(p.backgroundExposure) || isSet(p.objectExposure);
}

bool exposedApart(const Presentation& p) {
    return isSet(p.backgroundExposure) || isSet(p.objectExposure);
}

bool stepsUseMatte(const Development& d) {
    const Presentation& p = d.presentation;
    // With the standard white on, the separate exposures are used only while composing the ground,
    // which needs a box. So white on, no box, no sharpening and a background exposure of 1 gives
    // false, while the same look with white off gives true.
    return p.sharpen > 0.0005 || (p.standardWhite ? d.box.has_value() : exposedApart(p));
}

LinearImage apply(const ReferenceCard& card, LinearImage picture, std::optional<double> gain,
                  std::optional<double> lift) {
    const double g = gain.value_or(card.tone.gain);
    const double l = lift.value_or(card.tone.lift);
    const std::optional<ChartProfile> profile = card.activeProfile();
    // The profile's scale divides by the card's gain, so a gain of zero or less falls through to
    // the plain balance below.
    if (profile && card.tone.gain > 0) {
        // The fitted profile already holds the balance; scale it to the wanted gain and lift.
        const double s = g / card.tone.gain;
        // A card lift of zero cannot be divided by, so the profile's offset is then kept as fitted
        // and the wanted lift has no effect. Otherwise the offset follows the ratio: half the
        // card's lift gives half the offset. The matrix scales alike, a wanted gain of 1.5 on a
        // card gain of 1.2 multiplying it by 1.25.
        const double k = card.tone.lift == 0 ? 1 : l / card.tone.lift;
        Matrix m{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = float(s * profile->matrix.rows[r][c]);
        return transformed(
            std::move(picture), m,
            {float(k * profile->offset[0]), float(k * profile->offset[1]), float(k * profile->offset[2])});
    }
    // Without a usable profile the channels do not mix: each has its own gain on the diagonal, and
    // the same lift is added to all three.
    return transformed(std::move(picture),
                       {{{float(g * card.balance.r), 0, 0},
                         {0, float(g * card.balance.g), 0},
                         {0, 0, float(g * card.balance.b)}}},
                       {float(l), float(l), float(l)});
}

LinearImage balanced(LinearImage picture, const Presentation& presentation) {
    if (presentation.whiteRed == 1 && presentation.whiteBlue == 1)
        return picture;
    return transformed(
        std::move(picture),
        {{{float(presentation.whiteRed), 0, 0}, {0, 1, 0}, {0, 0, float(presentation.whiteBlue)}}},
        {0, 0, 0});
}

LinearImage saturated(LinearImage picture, double amount) {
    if (std::abs(amount) <= 0.0005)
        return picture;
    const double s = 1 + amount;
    const std::size_t row = std::size_t(std::max(picture.width, 0));
    inRowBands(picture.height, row, [&](int first, int last) {
        float* p = picture.pixels.data() + std::size_t(first) * row * 3;
        float* const end = picture.pixels.data() + std::size_t(last) * row * 3;
        for (; p < end; p += 3) {
            const double r = SRGB::encodeExtended(p[0]), g = SRGB::encodeExtended(p[1]),
                         b = SRGB::encodeExtended(p[2]);
            // The luma weights add up to 1, so a grey pixel stays as it is. With an amount of 0.5,
            // an encoded red of 0.6 and a luma of 0.4 give 1.5 × 0.6 − 0.5 × 0.4 = 0.7; an amount
            // of −1 leaves only the luma.
            const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
            p[0] = float(SRGB::decodeExtended(s * r + (1 - s) * luma));
            p[1] = float(SRGB::decodeExtended(s * g + (1 - s) * luma));
            p[2] = float(SRGB::decodeExtended(s * b + (1 - s) * luma));
        }
    });
    return picture;
}

LinearImage exposed(LinearImage picture, double stops) {
    if (!isSet(stops))
        return picture;
    // One stop doubles the linear values and minus one halves them.
    const float k = float(std::exp2(stops));
    return transformed(std::move(picture), {{{k, 0, 0}, {0, k, 0}, {0, 0, k}}}, {0, 0, 0});
}

namespace {

// The card and the look, made ready once for an original (the card's gain for its exposure, the
// contrast curve), then applied to the picture whole or a band of rows at a time.
class ShownSteps {
public:
    ShownSteps(const QString& originalPath, const std::optional<ReferenceCard>& card,
               const Presentation& presentation)
        : card_(card), presentation_(presentation), contrast_(presentation.contrast) {
        // The look's exposure is folded into the card's gain here. Without a card the gain is not
        // used, and the exposure is applied as a step of its own.
        if (card_)
            gain_ =
                card_->gainForExposure(ExposureValue::of(originalPath)) * std::exp2(presentation.exposure);
    }

    LinearImage operator()(LinearImage picture) const {
        if (!card_) {
            // Without a card, a chart-true look returns the pixels untouched, skipping even the
            // contrast curve.
            if (presentation_.isChartTrue())
                return picture;
            picture = exposed(std::move(picture), presentation_.exposure);
        } else {
            // The gain already holds the exposure, so calling exposed here as well would count it
            // twice. The lift follows only the black point: exposure does not move it.
            picture = apply(*card_, std::move(picture), gain_, card_->tone.lift * presentation_.blackPoint);
        }
        // The order matters, since saturation mixes the channels and has to see them after the
        // white gains.
        picture = balanced(std::move(picture), presentation_);
        picture = saturated(std::move(picture), presentation_.saturation);
        return contrast_(std::move(picture));
    }

private:
    std::optional<ReferenceCard> card_;
    Presentation presentation_;
    ContrastCurve contrast_;
    double gain_ = 1;
};

} // namespace

LinearImage shown(LinearImage picture, const QString& originalPath, const std::optional<ReferenceCard>& card,
                  const Presentation& presentation) {
    return ShownSteps(originalPath, card, presentation)(std::move(picture));
}

std::optional<Developed> developed(const Development& d) {
    // The stop question is repeated after each costly step, so a cancelled development ends at the
    // next step and not in the middle of one.
    throwIfStopped(d.stopped);
    std::optional<LinearImage> healed = base(d);
    throwIfStopped(d.stopped);
    if (!healed)
        return std::nullopt;
    const Presentation& p = d.presentation;
    // The standard white is composed further down from the finished look, so the look itself is
    // made with it switched off.
    Presentation withoutWhite = p;
    withoutWhite.standardWhite = false;
    LinearImage look = shown(std::move(*healed), d.original, d.card, withoutWhite);
    throwIfStopped(d.stopped);

    const bool sharpen = p.sharpen > 0.0005;
    // The matte is sought on the look before sharpening, because sharpening needs it. It is also
    // found when only the caller wants it, and is then handed back without changing the picture.
    std::shared_ptr<const Matte> matte = d.wantsMatte || stepsUseMatte(d) ? matteOf(d, look) : nullptr;
    throwIfStopped(d.stopped);
    if (sharpen && matte)
        look = Sharpen::apply(std::move(look), *matte, p.sharpen);
    throwIfStopped(d.stopped);

    if (p.standardWhite) {
        // Without a box there is no object to set on the ground: the look goes back as it stands,
        // with the background and object exposures not applied.
        if (!d.box)
            return Developed{std::move(look), std::nullopt, std::nullopt, matte};
        // This second search ignores the windows and the edits. It comes after the sharpening
        // step, so a picture whose matte is first found here stays unsharpened.
        if (!matte && d.matteAnywhereWhenNone)
            if (const std::optional<Matte> ground = StandardWhite::matte(look, 1600, {}))
                matte = std::make_shared<const Matte>(*ground);
        throwIfStopped(d.stopped);
        // No matte where it was sought: the picture goes on with the steps done so far.
        if (!matte)
            return Developed{std::move(look), std::nullopt, std::nullopt, nullptr};
        // Prepared from the look while it is still whole; composing below takes the look over.
        const std::optional<StandardWhite::Prepared> prepared =
            StandardWhite::prepare(look, *matte, inPixels(*d.box, look), p.backgroundExposure);
        throwIfStopped(d.stopped);
        if (!prepared)
            return Developed{std::move(look), std::nullopt, std::nullopt, matte};
        return Developed{
            StandardWhite::compose(std::move(look), *prepared, p.backgroundExposure, p.objectExposure),
            prepared->circle, prepared, matte};
    }
    // Reached only with the standard white off, since that branch returns in every case. The matte
    // may be here just for sharpening or the caller, hence the second condition.
    if (matte && exposedApart(p))
        look = StandardWhite::exposed(std::move(look), *matte, p.backgroundExposure, p.objectExposure);
    return Developed{std::move(look), std::nullopt, std::nullopt, matte};
}

std::optional<LinearImage> image(const Development& development) {
    std::optional<Developed> result = developed(development);
    return result ? std::optional<LinearImage>(std::move(result->image)) : std::nullopt;
}

Picture streamedPicture(const Development& d) {
    // Each condition rules out a step that looks beyond a single pixel or, with a cache, a picture
    // that may already be decoded. An empty picture tells the caller to develop in full.
    const bool eachPixelAlone = !needsMatte(d.presentation) && !d.wantsMatte && d.dust.empty() &&
                                std::abs(d.rotation) <= 0.0005 && !d.cache;
    if (!eachPixelAlone)
        return {};
    const ShownSteps steps(d.original, d.card, d.presentation);
    // The look holds its own copy of the steps, because it may run after this function has
    // returned and must not refer to its locals.
    LinearImage::PixelLook look = [steps](LinearImage& band) { band = steps(std::move(band)); };
    if (d.scale < 1)
        return LinearImage::lookedOf(ChartReader::develop(d.original, d.scale), std::move(look));
    return LinearImage::lookedOfFile(d.original, std::move(look));
}

std::optional<Whitened> whitenedWithCircle(const LinearImage& picture, const Presentation& presentation,
                                           const std::optional<QRectF>& box, const Matte* matte,
                                           const std::vector<QRectF>& matteWindows) {
    // Nothing is returned, not the unchanged picture, so the caller can tell that no white ground
    // was made.
    if (!presentation.standardWhite || !box || picture.isEmpty())
        return std::nullopt;
    // Declared outside the block because the matte pointer is set to it and read until the end of
    // the function.
    std::optional<Matte> found;
    if (!matte) {
        found = StandardWhite::matte(picture, 1600, matteWindows);
        if (!found)
            return std::nullopt;
        matte = &*found;
    }
    const std::optional<StandardWhite::Prepared> prepared =
        StandardWhite::prepare(picture, *matte, inPixels(*box, picture), presentation.backgroundExposure);
    if (!prepared)
        return std::nullopt;
    const StandardWhite::Circle& circle = prepared->circle;
    // The centre is divided by width and height but the radius by the width alone, so that it
    // stays a circle when scaled back: 200 pixels in a width of 4000 gives 0.05.
    return Whitened{StandardWhite::compose(picture, *prepared, presentation.backgroundExposure,
                                           presentation.objectExposure),
                    QPointF(circle.centre.x() / picture.width, circle.centre.y() / picture.height),
                    circle.radius / picture.width};
}

std::optional<LinearImage> whitened(const LinearImage& picture, const Presentation& presentation,
                                    const std::optional<QRectF>& box) {
    std::optional<Whitened> result = whitenedWithCircle(picture, presentation, box, nullptr, {});
    return result ? std::optional<LinearImage>(std::move(result->image)) : std::nullopt;
}

std::optional<WhiteGains> whiteBalance(QPointF at, const LinearImage& picture) {
    if (picture.isEmpty())
        return std::nullopt;
    // The floor picks the pixel under the point, and two less starts the square: 0.5 in a width of
    // 100 gives pixel 50 and columns 48 to 52.
    const int x0 = int(std::floor(at.x() * picture.width)) - 2;
    const int y0 = int(std::floor(at.y() * picture.height)) - 2;
    double sum[3] = {0, 0, 0};
    for (int y = y0; y < y0 + 5; ++y)
        for (int x = x0; x < x0 + 5; ++x) {
            // The picture clamped to its extent: edge pixels repeat outward.
            const int cx = std::clamp(x, 0, picture.width - 1), cy = std::clamp(y, 0, picture.height - 1);
            const float* p =
                &picture.pixels[(std::size_t(cy) * std::size_t(picture.width) + std::size_t(cx)) * 3];
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
        }
    // The divisor is 25 even at a corner, since clamped positions add an edge pixel again instead
    // of leaving it out.
    const double r = sum[0] / 25, g = sum[1] / 25, b = sum[2] / 25;
    // Too dark a mean would make the ratios below unstable, or divide by zero.
    if (r <= 0.02 || g <= 0.02 || b <= 0.02)
        return std::nullopt;
    // Green is the reference. Means of 0.4, 0.5 and 0.1 give red 1.25, while blue would be 5 and
    // is held at 4.
    return WhiteGains{std::clamp(g / r, 0.25, 4.0), std::clamp(g / b, 0.25, 4.0)};
}

std::optional<double> autoBackground(const Development& d) {
    if (!d.box)
        return std::nullopt;
    std::optional<LinearImage> healed = base(d);
    if (!healed)
        return std::nullopt;
    // The white and both exposures are cleared so that the ground is measured as the look leaves
    // it, and the answer does not depend on a lift already set.
    Presentation plain = d.presentation;
    plain.standardWhite = false;
    plain.backgroundExposure = 0;
    plain.objectExposure = 0;
    LinearImage look = shown(std::move(*healed), d.original, d.card, plain);
    if (plain.sharpen > 0.0005)
        if (const std::optional<Matte> found = StandardWhite::matte(look, 1600, {}))
            look = Sharpen::apply(std::move(look), *found, plain.sharpen);
    std::shared_ptr<const Matte> matte = d.cache && !d.matteKey.isEmpty()
                                             ? d.cache->matte(d.matteKey, look, d.matteEdits, d.matteWindows)
                                             : nullptr;
    // Reached without a cache or key, and also when the cache gives no matte; the edits are then
    // applied here, as matteOf does.
    if (!matte) {
        const std::optional<Matte> found = StandardWhite::matte(look, 1600, d.matteWindows);
        if (!found)
            return std::nullopt;
        matte = std::make_shared<const Matte>(MatteEdits::apply(*found, d.matteEdits));
    }
    return StandardWhite::autoBackground(look, *matte, inPixels(*d.box, look));
}

Picture bitmap(const LinearImage& picture, double longest) {
    if (picture.isEmpty())
        return {};
    // The cap at 1 prevents enlarging. A longest side of 1000 for 4000 × 3000 gives 0.25 and so
    // 1000 × 750; a very thin picture keeps at least one pixel on its short side.
    const double s = std::min(longest / std::max(picture.width, picture.height), 1.0);
    return (s < 1 ? picture.reducedTo(std::max(1, int(std::lround(picture.width * s))),
                                      std::max(1, int(std::lround(picture.height * s))))
                  : picture)
        .toPicture();
}

} // namespace tessarin::CalibratedDevelop
