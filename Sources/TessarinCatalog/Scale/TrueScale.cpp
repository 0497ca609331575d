/*
 * Describes and draws the picture of an object at a known number of pixels per millimetre. Both
 * entry points start from trueScaleSource, which gathers the picture file, crop and scale, then
 * use regionOf for the area shown and trueScaleKey for its name, so the facts and the JPEG agree
 * on both. The key is part of the JPEG's file name: a changed picture name, crop or scale leads to
 * a new file, and drawing that one removes the object's older ones.
 */
#include "TessarinCatalog/Scale/TrueScale.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Text/Format.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace tessarin {

namespace {

// What decides the look and the name of a true-scale picture. `ppm` is the calibrated pixels per
// millimetre divided by the object factor, not the stored calibration itself.
struct TrueScaleSource {
    QString uid;
    // As stored, and the real file it leads to, which lies inside the library.
    QString picture;
    QString file;
    std::optional<CropSquare> crop;
    double ppm = 0;
};

// An area in pixels of the source picture. It can reach past the picture's edges, since regionOf
// does not clip a crop.
struct Region {
    double x = 0, y = 0, w = 0, h = 0;
};

std::optional<TrueScaleSource> trueScaleSource(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    try {
        const std::optional<Calibration> scale = calibration(catalog, objectId);
        // The scale is a divisor later on, so zero, negative, infinite and NaN values end here;
        // !(x > 0) is also true for NaN.
        if (!scale || !scale->isMetricValid || !(scale->pxPerMm > 0) || !std::isfinite(scale->pxPerMm))
            return std::nullopt;
        const auto found = catalog.writer().read([objectId](Connection& db) {
            const auto uid =
                db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ? AND deleted_at IS NULL"),
                              {objectId})
                    .optText();
            // In SQLite the comparison kind = 'calibrated' is 1 or 0, so DESC puts a calibrated
            // picture before a preview, and the lowest id wins among equals.
            const auto path =
                db.fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind "
                                             "IN ('calibrated', 'preview')\n ORDER BY kind = "
                                             "'calibrated' DESC, id LIMIT 1"),
                              {objectId})
                    .optText();
            return std::pair(uid, path);
        });
        // The name becomes part of a file name in the library: one that would lead out of it is refused.
        if (!found.first || !found.second || !LibraryFiles::isPlainFileName(*found.first))
            return std::nullopt;
        // True-scale pictures go to phones: one is drawn only from a picture inside the library.
        const std::optional<QString> file =
            LibraryFiles::fileInside(library.root(), library.url(*found.second));
        if (!file)
            return std::nullopt;
        // The factor and the crop are each read in their own try block. When one cannot be read
        // its default stands, a factor of 1 or no crop, and the picture is still made.
        double factor = 1;
        std::optional<CropSquare> square;
        try {
            factor = objectFactor(catalog, objectId);
        } catch (const std::exception& error) {
            qCDebug(logCatalog) << "The object factor of a true-scale picture could not be read:"
                                << error.what();
        }
        try {
            square = crop(catalog, objectId);
        } catch (const std::exception& error) {
            qCDebug(logCatalog) << "The crop of a true-scale picture could not be read:" << error.what();
        }
        // With 20 pixels per millimetre stored and a factor of 2, ppm becomes 10.
        return TrueScaleSource{*found.first, *found.second, *file, square, scale->pxPerMm / factor};
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The source of a true-scale picture could not be read:" << error.what();
        return std::nullopt;
    }
}

// Digits and lower-case letters only, at most 13 of them for 64 bits, which suits a file name.
QString base36(quint64 value) {
    return QString::number(value, 36);
}

// Hashes a text such as "a.jpg|10-20-300|12.500000": the picture's file name without its folder,
// the crop in whole pixels or "whole", and the scale to six decimals. Changing this format changes
// the keys, so pictures already drawn are no longer found under their names.
QString trueScaleKey(const TrueScaleSource& source) {
    const QString cropText =
        source.crop ? QString::asprintf("%.0f-%.0f-%.0f", source.crop->x, source.crop->y, source.crop->size)
                    : QStringLiteral("whole");
    const QByteArray input =
        (QFileInfo(source.picture).fileName() + "|" + cropText + "|" + QString::asprintf("%.6f", source.ppm))
            .toUtf8();
    // 64-bit FNV-1a: XOR the byte in, then multiply, with unsigned overflow wrapping as the hash
    // expects. The cast to quint8 keeps bytes above 127 from being sign-extended where char is
    // signed.
    quint64 hash = 0xcbf29ce484222325ULL;
    for (char byte : input) {
        hash ^= quint64(quint8(byte));
        hash *= 0x100000001b3ULL;
    }
    return base36(hash);
}

