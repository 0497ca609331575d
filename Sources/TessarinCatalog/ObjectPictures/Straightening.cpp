/*
 * Turns an object's photograph in two stages: the new preview and thumb are drawn from the
 * original and written under fresh names, then one catalogue write replaces the derivative rows
 * and moves the stored coordinates. A Carrier, built from the old and the new turn, does the
 * moving for pixel points, fractions, radii and lengths alike. Inside the write the order counts:
 * calibrations are carried first, the metric scale is read back from them, the board mapping is
 * re-based, and only then are measurements computed from both. The old picture files are removed
 * last, once the catalogue no longer names them.
 */
#include "TessarinCatalog/ObjectPictures/Straightening.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCore/Corrections/Straighten.h"
#include "TessarinCore/Corrections/StraightenError.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>
#include <mutex>

namespace tessarin {

namespace {

using Straighten::PreviewTurn;

// Held by setRotation from start to end, so that in this process no second turn can come between
// reading the old angle and storing the new one. A local static is built once on first use, even
// when threads race for it.
std::mutex& turningLock() {
    static std::mutex lock;
    return lock;
}

// Everything the catalogue rewrite needs to carry a point from the old preview to the new one.
struct Carrier {
    // The old and the new turn describe the same base picture and differ in angle alone, so a
    // point can be carried in either direction by swapping them.
    PreviewTurn from;
    PreviewTurn to;
    // Whole pixel sizes of the preview as written. setRotation holds both to at least 1, so the
    // divisions below never meet zero.
    int newWidth = 0;
    int newHeight = 0;

    // Factor for lengths in preview pixels. With scales of 1.0 before and 0.8 after, k is 0.8 and
    // a length of 100 pixels becomes 80. Areas need it squared.
    double k() const { return to.scale() / from.scale(); }
    Point point(Point p) const { return Straighten::carry(p, from, to); }
    // A point stored as fractions of the old preview, as fractions of the new one.
    Point fraction(double x, double y) const {
        // The way leads through pixels, because a turn mixes x and y and the two fractions have
        // different denominators. The result is not clamped, so a point can land outside 0 … 1.
        const Point p = point({x * from.width(), y * from.height()});
        return {p.x / newWidth, p.y / newHeight};
    }
    // A radius stored as a fraction of the old preview's width.
    double radius(double r) const { return k() * from.width() * r / newWidth; }
};

// All or nothing: a single entry without numeric x and y gives none, so callers never store a
// shape that has lost a corner. An empty array is valid and gives an empty list.
std::optional<std::vector<Point>> pointsOf(const QString& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Text that does not parse yields a null document, which is no array either, so it ends here
    // too.
    if (!document.isArray())
        return std::nullopt;
    std::vector<Point> points;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject point = value.toObject();
        if (!point.value("x").isDouble() || !point.value("y").isDouble())
            return std::nullopt;
        points.push_back({point.value("x").toDouble(), point.value("y").toDouble()});
    }
    return points;
}

QString pointsJson(const std::vector<Point>& points) {
    QJsonArray array;
    for (const Point& p : points)
        array.append(QJsonObject{{"x", p.x}, {"y", p.y}});
    return storedJson(array);
}

// A missing recipe, a missing "rotate" and one that is not a number all count as 0. That matches
// storeRecipe, which removes the key when the angle is 0.
double storedAngle(Connection& db, qint64 objectId) {
    const std::optional<AdjustmentsRecipe> stored = adjustmentsRecipe(db, objectId);
    if (!stored)
        return 0;
    const QJsonValue value = stored->recipe.value("rotate");
    return value.isDouble() ? value.toDouble() : 0;
}

// Scale and reference length take the same factor, so the length in millimetres holds: 500 px at
// 10 px/mm is 50 mm, and with k 0.8 it is 400 px at 8 px/mm, still 50 mm. This runs over the
// object's calibrations whether or not their coordinates can be read.
void carryCalibrations(Connection& db, qint64 objectId, const Carrier& carrier) {
    db.execute(QStringLiteral("UPDATE calibrations SET px_per_mm = px_per_mm * ?, "
                              "ref_pixel_length = ref_pixel_length * ? WHERE object_id = ?"),
               {carrier.k(), carrier.k(), objectId});
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT id, ref_coords_json FROM calibrations WHERE object_id = ?"),
                     {objectId})) {
        const std::optional<std::vector<Point>> points = pointsOf(row[1].toText());
        // Unreadable coordinates stay as stored, while the row's scale has already been carried by
        // the statement above.
        if (!points)
            continue;
        std::vector<Point> carried;
        for (const Point& p : *points)
            carried.push_back(carrier.point(p));
        db.execute(QStringLiteral("UPDATE calibrations SET ref_coords_json = ? WHERE id = ?"),
                   {pointsJson(carried), row[0].toInt()});
    }
}

