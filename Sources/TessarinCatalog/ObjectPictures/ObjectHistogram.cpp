#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"

#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <algorithm>

namespace tessarin {

namespace {

constexpr int longestSide = 900;

std::optional<AlphaMask> objectMask(const Picture& picture) {
    const std::optional<SubjectMask> found = SubjectBox::mask(picture, std::optional<QRectF>());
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
    const std::optional<QString> file = displayFile(library, objectId);
    if (!file)
        return std::nullopt;
    const ImageSource source(*file);
    Picture picture = source.thumbnail(longestSide);
    if (picture.isNull())
        picture = source.decode();
    return pictureHistogram(picture, objectOnly);
}

} // namespace tessarin
