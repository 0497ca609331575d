/*
 * Builds the scale record that goes with an exported picture, from the object's scale, its basis,
 * the height margin and the stored measurement. The caller gives the geometry of the finished
 * picture, or predictedScaleGeometry derives it from the picture's size and crop. Preview pixels
 * are converted to master pixels by one ratio throughout, so the scale, the object's box and its
 * millimetres agree. The software version is process-wide state behind a mutex.
 */
#include "TessarinCatalog/Scale/ExportScale.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"
#include "TessarinCatalog/Scale/ScaleBasis.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QCoreApplication>
#include <cmath>
#include <mutex>

namespace tessarin {

namespace {

// Guards storedVersion, which hands out a reference; hold it for as long as that reference is
// used.
std::mutex versionLock;

std::optional<QString>& storedVersion() {
    // Worked out once, on the first call. If the application's name or version is not set by then,
    // it stays none until setSoftwareVersion is called.
    static std::optional<QString> version = []() -> std::optional<QString> {
        if (QCoreApplication::applicationName() != QLatin1String("TESSARIN") ||
            QCoreApplication::applicationVersion().isEmpty())
            return std::nullopt;
        return QCoreApplication::applicationVersion();
    }();
    return version;
}

void append(std::optional<QString>& note, const QString& part) {
    note = note ? *note + "; " + part : part;
}

QString wholeOrUnknown(const std::optional<double>& value) {
    return value ? ImageScaleMetadata::number(*value, 0) : QStringLiteral("?");
}

} // namespace

std::optional<QString> softwareVersion() {
    std::lock_guard guard(versionLock);
    return storedVersion();
}

void setSoftwareVersion(std::optional<QString> version) {
    std::lock_guard guard(versionLock);
    storedVersion() = std::move(version);
}

std::optional<ImageScaleMetadata> imageScaleMetadata(const Catalog& catalog, qint64 objectId,
                                                     const ScaleGeometry& geometry) {
    // The scale where the object lies, on the scale's plane: the figure every other surface shows.
    const std::optional<double> atObject = previewPxPerMmAtObject(catalog, objectId);
    if (!atObject)
        return std::nullopt;
    // Multiplying by the object factor reverses the kind of division readAutoDims makes, giving
    // preview pixels per millimetre on the scale's plane.
    const double p = *atObject * objectFactor(catalog, objectId);
    const double m = geometry.masterPixelsPerPreviewPixel;
    if (!(m > 0) || !std::isfinite(m) || geometry.width <= 0 || geometry.height <= 0)
        return std::nullopt;
    const std::optional<ScaleBasis> basis = scaleBasis(catalog, objectId);
    if (!basis)
        return std::nullopt;
    const std::optional<HeightMargin> margin = heightMargin(catalog, objectId);
    // Without a margin the factor is 1 and changes nothing.
    const double f = margin ? margin->factor : 1.0;

    ImageScaleMetadata record;
    // Millimetres per master pixel. With 2 master pixels per preview pixel, 10 preview pixels per
    // mm and a factor of 0.9 it is 1 / (2 × 10 / 0.9) = 0.045.
    record.scale = 1 / (m * p / f);
    record.referenceWidth = geometry.width;
    record.referenceHeight = geometry.height;
    record.method = basis->method;
    record.methodNote = basis->methodNote;
    record.plane = basis->planeText;
    const std::optional<AutoDims> dims = autoDims(catalog, objectId);
    // A relative uncertainty counts only strictly between 0 and 1; otherwise both the figure and
    // its note are left out.
    if (basis->figure && std::isfinite(basis->figure->relative) && basis->figure->relative > 0 &&
        basis->figure->relative < 1) {
        record.uncertainty = basis->figure->relative;
        append(record.methodNote, basis->figure->note);
    }
    if (margin) {
        switch (margin->state) {
        case HeightMargin::State::corrected: {
            record.plane =
                "The object's middle height: the surface it rests on, corrected for its depth of " +
                wholeOrUnknown(margin->depthMm) + " mm seen from about " +
                wholeOrUnknown(margin->distanceMm) + " mm";
            // Replaces the basis's own uncertainty when it is below 1; if not, the one set above
            // stands.
            const auto relative = margin->relative();
            if (relative && *relative < 1)
                record.uncertainty = relative;
            append(record.methodNote,
                   QString::fromUtf8(
                       "corrected to half the object's depth, the uncertainty including depth ÷ (√12 × "
                       "distance) for where the outline lies in it — calculated, not yet tested on "
                       "TESSARIN's own set-up"));
            break;
        }
        case HeightMargin::State::needsDepth:
        case HeightMargin::State::needsDistance:
            // Just adds a note; the plane and uncertainty taken from the basis stay as they are.
            append(
                record.methodNote,
                "the object's height is not in this figure: its " +
                    QString(margin->state == HeightMargin::State::needsDepth ? "depth" : "camera distance") +
                    " was not given");
            break;
        default:
            break;
        }
    }
    // The first ten characters of created_at are kept, which is the date part of an ISO timestamp.
    record.measuredAt = catalog.writer().read([objectId](Connection& db) {
        return db
            .fetchValue(
                QStringLiteral("SELECT substr(created_at, 1, 10) FROM calibrations WHERE object_id = ? ORDER "
                               "BY id DESC LIMIT 1"),
                {objectId})
            .optText();
    });
    const std::optional<QString> version = softwareVersion();
    record.software = version ? "TESSARIN " + *version : QStringLiteral("TESSARIN");
    if (dims) {
        const PixelBox& b = dims->bbox;
        // Scales the box to master pixels, then shifts it into the crop: x = 100 at ratio 2 with
        // the crop starting at 150 lands at 50.
        const double x = std::round(m * b.x - geometry.cropOrigin.x),
                     y = std::round(m * b.y - geometry.cropOrigin.y);
        const double w = std::round(m * b.w), h = std::round(m * b.h);
        // A box that is cut by the picture's edge is left out together with its millimetres, since
        // a reader could not measure it whole.
        if (x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= double(geometry.width) &&
            y + h <= double(geometry.height)) {
            record.objectBox = std::vector<qint64>{qint64(x), qint64(y), qint64(w), qint64(h)};
            // The box's own sides at the scale written beside them, so that a reader who measures the
            // box in the picture finds these figures.
            record.objectWidthMm = f * (b.w / p);
            // Matches the record's scale: 100 preview pixels at 10 per mm and a factor of 0.9 are
            // 9 mm, as are 200 master pixels × 0.045, before the box is rounded.
            record.objectHeightMm = f * (b.h / p);
        }
    }
    return record;
}

std::optional<ScaleGeometry> predictedScaleGeometry(const Catalog& catalog, qint64 objectId) {
    std::optional<ImageTechnicals> technicals;
    try {
        technicals = imageTechnicals(catalog, objectId);
    } catch (const std::exception& error) {
        // A failed read is logged and leaves technicals empty, so the function returns none below.
        qCDebug(logCatalog) << "The picture's size could not be read for its predicted scale:"
                            << error.what();
    }
    if (!technicals || !technicals->width || !technicals->height || *technicals->width < 1 ||
        *technicals->height < 1)
        return std::nullopt;
    const double width = *technicals->width, height = *technicals->height;
    double ratio = 1.0;
    const std::optional<AutoDims> dims = autoDims(catalog, objectId);
    if (dims && dims->imgW > 0) {
        // Master pixels per preview pixel: a picture 4000 wide that was measured at 1000 gives 4.
        // With no measurement the ratio stays 1.
        ratio = width / dims->imgW;
        if (!(ratio > 0))
            return std::nullopt;
    }
    const std::optional<CropSquare> square = crop(catalog, objectId);
    if (!square || !(square->size > 0))
        return ScaleGeometry{ratio, qint64(width), qint64(height), {0, 0}};
    // The side is rounded to whole pixels but the origin is not; imageScaleMetadata rounds after
    // subtracting it. At ratio 4 a square of 500 at x = 100 gives a side of 2000 starting at 400.
    const qint64 side = qint64(std::round(ratio * square->size));
    return ScaleGeometry{ratio, side, side, {ratio * square->x, ratio * square->y}};
}

std::optional<ImageScaleMetadata> predictedImageScaleMetadata(const Catalog& catalog, qint64 objectId) {
    const std::optional<ScaleGeometry> geometry = predictedScaleGeometry(catalog, objectId);
    return geometry ? imageScaleMetadata(catalog, objectId, *geometry) : std::nullopt;
}

} // namespace tessarin