// Gives the scale in new preview pixels only when called after carryCalibrations, since it reads
// the row that one rewrites.
std::optional<double> metricScale(Connection& db, qint64 objectId) {
    // Only the newest calibration counts, with the higher id deciding between equal times. If that
    // one is not metric the answer is none, even where an older one was.
    const auto row =
        db.fetchOne(QStringLiteral("SELECT px_per_mm, is_metric_valid FROM calibrations "
                                   "WHERE object_id = ? ORDER BY created_at DESC, id DESC LIMIT 1"),
                    {objectId});
    if (!row || !(*row)[1].toInt())
        return std::nullopt;
    return (*row)[0].optDouble();
}

// The board's homography re-based onto the new preview; none without a readable board mapping.
std::optional<Homography> rebaseBoard(Connection& db, qint64 objectId, const Carrier& carrier) {
    const QJsonDocument document = QJsonDocument::fromJson(
        db.fetchValue(QStringLiteral("SELECT rectify_json FROM objects WHERE id = ?"), {objectId})
            .toText()
            .toUtf8());
    QJsonObject recipe = document.object();
    const QJsonArray old = recipe.value("homography").toArray();
    // A homography is a 3 × 3 matrix stored as nine numbers in a row. Any other count, or a value
    // that is not a number, leaves the recipe untouched and makes the caller fall back to the
    // plain scale.
    if (!document.isObject() || old.size() != 9)
        return std::nullopt;
    Homography h;
    for (const QJsonValue& value : old) {
        if (!value.isDouble())
            return std::nullopt;
        h.push_back(value.toDouble());
    }
    // New preview pixels to old ones, an affine map through three carried points.
    const Point o = Straighten::carry({0, 0}, carrier.to, carrier.from);
    const Point x = Straighten::carry({1, 0}, carrier.to, carrier.from);
    const Point y = Straighten::carry({0, 1}, carrier.to, carrier.from);
    // The columns are the steps for one pixel in x and in y, then the offset. If (0,0), (1,0) and
    // (0,1) go to (10,20), (11,20) and (10,21), the rows are 1 0 10, 0 1 20 and 0 0 1.
    const Homography m{x.x - o.x, y.x - o.x, o.x, x.y - o.y, y.y - o.y, o.y, 0, 0, 1};
    // The stored mapping expects old preview pixels, so m has to be applied first and h to its
    // result; matrix products do not commute, and swapping the arguments would give another
    // mapping.
    const Homography rebased = Geometry::composeHomographies(h, m);
    QJsonArray values;
    for (double v : rebased)
        values.append(v);
    recipe.insert("homography", values);
    // Both values are measured in preview pixels and follow its scale. A key that is absent is not
    // created, and the recipe's other keys are kept.
    for (const char* key : {"reprojectionRmsPx", "pxPerMm"})
        if (recipe.value(key).isDouble())
            recipe.insert(key, recipe.value(key).toDouble() * carrier.k());
    db.execute(QStringLiteral("UPDATE objects SET rectify_json = ? WHERE id = ?"),
               {storedJson(recipe), objectId});
    return rebased;
}

// Values are computed afresh from the carried points, so board and scale must already belong to
// the new preview. The board mapping is tried first, then the scale, and if both fail only the
// coordinates are stored.
void carryMeasurements(Connection& db, qint64 objectId, const Carrier& carrier,
                       const std::optional<Homography>& board, std::optional<double> scale) {
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT id, type, coords_json FROM measurements WHERE object_id = ?"),
                     {objectId})) {
        const std::optional<std::vector<Point>> points = pointsOf(row[2].toText());
        if (!points)
            continue;
        std::vector<Point> carried;
        for (const Point& p : *points)
            carried.push_back(carrier.point(p));
        const QString type = row[1].toText();
        std::optional<MeasurementResult> result;
        if (board) {
            // An exception is held to this one measurement. Let through, it would end the
            // catalogue write and with it the whole turn.
            try {
                result = Geometry::computeMeasurementRectified(type, carried, *board);
            } catch (const std::exception&) {
                result.reset();
            }
        }
        // Reached without a board as well as after a failed board computation. The scale may
        // itself be none here.
        if (!result) {
            try {
                result = Geometry::computeMeasurement(type, carried, scale);
            } catch (const std::exception&) {
                result.reset(); // the old value and unit stay
            }
        }
        if (result)
            db.execute(
                QStringLiteral("UPDATE measurements SET coords_json = ?, value = ?, unit = ? WHERE id = ?"),
                {pointsJson(carried), result->value, result->unit, row[0].toInt()});
        else
            db.execute(QStringLiteral("UPDATE measurements SET coords_json = ? WHERE id = ?"),
                       {pointsJson(carried), row[0].toInt()});
    }
}

