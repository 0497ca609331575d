#include "TessarinCatalog/Export/ExportDevelopment.h"

#include "TessarinCatalog/Export/ExportDevelopmentMatte.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/TurnedImage.h"
#include "TessarinCore/Scale/ScaleBarPlate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

bool isDigest(const QString& text) {
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool isUntouched(const CalibratedDevelop::Development& development) {
    return !development.card && development.presentation.isChartTrue() && development.dust.empty();
}

// The picture as the camera gave it, turned: for an object with neither card, look nor dust.
std::optional<LinearImage> untouched(const QString& original, double rotation) {
    LinearImage picture = LinearImage::of(ChartReader::decoded(original));
    if (picture.isEmpty())
        return std::nullopt;
    return Straighten::turned(std::move(picture), rotation);
}

std::optional<LinearImage> developedAsShown(const TessarinLibrary& library, qint64 objectId,
                                            CalibratedDevelop::Development development) {
    if (isUntouched(development))
        return untouched(development.original, development.rotation);
    development.matteWindows = matteWindows(library, objectId);
    // Measured on the preview first: the preview is gone before the full-size picture is developed.
    const std::optional<ExportMatteSteps> steps = exportMatteSteps(development);
    // What the preview's steps freed goes back to the system before the full-size picture is made,
    // instead of staying with the allocator beside it.
    releaseFreedMemory();
    LinearImage picture = ChartReader::developLinear(development.original, 1);
    if (picture.isEmpty())
        return std::nullopt;
    picture =
        DustRemoval::heal(Straighten::turned(std::move(picture), development.rotation), development.dust);
    Presentation withoutWhite = development.presentation;
    withoutWhite.standardWhite = false;
    picture =
        CalibratedDevelop::shown(std::move(picture), development.original, development.card, withoutWhite);
    return withMatteSteps(std::move(picture), development, steps);
}

double objectFactorOrOne(const Catalog& catalog, qint64 objectId) {
    try {
        return objectFactor(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(logCatalog).noquote() << "Object-plane factor for the scale bar:" << error.what();
        return 1;
    }
}

} // namespace

void verifyOriginal(const TessarinLibrary& library, qint64 objectId, const std::optional<QString>& at) {
    const std::optional<QString> stored = originalSHA256(library.catalog(), objectId);
    if (!stored || !isDigest(*stored))
        return;
    const std::optional<QString> path = at ? at : originalPath(library.catalog(), objectId);
    if (!path || !QFileInfo::exists(*path))
        return;
    if (sha256(*path) != stored->toLower())
        throw OriginalChanged(QFileInfo(*path).fileName());
}

std::optional<std::pair<double, double>> previewSize(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<QString> path = previewPath(library.catalog(), objectId);
    if (!path)
        return std::nullopt;
    const QString file = path->startsWith('/') ? *path : QDir(library.root()).filePath(*path);
    return pixelSize(file);
}

ExportDevelopment placedInCrop(LinearImage picture, const std::optional<CropSquare>& crop,
                               std::optional<double> previewWidth) {
    ExportDevelopment result;
    const int width = picture.width, height = picture.height;
    const bool hasPreview = previewWidth && *previewWidth > 0;
    if (hasPreview)
        result.masterPixelsPerPreviewPixel = width / *previewWidth;
    if (crop && hasPreview) {
        const double f = result.masterPixelsPerPreviewPixel;
        // Rounded outwards to whole pixels.
        const int left = int(std::floor(crop->x * f)), top = int(std::floor(crop->y * f));
        const int right = int(std::ceil((crop->x + crop->size) * f));
        const int bottom = int(std::ceil((crop->y + crop->size) * f));
        const bool meets =
            right > left && bottom > top && left < width && right > 0 && top < height && bottom > 0;
        if (meets) {
            LinearImage cut;
            cut.width = right - left;
            cut.height = bottom - top;
            cut.pixels.assign(std::size_t(cut.width) * std::size_t(cut.height) * 3, 1.0f);
            for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
                const int x0 = std::max(left, 0), x1 = std::min(right, width);
                const float* from =
                    &picture.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x0)) * 3];
                float* to =
                    &cut.pixels[(std::size_t(y - top) * std::size_t(cut.width) + std::size_t(x0 - left)) * 3];
                std::copy(from, from + std::size_t(x1 - x0) * 3, to);
            }
            picture = std::move(cut);
            result.cropOrigin = Point{double(left), double(top)};
        }
    }
    result.extentWidth = picture.width;
    result.extentHeight = picture.height;
    result.image = std::move(picture);
    return result;
}

