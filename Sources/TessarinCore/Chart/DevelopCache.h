#pragma once

#include "TessarinCore/Chart/StandardWhite.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tessarin {

struct LinearImage;
struct Matte;
struct MatteStroke;

// The expensive pictures of the one photograph being worked on, each kept under a key: the decoded
// and turned picture at a bounded size, the object's matte and the prepared standard white ground.
// A different key replaces an entry. Safe from several threads; the lock is held only to look up
// and store, never while developing, so two threads asking for the same missing key both work and
// the last one to finish stays.
class DevelopCache {
public:
    explicit DevelopCache(double longest);
    double longest() const { return longest_; }

    // The original decoded at `scale`, turned, and brought down to `longest` on its long side (never
    // enlarged); nothing when it cannot be decoded, and the cache stays as it was. Developing anew
    // forgets the kept matte and the reduced picture.
    std::shared_ptr<const LinearImage> developed(const QString& original, float scale, double rotation);
    // The developed picture brought down to `longest` on its long side, made once per developed
    // picture: a quick first showing of a change while the full picture is still being developed.
    std::shared_ptr<const LinearImage> reduced(const QString& original, float scale, double rotation,
                                               int longest);
    // The object's matte in the developed picture within the windows (fractions of the picture),
    // with the strokes painted in; made at 1600 pixels on the long side and kept under the key, the
    // windows and the strokes. Nothing when no object is found.
    std::shared_ptr<const Matte> matte(const QString& key, const LinearImage& of,
                                       const std::vector<MatteStroke>& edits,
                                       const std::vector<QRectF>& within);
    // The kept matte for these arguments, never made here.
    std::shared_ptr<const Matte> cachedMatte(const QString& key, const std::vector<MatteStroke>& edits,
                                             const std::vector<QRectF>& within) const;
    std::optional<StandardWhite::Prepared> prepared(const QString& key) const;
    void keep(const StandardWhite::Prepared& prepared, const QString& key);
    void clear();

    // How many pictures were decoded and mattes made, for the tests and the benchmarks.
    int developments() const;
    int mattes() const;

private:
    // The developed, reduced and matte pictures; the caller holds the lock.
    void dropPictures();
    mutable std::mutex lock_;
    std::optional<QString> developedKey_;
    std::shared_ptr<const LinearImage> developedImage_;
    std::shared_ptr<const LinearImage> reducedFrom_;
    std::shared_ptr<const LinearImage> reducedImage_;
    std::optional<QString> matteKey_;
    std::shared_ptr<const Matte> matteImage_;
    const double longest_;
    std::optional<QString> preparedKey_;
    std::optional<StandardWhite::Prepared> preparedWhite_;
    int developments_ = 0;
    int mattes_ = 0;
};

} // namespace tessarin