// Carries the automatic dimensions. Without a bbox of four numbers nothing is changed, not even
// the stored picture size.
void carryBox(Connection& db, qint64 objectId, const Carrier& carrier) {
    const QJsonDocument document = QJsonDocument::fromJson(
        db.fetchValue(QStringLiteral("SELECT auto_dims_json FROM objects WHERE id = ?"), {objectId})
            .toText()
            .toUtf8());
    QJsonObject dims = document.object();
    const QJsonObject box = dims.value("bbox").toObject();
    for (const char* key : {"x", "y", "w", "h"})
        if (!box.value(key).isDouble())
            return;
    std::vector<Point> quad;
    for (const QJsonValue& value : dims.value("quad").toArray()) {
        const QJsonObject p = value.toObject();
        if (p.value("x").isDouble() && p.value("y").isDouble())
            quad.push_back(carrier.point({p.value("x").toDouble(), p.value("y").toDouble()}));
    }
    // With three to eight readable corners the new bbox is the upright frame round the carried
    // corners, so it fits the turned outline. Otherwise there is only the box itself to go by.
    if (quad.size() >= 3 && quad.size() <= 8) {
        double left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
        QJsonArray corners;
        for (const Point& p : quad) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            corners.append(QJsonObject{{"x", p.x}, {"y", p.y}});
        }
        dims.insert("bbox", QJsonObject{{"x", left}, {"y", top}, {"w", right - left}, {"h", bottom - top}});
        dims.insert("quad", corners);
    } else {
        // The centre is carried and the sides only scaled, so the box stays upright. A box at
        // (100, 200) sized 40 × 20 has its centre at (120, 210); if that goes to (60, 110) with k
        // 0.5, the box becomes 20 × 10 at (50, 105).
        const double w = box.value("w").toDouble(), h = box.value("h").toDouble();
        const Point c = carrier.point({box.value("x").toDouble() + w / 2, box.value("y").toDouble() + h / 2});
        const double k = carrier.k();
        dims.insert("bbox",
                    QJsonObject{{"x", c.x - k * w / 2}, {"y", c.y - k * h / 2}, {"w", k * w}, {"h", k * h}});
    }
    // An area grows with the square of the length factor: 1000 square pixels with k 0.8 become
    // 640.
    if (dims.value("areaPx").isDouble())
        dims.insert("areaPx", dims.value("areaPx").toDouble() * carrier.k() * carrier.k());
    // The box is now in pixels of the new preview, so the size it is read against must change with
    // it.
    dims.insert("imgW", carrier.newWidth);
    dims.insert("imgH", carrier.newHeight);
    db.execute(QStringLiteral("UPDATE objects SET auto_dims_json = ? WHERE id = ?"),
               {storedJson(dims), objectId});
}

// Notes are stored as fractions of the preview, not as pixels like the measurements, hence the
// conversion through fraction.
void carryNotes(Connection& db, qint64 objectId, const Carrier& carrier) {
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT id, x, y FROM object_notes WHERE object_id = ?"), {objectId})) {
        const Point p = carrier.fraction(row[1].toDouble(), row[2].toDouble());
        db.execute(QStringLiteral("UPDATE object_notes SET x = ?, y = ? WHERE id = ?"),
                   {p.x, p.y, row[0].toInt()});
    }
}

// The crop is a square in preview pixels. It keeps its centre and scaled size where it can, and is
// otherwise shrunk and pushed inside the new preview.
QJsonObject carriedCrop(const QJsonObject& crop, const Carrier& carrier) {
    const double x = crop.value("x").toDouble(), y = crop.value("y").toDouble(),
                 size = crop.value("size").toDouble();
    const Point c = carrier.point({x + size / 2, y + size / 2});
    const double w = carrier.newWidth, h = carrier.newHeight;
    // Capping the side at both width and height keeps w - s and h - s from going negative, which
    // the clamping below relies on.
    const double s = std::min({carrier.k() * size, w, h});
    QJsonObject carried = crop;
    // On a preview 1000 wide, a side of 200 centred at 950 would start at 850 and stick out by 50;
    // the limit w - s moves the start to 800.
    carried.insert("x", std::min(w - s, std::max(c.x - s / 2, 0.0)));
    carried.insert("y", std::min(h - s, std::max(c.y - s / 2, 0.0)));
    carried.insert("size", s);
    return carried;
}

