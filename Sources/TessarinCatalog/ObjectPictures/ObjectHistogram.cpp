/*
 * Computes the histogram of the file that displays an object, limited on request to a mask found
 * afresh in the very picture being counted.
 */
#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"

#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <algorithm>

namespace tessarin {

namespace {

constexpr int longestSide = 900;

// The object as the finder tells it from the ground, with the markers, boards and a chart it reads
// itself left out.
std::optional<AlphaMask> objectMask(const Picture& picture) {
    KnownThings known;
    // An empty outline means no chart was read, and `known.chart` is then left unset rather than
    // given an empty shape.
    if (std::vector<Point> chart = ChartReader::outline(picture); !chart.empty())
        known.chart = std::move(chart);
    const std::optional<SubjectMask> found = SubjectBox::mask(picture, known);
    // At least one pixel must reach 128, half coverage. A mask that peaks at 127 counts as no
    // object, and the histogram then covers the whole picture.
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
    // When no thumbnail can be had the file is decoded in full, so the picture may then be larger
    // than 900 pixels.
    if (picture.isNull())
        picture = source.decode();
    return pictureHistogram(picture, objectOnly);
}

} // namespace tessarin
