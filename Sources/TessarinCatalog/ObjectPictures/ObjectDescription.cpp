/*
 * Makes the feature prints by which objects are compared, one per object, and stores each with the
 * path and modification time of the picture it came from. Describing an object picks its source
 * picture, compares that path and time with the stored print, and only on a mismatch or by force
 * decodes, crops and prints it again. The run over all objects repeats this one by one and turns
 * exceptions into failure counts.
 */
#include "TessarinCatalog/ObjectPictures/ObjectDescription.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Similarity/FeaturePrint.h"
#include "TessarinCore/Text/Format.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// Limits for cropping to the object: a crop with a side under 32 pixels, or one covering more than
// 90 % of the picture, is given up for the whole picture.
constexpr int minimumCropSide = 32;
constexpr double largestCropArea = 0.9;

std::optional<QString> derivativePath(Connection& db, qint64 objectId, const char* kind) {
    return db
        .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = ? LIMIT 1"),
                    {objectId, kind})
        .optText();
}

// Milliseconds since the epoch, or nothing when the file has no valid time, for example because it
// is gone.
std::optional<double> modificationTime(const QString& file) {
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return double(modified.toMSecsSinceEpoch());
}

// Times less than 1 ms apart count as equal, which avoids an exact comparison of doubles. If
// either time is missing the print does not hold and is made again. An empty vector, or one whose
// length differs from `dims`, is turned down as well.
bool storedPrintHolds(const StoredEmbedding& stored, const SimilaritySource& source,
                      std::optional<double> mtime) {
    return stored.sourcePath && *stored.sourcePath == source.stored && stored.sourceMtime && mtime &&
           std::abs(*stored.sourceMtime - *mtime) < 1 && stored.revision == featurePrintRevision &&
           stored.dims >= 1 && stored.dims == int(stored.vector.size());
}

} // namespace

std::optional<SimilaritySource> similaritySource(const TessarinLibrary& library, qint64 objectId) {
    for (const char* kind : {"adjusted", "preview"}) {
        const std::optional<QString> stored = library.catalog().writer().read(
            [&](Connection& db) { return derivativePath(db, objectId, kind); });
        // A row whose file is missing is passed over, so an object with a lost adjusted picture is
        // still described from its preview.
        if (stored && QFileInfo::exists(library.url(*stored)))
            return SimilaritySource{*stored, library.url(*stored)};
    }
    return std::nullopt;
}

Picture imageToDescribe(const TessarinLibrary& library, qint64 objectId, const QString& source,
                        const QString& sourceStored) {
    const Picture picture = decodedPicture(source);
    if (picture.isNull())
        return {};
    const std::optional<QString> adjusted = library.catalog().writer().read(
        [&](Connection& db) { return derivativePath(db, objectId, "adjusted"); });
    // An object without an adjusted row gives an empty optional here, which equals no path, so its
    // source goes on to be cropped.
    if (adjusted == sourceStored)
        return picture;
    const std::optional<AutoDims> dims = autoDims(library.catalog(), objectId);
    if (!dims || !(dims->imgW > 0) || !(dims->imgH > 0))
        return picture;

    // The box was measured on a picture of imgW by imgH, which may differ in size from this one.
    // Measured at 1000 by 800 and decoded at 2000 by 1600, both scales are 2; a box at (50, 300)
    // of 200 by 100 becomes (100, 600) of 400 by 200. The margin is a quarter of the longer side,
    // 100, giving a crop at (0, 500) of 600 by 400.
    const double W = picture.width(), H = picture.height();
    const double sx = W / dims->imgW, sy = H / dims->imgH;
    const PixelBox& box = dims->bbox;
    auto round = [](double v) { return Format::jsRound(v); };
    const double m = round(std::max(box.w * sx, box.h * sy) * 0.25);
    const double left = std::max(0.0, round(box.x * sx) - m);
    const double top = std::max(0.0, round(box.y * sy) - m);
    const double width = std::min(2 * m + round(box.w * sx), W - left);
    const double height = std::min(2 * m + round(box.h * sy), H - top);
    // A box lying outside the picture ends here too, since its clipped width or height is then
    // zero or negative.
    if (width < minimumCropSide || height < minimumCropSide || width * height > largestCropArea * W * H)
        return picture;
    const Picture crop = cropped(picture, int(left), int(top), int(width), int(height));
    return crop.isNull() ? picture : crop;
}

EmbedResult describeObject(const TessarinLibrary& library, qint64 objectId, bool force) {
    const std::optional<SimilaritySource> source = similaritySource(library, objectId);
    if (!source)
        return {false, false, QStringLiteral("no image")};
    // Read before the picture is decoded: if the file changes during the work, the stored time is
    // the older one and the next run prints it again.
    const std::optional<double> mtime = modificationTime(source->file);
    if (!force) {
        const std::optional<StoredEmbedding> stored = storedEmbedding(library.catalog(), objectId);
        if (stored && storedPrintHolds(*stored, *source, mtime))
            return {true, true, std::nullopt};
    }
    const Picture picture = imageToDescribe(library, objectId, source->file, source->stored);
    // A picture that cannot be decoded and one that yields no print both end as "no descriptor".
    const std::optional<FeaturePrint> print = picture.isNull() ? std::nullopt : featurePrint(picture);
    if (!print)
        return {false, false, QStringLiteral("no descriptor")};
    storeEmbedding(library.catalog(), objectId, print->revision, print->vector, source->stored, mtime);
    return {true, false, std::nullopt};
}

DescribeProgress describeAll(const TessarinLibrary& library, bool force,
                             const std::function<void(const DescribeProgress&)>& progress,
                             const std::function<bool()>& shouldStop) {
    const std::vector<qint64> ids = describableObjects(library.catalog());
    DescribeProgress state;
    state.total = int(ids.size());
    for (qint64 id : ids) {
        // A stop leaves `processed` below `total`; the prints stored so far remain.
        if (shouldStop && shouldStop())
            break;
        try {
            const EmbedResult result = describeObject(library, id, force);
            // A skipped object is also `ok`, so failure has to be tested first and `skipped`
            // before counting it as described.
            if (!result.ok)
                ++state.failed;
            else if (result.skipped)
                ++state.skipped;
            else
                ++state.described;
        } catch (const std::exception& error) {
            logCaught(logCatalog, "Describing an object", error);
            ++state.failed;
        }
        ++state.processed;
        if (progress)
            progress(state);
    }
    return state;
}

} // namespace tessarin