// A spot has a second position, sx and sy, which is carried separately, so the offset between the
// two turns with the photograph.
QJsonArray carriedDust(const QJsonArray& spots, const Carrier& carrier) {
    QJsonArray carried;
    for (const QJsonValue& value : spots) {
        QJsonObject spot = value.toObject();
        const Point centre = carrier.fraction(spot.value("x").toDouble(), spot.value("y").toDouble());
        const Point source = carrier.fraction(spot.value("sx").toDouble(), spot.value("sy").toDouble());
        spot.insert("x", centre.x);
        spot.insert("y", centre.y);
        spot.insert("sx", source.x);
        spot.insert("sy", source.y);
        spot.insert("r", carrier.radius(spot.value("r").toDouble()));
        carried.append(spot);
    }
    return carried;
}

// Points are pairs of fractions. A malformed pair is dropped on its own, and its stroke is kept
// with the points that remain.
QJsonArray carriedStrokes(const QJsonArray& strokes, const Carrier& carrier) {
    QJsonArray carried;
    for (const QJsonValue& value : strokes) {
        QJsonObject stroke = value.toObject();
        QJsonArray points;
        for (const QJsonValue& entry : stroke.value("points").toArray()) {
            const QJsonArray pair = entry.toArray();
            if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
                continue;
            const Point p = carrier.fraction(pair[0].toDouble(), pair[1].toDouble());
            points.append(QJsonArray{p.x, p.y});
        }
        stroke.insert("points", points);
        stroke.insert("r", carrier.radius(stroke.value("r").toDouble()));
        carried.append(stroke);
    }
    return carried;
}

// Carries the parts of the recipe that hold positions. The crop is in pixels, while dust and
// matteEdits are in fractions of the preview, so they take different paths through the carrier.
void storeRecipe(Connection& db, qint64 objectId, const Carrier& carrier, double angle) {
    AdjustmentsRecipe stored = adjustmentsRecipeOrNew(db, objectId);
    QJsonObject& recipe = stored.recipe;
    const QJsonObject crop = recipe.value("crop").toObject();
    if (crop.value("x").isDouble() && crop.value("y").isDouble() && crop.value("size").isDouble())
        recipe.insert("crop", carriedCrop(crop, carrier));
    if (recipe.value("dust").isArray())
        recipe.insert("dust", carriedDust(recipe.value("dust").toArray(), carrier));
    if (recipe.value("matteEdits").isArray())
        recipe.insert("matteEdits", carriedStrokes(recipe.value("matteEdits").toArray(), carrier));
    // Angles arrive rounded to tenths, so the smallest one that is not zero is 0.1 and this test
    // catches zero alone. An upright photograph has no "rotate" key.
    if (std::abs(angle) < 0.05)
        recipe.remove("rotate");
    else
        recipe.insert("rotate", angle);
    // The local name recipe refers into stored, so it must not be used after this move.
    storeAdjustment(db, objectId, std::move(stored), QString::asprintf("straightened %.1f°", angle),
                    QStringLiteral("rotate"));
}

} // namespace