// Rounds the crop outwards to whole pixels so that no part of it is lost: x 10.4 with size 100
// runs from 10 to 111, a width of 101. Without a crop, or with one that does not overlap the
// picture, the region is the whole picture.
Region regionOf(const TrueScaleSource& source, double width, double height) {
    if (source.crop && source.crop->size > 0) {
        const double left = std::floor(source.crop->x), top = std::floor(source.crop->y);
        const double right = std::ceil(source.crop->x + source.crop->size);
        const double bottom = std::ceil(source.crop->y + source.crop->size);
        if (left < width && top < height && right > 0 && bottom > 0)
            return {left, top, right - left, bottom - top};
    }
    return {0, 0, width, height};
}

double round4(double value) {
    return std::round(value * 10000) / 10000;
}

// Gives the object box as fractions of the region. The box is in pixels of the measured image, so
// it is first scaled to the picture's size. For a measured width of 1000 and a picture width of
// 2000, sx is 2; a box at x 100, 300 wide, becomes 200 and 600, and in a region at 100, 800 wide,
// gives 0.125 and 0.75. Nothing is clamped, so a box that sticks out of the crop gives values
// below 0 or above 1.
std::optional<LibraryBox> boxIn(const Region& region, const AutoDims& dims, double width, double height) {
    const PixelBox& b = dims.bbox;
    // These are the divisors and the box's sides; a size that is zero, negative or NaN gives no
    // box.
    if (!(dims.imgW > 0 && dims.imgH > 0 && region.w > 0 && region.h > 0 && b.w > 0 && b.h > 0))
        return std::nullopt;
    const double sx = width / dims.imgW, sy = height / dims.imgH;
    return LibraryBox{round4((sx * b.x - region.x) / region.w), round4((sy * b.y - region.y) / region.h),
                      round4(sx * b.w / region.w), round4(sy * b.h / region.h)};
}

} // namespace

std::optional<LibraryTrueScale> trueScaleInfo(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<TrueScaleSource> source = trueScaleSource(library, objectId);
    if (!source)
        return std::nullopt;
    const auto size = pixelSize(source->file);
    if (!size)
        return std::nullopt;
    const Region region = regionOf(*source, size->first, size->second);
    // Pixels over pixels per millimetre: a region 1500 wide at 10 gives 150 mm.
    LibraryTrueScale facts{region.w / source->ppm, region.h / source->ppm, trueScaleKey(*source),
                           std::nullopt};
    // The box is an extra: when it cannot be read, the size and the key are still returned.
    try {
        if (const auto dims = autoDims(library.catalog(), objectId))
            facts.box = boxIn(region, *dims, size->first, size->second);
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The object box of a true-scale picture could not be read:" << error.what();
    }
    return facts;
}

std::optional<QString> trueScaleFile(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<TrueScaleSource> source = trueScaleSource(library, objectId);
    if (!source)
        return std::nullopt;
    const QString prefix = source->uid + "_truescale_";
    const QString file =
        QDir(library.root()).filePath("derivatives/" + prefix + trueScaleKey(*source) + ".jpg");
    // The name carries the key of the picture name, crop and scale, so an existing file is
    // returned without decoding the source.
    if (QFileInfo::exists(file))
        return file;
    Picture image = decodedPicture(source->file);
    if (image.isNull())
        return std::nullopt;
    const Region region = regionOf(*source, image.width(), image.height());
    if (region.x != 0 || region.y != 0 || region.w != image.width() || region.h != image.height()) {
        if (auto cut = CropSquare::cut(image, region.x, region.y, region.w, region.h))
            image = *cut;
    }
    // Caps the longer side and keeps the proportions: 4000 by 3000 becomes 2000 by 1500. The lower
    // bound of 1 matters for very narrow pictures, where 10000 by 2 would otherwise round to a
    // height of 0. The millimetres from trueScaleInfo are taken from the region before this step,
    // so shrinking does not change them.
    constexpr int longest = 2000;
    if (image.width() > longest || image.height() > longest) {
        int w = longest, h = longest;
        if (image.height() > image.width())
            w = std::max(1, int(Format::jsRound(double(image.width()) * longest / image.height())));
        else
            h = std::max(1, int(Format::jsRound(double(image.height()) * longest / image.width())));
        image = render(image, w, h);
        if (image.isNull())
            return std::nullopt;
    }
    const QDir derivatives(QDir(library.root()).filePath("derivatives"));
    // Comes after decoding and scaling, so a source that cannot be drawn leaves the older files in
    // place. The prefix holds the uid, which limits the removal to names that begin with it.
    for (const QString& old : derivatives.entryList({prefix + "*"}, QDir::Files))
        QFile::remove(derivatives.filePath(old));
    try {
        QDir().mkpath(derivatives.path());
        writePicture(image, file, PictureFileType::jpeg, 0.85);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The true-scale picture could not be written:" << error.what();
        return std::nullopt;
    }
    return file;
}

} // namespace tessarin