namespace {

// What the export of an object starts from: its original, verified, and how it is shown.
struct ExportSource {
    QString original;
    CalibratedDevelop::Development development;
    std::optional<std::pair<double, double>> preview;
    std::optional<CropSquare> square;
    // The calibration of the scale bar to burn in, when one is asked for and the object has one.
    std::optional<Calibration> barCalibration;
};

std::optional<ExportSource> exportSource(const TessarinLibrary& library, qint64 objectId, bool scaleBar) {
    const Catalog& catalog = library.catalog();
    const std::optional<QString> original = originalPath(catalog, objectId);
    if (!original)
        return std::nullopt;
    verifyOriginal(library, objectId, original);
    ExportSource source{*original, developmentOf(catalog, objectId, *original),
                        previewSize(library, objectId), crop(catalog, objectId), std::nullopt};
    source.development.presentation = source.development.presentation.tidied();
    if (scaleBar && source.preview)
        if (std::optional<Calibration> calibrated = calibration(catalog, objectId);
            calibrated && calibrated->isMetricValid)
            source.barCalibration = std::move(calibrated);
    return source;
}

// What a development in floats holds for each pixel beside the decode: the linear picture, the turned,
// developed or cropped copy made from it, and the written file's samples (at most three of 16 bits).
constexpr qint64 floatDevelopmentPixelBytes = 12 + 12 + 6;

// Refuses a picture whose development would not fit the decode budget before any pixel is decoded;
// a raw file LibRaw cannot read is counted as the ordinary picture it is decoded as.
void checkDevelopmentFits(const QString& original) {
    ImageSource::readable(original).checkDecodableWith(floatDevelopmentPixelBytes);
}

std::optional<ExportDevelopment> developedFrom(const TessarinLibrary& library, qint64 objectId,
                                               const ExportSource& source) {
    checkDevelopmentFits(source.original);
    std::optional<LinearImage> picture = developedAsShown(library, objectId, source.development);
    if (!picture || picture->isEmpty())
        return std::nullopt;
    ExportDevelopment result =
        placedInCrop(std::move(*picture), source.square,
                     source.preview ? std::optional(source.preview->first) : std::nullopt);
    if (source.barCalibration) {
        const double pxPerMm = source.barCalibration->pxPerMm * result.masterPixelsPerPreviewPixel /
                               objectFactorOrOne(library.catalog(), objectId);
        burnInScaleBar(result.image, pxPerMm);
    }
    return result;
}

// The picture streamed as 8-bit sRGB when the export places it as it is (not turned, cut or marked):
// the original itself when the export shows it unchanged, else its development when each pixel
// develops on its own. Nothing for a picture or a look that does not stream.
std::optional<ExportDevelopment> streamedFrom(const ExportSource& source) {
    const bool placedAsItIs = std::abs(source.development.rotation) <= 0.0005 &&
                              !(source.square && source.preview) && !source.barCalibration;
    if (!placedAsItIs)
        return std::nullopt;
    Picture picture = isUntouched(source.development)
                          ? LinearImage::srgbOfFile(source.original)
                          : CalibratedDevelop::streamedPicture(source.development);
    if (picture.isNull())
        return std::nullopt;
    ExportDevelopment result;
    result.extentWidth = picture.width();
    result.extentHeight = picture.height();
    if (source.preview && source.preview->first > 0)
        result.masterPixelsPerPreviewPixel = picture.width() / source.preview->first;
    result.srgb = std::move(picture);
    return result;
}

} // namespace

std::optional<ExportDevelopment> exportDevelopment(const TessarinLibrary& library, qint64 objectId,
                                                   bool scaleBar) {
    const std::optional<ExportSource> source = exportSource(library, objectId, scaleBar);
    return source ? developedFrom(library, objectId, *source) : std::nullopt;
}

std::optional<ExportDevelopment> exportSrgbDevelopment(const TessarinLibrary& library, qint64 objectId,
                                                       bool scaleBar) {
    const std::optional<ExportSource> source = exportSource(library, objectId, scaleBar);
    if (!source)
        return std::nullopt;
    if (std::optional<ExportDevelopment> streamed = streamedFrom(*source))
        return streamed;
    std::optional<ExportDevelopment> result = developedFrom(library, objectId, *source);
    if (result) {
        // The floats go as soon as the 8-bit picture is made: the JPEG is encoded without them.
        result->srgb = result->image.toPicture();
        result->image = {};
    }
    return result;
}

std::optional<LinearImage> exportPicture(const TessarinLibrary& library, qint64 objectId, bool scaleBar) {
    std::optional<ExportDevelopment> development = exportDevelopment(library, objectId, scaleBar);
    if (!development)
        return std::nullopt;
    return std::move(development->image);
}

std::optional<ImageScaleMetadata> imageScaleMetadata(const Catalog& catalog, qint64 objectId,
                                                     const ExportDevelopment& development) {
    return imageScaleMetadata(
        catalog, objectId,
        ScaleGeometry{development.masterPixelsPerPreviewPixel, qint64(std::round(development.extentWidth)),
                      qint64(std::round(development.extentHeight)), development.cropOrigin});
}

} // namespace tessarin
