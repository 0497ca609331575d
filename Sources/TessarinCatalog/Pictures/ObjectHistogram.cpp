/*
 * Builds a histogram from a picture, either over the whole of it or only over the object found in
 * it. objectHistogram picks the stored file and decodes it at a modest size, then passes it to
 * pictureHistogram, which decides about the mask.
 */
#include "TessarinCatalog/Pictures/ObjectHistogram.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <algorithm>

#include <QFileInfo>

namespace tessarin {

namespace {

constexpr int longestSide = 900;

std::optional<AlphaMask> objectMask(const Picture& picture) {
    const std::optional<SubjectMask> found = SubjectBox::mask(picture, std::optional<QRectF>());
    // A mask needs at least one pixel with alpha 128 or more; one that peaks at 127 is dropped.
    // The histogram is then made without a mask, just as when objectOnly is false.
    if (!found || found->width <= 0 || found->height <= 0 ||
        std::none_of(found->alpha.begin(), found->alpha.end(), [](std::uint8_t a) { return a >= 128; }))
        return std::nullopt;
    return AlphaMask{found->width, found->height, found->alpha};
}

} // namespace

std::optional<Histogram> pictureHistogram(const Picture& picture, bool objectOnly) {
    return histogram(picture, objectOnly ? objectMask(picture) : std::nullopt);
}

std::optional<Histogram> objectHistogram(const TessarinLibrary& library, qint64 objectId, bool objectOnly) {
    // The order is the preference. A kind is passed over when it has no row or its file is gone;
    // the first one whose file exists gives the answer.
    for (const QString& kind : {QStringLiteral("calibrated"), QStringLiteral("preview")}) {
        const std::optional<QString> stored = library.catalog().writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = ? "
                                           "ORDER BY id DESC LIMIT 1"),
                            {objectId, kind})
                .optText();
        });
        if (!stored || !QFileInfo::exists(library.url(*stored)))
            continue;
        const ImageSource source(library.url(*stored));
        // If no thumbnail can be made, the whole picture is decoded, which may exceed 900 pixels.
        Picture picture = source.thumbnail(longestSide);
        if (picture.isNull())
            picture = source.decode();
        return pictureHistogram(picture, objectOnly);
    }
    return std::nullopt;
}

} // namespace tessarin
