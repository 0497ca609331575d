#include "TessarinCatalog/Assessment/ReadingsMeasure.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/FullSizeTurn.h"
#include "TessarinCore/Picture/Histogram.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <QFileInfo>
#include <cmath>

namespace tessarin {

namespace {

using ClippingReading = Assessment::Reading<Assessment::Clipping>;

constexpr float assessmentScale = 0.35f;

// The focus buffer holds one byte per pixel of the full picture: nothing under 9 pixels a side, nor
// from 400 million pixels on.
bool fitsFocusBuffer(QSize size) {
    return size.width() >= 9 && size.height() >= 9 && qint64(size.width()) * size.height() <= 399'999'999;
}

Presentation withoutWhite(Presentation look) {
    look.standardWhite = false;
    return look;
}

} // namespace

std::optional<Sharpness::Mask> maskBytes(const Matte& matte, int width, int height) {
    if (width <= 0 || height <= 0 || matte.isEmpty())
        return std::nullopt;
    const Matte fitted = matte.fitted(width, height);
    Sharpness::Mask mask{std::vector<std::uint8_t>(fitted.values.size()), width, height};
    for (std::size_t i = 0; i < fitted.values.size(); ++i)
        mask.alpha[i] = std::uint8_t(std::lround(std::clamp(fitted.values[i], 0.0f, 1.0f) * 255));
    return mask;
}

ClippingReading measureClipping(const AssessmentSource& source, DevelopCache& cache, const QString& matteKey,
                                const Matte* matte, const QString& noMatte) {
    if (!matte)
        return ClippingReading::unavailable(noMatte);
    // The same chain as every shown picture, on the cache's development and matte.
    CalibratedDevelop::Development development;
    development.original = source.path;
    development.card = source.card;
    development.presentation = source.presentation;
    development.box = source.box;
    development.scale = assessmentScale;
    development.cache = &cache;
    development.dust = source.dust;
    development.rotation = source.rotation;
    development.matteKey = matteKey;
    development.matteEdits = source.edits;
    development.matteWindows = source.windows;
    // The developed picture in floats is let go once it is brought down to the bitmap counted.
    const Picture image = [&] {
        const std::optional<LinearImage> shown = CalibratedDevelop::image(development);
        return shown ? CalibratedDevelop::bitmap(*shown, 2400) : Picture();
    }();
    if (image.isNull())
        return ClippingReading::unavailable(QStringLiteral("could not be developed"));
    const std::optional<Sharpness::Mask> mask = maskBytes(*matte, image.width(), image.height());
    if (!mask)
        return ClippingReading::unavailable(QStringLiteral("no object found in the picture"));
    // The matte's edge does not count.
    const Sharpness::Mask inside = mask->takenIn(3);
    const std::optional<Histogram> histogram =
        tessarin::histogram(image, AlphaMask{inside.width, inside.height, inside.alpha});
    if (!histogram || !histogram->objectOnly)
        return ClippingReading::unavailable(QStringLiteral("no object found in the picture"));
    return ClippingReading::measured({histogram->whiteShare(), histogram->blackShare()});
}

namespace {

// Luminance of linear light as a grey picture of gamma 2.2 holds it.
std::uint8_t gammaLuma(const float* rgb) {
    const double y = std::clamp(0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2], 0.0, 1.0);
    return std::uint8_t(std::lround(std::pow(y, 1 / 2.2) * 255));
}

struct FocusLuma {
    std::vector<std::uint8_t> luma;
    int width = 0;
    int height = 0;
};

// The full-size picture's luma made as it is read, a band at a time: the picture in floats is many
// times the luma's size. Only where nothing needs the whole picture at once (no turn, no dust, not
// raw); nothing otherwise.
std::optional<FocusLuma> streamedLuma(const AssessmentSource& source) {
    if (std::abs(source.rotation) > 0.0005 || !source.dust.empty() || ImportFormats::isRaw(source.path))
        return std::nullopt;
    FocusLuma out;
    bool fits = true;
    const bool read = LinearImage::bandsOfFile(
        source.path,
        [&](int width, int height) {
            fits = fitsFocusBuffer(QSize(width, height));
            out.width = width;
            out.height = height;
            if (fits)
                out.luma.resize(std::size_t(width) * std::size_t(height));
        },
        [&](const LinearImage& band, int top) {
            if (!fits)
                return;
            std::uint8_t* to = out.luma.data() + std::size_t(top) * std::size_t(out.width);
            const float* p = band.pixels.data();
            for (std::size_t i = 0, n = std::size_t(band.width) * std::size_t(band.height); i < n;
                 ++i, p += 3)
                to[i] = gammaLuma(p);
        });
    if (!read)
        return std::nullopt;
    if (!fits)
        return FocusLuma{};
    return out;
}

// The full-size picture turned and cleaned of dust, and its luma. Without dust to heal, the luma is
// made from the turned rows as they are turned, never from a second full-size picture in floats.
std::optional<FocusLuma> developedLuma(const AssessmentSource& source) {
    LinearImage picture = ChartReader::developLinear(source.path, 1);
    if (picture.isEmpty())
        return std::nullopt;
    double turn = source.rotation;
    if (!source.dust.empty()) {
        picture = DustRemoval::heal(Straighten::turned(std::move(picture), turn), source.dust);
        turn = 0;
    }
    const QSize size = Straighten::turnedSize(QSize(picture.width, picture.height), turn);
    FocusLuma out{{}, size.width(), size.height()};
    if (!fitsFocusBuffer(size))
        return out;
    out.luma.resize(std::size_t(out.width) * std::size_t(out.height));
    Straighten::turnedRows(picture, turn, [&](int y, std::span<const float> row) {
        std::uint8_t* to = out.luma.data() + std::size_t(y) * std::size_t(out.width);
        for (std::size_t x = 0; x < row.size() / 3; ++x)
            to[x] = gammaLuma(row.data() + 3 * x);
    });
    return out;
}

} // namespace

