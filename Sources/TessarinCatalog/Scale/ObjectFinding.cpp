/*
 * Finds an object in its preview and stores the box and the shape around it. detectObject decodes
 * the preview, reads the board if there is one, lets findObjectOn search with the board and the
 * chart as known things, fits a shape with shapeRound, saves the result and then forgets the
 * cutouts. boardWindows and matteWindows stand apart from this path and report the board's
 * windows, in pixels and as fractions of the preview. A board that cannot be read is logged and
 * treated as no board.
 */
#include "TessarinCatalog/Scale/ObjectFinding.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Cutouts.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <QDir>

namespace tessarin {

namespace {

std::optional<QString> previewPath(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<QString> path = library.catalog().writer().read([objectId](Connection& db) {
        return db
            .fetchValue(QStringLiteral(
                            "SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' ORDER BY "
                            "id LIMIT 1"),
                        {objectId})
            .optText();
    });
    if (!path)
        return std::nullopt;
    return path->startsWith(u'/') ? *path : QDir(library.root()).filePath(*path);
}

// The search also works without a board, so an error here is logged and the search goes on.
std::optional<RectifyRecipe> quietBoard(const TessarinLibrary& library, qint64 objectId) {
    try {
        return board(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The object's board could not be read:" << error.what();
        return std::nullopt;
    }
}

// Upright fixes the angle at 0; otherwise the shape turns with the angle Outline::size measured.
// Points without a size give no shape.
std::optional<std::vector<Point>> fitted(const std::vector<Point>& points, ObjectShape shape, bool upright) {
    const std::optional<Outline::Size> size = Outline::size(points);
    if (!size)
        return std::nullopt;
    const double angle = upright ? 0 : size->angle;
    return shape == ObjectShape::outline ? Outline::octagon(points, angle) : Outline::box(points, angle);
}

// A box found earlier is no longer true when nothing can be told from the ground; one drawn by
// hand stays.
void forgetFoundBox(const TessarinLibrary& library, qint64 objectId) {
    try {
        const std::optional<AutoDims> stored = autoDims(library.catalog(), objectId);
        if (stored && !stored->manual)
            restoreBox(library.catalog(), objectId, std::nullopt);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The found box could not be cleared:" << error.what();
    }
}

} // namespace

// No board, no preview, an unreadable size and an error all give an empty list, so callers cannot
// tell them apart.
std::vector<QRectF> boardWindows(const TessarinLibrary& library, qint64 objectId, const QString& picture) {
    try {
        const std::optional<RectifyRecipe> recipe = board(library.catalog(), objectId);
        if (!recipe)
            return {};
        const std::optional<QString> preview = previewPath(library, objectId);
        if (!preview)
            return {};
        const auto previewSize = pixelSize(*preview);
        const auto pictureSize = pixelSize(picture);
        if (!previewSize || !pictureSize)
            return {};
        return SubjectBox::boardWindows(*recipe, int(previewSize->first), int(previewSize->second),
                                        int(pictureSize->first), int(pictureSize->second));
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The object's board windows could not be read:" << error.what();
        return {};
    }
}

std::vector<QRectF> matteWindows(const TessarinLibrary& library, qint64 objectId) {
    try {
        const std::optional<QString> preview = previewPath(library, objectId);
        const auto size = preview ? pixelSize(*preview) : std::nullopt;
        if (!size || !(size->first > 0) || !(size->second > 0))
            return {};
        std::vector<QRectF> fractions;
        // The preview is passed as the picture, so the windows come back in preview pixels. In a
        // preview 1600 wide, a window at x 400 and 800 wide becomes 0.25 and 0.5.
        for (const QRectF& r : boardWindows(library, objectId, *preview))
            fractions.emplace_back(r.x() / size->first, r.y() / size->second, r.width() / size->first,
                                   r.height() / size->second);
        return fractions;
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The object's matte windows could not be read:" << error.what();
        return {};
    }
}

std::optional<std::vector<Point>> shapeRound(const std::vector<Point>& points, ObjectShape shape,
                                             const std::optional<RectifyRecipe>& board, bool upright) {
    // The hull has the same extent as the full set of points, usually with fewer to map and fit.
    // Under 3 corners there is no area to enclose.
    const std::vector<Point> hull = Outline::hull(points);
    if (hull.size() < 3)
        return std::nullopt;
    // An upright box in picture pixels is the bounding box itself, which detectObject stores
    // anyway.
    if (upright && shape == ObjectShape::box && !board)
        return std::nullopt;
    if (board && board->homography.size() == 9) {
        try {
            const Homography back = Geometry::invertHomography(board->homography);
            // Fitted on the board's plane, the shape is free of perspective: a box has right
            // angles there, though generally not in the picture after mapping back.
            const std::vector<Point> onBoard = Geometry::applyHomographyAll(board->homography, hull);
            if (const auto shaped = fitted(onBoard, shape, upright)) {
                // The inner try keeps this failure away from the pixel fit below: a shape that
                // cannot be mapped back gives none, while an error in the steps before it falls
                // through to picture pixels.
                try {
                    return Geometry::applyHomographyAll(back, *shaped);
                } catch (const std::exception& error) {
                    qCDebug(logCatalog) << "A shape on the board could not be mapped back:" << error.what();
                    return std::nullopt;
                }
            }
        } catch (const std::exception& error) {
            qCDebug(logCatalog) << "The object is fitted in picture pixels:" << error.what();
        }
    }
    return fitted(hull, shape, upright);
}

SubjectBox::Finding findObjectOn(const Picture& image, const std::optional<RectifyRecipe>& preview,
                                 const std::function<bool()>& stopped) {
    KnownThings known;
    // Both sizes are the image's own, so the recipe must have been read on a picture of this size.
    if (preview)
        known = knownFrom(*preview, image.width(), image.height(), image.width(), image.height());
    // A chart outline read from the image goes before whatever known.chart held; an empty one
    // changes nothing.
    if (std::vector<Point> chart = ChartReader::outline(image); !chart.empty())
        known.chart = std::move(chart);
    throwIfStopped(stopped);
    return SubjectBox::find(image, known, stopped);
}

std::optional<AutoDims> detectObject(const TessarinLibrary& library, qint64 objectId,
                                     std::optional<ObjectShape> shape, const std::function<bool()>& stopped) {
    throwIfStopped(stopped);
    const std::optional<QString> preview = previewPath(library, objectId);
    if (!preview)
        return std::nullopt;
    throwIfStopped(stopped);
    const Picture image = decodedPicture(*preview);
    if (image.isNull())
        return std::nullopt;
    throwIfStopped(stopped);
    // The board was read on this preview: its markers, paper and interior are known.
    const std::optional<RectifyRecipe> recipe = quietBoard(library, objectId);
    throwIfStopped(stopped);
    SubjectBox::Finding found = findObjectOn(image, recipe, stopped);
    throwIfStopped(stopped);
    if (const SubjectBox::NoObject* none = std::get_if<SubjectBox::NoObject>(&found)) {
        qCInfo(logCatalog).noquote() << "No object found on object" << objectId << "-"
                                     << SubjectBox::toString(*none);
        forgetFoundBox(library, objectId);
        return std::nullopt;
    }
    const SubjectMask& mask = std::get<SubjectMask>(found);
    const std::optional<MaskBox> box = SubjectBox::bounds(mask);
    if (!box)
        return std::nullopt;
    // The caller's shape goes first, then the stored one, then box. The stored one must be read
    // before saveDetected overwrites it.
    if (!shape) {
        try {
            const std::optional<AutoDims> stored = autoDims(library.catalog(), objectId);
            shape = stored ? stored->shape : ObjectShape::box;
        } catch (const std::exception& error) {
            qCDebug(logCatalog) << "The stored shape could not be read:" << error.what();
            shape = ObjectShape::box;
        }
    }
    const std::optional<std::vector<Point>> quad =
        shapeRound(SubjectBox::edgePoints(mask), *shape, recipe, library.objectsLieStraight());
    // The last check for a stop; after it the save and the forgetting of cutouts follow without
    // another.
    throwIfStopped(stopped);
    // Box and quad are in the mask's pixels, so the mask's size is stored as their frame.
    saveDetected(library.catalog(), objectId, {box->x, box->y, box->w, box->h}, mask.width, mask.height, quad,
                 *shape);
    forgetCutouts(library, objectId);
    return autoDims(library.catalog(), objectId);
}

} // namespace tessarin
