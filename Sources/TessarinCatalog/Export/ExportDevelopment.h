#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include <QString>
#include <optional>
#include <utility>

namespace tessarin {

class Catalog;
class TessarinLibrary;
struct ImageScaleMetadata;
struct CropSquare;

// A developed export picture, and where it lies in the full-size picture relative to the preview
// the object's scale, box and crop were set on.
struct ExportDevelopment {
    // Empty when only the geometry is known, and in a development made as 8-bit sRGB.
    LinearImage image;
    // The development as 8-bit sRGB, from exportSrgbDevelopment only.
    Picture srgb;
    double extentWidth = 0;
    double extentHeight = 0;
    // Full-size pixels per preview pixel; 1 without a preview.
    double masterPixelsPerPreviewPixel = 1;
    // Position of the exported picture's top-left corner in the uncropped development, y from the
    // top; (0, 0) without a crop.
    Point cropOrigin;

    bool hasPicture() const { return !image.isEmpty() || !srgb.isNull(); }
};

// The original's bytes differ from those imported.
class OriginalChanged : public Error {
public:
    explicit OriginalChanged(const QString& filename)
        : Error(filename + " has changed since it was imported. Relink the original or calibrate it "
                           "again before exporting or pushing."),
          filename_(filename) {}
    const QString& filename() const { return filename_; }

private:
    QString filename_;
};

// Throws OriginalChanged when the original (at `at`, else at its stored path) no longer has the
// SHA-256 taken at import. Passes when no well-formed digest was stored or the file is missing; a
// file that cannot be read throws its FileError.
void verifyOriginal(const TessarinLibrary& library, qint64 objectId, const std::optional<QString>& at = {});

// The pixel size of the object's preview, read without decoding it; nothing without a readable one.
std::optional<std::pair<double, double>> previewSize(const TessarinLibrary& library, qint64 objectId);

// The object's photograph at full size as it is shown, its original verified first: turned, healed,
// calibrated and given its look, sharpened, on its ground, cropped to its square; with `scaleBar`, a
// scale bar burnt into its lower-left corner when the object is calibrated. Nothing without an
// original or when it cannot be decoded. Throws OriginalChanged and catalogue errors.
std::optional<ExportDevelopment> exportDevelopment(const TessarinLibrary& library, qint64 objectId,
                                                   bool scaleBar);
// The same development as 8-bit sRGB, for a JPEG, in `srgb`: a picture placed as it is streams from its
// file (to be read once) instead of being held in floats, shown unchanged or through a look that
// develops each pixel on its own; any other development leaves its floats once encoded.
std::optional<ExportDevelopment> exportSrgbDevelopment(const TessarinLibrary& library, qint64 objectId,
                                                       bool scaleBar);
std::optional<LinearImage> exportPicture(const TessarinLibrary& library, qint64 objectId, bool scaleBar);

// The developed picture cut to the crop square (given in preview pixels, y from the top) scaled by
// the picture's width over `previewWidth`; the part of the square outside the picture is white. A
// square that is empty or misses the picture is ignored.
ExportDevelopment placedInCrop(LinearImage picture, const std::optional<CropSquare>& crop,
                               std::optional<double> previewWidth);

// The image-scale record of the developed picture, from the geometry the development gave it.
std::optional<ImageScaleMetadata> imageScaleMetadata(const Catalog& catalog, qint64 objectId,
                                                     const ExportDevelopment& development);

} // namespace tessarin