std::optional<FocusMap> measureFocus(const AssessmentSource& source, const Matte& matte) {
    const FullSizeTurn turn;
    // A panorama too large for the buffer is refused from its header: decoding it whole first would
    // take many gigabytes.
    if (const std::optional<QSize> upright = ChartReader::uprightSize(source.path))
        if (!fitsFocusBuffer(Straighten::turnedSize(*upright, source.rotation)))
            return std::nullopt;
    std::optional<FocusLuma> picture = streamedLuma(source);
    if (!picture)
        picture = developedLuma(source);
    if (!picture || picture->luma.empty())
        return std::nullopt;
    const double f = std::min(1600.0 / std::max(matte.width, matte.height), 1.0);
    const std::optional<Sharpness::Mask> mask =
        maskBytes(matte, std::max(int(std::lround(matte.width * f)), 1),
                  std::max(int(std::lround(matte.height * f)), 1));
    if (!mask)
        return std::nullopt;
    return Sharpness::measure(picture->luma, picture->width, picture->height, *mask);
}

bool takeAssessmentReadings(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<AssessmentSource> source = assessmentSource(library, objectId);
    if (!source || !QFileInfo::exists(source->path))
        return false;
    AssessmentReadings::Kept kept =
        readKept(library, objectId, source->uid).value_or(AssessmentReadings::Kept{});
    const QString ck = clippingKey(*source), fk = focusKey(*source);
    if (kept.clippingKey == ck && kept.focusKey == fk)
        return false;

    DevelopCache cache(2400);
    const QString matteKey = "assessment-" + QString::number(objectId);
    std::shared_ptr<const Matte> matte;
    QString noMatte = QStringLiteral("could not be developed");
    if (const std::shared_ptr<const LinearImage> developed =
            cache.developed(source->path, assessmentScale, source->rotation)) {
        const LinearImage shown =
            CalibratedDevelop::shown(DustRemoval::heal(*developed, source->dust), source->path, source->card,
                                     withoutWhite(source->presentation));
        matte = cache.matte(matteKey, shown, source->edits, source->windows);
        if (shown.width > 0)
            noMatte = QStringLiteral("no object found in the picture");
    }

    if (kept.clippingKey != ck) {
        kept.clippingKey = ck;
        kept.white.reset();
        kept.black.reset();
        kept.clippingProblem.reset();
        const ClippingReading clipping = measureClipping(*source, cache, matteKey, matte.get(), noMatte);
        if (clipping.kind == ClippingReading::Kind::measured) {
            kept.white = clipping.value.white;
            kept.black = clipping.value.black;
        } else {
            kept.clippingProblem = clipping.reason;
        }
    }
    // The smaller pictures are done with: the focus reading holds the full-size luma, not beside them.
    cache.clear();
    if (kept.focusKey != fk) {
        kept.focusKey = fk;
        kept.focus.reset();
        kept.focusProblem.reset();
        if (matte) {
            kept.focus = measureFocus(*source, *matte);
            if (!kept.focus)
                kept.focusProblem = QStringLiteral("could not be developed at full size");
        } else {
            kept.focusProblem = noMatte;
        }
    }
    writeKept(library, objectId, source->uid, kept);
    return true;
}

} // namespace tessarin
