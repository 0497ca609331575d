/*
 * Keeps the latest developed picture with the reduced copy and the matte that go with it, and
 * separately one prepared white ground. Reduced pictures are made by way of the developed one, and
 * storing a new developed picture drops the reduced copy and the matte, while the prepared ground
 * stays until it is replaced or cleared. Pictures are handed out as shared pointers to const, so a
 * caller's picture outlives its replacement in the cache.
 */
#include "TessarinCore/Chart/DevelopCache.h"

#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin {

namespace {

// Seventeen significant digits tell any two different doubles apart, so the slightest change of a
// window gives a new key, as does another order of the windows. Strokes enter by their hash alone.
QString matteKeyOf(const QString& key, const std::vector<MatteStroke>& edits,
                   const std::vector<QRectF>& within) {
    QString full = key;
    if (!within.empty()) {
        full += QStringLiteral("-within");
        for (const QRectF& w : within)
            full += QStringLiteral("%1,%2,%3,%4;")
                        .arg(w.x(), 0, 'g', 17)
                        .arg(w.y(), 0, 'g', 17)
                        .arg(w.width(), 0, 'g', 17)
                        .arg(w.height(), 0, 'g', 17);
    }
    if (!edits.empty())
        full += QStringLiteral("-edits") + QString::number(quint64(strokesHash(edits)));
    return full;
}

} // namespace

DevelopCache::DevelopCache(double longest) : longest_(longest) {}

std::shared_ptr<const LinearImage> DevelopCache::developed(const QString& original, float scale,
                                                           double rotation) {
    const QString key = original + QLatin1Char('-') +
                        QString::number(double(scale), 'g', QLocale::FloatingPointShortest) +
                        QLatin1Char('-') + QString::number(rotation, 'g', QLocale::FloatingPointShortest);
    {
        std::lock_guard guard(lock_);
        if (developedKey_ == key && developedImage_)
            return developedImage_;
    }
    // Decoded no larger than needed: the turned picture at `scale` brought to `longest`.
    double decodeScale = scale;
    if (const std::optional<QSize> size = ChartReader::uprightSize(original)) {
        // The long side of the turned bounding box at full size. For 6000 by 4000 turned by 45
        // degrees it is about 7071, so with a `longest` of 3000 and scale 1 the decode scale is
        // about 0.424.
        const double angle = rotation * std::numbers::pi / 180;
        const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
        const double turnedLongest =
            std::max(c * size->width() + s * size->height(), s * size->width() + c * size->height());
        decodeScale = scale * std::min(longest_ / (turnedLongest * scale), 1.0);
    }
    // When the upright size is unknown this decodes at the plain scale, and the reduction below
    // alone keeps to the limit.
    LinearImage picture = ChartReader::developLinear(original, decodeScale);
    if (picture.isEmpty())
        return nullptr;
    picture = Straighten::turned(std::move(picture), rotation);
    // Measured after the turn, since turning can lengthen the sides. A very narrow picture keeps
    // at least one pixel on each side.
    const double fit = std::min(longest_ / std::max(picture.width, picture.height), 1.0);
    if (fit < 1)
        picture = picture.reducedTo(std::max(1, int(std::lround(picture.width * fit))),
                                    std::max(1, int(std::lround(picture.height * fit))));
    auto kept = std::make_shared<const LinearImage>(std::move(picture));
    std::lock_guard guard(lock_);
    developedKey_ = key;
    developedImage_ = kept;
    reducedFrom_.reset();
    reducedImage_.reset();
    matteKey_.reset();
    matteImage_.reset();
    ++developments_;
    return kept;
}

// `of` is read only when the matte must be made and is not compared with the kept one, so the
// caller's key has to stand for that picture.
std::shared_ptr<const Matte> DevelopCache::matte(const QString& key, const LinearImage& of,
                                                 const std::vector<MatteStroke>& edits,
                                                 const std::vector<QRectF>& within) {
    const QString full = matteKeyOf(key, edits, within);
    {
        std::lock_guard guard(lock_);
        if (matteKey_ == full && matteImage_)
            return matteImage_;
    }
    const std::optional<Matte> found = StandardWhite::matte(of, 1600, within);
    // Finding no object is not remembered, so the next call searches again.
    if (!found)
        return nullptr;
    auto kept = std::make_shared<const Matte>(MatteEdits::apply(*found, edits));
    std::lock_guard guard(lock_);
    matteKey_ = full;
    matteImage_ = kept;
    ++mattes_;
    return kept;
}

std::shared_ptr<const Matte> DevelopCache::cachedMatte(const QString& key,
                                                       const std::vector<MatteStroke>& edits,
                                                       const std::vector<QRectF>& within) const {
    const QString full = matteKeyOf(key, edits, within);
    std::lock_guard guard(lock_);
    return matteKey_ == full ? matteImage_ : nullptr;
}

std::optional<StandardWhite::Prepared> DevelopCache::prepared(const QString& key) const {
    std::lock_guard guard(lock_);
    return preparedKey_ == key ? preparedWhite_ : std::nullopt;
}

void DevelopCache::keep(const StandardWhite::Prepared& prepared, const QString& key) {
    std::lock_guard guard(lock_);
    preparedKey_ = key;
    preparedWhite_ = prepared;
}

std::shared_ptr<const LinearImage> DevelopCache::reduced(const QString& original, float scale,
                                                         double rotation, int longest) {
    // Called before locking, since developed() takes the same non-recursive mutex.
    const std::shared_ptr<const LinearImage> full = developed(original, scale, rotation);
    if (!full)
        return nullptr;
    {
        std::lock_guard guard(lock_);
        // Compared by pointer; as reducedFrom_ keeps its picture alive, the address cannot be
        // reused by a new one. The size test also serves requests above full size: for 3000 by
        // 2000 with 5000 asked, both sides are 3000.
        if (reducedFrom_ == full && reducedImage_ &&
            std::max(reducedImage_->width, reducedImage_->height) ==
                std::min(longest, std::max(full->width, full->height)))
            return reducedImage_;
    }
    const double fit = std::min(double(longest) / std::max(full->width, full->height), 1.0);
    auto made = fit < 1 ? std::make_shared<const LinearImage>(
                              full->reducedTo(std::max(1, int(std::lround(full->width * fit))),
                                              std::max(1, int(std::lround(full->height * fit)))))
                        : full;
    // Another thread may have stored a newer developed picture meanwhile. Source and copy are
    // stored as a pair, so a later call for the newer one fails the pointer test instead of
    // getting this copy.
    std::lock_guard guard(lock_);
    reducedFrom_ = full;
    reducedImage_ = made;
    return made;
}

void DevelopCache::dropPictures() {
    developedKey_.reset();
    developedImage_.reset();
    reducedFrom_.reset();
    reducedImage_.reset();
    matteKey_.reset();
    matteImage_.reset();
}

// The counters are not reset, and pictures already handed out stay valid.
void DevelopCache::clear() {
    std::lock_guard guard(lock_);
    dropPictures();
    preparedKey_.reset();
    preparedWhite_.reset();
}

int DevelopCache::developments() const {
    std::lock_guard guard(lock_);
    return developments_;
}

int DevelopCache::mattes() const {
    std::lock_guard guard(lock_);
    return mattes_;
}

} // namespace tessarin
