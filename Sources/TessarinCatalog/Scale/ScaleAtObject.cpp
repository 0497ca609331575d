/*
 * Finds the scale at the spot where an object lies, first in preview pixels and then in pixels of
 * the turned full-size photograph. readFor() collects the plane scale, both picture sizes and the
 * reference point, and atObject() evaluates the scale there. Both public functions share these two
 * steps, so their preview figures agree.
 */
#include "TessarinCatalog/Scale/ScaleAtObject.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/PlaneScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin {

namespace {

struct Read {
    PlaneScale scale;
    std::optional<std::pair<double, double>> full, preview;
    std::optional<Point> at;
};

Read readFor(const Catalog& catalog, qint64 objectId) {
    Read read = catalog.writer().read([objectId](Connection& db) {
        Read r{planeScale(db, objectId), std::nullopt, previewFrame(db, objectId), std::nullopt};
        const auto row =
            db.fetchOne(QStringLiteral("SELECT width, height FROM objects WHERE id = ?"), {objectId});
        if (row && (*row)[0].optDouble() && (*row)[1].optDouble())
            r.full = std::pair<double, double>(*(*row)[0].optDouble(), *(*row)[1].optDouble());
        return r;
    });
    if (const std::optional<AutoDims> box = autoDims(catalog, objectId)) {
        const std::vector<Point> corners = box->corners();
        if (!corners.empty()) {
            // The mean of the corners is the box's centre, also when the box is turned.
            Point c{0, 0};
            for (const Point& p : corners)
                c = {c.x + p.x / double(corners.size()), c.y + p.y / double(corners.size())};
            read.at = c;
        }
    }
    if (!read.at && read.preview)
        read.at = Point{read.preview->first / 2, read.preview->second / 2};
    return read;
}

std::optional<double> atObject(const Read& read) {
    std::optional<double> ppm;
    // A board's scale can differ from point to point, so it needs a position. Without one only the
    // calibration, which is the same everywhere, can answer.
    if (read.at)
        ppm = read.scale.pxPerMmAt(*read.at);
    else if (read.scale.pxPerMm && read.scale.factor > 0)
        ppm = *read.scale.pxPerMm / read.scale.factor;
    // Zero, negative, infinite and NaN results all count as no scale.
    if (!ppm || !(*ppm > 0) || !std::isfinite(*ppm))
        return std::nullopt;
    return ppm;
}

} // namespace

std::optional<ScaleAtObject> scaleAtObject(const Catalog& catalog, qint64 objectId) {
    const Read read = readFor(catalog, objectId);
    if (!read.full || !read.preview || !(read.full->first > 0 && read.full->second > 0) ||
        !(read.preview->first > 0 && read.preview->second > 0))
        return std::nullopt;
    const std::optional<double> preview = atObject(read);
    if (!preview)
        return std::nullopt;
    const double theta = rotationOr0(catalog, objectId) * std::numbers::pi / 180;
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    // The photograph is measured as the upright frame around its turned self. With 10 px/mm on a
    // preview 1000 px long and a turned photograph 4000 px long, the photograph has 40 px/mm.
    const double turnedLonger =
        std::max(c * read.full->first + s * read.full->second, s * read.full->first + c * read.full->second);
    const double previewLonger = std::max(read.preview->first, read.preview->second);
    return ScaleAtObject{*preview, *preview * turnedLonger / previewLonger, read.scale.board.has_value()};
}

// Needs no photograph size, so it can answer where scaleAtObject() gives none.
std::optional<double> previewPxPerMmAtObject(const Catalog& catalog, qint64 objectId) {
    return atObject(readFor(catalog, objectId));
}

} // namespace tessarin