double setRotation(const TessarinLibrary& library, qint64 objectId, double degrees) {
    // Taken before the old angle is read, because everything below is computed from that angle.
    std::lock_guard turning(turningLock());
    const Catalog& catalog = library.catalog();
    const std::optional<QString> path = originalPath(catalog, objectId);
    if (!path || !QFileInfo::exists(*path))
        throw StraightenError(StraightenError::Case::noOriginal);
    const QString uid = catalog.writer().read([objectId](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectId}).toText();
    });
    const double before = rotation(catalog, objectId);
    // From here on only the applied angle is used, so that the pixels, the carried coordinates and
    // the stored recipe agree.
    const double angle = Straighten::applied(degrees);

    // Each turn begins at the original and not at the earlier preview, so repeated turns do not
    // add up resampling losses.
    const Picture base = ImageSource(*path).thumbnail(2000);
    if (base.isNull())
        throw StraightenError(StraightenError::Case::unreadable);
    const PreviewTurn from{double(base.width()), double(base.height()), before};
    const PreviewTurn to{double(base.width()), double(base.height()), angle};
    const Carrier carrier{from, to, std::max(to.pixelWidth(), 1), std::max(to.pixelHeight(), 1)};

    LinearImage turned = Straighten::turned(LinearImage::of(base), angle);
    if (turned.isEmpty())
        throw StraightenError(StraightenError::Case::unreadable);
    // The carried fractions are divided by the carrier's size, so the picture must have exactly
    // that size; a difference in rounding would shift them.
    if (turned.width != carrier.newWidth || turned.height != carrier.newHeight)
        turned = turned.reducedTo(carrier.newWidth, carrier.newHeight);
    const Picture preview = turned.toPicture();
    const int longer = std::max(carrier.newWidth, carrier.newHeight);
    const int shorter = std::min(carrier.newWidth, carrier.newHeight);
    int thumbWidth = carrier.newWidth, thumbHeight = carrier.newHeight;
    if (longer > 400) {
        // The longer side becomes 400 and the shorter is rounded to the nearest pixel: 2000 × 1333
        // gives 266.6, so 400 × 267. The lower limit of 1 keeps a very narrow strip from losing
        // its side. Previews of 400 or less keep their size.
        const int side = std::max(1, int(std::floor(double(shorter) * 400 / longer + 0.5)));
        thumbWidth = carrier.newWidth >= carrier.newHeight ? 400 : side;
        thumbHeight = carrier.newWidth >= carrier.newHeight ? side : 400;
    }
    const Picture thumb = render(preview, thumbWidth, thumbHeight);
    if (preview.isNull() || thumb.isNull())
        throw StraightenError(StraightenError::Case::unreadable);

    // New names leave the files the catalogue still refers to untouched until the write below has
    // succeeded.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    const QString previewPath = "derivatives/" + uid + "_preview_" + token + ".jpg";
    const QString thumbPath = "derivatives/" + uid + "_thumb_" + token + ".jpg";
    // Both files are written before the catalogue is, so no row ever names a picture that has yet
    // to be made.
    writePicture(preview, library.url(previewPath), PictureFileType::jpeg, 0.9);
    writePicture(thumb, library.url(thumbPath), PictureFileType::jpeg, 0.8);

    const QStringList dropped = catalog.writer().write([&](Connection& db) {
        // The lock covers this process only. If another process has stored a different angle since
        // it was read above, the carrier would start from the wrong place, so the turn is given up
        // before anything is changed.
        if (std::abs(storedAngle(db, objectId) - before) >= 1e-9)
            throw StraightenError(StraightenError::Case::turnedMeanwhile);
        // The calibrated picture and the display thumb are dropped only when the angle really
        // changes; at the same angle they still match the photograph. Applied angles lie a tenth
        // apart, far above this threshold.
        const QString kinds =
            std::abs(angle - before) >= 0.0005
                ? QStringLiteral("'preview', 'thumb', 'silhouette', 'silhouette-preview', "
                                 "'mask', 'calibrated', 'display-thumb'")
                : QStringLiteral("'preview', 'thumb', 'silhouette', 'silhouette-preview', 'mask'");
        // The paths are collected before the rows go, as the deletion of the files needs them
        // afterwards.
        QStringList paths;
        for (const Row& row : db.fetchAll(
                 "SELECT path FROM derivatives WHERE object_id = ? AND kind IN (" + kinds + ")", {objectId}))
            paths << row[0].toText();
        db.execute("DELETE FROM derivatives WHERE object_id = ? AND kind IN (" + kinds + ")", {objectId});
        db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?), "
                                  "(?, 'thumb', ?)"),
                   {objectId, previewPath, objectId, thumbPath});
        // The row and its file are kept under another kind, so a search for 'adjusted' no longer
        // finds the picture from before the turn.
        db.execute(QStringLiteral("UPDATE derivatives SET kind = 'adjusted-stale' WHERE object_id = ? AND "
                                  "kind = 'adjusted'"),
                   {objectId});
        // The scale read next comes from these rows, so swapping the two calls would measure new
        // pixels with the old scale.
        carryCalibrations(db, objectId, carrier);
        const std::optional<double> scale = metricScale(db, objectId);
        const std::optional<Homography> board = rebaseBoard(db, objectId, carrier);
        carryMeasurements(db, objectId, carrier, board, scale);
        // With a board or a scale, the values set by carryMeasurements stand.
        if (!board && !scale)
            remeasure(db, objectId);
        carryBox(db, objectId, carrier);
        carryNotes(db, objectId, carrier);
        storeRecipe(db, objectId, carrier, angle);
        return paths;
    });
    // Reached only after the write has succeeded; had it thrown, the catalogue would still need
    // these files.
    for (const QString& old : dropped)
        if (old != previewPath && old != thumbPath)
            library.removeOwnedFile(old);
    return angle;
}

} // namespace tessarin
