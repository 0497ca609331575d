#pragma once

// A generated scene read as the catalogue reads a photograph (its board read on the picture, then the
// object found beside what the board and a chart are known to be) and held against its truth. For
// the catalogue's tests and benchmarks: it calls the catalogue's own object finding.

#include "Pictures/SceneGenerator.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Markers/SheetCalibration.h"
#include "TessarinCore/Picture/JpegLuma.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <optional>

namespace tessarin::test::Scenes {

struct Verdict {
    // The board reading, or why there is none.
    std::optional<RectifyRecipe> board;
    QString refused;
    // The reading's scale at the object: its true outline measured through the reading, against the
    // truth, per cent.
    std::optional<double> scaleErrorPct;
    bool found = false;
    QString notFound;
    // The found box's smallest rectangle on the true plane against the one round the true outlines.
    double lengthErrorPct = NAN, breadthErrorPct = NAN;
    // Both sides within 2 %, or for a side too narrow for 2 % to be a pixel, within a pixel at each edge.
    bool boxHolds = false;
    bool wholePicture = false;
    // A tenth of the found object or more lies on a marker, a tile's paper or the chart.
    bool onReference = false;
};

inline std::vector<Point> truePixels(const Synthetic::Photograph& photo) {
    std::vector<Point> all = Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm);
    for (const std::vector<Point>& other : photo.othersMm) {
        const std::vector<Point> px = Geometry::applyHomographyAll(photo.toPicture, other);
        all.insert(all.end(), px.begin(), px.end());
    }
    return all;
}

inline double referenceShare(const Synthetic::Photograph& photo, const SubjectMask& mask) {
    QImage references(mask.width, mask.height, QImage::Format_Grayscale8);
    references.fill(0);
    QPainter painter(&references);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const auto draw = [&](const std::array<Point, 4>& quad) {
        QPolygonF polygon;
        for (const Point& p : quad)
            polygon << QPointF(p.x, p.y);
        painter.drawPolygon(polygon);
    };
    for (const auto& quad : photo.markersPx)
        draw(quad);
    for (const auto& quad : photo.tilePapersPx)
        draw(quad);
    if (photo.chartPx)
        draw(*photo.chartPx);
    painter.end();
    size_t object = 0, onReference = 0;
    for (int y = 0; y < mask.height; ++y) {
        const uchar* row = references.constScanLine(y);
        for (int x = 0; x < mask.width; ++x)
            if (mask.alpha[size_t(y) * size_t(mask.width) + size_t(x)] >= 128) {
                ++object;
                onReference += row[x] > 127;
            }
    }
    return object ? double(onReference) / double(object) : 0;
}

// The scene read from its JPEG, or from its DNG when `fromRaw`.
inline Verdict judge(const Scene& scene, const Written& written, bool fromRaw = false) {
    Verdict verdict;
    const Synthetic::Photograph& photo = written.photograph;
    const Picture picture = decodedPicture(fromRaw ? written.dng : written.jpeg);
    if (picture.isNull()) {
        verdict.notFound = QStringLiteral("the photograph does not decode");
        return verdict;
    }
    std::optional<GrayImage> gray = fromRaw ? std::nullopt : jpegLuma(written.jpeg);
    if (!gray) {
        const std::vector<std::uint8_t> rgb = picture.srgb8Pixels();
        gray = GrayImage::fromRgb(picture.width(), picture.height(), rgb.data(), 3 * picture.width(), 3);
    }
    if (gray) {
        const SheetCalibration::Outcome outcome = SheetCalibration::calibrate(*gray);
        if (const RectifyRecipe* recipe = std::get_if<RectifyRecipe>(&outcome)) {
            verdict.board = *recipe;
            const std::optional<Outline::Size> measured =
                Outline::size(Geometry::applyHomographyAll(recipe->homography, truePixels(photo)));
            if (measured)
                verdict.scaleErrorPct = 100 * (measured->length / truthOf(photo).length - 1);
        } else {
            verdict.refused = std::get<SheetCalibration::Refused>(outcome).reasons.join(QStringLiteral("; "));
        }
    }
    const SubjectBox::Finding found = findObjectOn(picture, verdict.board);
    const SubjectMask* mask = std::get_if<SubjectMask>(&found);
    if (!mask) {
        verdict.notFound = SubjectBox::toString(std::get<SubjectBox::NoObject>(found));
        return verdict;
    }
    verdict.found = true;
    const std::optional<MaskBox> box = SubjectBox::bounds(*mask);
    verdict.wholePicture = box && box->w >= 0.95 * mask->width && box->h >= 0.95 * mask->height;
    verdict.onReference = referenceShare(photo, *mask) >= 0.1;
    const std::optional<Outline::Size> size = Outline::size(
        Geometry::applyHomographyAll(photo.toPlane, Outline::hull(SubjectBox::edgePoints(*mask))));
    const Outline::Size truth = truthOf(photo);
    if (!size)
        return verdict;
    verdict.lengthErrorPct = 100 * (size->length / truth.length - 1);
    verdict.breadthErrorPct = 100 * (size->width / truth.width - 1);
    const double pixelMm = 2 / scene.shot.pxPerMm;
    verdict.boxHolds = std::abs(size->length - truth.length) <= std::max(0.02 * truth.length, pixelMm) &&
                       std::abs(size->width - truth.width) <= std::max(0.02 * truth.width, pixelMm) &&
                       !verdict.onReference;
    return verdict;
}

} // namespace tessarin::test::Scenes
