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
    // Both sides within 2 %, or for a side too narrow for that, within a pixel of what a mask drawn
    // exactly on the true outlines gives.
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

// The box a mask drawn exactly on the true outlines would give: the pixels whose centres the outlines
// hold, measured as a found mask is. Its sides stray from the true rectangle's by the pixels' own
// steps along slanted edges.
inline std::optional<Outline::Size> perfectBox(const Synthetic::Photograph& photo) {
    const int width = photo.image.width(), height = photo.image.height();
    QImage drawn(width, height, QImage::Format_Grayscale8);
    drawn.fill(0);
    QPainter painter(&drawn);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    std::vector<std::vector<Point>> outlines{photo.outlineMm};
    outlines.insert(outlines.end(), photo.othersMm.begin(), photo.othersMm.end());
    for (const std::vector<Point>& outline : outlines) {
        QPolygonF polygon;
        for (const Point& p : Geometry::applyHomographyAll(photo.toPicture, outline))
            polygon << QPointF(p.x, p.y);
        painter.drawPolygon(polygon);
    }
    painter.end();
    SubjectMask mask{std::vector<std::uint8_t>(size_t(width) * size_t(height)), width, height};
    for (int y = 0; y < height; ++y)
        std::copy_n(drawn.constScanLine(y), width, mask.alpha.begin() + std::ptrdiff_t(y) * width);
    return Outline::size(
        Geometry::applyHomographyAll(photo.toPlane, Outline::hull(SubjectBox::edgePoints(mask))));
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
    SubjectBox::Finding found;
    try {
        found = findObjectOn(picture, verdict.board);
    } catch (const SubjectBox::SearchError& error) {
        verdict.notFound = error.message();
        return verdict;
    }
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
    const double pixelMm = 1 / scene.shot.pxPerMm;
    const Outline::Size perfect = perfectBox(photo).value_or(truth);
    const auto holds = [&](double found, double perfectSide, double trueSide) {
        return std::abs(found - trueSide) <=
               std::max(0.02 * trueSide, std::abs(perfectSide - trueSide) + pixelMm);
    };
    verdict.boxHolds = holds(size->length, perfect.length, truth.length) &&
                       holds(size->width, perfect.width, truth.width) && !verdict.onReference;
    return verdict;
}

} // namespace tessarin::test::Scenes
