#include "TessarinCore/Scale/ObjectFinder.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Markers/MarkerPlane.h"
#include "TessarinCore/Markers/MarkerSheet.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Scale/Disc.h"
#include "TessarinCore/Scale/GroundModel.h"
#include "TessarinCore/Scale/MaskEdges.h"
#include "TessarinCore/Scale/OverreachedCore.h"
#include "TessarinCore/Scale/Quantiles.h"
#include "TessarinCore/Scale/SlenderTips.h"
#include "TessarinCore/Scale/SmoothRegions.h"
#include "TessarinCore/Scale/ValuesWhere.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace tessarin::SubjectBox {

namespace {

using Morphology::disc;
using Quantiles::medianOf;
using Quantiles::quantileOf;

// The search runs on a reduced copy; the edge is settled at full size.
constexpr int workingSide = 1024;
// Unlikeness to the ground, in the ground's own spreads: a region is seeded from the strong level and
// grown over the weak one.
constexpr double strongUnlike = 6, weakUnlike = 3;
// A piece on a read board's interior lies where the object is placed: its score weighs this many times.
constexpr double interiorWeight = 10;
// No shadow darkens the ground below a quarter of its light.
const double deepestShadow = std::log(0.25);
// A marker's white quiet zone, as a share of its side; the margin kept round a tile's paper, mm.
constexpr double quietZone = 0.15, paperMarginMm = 3;
// The tile sheet's cut frame round a marker: white round it, and below it the label.
constexpr double tileMarginMm = 6;
// Linear light at which a ground's channel is taken as clipped by the sensor (sRGB level 243).
constexpr double clippedLight = 0.9;
// A chart's outline is the hull of its squares' centres grown about its middle to take in the frame
// (by 1.6 for four rows of six); drawn in by this share, it lies on the squares.
constexpr double squaresShare = 0.6;
// How far the texture measure reaches round a pixel, working pixels.
constexpr int textureReach = 3;
// Quiet, a pixel's texture is below this share of the ground's; a quiet piece is an object's when
// this many times the ground's own largest quiet patches.
constexpr double quietShare = 0.5, quietPatches = 4;
// A ground whose spreads of light and hue lie within this factor of the least a ground's model allows
// is plain (a paper or a plain card lies at them).
constexpr double plainFactor = 1.05;
// A ground whose spreads lie within this factor of the least is nearly plain: a card or paper whose
// photograph's noise raises them, never a grained or stony ground.
constexpr double nearlyPlainFactor = 1.6;
// A grey body on a board's paper is dimmed at least this share as deep as its region's deepest part,
// and on the whole this many times as deep as the penumbra round it.
constexpr double bodyDepthShare = 0.35, bodyDepthOverRest = 2.5;
// An object's body is of one colour where its light varies by no more than this share of its step
// from the ground (measured: even iron and flint bodies 0.016–0.033 of it, glazes with their highlights
// 0.11–0.19).
constexpr double evenBody = 0.06;
// Behind a corner settled short of its tip the breadth two reaches of the blur behind the end is at
// least this many times its breadth one reach behind: a rounded end's grows by √2.
constexpr double cornerGrowth = 1.5;
// A faint object's body found round its inner patches fills at least this share of its convex hull.
constexpr double convexShare = 0.9;
// A stony ground's light swings between lit stones and the dark earth between them: its spread of log
// light is at least this (measured: gravel 0.78–1.40, every other ground 0.21 or less).
constexpr double stonyLightSpread = 0.45;
// Within a few stones' width a stony ground's steps turn every way (nine in ten of its pixels below
// half this); across a striped object's bands they turn one way (above nine tenths).
constexpr double stripedOneWayness = 0.7;
// A stony ground's own stones or streaks may turn one way over a patch, never over several objects'
// least area, solid.
constexpr int stripedLeastAreas = 4;
// Of the squared steps near a pixel, the share that crosses the bands' way: about half where the
// steps turn every way, nearly all across a band.
constexpr double stripedCrossingShare = 0.8;

// A slender smooth body's light and hue vary along its axis by under this share of what they vary along
// such lines over the open ground round it; it reaches this many lines' lengths, and this many times as
// far as any other piece so even. The lines run these many ways.
constexpr double evenAlongShare = 0.25, evenAlongLengths = 2, standingAloneLength = 2;
// Its reach squared over its area is its length over its breadth: a pin's or a bone's, nine times or more.
constexpr double evenBodyLengthOverBreadth = 9;
constexpr int lineWays = 8;

// The smoothness measure's window (its reach divided by `reachDivisor`) and the copy its variation is
// read on (reduced by `sampling`). Usually a quarter the size; a second look, on a ground of stones
// where nothing stood out, reads a window half as wide on a copy half the size: the earth between the
// stones lies a few millimetres apart, so the narrower window still spans it, and an object hardly
// broader than the usual window keeps its smooth inside apart from its rim.
struct SmoothScale {
    int reachDivisor = 1;
    double sampling = 0.25;
};
constexpr SmoothScale usualSmoothScale{1, 0.25}, fineSmoothScale{2, 0.5};
// A piece whose box spans this share of the frame's width and height or more lies over the whole view.
constexpr double spanningShare = 0.95;
// A round find (a coin, a bead) fills at least this share of the least circle round it (measured:
// coins and beads under the keystone's slant 0.90–1.0, nearly round sherds 0.85–0.88, whose glaze's
// pale rim the hue leaves out). Another find beside it, even partly found, fills at least the second
// share of its hull, where the earth and stones joined between the gravel's stones fill 0.45–0.65
// of theirs.
constexpr double roundFill = 0.9, partlyFoundFindHullShare = 0.75;
// A round spot within a find (a glaze's on a sherd) has the find all round it: a ring this share of
// its radius out lies within what was chosen for more than the second share of it. Stones touching a
// round find leave the earth between them in such a ring.
constexpr double spotRingReach = 0.2, spotRingWithinShare = 0.8;
// Another find beside a round one is a tenth of its area or more: stones seen close lying against a
// bead or a coin, each far smaller than it, are the ground's.
constexpr double otherFindLeastShare = 0.1;

std::vector<cv::Point> pixels(const std::vector<Point>& points) {
    std::vector<cv::Point> out;
    for (const Point& p : points)
        out.emplace_back(int(std::lround(p.x)), int(std::lround(p.y)));
    return out;
}

// The polygon grown about the mean of its corners by a factor; below 1, drawn in towards it.
std::vector<Point> grown(const std::vector<Point>& polygon, double factor) {
    Point centre{0, 0};
    for (const Point& p : polygon)
        centre = {centre.x + p.x / double(polygon.size()), centre.y + p.y / double(polygon.size())};
    std::vector<Point> out;
    for (const Point& p : polygon)
        out.push_back({centre.x + (p.x - centre.x) * factor, centre.y + (p.y - centre.y) * factor});
    return out;
}

std::vector<Point> grown(const std::array<Point, 4>& quad, double factor) {
    return grown(std::vector<Point>(quad.begin(), quad.end()), factor);
}

void fill(cv::Mat& mask, const std::vector<Point>& polygon) {
    if (polygon.size() >= 3)
        cv::fillConvexPoly(mask, pixels(polygon), cv::Scalar(255), cv::LINE_8);
}

// The markers known and those read here, each once.
std::vector<DetectedMarker> allMarkers(const cv::Mat& small, const KnownThings& known) {
    std::vector<DetectedMarker> markers = known.markers;
    std::vector<std::uint8_t> rgb(small.datastart, small.dataend);
    const std::optional<GrayImage> gray =
        GrayImage::fromRgb(small.cols, small.rows, rgb.data(), std::ptrdiff_t(small.step), 3);
    if (!gray)
        return markers;
    const auto centre = [](const DetectedMarker& m) {
        return Point{(m.corners[0].x + m.corners[2].x) / 2, (m.corners[0].y + m.corners[2].y) / 2};
    };
    for (const DetectedMarker& read : ArucoDetector::detect(*gray)) {
        const Point c = centre(read);
        const double side = Geometry::pixelDistance(read.corners[0], read.corners[1]);
        const bool seen = std::any_of(markers.begin(), markers.end(), [&](const DetectedMarker& m) {
            return m.id == read.id && Geometry::pixelDistance(centre(m), c) < side / 2;
        });
        if (!seen)
            markers.push_back(read);
    }
    return markers;
}

// The board read from its own markers when no reading was handed in: its outline and interior.
void boardFromMarkers(const std::vector<DetectedMarker>& markers, KnownThings& known) {
    std::vector<int> ids;
    for (const DetectedMarker& m : markers)
        ids.push_back(m.id);
    const std::optional<SheetModel> model = SheetGeometry::modelFromIds(ids);
    if (!model)
        return;
    const SheetGeometry& g = SheetGeometry::of(*model);
    std::vector<Correspondence> pairs;
    for (const DetectedMarker& m : markers)
        if (const auto corners = g.markerCornersMm(m.id); corners && corners->size() == 4)
            for (size_t i = 0; i < 4; ++i)
                pairs.push_back({(*corners)[i], m.corners[i]});
    if (pairs.size() < 8)
        return;
    try {
        const Homography toPicture = findHomography(pairs, std::numeric_limits<double>::infinity());
        const auto map = [&](double x, double y) { return Geometry::applyHomography(toPicture, {x, y}); };
        const double w = g.boardMm.width, h = g.boardMm.height, inset = g.markerSizeMm;
        double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        for (const auto& [id, c] : g.markerCentresMm) {
            left = std::min(left, c.x), right = std::max(right, c.x);
            top = std::min(top, c.y), bottom = std::max(bottom, c.y);
        }
        known.board = std::array<Point, 4>{map(0, 0), map(w, 0), map(w, h), map(0, h)};
        known.boardInterior =
            std::array<Point, 4>{map(left + inset, top + inset), map(right - inset, top + inset),
                                 map(right - inset, bottom - inset), map(left + inset, bottom - inset)};
    } catch (const std::exception& error) {
        qCDebug(logGeometry) << "The board round its markers could not be placed:" << error.what();
    }
}

// The printed tile sheet, not yet cut: at least four of its tiles where its layout puts them. Its
// page is then paper like a board's, on which the object lies, and its title and instructions are
// printing like a board's, never the object.
std::vector<std::array<Point, 4>> sheetFromMarkers(const std::vector<DetectedMarker>& markers,
                                                   KnownThings& known) {
    std::vector<Correspondence> pairs;
    double side = 0;
    for (const DetectedMarker& m : markers) {
        const auto tile = std::find_if(MarkerSheet::layout().begin(), MarkerSheet::layout().end(),
                                       [&](const PlacedMarker& t) { return t.id == m.id; });
        if (tile == MarkerSheet::layout().end())
            continue;
        const double h = tile->sizeMm / 2;
        const Point printed[4] = {{tile->x - h, tile->y - h},
                                  {tile->x + h, tile->y - h},
                                  {tile->x + h, tile->y + h},
                                  {tile->x - h, tile->y + h}};
        for (size_t i = 0; i < 4; ++i)
            pairs.push_back({printed[i], m.corners[i]});
        side = std::max(side, Geometry::pixelDistance(m.corners[0], m.corners[1]));
    }
    if (pairs.size() < 16)
        return {};
    try {
        const Homography toPicture = findHomography(pairs, std::numeric_limits<double>::infinity());
        // Tiles cut and laid loose do not keep the sheet's layout. (The pairs run from the sheet's
        // millimetres to the picture, as the homography does.)
        for (const Correspondence& pair : pairs)
            if (Geometry::pixelDistance(Geometry::applyHomography(toPicture, pair.imagePx), pair.sheetMm) >
                0.08 * side)
                return {};
        const auto map = [&](double x, double y) { return Geometry::applyHomography(toPicture, {x, y}); };
        const double w = MarkerSheet::pageMm.width(), h = MarkerSheet::pageMm.height();
        known.board = std::array<Point, 4>{map(0, 0), map(w, 0), map(w, h), map(0, h)};
        known.boardInterior = known.board;
        double first = INFINITY, last = 0;
        for (const PlacedMarker& t : MarkerSheet::layout()) {
            first = std::min(first, t.y - t.sizeMm / 2 - tileMarginMm);
            last = std::max(last, t.y + t.sizeMm / 2 + 2 * tileMarginMm);
        }
        // The title and check line above the tiles, the instructions below them.
        const auto band = [&](double top, double bottom) {
            return std::array<Point, 4>{map(0, top), map(w, top), map(w, bottom), map(0, bottom)};
        };
        return {band(0, first), band(last, last + 36)};
    } catch (const std::exception& error) {
        qCDebug(logGeometry) << "The tile sheet round its markers could not be placed:" << error.what();
        return {};
    }
}

// A tile's paper, with the label under its marker, from the marker's own corners.
std::optional<std::vector<Point>> tilePaper(const DetectedMarker& marker) {
    const double s = MarkerPlane::sizeMm(marker.id).value_or(Tiles::nominalSizeMm(marker.id)), h = s / 2;
    std::vector<Correspondence> pairs;
    const Point local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (size_t i = 0; i < 4; ++i)
        pairs.push_back({local[i], marker.corners[i]});
    try {
        const Homography toPicture = findHomography(pairs, std::numeric_limits<double>::infinity());
        const double m = tileMarginMm + paperMarginMm;
        return Geometry::applyHomographyAll(toPicture, {{-h - m, -h - m},
                                                        {h + m, -h - m},
                                                        {h + m, h + tileMarginMm + m},
                                                        {-h - m, h + tileMarginMm + m}});
    } catch (const std::exception& error) {
        qCDebug(logGeometry) << "A tile's paper could not be placed:" << error.what();
        return std::nullopt;
    }
}

// The uncut sheet's page holds nothing but its printing from its title down to its instructions'
// end, and a stroke of it may run on past the zones kept round the title, the instructions and the
// tiles' papers: what the search finds lying mostly within that span of the page is the sheet's,
// however it stands out. An object lies on the page below the printing, or beside the page.
cv::Mat onSheetPrinting(const cv::Mat& found, const std::vector<std::array<Point, 4>>& printing) {
    cv::Mat sheets = cv::Mat::zeros(found.size(), CV_8U), block = sheets.clone();
    std::vector<Point> corners;
    for (const std::array<Point, 4>& band : printing)
        corners.insert(corners.end(), band.begin(), band.end());
    fill(block, Geometry::convexHull(corners));
    const cv::Rect span = cv::boundingRect(block);
    if (cv::countNonZero(found(span) & block(span)) == 0)
        return sheets;
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(found, labels, stats);
    std::vector<int> within(size_t(count), 0);
    for (int y = span.y; y < span.br().y; ++y)
        for (int x = span.x; x < span.br().x; ++x)
            if (block.at<std::uint8_t>(y, x))
                ++within[size_t(labels.at<int>(y, x))];
    for (int k = 1; k < count; ++k)
        if (within[size_t(k)] > stats.at<int>(k, cv::CC_STAT_AREA) / 2) {
            const cv::Rect box = MaskEdges::pieceBox(stats, k);
            sheets(box).setTo(255, labels(box) == k);
        }
    return sheets;
}

// A chart's patches hold no marker: a chart read round markers is the tile sheet's grid of tiles or a
// board, and marks nothing.
bool holdsMarkers(const std::vector<Point>& hull, const std::vector<DetectedMarker>& markers) {
    std::vector<cv::Point2f> polygon;
    for (const Point& p : hull)
        polygon.emplace_back(float(p.x), float(p.y));
    return std::any_of(markers.begin(), markers.end(), [&](const DetectedMarker& m) {
        const cv::Point2f centre(float((m.corners[0].x + m.corners[2].x) / 2),
                                 float((m.corners[0].y + m.corners[2].y) / 2));
        return cv::pointPolygonTest(polygon, centre, false) >= 0;
    });
}

// Where the known things lie, and the board's paper and interior, at working size.
struct Zones {
    cv::Mat known, board, interior;
    // A chart's outline and the margin kept round it, short of its squares, with no other known thing
    // on it.
    cv::Mat chartMargin;
};

Zones zonesOf(const cv::Size size, const std::vector<DetectedMarker>& markers, const KnownThings& known,
              const std::vector<std::array<Point, 4>>& printing) {
    Zones z{cv::Mat::zeros(size, CV_8U), cv::Mat::zeros(size, CV_8U), cv::Mat::zeros(size, CV_8U)};
    for (const std::array<Point, 4>& printed : printing)
        fill(z.known, {printed.begin(), printed.end()});
    for (const DetectedMarker& marker : markers) {
        fill(z.known, grown(marker.corners, 1 + 2 * quietZone));
        if (Tiles::isTile(marker.id))
            if (const auto paper = tilePaper(marker))
                fill(z.known, *paper);
    }
    if (known.board) {
        fill(z.board, {known.board->begin(), known.board->end()});
        double side = 0;
        for (size_t i = 0; i < 4; ++i)
            side = std::max(side, Geometry::pixelDistance((*known.board)[i], (*known.board)[(i + 1) % 4]));
        const int band = std::max(4, int(std::lround(0.015 * side)));
        cv::polylines(z.known, pixels({known.board->begin(), known.board->end()}), true, cv::Scalar(255),
                      2 * band + 1);
    }
    if (known.boardInterior)
        fill(z.interior, {known.boardInterior->begin(), known.boardInterior->end()});
    if (known.chart && known.chart->size() >= 3 &&
        !holdsMarkers(Geometry::convexHull(*known.chart), markers)) {
        cv::Mat chart = cv::Mat::zeros(size, CV_8U);
        const std::vector<Point> hull = Geometry::convexHull(*known.chart);
        fill(chart, hull);
        double diagonal = 0;
        for (const Point& a : hull)
            for (const Point& b : hull)
                diagonal = std::max(diagonal, Geometry::pixelDistance(a, b));
        const int r = std::max(2, int(std::lround(0.04 * diagonal)));
        cv::Mat squares = cv::Mat::zeros(size, CV_8U);
        fill(squares, grown(hull, squaresShare));
        cv::dilate(chart, chart, disc(r));
        z.chartMargin = chart & ~squares & ~z.known;
        z.known |= chart;
    }
    z.board &= ~z.known;
    return z;
}

// A ground that fills a channel to the sensor's top is clipped there: its true light in that channel
// is higher than it shows, so a shadow, darkening every channel alike, brings out more of it, and the
// shadow seems of another hue. For a pixel darker than the ground, the chroma that clipping explains
// (towards a clipped channel, or away from a clipped green) is not counted; a channel whose share
// against clipped green is itself clipped tells nothing either way and is kept.
void forgiveClipping(const cv::Vec3d& ground, double& dr, double& db) {
    const bool red = ground[0] >= clippedLight, green = ground[1] >= clippedLight,
               blue = ground[2] >= clippedLight;
    if (!green) {
        if (red)
            dr = std::min(dr, 0.0);
        if (blue)
            db = std::min(db, 0.0);
    } else {
        if (!red)
            dr = std::max(dr, 0.0);
        if (!blue)
            db = std::max(db, 0.0);
    }
}

// How unlike the ground each pixel of a zone is, and where it looks like the ground in shadow; for a
// pixel darker than a shadow's first step, how much darker in the ground's spreads.
void judge(const GroundFeatures& f, const GroundModel& g, const cv::Mat& zone, cv::Mat& unlike,
           cv::Mat& textured, cv::Mat& shadow, cv::Mat& darker, cv::Mat& dimmed) {
    const double shadowStep = -std::max(3 * g.luminanceSpread, 0.08);
    // Whether the ground comes near the sensor's top anywhere: its light varies smoothly, so a grid of
    // its colours with some room below the top tells.
    bool mayClip = false;
    for (int gy = 0; gy <= 16 && !mayClip; ++gy)
        for (int gx = 0; gx <= 16 && !mayClip; ++gx) {
            const cv::Vec3d c = g.colourAt(gx * (zone.cols - 1) / 16, gy * (zone.rows - 1) / 16);
            mayClip = std::max({c[0], c[1], c[2]}) >= 0.9 * clippedLight;
        }
    const cv::Rect span = cv::boundingRect(zone);
    std::vector<double> lights(size_t(span.width)), reds(size_t(span.width)), blues(size_t(span.width));
    for (int y = span.y; y < span.br().y; ++y) {
        g.alongRow(y, span.x, span.br().x, lights.data(), reds.data(), blues.data());
        for (int x = span.x; x < span.br().x; ++x) {
            if (!zone.at<std::uint8_t>(y, x))
                continue;
            const double groundLight = lights[size_t(x - span.x)], groundRed = reds[size_t(x - span.x)],
                         groundBlue = blues[size_t(x - span.x)];
            const double l = f.luminance.at<float>(y, x) - groundLight;
            // Noise in log light grows as the light falls (and no lighter than the ground's, where
            // the root is of 1).
            const double dim = l >= 0 ? 1.0 : std::sqrt(std::max(1.0, std::exp(-l)));
            double dr = f.red.at<float>(y, x) - groundRed, db = f.blue.at<float>(y, x) - groundBlue;
            if (l < 0 && mayClip)
                forgiveClipping(GroundModel::colourFrom(groundLight, groundRed, groundBlue), dr, db);
            const double dc = std::hypot(dr, db) / (g.chromaSpread * dim);
            const double dt = (f.texture.at<float>(y, x) - g.texture * dim) / (g.textureSpread * dim);
            const double d = std::max({dc, l / g.luminanceSpread, (deepestShadow - l) / g.luminanceSpread});
            if (l < shadowStep)
                dimmed.at<float>(y, x) = float(-l / g.luminanceSpread);
            unlike.at<float>(y, x) = float(d);
            textured.at<float>(y, x) = float(dt);
            darker.at<float>(y, x) = float(l);
            // Of the ground's hue and darker: a shadow, or an object's dark part, which its outline
            // tells apart. Grain is left out here: measured over a few pixels, it is raised along
            // every edge and over a grey object's own surface alike.
            if (l < shadowStep && d < weakUnlike)
                shadow.at<std::uint8_t>(y, x) = 255;
        }
    }
}

// The light of an sRGB picture in linear light, one plane.
cv::Mat linearGrey(const cv::Mat& srgb) {
    cv::Mat grey;
    cv::cvtColor(MaskEdges::linearLight(srgb), grey, cv::COLOR_RGB2GRAY);
    return grey;
}

// `mask` dilated in place by a disc of `radius`, when all it holds lies within `holds`: worked out over
// `holds` grown by the radius, as over the whole picture.
void dilateAround(cv::Mat& mask, const cv::Rect& holds, int radius) {
    const cv::Rect around = MaskEdges::grownWithin(holds, radius, mask.size());
    cv::Mat grown;
    cv::dilate(mask(around), grown, disc(radius));
    grown.copyTo(mask(around));
}

// Each pixel's distance from the outside of `piece`, the picture's border counting as outside, so
// that a piece cut by its box or the frame is measured from its own outline.
cv::Mat depthWithin(const cv::Mat& piece) {
    cv::Mat bordered, depth;
    cv::copyMakeBorder(piece, bordered, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::distanceTransform(bordered, depth, cv::DIST_L2, 3);
    return depth(cv::Rect(1, 1, piece.cols, piece.rows)).clone();
}

// The mask with every hole closed.
cv::Mat filled(const cv::Mat& mask) {
    cv::Mat padded;
    cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::floodFill(padded, cv::Point(0, 0), cv::Scalar(128));
    return mask | (padded(cv::Rect(1, 1, mask.cols, mask.rows)) != 128);
}

// Share of a dark region's edge with the ground where the light changes within a few pixels: an
// object's outline is sharp, a shadow's penumbra soft. Edges shared with the object found or with
// other dark regions are left out.
double sharpShare(const cv::Mat& region, const cv::Mat& fences, const cv::Mat& sharp) {
    cv::Mat eroded;
    cv::erode(region, eroded, disc(1));
    const cv::Mat rim = region & ~eroded;
    cv::Mat nearFences;
    cv::dilate(fences & ~region, nearFences, disc(3));
    const int edge = cv::countNonZero(rim & ~nearFences);
    if (edge == 0)
        return 0;
    return double(cv::countNonZero(rim & ~nearFences & sharp)) / edge;
}

// A dark object's surface, grained or noisy, leaves specks within its dark region that are not of it:
// their rims are no part of its outline. The share of the outline alone that is sharp, worked out
// round the region's `box` within the fences' reach.
double outlineSharpShare(const cv::Mat& region, const cv::Rect& box, const cv::Mat& fences,
                         const cv::Mat& sharp) {
    const cv::Rect around = MaskEdges::grownWithin(box, 5, region.size());
    return sharpShare(filled(region(around)), fences(around), sharp(around));
}

// A shadow's penumbra is as wide as the light's source seen from the ground, an object's outline as
// the lens's blur: at the search's size both may look sharp, so the edge's width is measured at full
// size against the object's own outline. On a grained ground the grains' edges make every region's
// rim look steep.
bool softerThan(double outlineWidth, const cv::Mat& full, const cv::Mat& region, const cv::Mat& fences,
                double shrink) {
    if (std::isnan(outlineWidth))
        return false;
    const cv::Rect bounds = cv::boundingRect(region);
    const cv::Rect around = MaskEdges::grownWithin(bounds, 8, region.size());
    cv::Mat nearFences = cv::Mat::zeros(region.size(), CV_8U);
    cv::dilate(fences(around) & ~region(around), nearFences(around), disc(3));
    const double width = MaskEdges::edgeWidth(full, region, nearFences, shrink);
    return width > 2 * outlineWidth + 1;
}

// A dark object of the ground's hue meets its cast shadow in one dark region. The object's outline,
// drawn by the sharp steps and what was found, parts them: a region that lies both well within an
// outline of an object's size and outside it is parted there when the part outside is a penumbra
// (wider than the object's own edge or, where that cannot be measured, mostly soft) and the part
// within dims the ground three times as deep as it: the object's, and its shadow.
struct PartedShadow {
    cv::Mat object, shadow;
};

// A labelling's pieces as `MaskEdges::labelledPieces` gives them, 0 the background.
struct LabelledPieces {
    cv::Mat labels, stats;
    int count = 0;
};

// What the finds and the sharp steps round them draw, closed over gaps of `closeRadius` and filled,
// labelled piece by piece.
LabelledPieces closedOutlines(const cv::Mat& found, const cv::Mat& steep, int closeRadius) {
    cv::Mat outline;
    cv::morphologyEx(found | steep, outline, cv::MORPH_CLOSE, disc(closeRadius));
    LabelledPieces closed;
    closed.count = MaskEdges::labelledPieces(filled(outline), closed.labels, closed.stats);
    return closed;
}

// Whether a piece of an outline closed within `crop` (its box in the crop's frame) runs on past the
// crop's edge: cut there, unless that edge is the picture's (`whole`).
bool cutByCrop(const cv::Rect& piece, const cv::Rect& crop, cv::Size whole) {
    return (piece.x == 0 && crop.x > 0) || (piece.y == 0 && crop.y > 0) ||
           (piece.br().x == crop.width && crop.br().x < whole.width) ||
           (piece.br().y == crop.height && crop.br().y < whole.height);
}

// Whether a piece's `box` lies clear of the outermost pixels of the `area` it was labelled in (both in
// one frame): a piece reaching an edge is cut by it or runs on past it.
bool clearOfEdges(const cv::Rect& box, const cv::Rect& area) {
    const cv::Rect inside(area.x + 1, area.y + 1, area.width - 2, area.height - 2);
    return (box & inside) == box;
}

bool clearOfEdges(const cv::Rect& box, cv::Size area) {
    return clearOfEdges(box, cv::Rect(cv::Point(), area));
}

// Over `box` of `labels`, each pixel as its piece is marked in `marks`.
cv::Mat piecesMarked(const cv::Mat& labels, const std::vector<std::uint8_t>& marks, const cv::Rect& box) {
    cv::Mat marked(box.size(), CV_8U);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            marked.at<std::uint8_t>(y, x) = marks[size_t(labels.at<int>(box.y + y, box.x + x))];
    return marked;
}

// The outlines that hold what was found, their bays closed, and what lies well within them, over `area`
// of the picture: the closing reaches twice its radius and the depth once more, so they are worked out
// over the area grown by that much, as over the whole picture.
struct OutlineInside {
    cv::Mat inside, deep;
};

OutlineInside outlineInside(const cv::Mat& outlineLabels, const std::vector<std::uint8_t>& holdsFound,
                            const cv::Rect& area, int closeRadius) {
    const cv::Rect wide = MaskEdges::grownWithin(area, 5 * closeRadius + 1, outlineLabels.size());
    cv::Mat inside = piecesMarked(outlineLabels, holdsFound, wide);
    cv::morphologyEx(inside, inside, cv::MORPH_CLOSE, disc(2 * closeRadius));
    // Well within the outline: a shadow's band along the object's edge reaches no deeper than the
    // outline's closing.
    cv::Mat deep;
    cv::erode(inside, deep, disc(closeRadius));
    const cv::Rect back = area - wide.tl();
    return {inside(back).clone(), deep(back).clone()};
}

// The dark regions come labelled (`labels`, `stats`, `count`), as MaskEdges::labelledPieces gives
// them.
PartedShadow partedAtOutline(const cv::Mat& full, const cv::Mat& labels, const cv::Mat& stats, int count,
                             const cv::Mat& found, const cv::Mat& steep, const cv::Mat& sharp,
                             const cv::Mat& known, const cv::Mat& dimmed, int leastArea, int closeRadius,
                             double shrink) {
    PartedShadow parted{cv::Mat::zeros(labels.size(), CV_8U), cv::Mat::zeros(labels.size(), CV_8U)};
    const int leastPart = leastArea / 8;
    std::vector<int> large;
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= 2 * leastPart)
            large.push_back(k);
    if (large.empty())
        return parted;
    // The outlines of an object's size that hold some of what was found, their bays closed: on the
    // shadow's side the step from object to shadow is lower, and the outline breaks there.
    const LabelledPieces closed = closedOutlines(found, steep, closeRadius);
    const cv::Mat &outlineLabels = closed.labels, &outlineStats = closed.stats;
    const int outlines = closed.count;
    std::vector<std::uint8_t> holdsFound(size_t(outlines), 0);
    const cv::Rect foundBox = cv::boundingRect(found);
    for (int y = foundBox.y; y < foundBox.br().y; ++y)
        for (int x = foundBox.x; x < foundBox.br().x; ++x)
            if (found.at<std::uint8_t>(y, x))
                holdsFound[size_t(outlineLabels.at<int>(y, x))] = 255;
    holdsFound[0] = 0;
    cv::Rect held;
    for (int k = 1; k < outlines; ++k) {
        if (outlineStats.at<int>(k, cv::CC_STAT_AREA) < leastArea / 4)
            holdsFound[size_t(k)] = 0;
        if (holdsFound[size_t(k)])
            held |= MaskEdges::pieceBox(outlineStats, k);
    }
    if (held.empty())
        return parted;
    std::vector<int> partable;
    for (const int k : large) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        // Closed, the outlines reach no further than twice the closing's radius.
        if ((MaskEdges::grownWithin(box, 2 * closeRadius, labels.size()) & held).empty())
            continue;
        const OutlineInside near = outlineInside(outlineLabels, holdsFound, box, closeRadius);
        const cv::Mat region = labels(box) == k;
        const int within = cv::countNonZero(region & near.inside);
        const int outerArea = stats.at<int>(k, cv::CC_STAT_AREA) - within;
        if (within >= leastPart && outerArea >= leastPart &&
            cv::countNonZero(region & near.deep) >= leastPart)
            partable.push_back(k);
    }
    if (partable.empty())
        return parted;
    const cv::Rect reach = MaskEdges::grownWithin(held, 2 * closeRadius, labels.size());
    cv::Mat inside = cv::Mat::zeros(labels.size(), CV_8U);
    outlineInside(outlineLabels, holdsFound, reach, closeRadius).inside.copyTo(inside(reach));
    for (const int k : partable) {
        const cv::Mat region = labels == k;
        const cv::Mat inner = region & inside, outer = region & ~inside, object = inside & ~outer;
        if (cv::mean(dimmed, inner)[0] < 3 * cv::mean(dimmed, outer)[0])
            continue;
        cv::Mat nearOuter, nearObject;
        cv::dilate(outer | known, nearOuter, disc(3));
        cv::dilate(object | known, nearObject, disc(3));
        const double own = MaskEdges::edgeWidth(full, object, nearOuter, shrink);
        const bool penumbra = std::isnan(own)
                                  ? sharpShare(outer, object | known, sharp) < 0.6
                                  : MaskEdges::edgeWidth(full, outer, nearObject, shrink) > 2 * own + 1;
        if (penumbra) {
            parted.object |= inner;
            parted.shadow |= outer;
        }
    }
    return parted;
}

// A cast shadow's steps cut it into pieces, and a piece cut off its soft penumbra may show only
// sharp edges: a dark piece that carries on a region already judged a soft shadow is of that shadow.
cv::Mat apartFromSoftShadows(const cv::Mat& labels, const std::vector<int>& pieces,
                             const cv::Mat& softShadows) {
    cv::Mat nearShadows;
    cv::dilate(softShadows, nearShadows, disc(3));
    cv::Mat kept = cv::Mat::zeros(labels.size(), CV_8U);
    for (const int k : pieces) {
        const cv::Mat region = labels == k;
        if (cv::countNonZero(region & nearShadows) == 0)
            kept |= region;
    }
    return kept;
}

// On a board's paper a grey object of the paper's hue is dimmed like a shadow, and its surface, a
// little tinted or grained, breaks it into pieces too small to judge, with lighter patches between
// them. A shadow dims the paper smoothly and stays of its hue. Where the paper is dimmed or a little
// unlike it, taken with what that encloses, the part dimmed deeply or unlike the paper, its bays
// closed, is a body when the rest of the region (the penumbra round it) lies far shallower and its
// own outline is sharp.
cv::Mat deepBodiesOnPaper(const cv::Mat& paper, const cv::Mat& shadow, const cv::Mat& tinted,
                          const cv::Mat& found, const cv::Mat& dimmed, const cv::Mat& sharp,
                          const cv::Mat& known, int leastArea) {
    cv::Mat bodies = cv::Mat::zeros(paper.size(), CV_8U);
    const cv::Rect onPaper = cv::boundingRect(paper);
    if (onPaper.empty())
        return bodies;
    cv::Mat faint = (shadow(onPaper) | tinted(onPaper)) & paper(onPaper) & ~found(onPaper);
    if (cv::countNonZero(faint) < leastArea)
        return bodies;
    cv::morphologyEx(faint, faint, cv::MORPH_CLOSE, disc(1));
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(faint, labels, stats);
    for (int k = 1; k < count; ++k) {
        if (stats.at<int>(k, cv::CC_STAT_AREA) < leastArea)
            continue;
        const cv::Rect near = MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), 2, onPaper.size());
        const cv::Rect box = near + onPaper.tl();
        const cv::Mat region = filled(labels(near) == k) & paper(box) & ~found(box);
        const cv::Mat depth = dimmed(box);
        std::vector<float> depths = valuesWhere(depth, region);
        // The deepest tenth, not the deepest pixel, which the noise sets.
        const float deep = quantileOf(depths, 0.9);
        cv::Mat core = region & ((depth >= bodyDepthShare * deep) | tinted(box));
        cv::morphologyEx(core, core, cv::MORPH_CLOSE, disc(2));
        cv::morphologyEx(core, core, cv::MORPH_OPEN, disc(1));
        cv::Mat coreLabels, coreStats;
        const int cores = MaskEdges::labelledPieces(core, coreLabels, coreStats);
        int largest = 0;
        for (int c = 1; c < cores; ++c)
            if (largest == 0 ||
                coreStats.at<int>(c, cv::CC_STAT_AREA) > coreStats.at<int>(largest, cv::CC_STAT_AREA))
                largest = c;
        if (largest == 0 || coreStats.at<int>(largest, cv::CC_STAT_AREA) < leastArea)
            continue;
        std::vector<cv::Point> points, hull;
        cv::findNonZero(filled(coreLabels == largest), points);
        cv::convexHull(points, hull);
        cv::Mat inHull = cv::Mat::zeros(region.size(), CV_8U);
        cv::fillConvexPoly(inHull, hull, cv::Scalar(255));
        core = inHull & region;
        const cv::Mat rest = region & ~core;
        if (cv::countNonZero(rest) > 0 &&
            bodyDepthOverRest * cv::mean(depth, rest)[0] > cv::mean(depth, core)[0])
            continue;
        // Judged within the reach of the rim's fences, as over the whole picture.
        const cv::Rect around = MaskEdges::grownWithin(box, 5, paper.size());
        cv::Mat body = cv::Mat::zeros(around.size(), CV_8U);
        core.copyTo(body(box - around.tl()));
        if (sharpShare(body, found(around) | known(around), sharp(around)) >= 0.6)
            bodies(around) |= body;
    }
    return bodies;
}

// A grey object whose rim alone was found is larger than that rim; the shadow a found object casts
// on the paper beside it is a narrow band, smaller than the object. The bodies that touch what was
// taken only where it is smaller than they are, each whole.
cv::Mat bodiesBeside(const cv::Mat& bodies, const cv::Mat& taken) {
    cv::Mat beside = cv::Mat::zeros(bodies.size(), CV_8U);
    if (cv::countNonZero(bodies) == 0)
        return beside;
    cv::Mat labels, stats, takenLabels, takenStats;
    const int count = MaskEdges::labelledPieces(bodies, labels, stats);
    MaskEdges::labelledPieces(taken, takenLabels, takenStats);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), 2, bodies.size());
        cv::Mat near;
        cv::dilate(labels(box) == k, near, disc(2));
        std::vector<int> touched;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                if (const int t = takenLabels.at<int>(box.y + y, box.x + x);
                    t > 0 && near.at<std::uint8_t>(y, x))
                    touched.push_back(t);
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        int touchedArea = 0;
        for (const int t : touched)
            touchedArea += takenStats.at<int>(t, cv::CC_STAT_AREA);
        if (!touched.empty() && touchedArea < stats.at<int>(k, cv::CC_STAT_AREA))
            beside(box).setTo(255, labels(box) == k);
    }
    return beside;
}

// A found object's cast shadow on the board's paper is the object's own outline moved a little
// across the paper: nearly all of it lies in what the moved find covers beyond the find itself, and
// it fills much of that (its thinnest ends are too shallow to count as dimmed). A dark part of the
// object left unfound lies inside the object's outline, not the find's moved one. Whether `region`
// (within `regionBox`) is that shadow of `found`, moved by no more than the region's thickness and
// a quarter of the find's breadth, and lies mostly on `shadowOnPaper` (the paper dimmed, of its hue).
constexpr double shadowWithinMoved = 0.9, shadowFillsMoved = 0.45;

bool castShadowOf(const cv::Mat& region, const cv::Mat& found, const cv::Rect& regionBox,
                  const cv::Mat& shadowOnPaper) {
    const int pieceArea = cv::countNonZero(region(regionBox));
    if (pieceArea == 0 || 2 * cv::countNonZero(region(regionBox) & shadowOnPaper(regionBox)) <= pieceArea)
        return false;
    double halfThickness = 0;
    cv::minMaxLoc(depthWithin(region(regionBox)), nullptr, &halfThickness);
    const int reach = int(std::ceil(2 * halfThickness)) + 2;
    const cv::Rect near = MaskEdges::grownWithin(regionBox, 2 * reach, found.size());
    const cv::Mat find = found(near), piece = region(near);
    if (cv::countNonZero(find) == 0)
        return false;
    double findHalfBreadth = 0;
    cv::minMaxLoc(depthWithin(find), nullptr, &findHalfBreadth);
    const int furthest = std::min(reach, int(std::floor(findHalfBreadth / 2)));
    const cv::Rect all(0, 0, find.cols, find.rows);
    cv::Mat moved(find.size(), CV_8U);
    // How far the piece lies within, and fills, what the find moved by (dx, dy) uncovers.
    const auto fit = [&](int dx, int dy) {
        moved.setTo(0);
        const cv::Rect from = cv::Rect(-dx, -dy, find.cols, find.rows) & all;
        find(from).copyTo(moved(from + cv::Point(dx, dy)));
        const cv::Mat beyond = moved & ~find;
        const int both = cv::countNonZero(beyond & piece);
        return std::min(double(both) / pieceArea / shadowWithinMoved,
                        double(both) / std::max(1, cv::countNonZero(beyond)) / shadowFillsMoved);
    };
    // A coarse look every other pixel, then the best one's neighbours.
    double best = 0;
    cv::Point bestShift;
    for (int dy = -furthest; dy <= furthest; dy += 2)
        for (int dx = -furthest; dx <= furthest; dx += 2)
            if (dx != 0 || dy != 0)
                if (const double f = fit(dx, dy); f > best) {
                    best = f;
                    bestShift = {dx, dy};
                }
    if (best >= 1)
        return true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (cv::Point(dx, dy) + bestShift != cv::Point(0, 0) && bestShift != cv::Point(0, 0))
                best = std::max(best, fit(bestShift.x + dx, bestShift.y + dy));
    return best >= 1;
}

// An object as light as its ground on one side and a little darker on the other stands out in
// patches only: its darker side is neither unlike the ground nor dimmed enough to be parted from a
// shadow, yet its outline steps sharply all round. Where the sharp steps close an outline round a find
// of an object's size, sharp nearly all along beyond the find and on a plain ground (no steps of the
// ground's own within the closing's reach round it: on a grained or stony ground every patch is
// ringed by steps), what the outline holds beyond the find thicker than the closing is the object's,
// unless its edge is a penumbra wider than the object's outline (or, where that cannot be measured,
// than the find's own edge) or it is the find's cast shadow on the board's paper.
cv::Mat withinSharpOutlines(const cv::Mat& full, const cv::Mat& found, const cv::Mat& steep,
                            const cv::Mat& sharp, const cv::Mat& known, const cv::Mat& shadowOnPaper,
                            double outlineWidth, int leastArea, int closeRadius, double shrink) {
    cv::Mat kept = cv::Mat::zeros(found.size(), CV_8U);
    // Round the finds only, by the reach the closing and the ground's steps round an outline take; an
    // outline the crop cuts is left as found.
    const cv::Rect reach = MaskEdges::grownWithin(cv::boundingRect(found), 6 * closeRadius, found.size());
    if (reach.empty())
        return kept;
    const cv::Point corner = reach.tl();
    const cv::Mat foundNear = found(reach), knownNear = known(reach);
    const LabelledPieces closed = closedOutlines(foundNear, steep(reach), closeRadius);
    const cv::Mat &labels = closed.labels, &stats = closed.stats;
    const int count = closed.count;
    std::vector<std::uint8_t> groundStep(size_t(count), 0);
    for (int k = 1; k < count; ++k)
        groundStep[size_t(k)] = stats.at<int>(k, cv::CC_STAT_AREA) < leastArea ? 255 : 0;
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area < leastArea)
            continue;
        const cv::Rect piece = MaskEdges::pieceBox(stats, k);
        if (cutByCrop(piece, reach, found.size()))
            continue;
        const cv::Rect box = MaskEdges::grownWithin(piece, 3 * closeRadius, reach.size());
        const cv::Mat held = labels(box) == k, foundHere = foundNear(box) & held;
        const int foundArea = cv::countNonZero(foundHere);
        if (foundArea < leastArea || area > 2 * foundArea || cv::countNonZero(held & knownNear(box)) > 0)
            continue;
        cv::Mat eroded, nearFound;
        cv::erode(held, eroded, disc(1));
        cv::dilate(foundHere, nearFound, disc(1));
        const cv::Mat rim = held & ~eroded & ~nearFound;
        const int edge = cv::countNonZero(rim);
        if (edge == 0 || cv::countNonZero(rim & sharp(reach)(box)) < 0.8 * edge)
            continue;
        // The cheaper test first: whether anything beyond the find is thicker than the closing.
        cv::Mat thick;
        cv::morphologyEx(held & ~foundHere, thick, cv::MORPH_OPEN, disc(closeRadius));
        if (cv::countNonZero(thick) == 0)
            continue;
        cv::Mat inner, outer;
        cv::dilate(held, inner, disc(2));
        cv::dilate(held, outer, disc(2 + 2 * closeRadius));
        const cv::Mat round = outer & ~inner & ~knownNear(box);
        if (cv::countNonZero(round & piecesMarked(labels, groundStep, box)) > 0.001 * cv::countNonZero(round))
            continue;
        const cv::Rect whole = box + corner;
        cv::Mat added = cv::Mat::zeros(found.size(), CV_8U), own = cv::Mat::zeros(found.size(), CV_8U);
        thick.copyTo(added(whole));
        foundHere.copyTo(own(whole));
        cv::Mat nearAdded = cv::Mat::zeros(found.size(), CV_8U),
                nearOwn = cv::Mat::zeros(found.size(), CV_8U);
        cv::dilate(thick | knownNear(box), nearAdded(whole), disc(3));
        cv::dilate(foundHere | knownNear(box), nearOwn(whole), disc(3));
        const double reference =
            std::isnan(outlineWidth) ? MaskEdges::edgeWidth(full, own, nearAdded, shrink) : outlineWidth;
        if (MaskEdges::edgeWidth(full, added, nearOwn, shrink) <= 2 * reference + 1 &&
            !castShadowOf(added, found, whole, shadowOnPaper))
            kept(whole) |= thick;
    }
    return kept;
}

// A chart's outline is drawn a square's pitch round its squares and kept with a margin beyond, so an
// object lying close to the chart is cut there. What of that band is unlike the ground and continues
// a piece found beside it, short of the squares, is that piece's; the chart's own frame reaches them.
cv::Mat reachedIntoMargin(const GroundFeatures& features, const std::optional<GroundModel>& model,
                          const cv::Mat& ground, const cv::Mat& margin, const cv::Mat& found) {
    cv::Mat reached = cv::Mat::zeros(found.size(), CV_8U);
    if (!model || margin.empty() || cv::countNonZero(margin) == 0 || cv::countNonZero(found) == 0)
        return reached;
    cv::Mat unlike(found.size(), CV_32F, cv::Scalar(0)), textured = unlike.clone(), darker = unlike.clone(),
                                                         dimmed = unlike.clone(),
                                                         shadow = cv::Mat::zeros(found.size(), CV_8U);
    judge(features, *model, margin, unlike, textured, shadow, darker, dimmed);
    const cv::Mat weak = (unlike >= weakUnlike) & margin;
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(weak, labels, stats, centres, 8);
    cv::Mat besideFound, besideOutline, outline = ~margin & ~ground;
    cv::dilate(found, besideFound, disc(1));
    cv::dilate(outline & ~found, besideOutline, disc(1));
    std::vector<std::uint8_t> touchesFound(size_t(count), 0), touchesOutline(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (const int l = labels.at<int>(y, x); l > 0) {
                touchesFound[size_t(l)] |= besideFound.at<std::uint8_t>(y, x);
                touchesOutline[size_t(l)] |= besideOutline.at<std::uint8_t>(y, x);
            }
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (const int l = labels.at<int>(y, x);
                l > 0 && touchesFound[size_t(l)] && !touchesOutline[size_t(l)])
                reached.at<std::uint8_t>(y, x) = 255;
    return reached;
}

struct PatchGrid {
    // The cells' hull grown by the frame round them; empty when the piece holds no grid.
    cv::Mat grid;
    // How many cells the steps part the piece into, squares or not.
    int cells = 0;
};

// A colour chart the reading missed: a dozen or more cells of one size and a square's shape, each of
// one colour and parted from the next by steps of light or hue, never an object however much it
// differs from the ground.
PatchGrid patchGrid(const cv::Mat& small, const cv::Mat& labels, int piece, const cv::Rect& box) {
    const cv::Rect around = MaskEdges::grownWithin(box, 3, small.size());
    const cv::Mat inside = labels(around) == piece;
    std::vector<cv::Mat> channels;
    cv::split(small(around), channels);
    cv::Mat steps = cv::Mat::zeros(around.size(), CV_32F);
    for (const cv::Mat& channel : channels) {
        cv::Mat gx, gy, magnitude;
        cv::Sobel(channel, gx, CV_32F, 1, 0, 3, 1.0 / 8);
        cv::Sobel(channel, gy, CV_32F, 0, 1, 3, 1.0 / 8);
        cv::magnitude(gx, gy, magnitude);
        steps = cv::max(steps, magnitude);
    }
    // Steeper than any sensor's noise, well below a step between two of a chart's colours.
    const cv::Mat parting = steps > 10;
    cv::Mat cells, stats;
    const int count = MaskEdges::labelledPieces(inside & ~parting, cells, stats, 4);
    PatchGrid found{{}, count - 1};
    // Each square's area and corners.
    std::vector<std::pair<double, std::vector<cv::Point>>> squares;
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area < 6)
            continue;
        const cv::Rect cell = MaskEdges::pieceBox(stats, k);
        std::vector<cv::Point> points;
        cv::findNonZero(cells(cell) == k, points);
        const cv::RotatedRect r = cv::minAreaRect(points);
        const double longer = std::max(r.size.width, r.size.height),
                     shorter = std::min(r.size.width, r.size.height);
        if (shorter > 0 && longer < 1.35 * shorter && area > 0.75 * longer * shorter) {
            cv::Point2f vertices[4];
            r.points(vertices);
            std::vector<cv::Point> at;
            for (const cv::Point2f& v : vertices)
                at.emplace_back(int(std::lround(v.x)) + cell.x, int(std::lround(v.y)) + cell.y);
            squares.emplace_back(double(area), std::move(at));
        }
    }
    std::sort(squares.begin(), squares.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The most cells of about one area: a small cell's area varies by its pixels' steps.
    size_t first = 0, best = 0, bestFirst = 0;
    for (size_t last = 0; last < squares.size(); ++last) {
        while (squares[last].first > 1.5 * squares[first].first)
            ++first;
        if (last - first + 1 > best)
            best = last - first + 1, bestFirst = first;
    }
    if (best < 12)
        return found;
    std::vector<cv::Point> corners;
    for (size_t i = bestFirst; i < bestFirst + best; ++i)
        corners.insert(corners.end(), squares[i].second.begin(), squares[i].second.end());
    std::vector<cv::Point> hull;
    cv::convexHull(corners, hull);
    cv::Mat grid = cv::Mat::zeros(small.size(), CV_8U);
    for (cv::Point& p : hull)
        p += around.tl();
    cv::fillConvexPoly(grid, hull, cv::Scalar(255), cv::LINE_8);
    // Out over the frame and over cells the steps did not part (a dark square beside the dark frame):
    // a pitch and a half.
    const double side = std::sqrt(squares[bestFirst + best / 2].first);
    dilateAround(grid, cv::boundingRect(hull), std::max(3, int(std::lround(1.5 * side))));
    found.grid = grid;
    return found;
}

// A chart too small at working size for its cells to come out square, alone or lying against an
// object: the piece looked at again in the full picture, as finely as a few hundred thousand pixels
// allow. At working size as the piece's grid would be; empty when it holds none there either.
cv::Mat finerPatchGrid(const cv::Mat& full, double shrink, const cv::Mat& labels, int piece,
                       const cv::Rect& box) {
    const int shorter = std::min(box.width, box.height);
    // Round the piece by half its short side: out over the frame the grid is grown by.
    const int margin = std::max(3, shorter / 2);
    const cv::Rect around = MaskEdges::grownWithin(box, margin, labels.size());
    const double factor = std::min(1 / shrink, std::sqrt(250000.0 / around.area()));
    if (factor < 1.25)
        return {};
    const cv::Rect source =
        cv::Rect(int(around.x / shrink), int(around.y / shrink), int(std::ceil(around.width / shrink)),
                 int(std::ceil(around.height / shrink))) &
        cv::Rect(0, 0, full.cols, full.rows);
    const cv::Size size(std::max(1, int(std::lround(around.width * factor))),
                        std::max(1, int(std::lround(around.height * factor))));
    cv::Mat fine, fineLabels;
    cv::resize(full(source), fine, size, 0, 0, cv::INTER_AREA);
    cv::resize(labels(around), fineLabels, size, 0, 0, cv::INTER_NEAREST);
    const cv::Mat grid = patchGrid(fine, fineLabels, piece, cv::Rect(0, 0, size.width, size.height)).grid;
    if (grid.empty())
        return {};
    cv::Mat back;
    cv::resize(grid, back, around.size(), 0, 0, cv::INTER_AREA);
    cv::Mat out = cv::Mat::zeros(labels.size(), CV_8U);
    out(around).setTo(255, back > 0);
    return out;
}

// The way a grained ground's grain runs, radians, from the steps of its light across it; none where
// the ground's steps run no way more than another (gravel, cloth, velvet).
// The products of the light's steps each way, gx·gx, gy·gy and gx·gy.
struct StepProducts {
    cv::Mat xx, yy, xy;
};

StepProducts stepProducts(const cv::Mat& gx, const cv::Mat& gy) {
    return {gx.mul(gx), gy.mul(gy), gx.mul(gy)};
}

// The way the light's steps mostly run over `where`, radians, and how nearly all run that way, 0 to 1.
std::pair<double, double> stepsWay(const StepProducts& steps, const cv::Mat& where) {
    const double xx = cv::mean(steps.xx, where)[0], yy = cv::mean(steps.yy, where)[0],
                 xy = cv::mean(steps.xy, where)[0];
    return {0.5 * std::atan2(2 * xy, xx - yy), xx + yy > 0 ? std::hypot(xx - yy, 2 * xy) / (xx + yy) : 0.0};
}

std::optional<double> grainDirection(const cv::Mat& gx, const cv::Mat& gy, const cv::Mat& plain) {
    const auto [way, oneWay] = stepsWay(stepProducts(gx, gy), plain);
    if (oneWay < 0.5)
        return std::nullopt;
    // The steps run across the grain.
    return way + CV_PI / 2;
}

// The way a grained ground's grain runs where its lines lie too soft or too far apart to outweigh the
// photograph's noise step by step: read from the light's broad swell across the lines instead, at a
// quarter of the size. The ground's own mean over a wide reach is taken out first, so a light's smooth
// fall-off leaves no steps, and both means are of the ground alone, so no object's outline adds any.
std::optional<double> broadGrainDirection(const cv::Mat& luminance, const cv::Mat& plain) {
    const cv::Size quarter((luminance.cols + 3) / 4, (luminance.rows + 3) / 4);
    cv::Mat onPlain, weight, light;
    plain.convertTo(onPlain, CV_32F, 1.0 / 255);
    cv::resize(onPlain, weight, quarter, 0, 0, cv::INTER_AREA);
    cv::resize(luminance.mul(onPlain), light, quarter, 0, 0, cv::INTER_AREA);
    const auto groundMean = [&](double sigma) {
        cv::Mat sum, share;
        cv::GaussianBlur(light, sum, {0, 0}, sigma);
        cv::GaussianBlur(weight, share, {0, 0}, sigma);
        return cv::Mat(sum / cv::max(share, 1e-3));
    };
    const cv::Mat swell = groundMean(0.75) - groundMean(7.5);
    cv::Mat gx, gy, inside;
    cv::Sobel(swell, gx, CV_32F, 1, 0, 3, 1.0 / 8);
    cv::Sobel(swell, gy, CV_32F, 0, 1, 3, 1.0 / 8);
    cv::erode(weight >= 0.999f, inside, disc(2));
    if (cv::countNonZero(inside) == 0)
        return std::nullopt;
    return grainDirection(gx, gy, inside);
}

// A piece's main axis by its moments: the way it runs (radians) and the spread of its pixels along
// and across that way (their variances).
struct Axis {
    double way, along, across;
};

Axis axisOf(const cv::Moments& m) {
    const double spread = std::hypot(m.mu20 - m.mu02, 2 * m.mu11);
    return {0.5 * std::atan2(2 * m.mu11, m.mu20 - m.mu02), (m.mu20 + m.mu02 + spread) / (2 * m.m00),
            (m.mu20 + m.mu02 - spread) / (2 * m.m00)};
}

// A slender piece's axis through its centre, and where its pixels reach farthest either way along it.
struct SlenderAxis {
    double cx, cy, ux, uy;
    std::array<double, 2> end;
    std::array<cv::Point, 2> endAt;
    double along(int x, int y) const { return (x - cx) * ux + (y - cy) * uy; }
    double across(int x, int y) const { return (y - cy) * ux - (x - cx) * uy; }
};

// A piece's main axis and its pixels farthest along it either way.
SlenderAxis axisWithEnds(const cv::Mat& piece, const cv::Moments& m, const Axis& axis) {
    SlenderAxis slender{m.m10 / m.m00,      m.m01 / m.m00,         std::cos(axis.way),
                        std::sin(axis.way), {INFINITY, -INFINITY}, {}};
    for (int y = 0; y < piece.rows; ++y) {
        const std::uint8_t* row = piece.ptr<std::uint8_t>(y);
        for (int x = 0; x < piece.cols; ++x)
            if (row[x]) {
                const double s = slender.along(x, y);
                if (s < slender.end[0])
                    slender.end[0] = s, slender.endAt[0] = {x, y};
                if (s > slender.end[1])
                    slender.end[1] = s, slender.endAt[1] = {x, y};
            }
    }
    return slender;
}

// How far a piece's pixels reach along its own main axis, pixels.
double lengthAlongItsAxis(const cv::Mat& piece) {
    const cv::Moments m = cv::moments(piece, true);
    if (m.m00 == 0)
        return 0;
    const SlenderAxis axis = axisWithEnds(piece, m, axisOf(m));
    return axis.end[1] - axis.end[0] + 1;
}

// On the board's paper only the object lies: a pin or a blade lying aslant there is as long as it
// reaches along its own axis, longer than its box's longer side. Whether `piece` lies on the paper
// (`interior`, over the same box) and reaches `length` or more along its axis.
bool slantedPinOnPaper(const cv::Mat& piece, const cv::Mat& interior, double length) {
    return cv::countNonZero(piece & interior) > 0 && lengthAlongItsAxis(piece) >= length;
}

// The spreads of a piece's pixels along and across its axis are variances: a piece half as long again
// as broad has 2.25 times the spread along it, one three times as long as broad 9 times, a pin six times
// as long as broad 36 times.
constexpr double elongatedRatio = 2.25, slenderRatio = 9, pinRatio = 36;

// A piece runs along the grain when its axis lies within 15 degrees of the grain's and the spread of
// its pixels along it is `lengthRatio` times that across or more.
bool runsAlong(const cv::Moments& moments, double grain, double lengthRatio = elongatedRatio) {
    const Axis axis = axisOf(moments);
    const double off = std::abs(std::remainder(axis.way - grain, CV_PI));
    return axis.along >= lengthRatio * axis.across && off <= 15 * CV_PI / 180;
}

// The regions that run along the grain, three times as long as broad or more (by their moments): a
// grained ground's own streaks.
cv::Mat streaksAlong(const cv::Mat& regions, double grain) {
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(regions, labels, stats, centres, 8);
    cv::Mat streaks = cv::Mat::zeros(regions.size(), CV_8U);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat region = labels(box) == k;
        if (runsAlong(cv::moments(region, true), grain, 9))
            streaks(box).setTo(255, region);
    }
    return streaks;
}

// A grained ground's broad light streaks stand out weakly all along, from one side of the picture to
// the other, and where one runs under an object the weak level joins it to the object's strong core.
// Beyond the core grown by `reach`, the pieces of the finds that stand out only weakly, run along the
// grain and reach the picture's frame where the grain runs out of it are the ground's, and so are the
// specks standing out strongly within them, too small for an object (below `leastArea`).
cv::Mat streaksToFrame(const cv::Mat& found, const cv::Mat& strong, double grain, int reach, int leastArea) {
    cv::Mat core;
    cv::dilate(strong & found, core, disc(reach));
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(found & ~core, labels, stats);
    const bool upright = std::abs(std::sin(grain)) >= std::abs(std::cos(grain));
    cv::Mat framed = cv::Mat::zeros(found.size(), CV_8U);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const bool atEnd =
            upright ? box.y == 0 || box.br().y == found.rows : box.x == 0 || box.br().x == found.cols;
        if (!atEnd)
            continue;
        const cv::Mat piece = labels(box) == k;
        if (runsAlong(cv::moments(piece, true), grain))
            framed(box).setTo(255, piece);
    }
    const int specks = MaskEdges::labelledPieces(found & core, labels, stats);
    cv::Mat touching;
    for (int k = 1; k < specks; ++k) {
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= leastArea)
            continue;
        const cv::Rect around = MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), 1, found.size());
        const cv::Mat speck = labels(around) == k;
        cv::dilate(speck, touching, disc(1));
        if (cv::countNonZero(touching & framed(around)) > 0)
            framed(around).setTo(255, speck);
    }
    return framed;
}

// The kind of ground the first find lies on, as the settling of its edge asks about it: the ground
// round the board, grained or not and plain or not, or a board's paper inside its interior, which
// carries no grain. Where a second look found the object none of this is known, and the settling
// reads it as a ground neither grained, plain nor a board's paper.
class GroundKind {
public:
    GroundKind() = default;
    static GroundKind roundTheBoard(std::optional<double> grain, bool plain) { return {grain, plain, false}; }
    static GroundKind boardsPaper(bool plain) { return {std::nullopt, plain, true}; }

    // The way a grained ground's grain runs, radians; none on a ground without one.
    const std::optional<double>& grain() const { return grain_; }
    bool grained() const { return grain_.has_value(); }
    // A plain or nearly plain ground: a card or paper.
    bool plain() const { return plain_; }
    // A plain ground that is no board's paper.
    bool plainRoundTheBoard() const { return plain_ && !boardsPaper_; }
    bool onBoardsPaper() const { return boardsPaper_; }

private:
    GroundKind(std::optional<double> grain, bool plain, bool boardsPaper)
        : grain_(grain), plain_(plain), boardsPaper_(boardsPaper) {}

    std::optional<double> grain_;
    bool plain_ = false;
    bool boardsPaper_ = false;
};

// What the search took at working size, where it stands out strongly from the ground's model, and the
// kind of ground it lies on.
struct Searched {
    cv::Mat mask, standsOut;
    GroundKind ground;
    // Told from the ground by neither light nor hue: the settling, which goes by them, cannot place its
    // edge, and the search's own outline stands.
    bool ofTheGroundsColour = false;
};

struct Candidate {
    cv::Mat mask;
    double score = 0;
    int area = 0;
    cv::Rect box;
    // Some of it lies on the board's interior.
    bool inInterior = false;
};

// When no piece is of an object's size, small pieces lying close together (blades in a row, each
// only partly found on a dark ground) are one candidate where together they are of an object's size
// and stand out strongly. `small` holds the pieces of `labels` to weigh; crumbs of a few pixels are
// left out, and so are pieces lying mostly on `known` things (references, the board's printing).
std::optional<Candidate> gatheredPieces(const cv::Mat& labels, const cv::Mat& stats,
                                        const std::vector<int>& small, const cv::Mat& unlike,
                                        const cv::Mat& known, int leastArea, int reach) {
    cv::Mat pieces = cv::Mat::zeros(labels.size(), CV_8U);
    for (const int k : small) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat piece = labels(box) == k;
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area >= leastArea / 8 && cv::countNonZero(piece & known(box)) <= area / 2)
            pieces(box).setTo(255, piece);
    }
    cv::Mat near, groups, capped;
    cv::dilate(pieces, near, disc(reach));
    const int count = cv::connectedComponents(near, groups, 8);
    cv::min(unlike, 10, capped);
    std::optional<Candidate> best;
    for (int g = 1; g < count; ++g) {
        const cv::Mat group = (groups == g) & pieces;
        const int area = cv::countNonZero(group);
        const double strength = cv::mean(capped, group)[0];
        if (area >= leastArea && strength >= strongUnlike && (!best || area * strength > best->score))
            best = Candidate{group, area * strength, area, cv::boundingRect(group)};
    }
    return best;
}

// How much of its convex hull the piece fills.
double hullShare(const cv::Mat& piece) {
    std::vector<cv::Point> points, hull;
    cv::findNonZero(piece, points);
    cv::convexHull(points, hull);
    return cv::countNonZero(piece) / std::max(1.0, cv::contourArea(hull));
}

// As solid as an object: the piece fills most of its hull.
bool solidPiece(const cv::Mat& piece) {
    return hullShare(piece) >= 0.85;
}

// A body on the paper (dimmed deeply, its outline sharp) lying apart from every find is no shadow a
// find casts, which lies against it: it is another grey object laid beside them. The bodies touching
// nothing taken, as solid as an object, lying wholly `where` finds lie and within `reach` of them.
cv::Mat bodiesApart(const cv::Mat& bodies, const cv::Mat& taken, const cv::Mat& where, int reach) {
    cv::Mat apart = cv::Mat::zeros(bodies.size(), CV_8U);
    if (cv::countNonZero(bodies) == 0)
        return apart;
    cv::Mat distance, labels, stats;
    cv::distanceTransform(~taken, distance, cv::DIST_L2, cv::DIST_MASK_3);
    const int count = MaskEdges::labelledPieces(bodies, labels, stats);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat body = labels(box) == k;
        double nearest = 0;
        cv::minMaxLoc(distance(box), &nearest, nullptr, nullptr, nullptr, body);
        if (nearest > 2 && nearest <= reach && cv::countNonZero(body & ~where(box)) == 0 && solidPiece(body))
            apart(box).setTo(255, body);
    }
    return apart;
}

// A ground whose light and hue vary no more than `factor` times the model's least spreads: paper or a
// plain card at `plainFactor`; nearly so at `nearlyPlainFactor`, its photograph's noise raising them.
bool plainGround(const std::optional<GroundModel>& model, double factor = plainFactor) {
    return model && model->luminanceSpread <= factor * GroundModel::leastLightSpread &&
           model->chromaSpread <= factor * GroundModel::leastHueSpread;
}

// A ground of stones with dark earth between them.
bool stonyGround(const std::optional<GroundModel>& model) {
    return model && model->luminanceSpread >= stonyLightSpread;
}

// A plain card photographed with much noise varies from pixel to pixel as much as a grained or stony
// ground, so its model's spreads are not those of a plain ground; yet averaged over cells of a few
// pixels the noise goes, and the card's light and hue lie as even as a plain ground's least spreads,
// where a grain's or stones' light stays as uneven from cell to cell as from pixel to pixel. Read in
// the cells of `around` lying wholly `where` (the ground, the finds taken out).
bool plainBeneathNoise(const GroundFeatures& features, const std::optional<GroundModel>& model,
                       const cv::Mat& where, const cv::Rect& around) {
    if (!model)
        return false;
    constexpr int cell = 8;
    const int columns = around.width / cell;
    std::vector<double> lights, hues, light(size_t(around.width)), red(light.size()), blue(light.size());
    std::vector<cv::Vec3d> sums(static_cast<size_t>(columns));
    std::vector<int> counts(static_cast<size_t>(columns));
    for (int top = around.y; top + cell <= around.br().y; top += cell) {
        std::fill(sums.begin(), sums.end(), cv::Vec3d());
        std::fill(counts.begin(), counts.end(), 0);
        for (int y = top; y < top + cell; ++y) {
            model->alongRow(y, around.x, around.br().x, light.data(), red.data(), blue.data());
            const std::uint8_t* in = where.ptr<std::uint8_t>(y);
            for (int i = 0; i < columns * cell; ++i)
                if (const int x = around.x + i; in[x]) {
                    sums[size_t(i / cell)] += cv::Vec3d(features.luminance.at<float>(y, x) - light[size_t(i)],
                                                        features.red.at<float>(y, x) - red[size_t(i)],
                                                        features.blue.at<float>(y, x) - blue[size_t(i)]);
                    ++counts[size_t(i / cell)];
                }
        }
        for (size_t c = 0; c < sums.size(); ++c)
            if (counts[c] == cell * cell) {
                lights.push_back(sums[c][0] / cell / cell);
                hues.push_back(sums[c][1] / cell / cell);
                hues.push_back(sums[c][2] / cell / cell);
            }
    }
    if (lights.size() < 12)
        return false;
    return GroundModel::spreadOf(lights) <= GroundModel::leastLightSpread / 2 &&
           GroundModel::spreadOf(hues) <= GroundModel::leastHueSpread;
}

// On a plain ground nothing of the ground's own stands out, so every solid piece that does is another
// object lying on it: a pale one stands out at its rim only, far less strongly than a dark one beside
// it, and a small one may lie beside a large one. Such pieces within `reach` of the finds, lying wholly
// on that ground (`where`) and clear of `barred` (the references with their rims), are taken:
// the candidates as they are, the pieces of `labels` too small to be candidates where they are of
// some size, stand out strongly and are not long thin strokes (a printed rule beside a reference).
cv::Mat othersOnPlainGround(const std::vector<Candidate>& candidates, const cv::Mat& labels,
                            const cv::Mat& stats, const std::vector<int>& smallOnes, const cv::Mat& unlike,
                            const cv::Mat& chosen, const cv::Mat& where, const cv::Mat& barred, int leastArea,
                            int reach) {
    cv::Mat taken = cv::Mat::zeros(chosen.size(), CV_8U);
    const auto take = [&](const cv::Rect& around, const cv::Mat& piece, bool small) {
        if (cv::countNonZero(piece & (chosen(around) | barred(around) | ~where(around))) > 0 ||
            cv::countNonZero(chosen(around)) == 0 || !solidPiece(piece))
            return;
        if (small) {
            cv::Mat capped;
            cv::min(unlike(around), 10, capped);
            std::vector<cv::Point> points;
            cv::findNonZero(piece, points);
            const cv::Size2f sides = cv::minAreaRect(points).size;
            if (cv::mean(capped, piece)[0] < strongUnlike ||
                std::min(sides.width, sides.height) < 0.25 * std::max(sides.width, sides.height))
                return;
        }
        cv::Mat apart;
        cv::distanceTransform(~chosen(around), apart, cv::DIST_L2, cv::DIST_MASK_3);
        double nearest = 0;
        cv::minMaxLoc(apart, &nearest, nullptr, nullptr, nullptr, piece);
        if (nearest <= reach)
            taken(around).setTo(255, piece);
    };
    for (const Candidate& c : candidates) {
        const cv::Rect around = MaskEdges::grownWithin(c.box, reach, chosen.size());
        take(around, c.mask(around), false);
    }
    for (const int k : smallOnes)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= leastArea / 4) {
            const cv::Rect around =
                MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), reach, chosen.size());
            take(around, labels(around) == k, true);
        }
    return taken;
}

// A dark object of the ground's hue stands out only weakly, in patches broken by its grain, or not
// at all, yet its outline steps sharply all round and the ground round it is plain: no steps of the
// ground's own within the closing's reach, where round a stone lie the steps of the stones beside it.
// The outlines the sharp steps and the finds close (as `closedOutlines` draws them) lying apart from
// the finds taken (`chosen`) within `reach` of them, wholly `where` objects may lie, of an object's
// size, sharp nearly all along and no softer than the objects' outline (`outlineWidth`) are further
// objects. Worked out round the finds taken, by the reach and the closing's.
cv::Mat sharplyOutlinedBeside(const cv::Mat& full, const cv::Mat& chosen, const cv::Mat& found,
                              const cv::Mat& steep, const cv::Mat& sharp, const cv::Mat& where,
                              double outlineWidth, int leastArea, int closeRadius, int reach, double shrink) {
    cv::Mat taken = cv::Mat::zeros(chosen.size(), CV_8U);
    const cv::Rect area =
        MaskEdges::grownWithin(cv::boundingRect(chosen), reach + 3 * closeRadius, chosen.size());
    const LabelledPieces closed = closedOutlines(found(area), steep(area), closeRadius);
    const cv::Mat &labels = closed.labels, &stats = closed.stats;
    // The noise's crumbs of a few pixels are no steps of the ground's.
    std::vector<std::uint8_t> groundStep(size_t(closed.count), 0);
    for (int k = 1; k < closed.count; ++k) {
        const int size = stats.at<int>(k, cv::CC_STAT_AREA);
        groundStep[size_t(k)] = size >= 4 && size < leastArea ? 255 : 0;
    }
    const int band = 2 + 2 * closeRadius;
    cv::Mat apart;
    for (int k = 1; k < closed.count; ++k) {
        const cv::Rect piece = MaskEdges::pieceBox(stats, k);
        // A piece reaching the crop's edge is cut by it, or closed by the picture's frame, where no
        // sharp step of its own outline runs: a board's edge along the frame, a shadow coming in.
        if (stats.at<int>(k, cv::CC_STAT_AREA) < leastArea || !clearOfEdges(piece, area.size()))
            continue;
        const cv::Rect box = MaskEdges::grownWithin(piece, band + 1, area.size()), whole = box + area.tl();
        const cv::Mat held = labels(box) == k;
        if (cv::countNonZero(held & (chosen(whole) | ~where(whole))) > 0)
            continue;
        cv::Mat eroded, inner, outer;
        cv::erode(held, eroded, disc(1));
        const cv::Mat rim = held & ~eroded;
        if (cv::countNonZero(rim & sharp(whole)) < 0.8 * cv::countNonZero(rim))
            continue;
        cv::dilate(held, inner, disc(2));
        cv::dilate(held, outer, disc(band));
        const cv::Mat round = outer & ~inner & where(whole);
        if (cv::countNonZero(round & piecesMarked(labels, groundStep, box)) > 0.005 * cv::countNonZero(round))
            continue;
        if (apart.empty())
            cv::distanceTransform(~chosen(area), apart, cv::DIST_L2, cv::DIST_MASK_3);
        double nearest = 0;
        cv::minMaxLoc(apart(box), &nearest, nullptr, nullptr, nullptr, held);
        if (nearest > reach)
            continue;
        cv::Mat object = cv::Mat::zeros(chosen.size(), CV_8U),
                nearObject = cv::Mat::zeros(chosen.size(), CV_8U);
        held.copyTo(object(whole));
        cv::dilate(chosen(whole) | ~where(whole), nearObject(whole), disc(3));
        if (std::isnan(outlineWidth) ||
            MaskEdges::edgeWidth(full, object, nearObject, shrink) <= 2 * outlineWidth + 1)
            taken(whole) |= held;
    }
    return taken;
}

// Pieces of a grain's streak beside an object, too short to run along the grain by their own shape.
// Their pattern of light carries on along the grain past their ends, over the open ground, where an
// object's stops at its outline: moved by its length along the grain, a piece's light steps by about
// the same from pixel to pixel (a shadow over it dims it evenly); moved across by its breadth, unevenly.
// `light(p)` is the log light at a pixel.
template <typename Light>
cv::Mat streakPieces(const cv::Mat& regions, const Light& light, const cv::Mat& open, double grain) {
    const cv::Point2d along(std::cos(grain), std::sin(grain)), across(-along.y, along.x);
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(regions, labels, stats, centres, 8);
    cv::Mat pieces = cv::Mat::zeros(regions.size(), CV_8U);
    std::vector<cv::Point> points;
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat region = labels(box) == k;
        cv::findNonZero(region, points);
        double lowAlong = INFINITY, highAlong = -INFINITY, lowAcross = INFINITY, highAcross = -INFINITY;
        for (cv::Point& p : points) {
            p += box.tl();
            lowAlong = std::min(lowAlong, cv::Point2d(p).dot(along));
            highAlong = std::max(highAlong, cv::Point2d(p).dot(along));
            lowAcross = std::min(lowAcross, cv::Point2d(p).dot(across));
            highAcross = std::max(highAcross, cv::Point2d(p).dot(across));
        }
        // How unevenly the light steps from the piece to the open ground it covers when moved by
        // `shift`, and how much of it lands there.
        const auto unevenness = [&](const cv::Point2d& shift) -> std::pair<double, double> {
            double sum = 0, squares = 0;
            int n = 0;
            for (const cv::Point& p : points) {
                const cv::Point t(int(std::lround(p.x + shift.x)), int(std::lround(p.y + shift.y)));
                if (t.x < 0 || t.y < 0 || t.x >= open.cols || t.y >= open.rows || !open.at<std::uint8_t>(t))
                    continue;
                const double step = light(t) - light(p);
                sum += step;
                squares += step * step;
                ++n;
            }
            const double mean = n ? sum / n : 0;
            return {n ? std::sqrt(std::max(0.0, squares / n - mean * mean)) : 0.0, double(n) / points.size()};
        };
        const double length = std::max(4.0, highAlong - lowAlong + 1);
        const double breadth = std::max(2.0, highAcross - lowAcross + 1);
        double beside = 0;
        int sides = 0;
        for (const double way : {-1.0, 1.0})
            if (const auto [uneven, share] = unevenness(way * breadth * across); share >= 0.5) {
                beside += uneven;
                ++sides;
            }
        if (sides == 0)
            continue;
        beside /= sides;
        for (const double way : {-1.0, 1.0})
            if (const auto [uneven, share] = unevenness(way * length * along);
                share >= 0.5 && uneven < 0.5 * beside) {
                pieces(box).setTo(255, region);
                break;
            }
    }
    return pieces;
}

// Where the search's weak level runs out of an object along one of a grained ground's darker lines
// (the object's shadow darkens it): thin spurs, standing out weakly, that carry on along the grain
// past their ends. Cut at the object's outline.
cv::Mat grainSpurs(const cv::Mat& found, const cv::Mat& unlike, const cv::Mat& luminance,
                   const cv::Mat& plain, double grain, int reach) {
    cv::Mat body;
    cv::morphologyEx(found, body, cv::MORPH_OPEN, disc(reach));
    cv::Mat spurs = found & ~body;
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(spurs, labels, stats, centres, 8);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat spur = labels(box) == k;
        cv::Mat capped;
        cv::min(unlike(box), 10, capped);
        if (cv::mean(capped, spur)[0] >= strongUnlike)
            spurs(box).setTo(0, spur);
    }
    return streakPieces(
        spurs, [&](cv::Point p) { return luminance.at<float>(p); }, plain, grain);
}

// On a ground textured at the scale of a few pixels (gravel), a pale object beside the finds, or one as
// grey as the stones, stands out neither by its light nor by its hue, and one thinner than the
// smoothness measure's window does not stand out by that either. Its inside is still quiet at the
// texture's own fine scale all over, where the ground is quiet only over single stones' faces: quiet
// pieces many times the ground's own largest quiet patches, whole (a chain of stones' faces rings the
// gaps between them), lying as near the finds as a find lying smooth over the grains, are objects too,
// grown back to their edge by the texture's reach.
cv::Mat quietPiecesBeside(const GroundFeatures& features, const GroundModel& model, const cv::Mat& ground,
                          const cv::Mat& found, const cv::Mat& chosen, int reach) {
    cv::Mat kept = cv::Mat::zeros(chosen.size(), CV_8U);
    // Opened, so that a stone's face touching a piece does not hang on it.
    cv::Mat quiet;
    cv::morphologyEx((features.texture < quietShare * model.texture) & ground, quiet, cv::MORPH_OPEN,
                     disc(1));
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(quiet, labels, stats, centres, 8);
    std::vector<int> onFinds(size_t(count), 0), onChosen(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (const int l = labels.at<int>(y, x); l > 0) {
                onFinds[size_t(l)] += found.at<std::uint8_t>(y, x) != 0;
                onChosen[size_t(l)] += chosen.at<std::uint8_t>(y, x) != 0;
            }
    // The ground's own quiet patches: those apart from every find, crumbs of a few pixels left out.
    std::vector<int> patches;
    for (int k = 1; k < count; ++k)
        if (onFinds[size_t(k)] == 0 && stats.at<int>(k, cv::CC_STAT_AREA) >= 4)
            patches.push_back(stats.at<int>(k, cv::CC_STAT_AREA));
    if (patches.size() < 100)
        return kept;
    const double groundPatch = quantileOf(patches, 0.99);
    cv::Mat apart;
    cv::distanceTransform(~chosen, apart, cv::DIST_L2, cv::DIST_MASK_3);
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (onChosen[size_t(k)] > 0 || area < quietPatches * groundPatch)
            continue;
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat piece = labels(box) == k;
        double nearest = 0;
        cv::minMaxLoc(apart(box), &nearest, nullptr, nullptr, nullptr, piece);
        const int holes = cv::countNonZero(filled(piece)) - area;
        if (holes > 0.1 * area || nearest > reach)
            continue;
        kept(box).setTo(255, piece);
    }
    cv::dilate(kept, kept, disc(textureReach));
    return kept & ground;
}

// On a ground textured at the scale of a few pixels (gravel), an object's side turned from the light
// dims to the stones' grey and stands out neither by its light nor by its hue: the search stops at the
// body's edge and leaves that side out. It is still quiet at the texture's fine scale, in one band
// hugging the outline for a long way, where the ground's quiet patches beside the object (single stones'
// faces, the gaps between them) are cut short at every stone's rim. Quiet pieces within `band` pixels
// of the finds that run along their outline (touching it over a ring as wide as the texture's reach)
// twice as far as the ground's usual quiet patch spans are the objects' own, grown back to their edge
// by the texture's reach and no farther than the band. Worked out round the finds only, against the
// ground's quiet patches seen there.
cv::Mat shadedSidesBeside(const cv::Mat& texture, double groundTexture, const cv::Mat& ground,
                          const cv::Mat& chosen, int band) {
    cv::Mat kept = cv::Mat::zeros(chosen.size(), CV_8U);
    const cv::Rect around = MaskEdges::grownWithin(cv::boundingRect(chosen), 6 * band, chosen.size());
    if (around.empty())
        return kept;
    const cv::Mat finds = chosen(around);
    cv::Mat quiet;
    cv::morphologyEx((texture(around) < quietShare * groundTexture) & ground(around) & ~finds, quiet,
                     cv::MORPH_OPEN, disc(1));
    cv::Mat near, touching;
    cv::dilate(finds, near, disc(band));
    cv::dilate(finds, touching, disc(textureReach));
    touching &= ~finds;
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(quiet & ~near, labels, stats);
    std::vector<int> patches;
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= 4)
            patches.push_back(stats.at<int>(k, cv::CC_STAT_AREA));
    if (patches.size() < 30)
        return kept;
    const double span = std::sqrt(double(quantileOf(patches, 0.9)));
    const int sides = MaskEdges::labelledPieces(quiet & near, labels, stats);
    for (int k = 1; k < sides; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat piece = labels(box) == k;
        const int along = cv::countNonZero(piece & touching(box));
        if (along >= 2 * textureReach * span)
            kept(around)(box).setTo(255, piece);
    }
    cv::dilate(kept(around), kept(around), disc(textureReach));
    kept(around) &= near;
    return kept & ground & ~chosen;
}

// A noisy or napped ground stands out weakly here and there in specks of its own; one touching an
// object joins it through the weak level and bulges its outline. What the weak level adds beyond the
// strong core, in pieces no larger than nearly all of the ground's own free specks, is ground. A ground
// with too few specks to tell their size is left as found.
cv::Mat groundSpecksOnRim(const cv::Mat& found, const cv::Mat& strong, const cv::Mat& freeSpecks) {
    cv::Mat specks = cv::Mat::zeros(found.size(), CV_8U);
    const cv::Rect reach = MaskEdges::grownWithin(cv::boundingRect(found), 1, found.size());
    if (reach.empty())
        return specks;
    cv::Mat core, labels, stats;
    cv::dilate(found(reach) & strong(reach), core, disc(1));
    const int count = MaskEdges::labelledPieces(found(reach) & ~core, labels, stats);
    if (count <= 1)
        return specks;
    cv::Mat freeLabels, freeStats;
    const int freeCount = MaskEdges::labelledPieces(freeSpecks, freeLabels, freeStats);
    std::vector<int> areas;
    for (int k = 1; k < freeCount; ++k)
        areas.push_back(freeStats.at<int>(k, cv::CC_STAT_AREA));
    if (areas.size() < 50)
        return specks;
    const int usual = quantileOf(areas, 0.99);
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) <= usual) {
            const cv::Rect box = MaskEdges::pieceBox(stats, k);
            specks(reach)(box).setTo(255, labels(box) == k);
        }
    return specks;
}

// The pieces of `dense` (within `crop` of the picture) that hold some of `piece` (at `box` of the
// picture), filled: where they lie, their mask there, and whether they reach the crop's edge.
struct DenseBody {
    cv::Rect bounds;
    cv::Mat body;
    bool atEdge = false;
};

// Where the specks lie dense round `piece`, or `piece` is, and the filled body that holds the piece, as
// worked out over all of `crop`: the window searched grows until the body lies inside it (or, with
// `stopAtEdge`, reaches the crop's edge). The blur and the labelling look only a few pixels past what they
// keep, so within the window they match the crop's.
DenseBody denseBodyRound(const std::function<cv::Mat(const cv::Rect&)>& specksAt, cv::Size size,
                         const cv::Mat& piece, const cv::Rect& box, const cv::Rect& crop, bool stopAtEdge) {
    const int step = std::max(box.width, box.height) / 2 + 1;
    for (int grow = step;; grow *= 2) {
        const cv::Rect window = MaskEdges::grownWithin(box, grow, size) & crop;
        const cv::Rect blurred = MaskEdges::grownWithin(window, textureReach, size) & crop;
        cv::Mat share;
        specksAt(blurred).convertTo(share, CV_32F, 1 / 255.0);
        cv::blur(share, share, {2 * textureReach + 1, 2 * textureReach + 1}, {-1, -1},
                 cv::BORDER_REFLECT_101);
        cv::Mat dense = share(window - blurred.tl()) >= 0.5;
        const cv::Rect pieceAt = box - window.tl();
        dense(pieceAt) |= piece;
        cv::Mat labels, stats;
        MaskEdges::labelledPieces(dense, labels, stats);
        std::vector<std::uint8_t> holds(size_t(stats.rows), 0);
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                if (piece.at<std::uint8_t>(y, x))
                    holds[size_t(labels.at<int>(pieceAt.y + y, pieceAt.x + x))] = 255;
        cv::Rect bounds;
        for (int k = 1; k < stats.rows; ++k)
            if (holds[size_t(k)])
                bounds |= MaskEdges::pieceBox(stats, k);
        const bool left = bounds.x == 0, top = bounds.y == 0, right = bounds.br().x == window.width,
                   bottom = bounds.br().y == window.height;
        const bool atCropEdge = (left && window.x == crop.x) || (top && window.y == crop.y) ||
                                (right && window.br().x == crop.br().x) ||
                                (bottom && window.br().y == crop.br().y);
        const bool atOpenEdge = (left && window.x != crop.x) || (top && window.y != crop.y) ||
                                (right && window.br().x != crop.br().x) ||
                                (bottom && window.br().y != crop.br().y);
        if (atOpenEdge && !(stopAtEdge && atCropEdge))
            continue;
        DenseBody out;
        out.atEdge = atCropEdge;
        if (stopAtEdge && atCropEdge)
            return out;
        out.bounds = bounds + window.tl();
        // Filled within one pixel round its bounds: everything beyond them is open ground.
        const cv::Rect fillAt = MaskEdges::grownWithin(out.bounds, 1, size) & crop;
        const cv::Rect local = fillAt - window.tl();
        out.body = filled(piecesMarked(labels, holds, local))(out.bounds - fillAt.tl()).clone();
        return out;
    }
}

// A dark object on a dark cloth stands out only faintly: its pixels are unlike the ground or dimmed like
// a shadow here and there, in specks, and the search keeps only the patches inside it where it stands
// out most. Round such a patch the specks lie dense all over the object and its cast shadow, where they
// are sparse over the ground. Of that dense body, what the sharp steps and the densely unlike part close
// is the object (a cast shadow dims without standing out, and no sharp step rings it). It is taken when
// it is at least twice the patch (an object found whole is that body already, or it and its shadow),
// its own outline sharp, not a penumbra, and it is one convex body: round neighbours and their
// shadows, the dense specks join in a body with bays between them. Worked out round each piece within
// twice its extent; a body reaching farther is the ground's. Each step looks only as far round the
// dimmed body as its reach.
cv::Mat speckledBodiesRound(const cv::Mat& found, const cv::Mat& weak, const cv::Mat& shadow,
                            const cv::Mat& steep, const cv::Mat& sharp, const cv::Mat& known, int leastArea,
                            int closeRadius) {
    cv::Mat kept = cv::Mat::zeros(found.size(), CV_8U);
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(found, labels, stats);
    const auto dimmedAt = [&](const cv::Rect& r) -> cv::Mat { return (weak(r) | shadow(r)) & ~known(r); };
    const auto unlikeAt = [&](const cv::Rect& r) -> cv::Mat { return weak(r) & ~known(r); };
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area < leastArea)
            continue;
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Rect around =
            MaskEdges::grownWithin(box, 2 * std::max(box.width, box.height), found.size());
        const cv::Mat piece = labels(box) == k;
        const DenseBody dimmed = denseBodyRound(dimmedAt, found.size(), piece, box, around, true);
        // The body must fit within the crop, and what is taken of it is at least twice the patch.
        if (dimmed.atEdge || cv::countNonZero(dimmed.body) < 2 * area)
            continue;
        const DenseBody unlike = denseBodyRound(unlikeAt, found.size(), piece, box, around, false);
        // The closing reaches its radius twice, and holes are closed within a pixel of what it holds.
        const cv::Rect holds =
            MaskEdges::grownWithin(unlike.bounds | dimmed.bounds, closeRadius + 1, found.size()) & around;
        const cv::Rect closedAt = MaskEdges::grownWithin(holds, 2 * closeRadius, found.size()) & around;
        cv::Mat closed = cv::Mat::zeros(closedAt.size(), CV_8U);
        unlike.body.copyTo(closed(unlike.bounds - closedAt.tl()));
        closed(dimmed.bounds - closedAt.tl()) |= steep(dimmed.bounds) & dimmed.body;
        cv::morphologyEx(closed, closed, cv::MORPH_CLOSE, disc(closeRadius));
        const cv::Mat body =
            filled(closed(holds - closedAt.tl()).clone())(dimmed.bounds - holds.tl()) & dimmed.body;
        const int bodyArea = cv::countNonZero(body);
        if (bodyArea < 2 * area)
            continue;
        const cv::Rect fenced = MaskEdges::grownWithin(dimmed.bounds, 4, found.size()) & around;
        cv::Mat region = cv::Mat::zeros(fenced.size(), CV_8U);
        body.copyTo(region(dimmed.bounds - fenced.tl()));
        if (sharpShare(region, known(fenced), sharp(fenced)) < 0.6)
            continue;
        std::vector<cv::Point> points, hull;
        cv::findNonZero(body, points);
        cv::convexHull(points, hull);
        if (bodyArea >= convexShare * cv::contourArea(hull))
            kept(dimmed.bounds) |= body;
    }
    return kept;
}

// How nearly one way the light's steps turn within `reach` of each pixel, 0 to 1: on stones they turn
// every way within a few stones' width, across a painted object's bands nearly all one way.
cv::Mat oneWayness(const StepProducts& steps, int reach) {
    cv::Mat xx, yy, xy;
    const cv::Size window(2 * reach + 1, 2 * reach + 1);
    cv::blur(steps.xx, xx, window);
    cv::blur(steps.yy, yy, window);
    cv::blur(steps.xy, xy, window);
    cv::Mat turned;
    cv::magnitude(xx - yy, 2 * xy, turned);
    return turned / (xx + yy + 1e-12);
}

// The largest piece of `pieces` that is solid and of `leastArea` or more; none when there is none.
std::optional<cv::Mat> largestSolidPiece(const cv::Mat& pieces, int leastArea) {
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(pieces, labels, stats);
    std::vector<int> order;
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= leastArea)
            order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return stats.at<int>(a, cv::CC_STAT_AREA) > stats.at<int>(b, cv::CC_STAT_AREA);
    });
    for (const int k : order)
        if (cv::Mat piece = labels == k; solidPiece(piece))
            return piece;
    return std::nullopt;
}

// A line `length` pixels long through the middle of a square, at `way` radians: 1 on it, 0 off it.
cv::Mat lineKernel(double way, int length) {
    cv::Mat kernel = cv::Mat::zeros(length, length, CV_8U);
    const cv::Point centre(length / 2, length / 2);
    const cv::Point along(cvRound(std::cos(way) * (length / 2)), cvRound(std::sin(way) * (length / 2)));
    cv::line(kernel, centre - along, centre + along, cv::Scalar(1));
    return kernel;
}

// The least variation of the features' light and hue along a line of `length` pixels through each
// pixel, over `ways` directions: inside a slender smooth body it is low along the body's axis, where
// on stones every line of a few stones' length crosses their faces and the earth between them.
cv::Mat leastVariationAlongLines(const GroundFeatures& features, int length, int ways) {
    cv::Mat least;
    for (int w = 0; w < ways; ++w) {
        cv::Mat kernel;
        lineKernel(CV_PI * w / ways, length).convertTo(kernel, CV_32F);
        kernel /= cv::sum(kernel)[0];
        cv::Mat variance = cv::Mat::zeros(features.luminance.size(), CV_32F);
        for (const cv::Mat* values : {&features.luminance, &features.red, &features.blue}) {
            cv::Mat mean, meanOfSquares;
            cv::filter2D(*values, mean, CV_32F, kernel, {-1, -1}, 0, cv::BORDER_REFLECT);
            cv::filter2D(values->mul(*values), meanOfSquares, CV_32F, kernel, {-1, -1}, 0,
                         cv::BORDER_REFLECT);
            variance += cv::max(meanOfSquares - mean.mul(mean), 0.0);
        }
        least = least.empty() ? variance : cv::min(least, variance);
    }
    cv::sqrt(least, least);
    return least;
}

// A slender object of the stones' own light and hue (a grey pin, a bone) narrower than the window
// smoothness is read over stands out from them by neither, nor by its smoothness: only along its axis
// does the light stay even, over a length no stone reaches. The pieces of `open` whose light and hue
// vary along some line of `length` pixels by under a share of what they vary there on the whole; the
// longest, slender and twice as long as any other, is the object, held out along its axis to its
// ends, where the lines along it run into the stones.
std::optional<cv::Mat> slenderSmoothBodyOnStones(const GroundFeatures& features, const cv::Mat& open,
                                                 int length) {
    const cv::Mat variation = leastVariationAlongLines(features, length, lineWays);
    const double usual = cv::mean(variation, open)[0];
    LabelledPieces pieces;
    pieces.count =
        MaskEdges::labelledPieces((variation <= evenAlongShare * usual) & open, pieces.labels, pieces.stats);
    double longest = 0, next = 0;
    int chosen = 0;
    for (int k = 1; k < pieces.count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(pieces.stats, k);
        // A box under half as long as the next reach holds a piece reaching as far as neither.
        if (std::max(box.width, box.height) * 2 <= next)
            continue;
        const double reach = lengthAlongItsAxis(pieces.labels(box) == k);
        if (reach > longest) {
            next = longest;
            longest = reach;
            chosen = k;
        } else {
            next = std::max(next, reach);
        }
    }
    if (chosen == 0 || longest < evenAlongLengths * length || longest < standingAloneLength * next)
        return std::nullopt;
    const int area = pieces.stats.at<int>(chosen, cv::CC_STAT_AREA);
    if (longest * longest < evenBodyLengthOverBreadth * area)
        return std::nullopt;
    const cv::Mat body = pieces.labels == chosen;
    // Two pixels more at each end for the blur's tail, where the search's edge lies.
    cv::Mat whole;
    cv::dilate(body, whole, lineKernel(axisOf(cv::moments(body, true)).way, length + 4));
    cv::morphologyEx(whole, whole, cv::MORPH_OPEN, disc(1));
    return whole & open;
}

// An object striped in light and dark as the stones and the earth between them are (a painted sherd's
// bands) stands out from them by neither: by its steps turning one way over it. The largest solid
// piece so turned, of several objects' least area. Near the rim the window holds stones too and turns
// every way: there the pixels whose nearer steps still cross the bands' way are the object's.
std::optional<cv::Mat> stripedBodyOnStones(const cv::Mat& gx, const cv::Mat& gy, const cv::Mat& open,
                                           int reach, int leastArea) {
    const StepProducts steps = stepProducts(gx, gy);
    cv::Mat striped = (oneWayness(steps, reach) >= stripedOneWayness) & open;
    cv::morphologyEx(striped, striped, cv::MORPH_OPEN, disc(reach / 2));
    const std::optional<cv::Mat> seed = largestSolidPiece(striped, stripedLeastAreas * leastArea);
    if (!seed)
        return std::nullopt;
    // The pixels near the body whose nearer steps still cross the bands' way.
    const double across = stepsWay(steps, *seed).first;
    cv::Mat crossing = gx * std::cos(across) + gy * std::sin(across), all = steps.xx + steps.yy;
    crossing = crossing.mul(crossing);
    const cv::Size nearer(reach | 1, reach | 1);
    cv::blur(crossing, crossing, nearer);
    cv::blur(all, all, nearer);
    cv::Mat grown, body;
    cv::dilate(*seed, grown, disc(reach));
    const cv::Mat rim = grown & (crossing >= stripedCrossingShare * (all + 1e-12));
    cv::morphologyEx(rim | *seed, body, cv::MORPH_OPEN, disc(1));
    // The opening may split the rim off: the piece that holds most of the seed is kept, with the
    // largest piece when that is another.
    return filled(MaskEdges::piecesKept(body, *seed, 1)) & open;
}

// The two chroma of `features` less the ground's surfaces there, nought outside the zone.
std::array<cv::Mat, 2> hueOffGround(const GroundFeatures& features, const GroundModel& model,
                                    const cv::Mat& zone) {
    std::array<cv::Mat, 2> off{cv::Mat(zone.size(), CV_32F), cv::Mat(zone.size(), CV_32F)};
    std::vector<double> light(size_t(zone.cols)), red(size_t(zone.cols)), blue(size_t(zone.cols));
    for (int y = 0; y < zone.rows; ++y) {
        model.alongRow(y, 0, zone.cols, light.data(), red.data(), blue.data());
        for (int x = 0; x < zone.cols; ++x) {
            off[0].at<float>(y, x) = features.red.at<float>(y, x) - float(red[size_t(x)]);
            off[1].at<float>(y, x) = features.blue.at<float>(y, x) - float(blue[size_t(x)]);
        }
    }
    for (cv::Mat& m : off)
        m.setTo(0, ~zone);
    return off;
}

// `off` averaged over a `window` square of the zone's own pixels.
std::array<cv::Mat, 2> averagedOverZone(const std::array<cv::Mat, 2>& off, const cv::Mat& zone, int window) {
    cv::Mat share;
    zone.convertTo(share, CV_32F, 1 / 255.0);
    cv::blur(share, share, {window, window});
    share = cv::max(share, 1e-3);
    std::array<cv::Mat, 2> averaged;
    for (size_t k = 0; k < off.size(); ++k) {
        cv::blur(off[k], averaged[k], {window, window});
        averaged[k] /= share;
    }
    return averaged;
}

// How many of the zone's own robust spreads each pixel's value lies from the zone's median; empty when
// the zone holds no pixel to read.
cv::Mat spreadsFromMedian(const cv::Mat& values, const cv::Mat& zone) {
    std::vector<double> sample;
    for (int y = 0; y < zone.rows; y += 2)
        for (int x = 0; x < zone.cols; x += 2)
            if (zone.at<std::uint8_t>(y, x))
                sample.push_back(values.at<float>(y, x));
    if (sample.empty())
        return {};
    const double centre = medianOf(sample);
    return cv::abs(values - centre) / std::max(1e-4, GroundModel::spreadOf(sample));
}

// How many of the ground's spreads each pixel's hue off the ground (`off`), averaged over a `window`
// square, lies off the ground's averaged hue, the farther of the two chroma; empty on an empty zone.
cv::Mat averagedHueOff(const std::array<cv::Mat, 2>& off, const cv::Mat& zone, int window) {
    const std::array<cv::Mat, 2> averaged = averagedOverZone(off, zone, window);
    const cv::Mat red = spreadsFromMedian(averaged[0], zone), blue = spreadsFromMedian(averaged[1], zone);
    if (red.empty() || blue.empty())
        return {};
    return cv::max(red, blue);
}

// The pieces of the `zone` whose hue lies `level` or more off the ground's (`hueOff`, averaged).
LabelledPieces huePiecesAt(const cv::Mat& hueOff, const cv::Mat& zone, double level) {
    LabelledPieces pieces;
    pieces.count = MaskEdges::labelledPieces((hueOff >= level) & zone, pieces.labels, pieces.stats);
    return pieces;
}

// The pieces of `hueOff` (averaged over `window`) at half the level it holds over `core` or more,
// that hold some of the core (at `box` of the picture), within `window` round the box: the average
// steps up across the body's edge over the window's width, through half its body's level at the edge.
cv::Mat halfwayRound(const cv::Mat& hueOff, const cv::Mat& zone, const cv::Mat& core, const cv::Rect& box,
                     int window) {
    std::vector<float> level = valuesWhere(hueOff(box), core);
    const cv::Rect around = MaskEdges::grownWithin(box, window, zone.size());
    cv::Mat labels, stats;
    MaskEdges::labelledPieces((hueOff(around) >= 0.5 * medianOf(level)) & zone(around), labels, stats);
    std::vector<std::uint8_t> holds(size_t(stats.rows), 0);
    const cv::Rect coreAt = box - around.tl();
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            if (core.at<std::uint8_t>(y, x))
                holds[size_t(labels.at<int>(coreAt.y + y, coreAt.x + x))] = 255;
    holds[0] = 0;
    cv::Mat body = cv::Mat::zeros(zone.size(), CV_8U);
    piecesMarked(labels, holds, cv::Rect(cv::Point(0, 0), around.size())).copyTo(body(around));
    return body;
}

// A pale object lying on a ground of about its own light (a bone on sand or pine) differs from it a
// little in hue all over its body, within the ground's noise pixel by pixel and below its grains'
// own swings of light, so nothing stands out. Averaged over a window, the noise and the grains fall
// back to the ground's hue while the object keeps its own; a shadow keeps the ground's hue and stays
// out. The pieces whose averaged hue lies `level` of the averaged ground's spreads off it, of an
// object's size, solid and clear of the frame, are weighed by how far off they lie over their area:
// the heaviest, drawn out to half its level, is the object. A body narrower than the window never
// reaches its full level, and its half level lies out at the window's width or more: one less than
// twice the window across is drawn again over a window a quarter of that.
// `off` is the zone's hue off the ground (`hueOffGround`), `hueOff` that averaged over `window`.
// `pieces` are the zone's pieces at the level (`huePiecesAt`).
std::optional<cv::Mat> paleBodyByHue(const std::array<cv::Mat, 2>& off, const cv::Mat& hueOff,
                                     const LabelledPieces& pieces, const cv::Mat& zone, int window,
                                     int leastArea) {
    const cv::Mat &labels = pieces.labels, &stats = pieces.stats;
    int heaviest = 0;
    double weight = 0;
    for (int k = 1; k < pieces.count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        if (area < leastArea || !clearOfEdges(box, labels.size()))
            continue;
        const cv::Mat piece = labels(box) == k;
        const cv::Mat offInBox = hueOff(box);
        const double w = area * cv::mean(offInBox, piece)[0];
        if (w > weight && solidPiece(piece))
            heaviest = k, weight = w;
    }
    if (heaviest == 0)
        return std::nullopt;
    const cv::Rect box = MaskEdges::pieceBox(stats, heaviest);
    const cv::Mat body = halfwayRound(hueOff, zone, labels(box) == heaviest, box, window);
    const cv::Rect bodyBox = cv::boundingRect(body);
    double depth = 0;
    cv::minMaxLoc(depthWithin(body(bodyBox)), nullptr, &depth);
    if (depth >= window)
        return body;
    cv::Mat core;
    cv::erode(body(bodyBox), core, disc(std::max(1, int(depth / 2))));
    if (cv::countNonZero(core) == 0)
        return body;
    const int narrower = std::max(3, (int(depth) / 2) | 1);
    const cv::Mat redrawn = halfwayRound(averagedHueOff(off, zone, narrower), zone, core, bodyBox, window);
    // Reaching the edge of where it was drawn, the redrawn body ran out into the ground.
    const cv::Rect around = MaskEdges::grownWithin(bodyBox, window, zone.size());
    return clearOfEdges(cv::boundingRect(redrawn), around) ? redrawn : body;
}

std::optional<cv::Mat> paleBodyByHue(const GroundFeatures& features, const GroundModel& model,
                                     const cv::Mat& zone, int window, double level, int leastArea) {
    const std::array<cv::Mat, 2> off = hueOffGround(features, model, zone);
    const cv::Mat hueOff = averagedHueOff(off, zone, window);
    if (hueOff.empty())
        return std::nullopt;
    return paleBodyByHue(off, hueOff, huePiecesAt(hueOff, zone, level), zone, window, leastArea);
}

// A piece whose box spans the frame both ways (`box` of a piece of a `frame`-sized picture): on a ground
// of stones seen close, the stones and the earth between them joined into one web over the whole view.
bool spansTheFrame(const cv::Rect& box, cv::Size frame) {
    return box.width >= spanningShare * frame.width && box.height >= spanningShare * frame.height;
}

// Most of the piece (of `area` pixels) lies near things already known: a reference, not an object.
bool mostlyNearKnown(const cv::Mat& piece, int area, const cv::Mat& nearKnown) {
    return cv::countNonZero(piece & nearKnown) > area / 2;
}

// The piece (of `area` pixels) fills most of the `searched` area or runs along the frame for a
// quarter of its outline or more: the ground itself, or an object only partly in the picture.
bool fillsOrFollowsFrame(const cv::Mat& piece, int area, double searched) {
    cv::Mat rim;
    cv::erode(piece, rim, disc(1));
    rim = piece & ~rim;
    const int perimeter = std::max(1, cv::countNonZero(rim));
    int onFrame = 0;
    for (int x = 0; x < piece.cols; ++x)
        onFrame += (piece.at<std::uint8_t>(0, x) != 0) + (piece.at<std::uint8_t>(piece.rows - 1, x) != 0);
    for (int y = 0; y < piece.rows; ++y)
        onFrame += (piece.at<std::uint8_t>(y, 0) != 0) + (piece.at<std::uint8_t>(y, piece.cols - 1) != 0);
    return area > 0.6 * searched || onFrame > 0.25 * perimeter;
}

// A body found by a second look is kept as the candidates' pieces are: clear of known things and of
// the frame, and not most of what was searched.
bool standsAlone(const cv::Mat& body, const cv::Mat& nearKnown, double searched) {
    const int area = cv::countNonZero(body);
    return !mostlyNearKnown(body, area, nearKnown) && !fillsOrFollowsFrame(body, area, searched);
}

// How many of the `pieces` of `leastArea` or more lie clear of the frame.
int piecesClearOfFrame(const LabelledPieces& pieces, int leastArea) {
    int clear = 0;
    for (int k = 1; k < pieces.count; ++k)
        clear += pieces.stats.at<int>(k, cv::CC_STAT_AREA) >= leastArea &&
                 clearOfEdges(MaskEdges::pieceBox(pieces.stats, k), pieces.labels.size());
    return clear;
}

// The stones and the earth between them share one hue, which an object lying among them (an iron's
// rust, a coin's patina) may not: the body apart by its averaged hue, solid, standing alone, lying
// mostly within what the search `found` and the only piece so far off, is the object. Read at the
// strong level first, then at the weak one for a body whose hue varies over it (a rusted iron's lit
// and shaded sides). Several pieces apart by hue are several finds, or stones of another hue: none.
// `off` is the ground's hue off its model (`hueOffGround`), read once for every look.
std::optional<cv::Mat> loneBodyByHueOnStones(const std::array<cv::Mat, 2>& off, const cv::Mat& ground,
                                             const cv::Mat& found, const cv::Mat& nearKnown, int window,
                                             int leastArea) {
    const double searched = cv::countNonZero(ground);
    const cv::Mat hueOff = averagedHueOff(off, ground, window);
    if (hueOff.empty())
        return std::nullopt;
    for (const double level : {strongUnlike, weakUnlike}) {
        const LabelledPieces pieces = huePiecesAt(hueOff, ground, level);
        const std::optional<cv::Mat> body = paleBodyByHue(off, hueOff, pieces, ground, window, leastArea);
        if (body && cv::countNonZero(*body & found) > cv::countNonZero(*body) / 2 &&
            standsAlone(*body, nearKnown, searched))
            return piecesClearOfFrame(pieces, leastArea) == 1 ? body : std::nullopt;
    }
    return std::nullopt;
}

// The body lies inside a chosen piece: more than `share` of its rim (`near` less the body), most
// unless told, lies within it (a glaze's patch on a larger sherd).
bool withinAChosenPiece(const cv::Mat& chosen, const cv::Mat& body, const cv::Mat& near, double share = 0.5) {
    cv::Mat inner;
    cv::erode(chosen, inner, disc(2));
    const cv::Mat rim = near & ~body;
    return cv::countNonZero(rim & inner) > share * cv::countNonZero(rim);
}

// What was `chosen` beside the `body` holds another find: a solid piece of `leastArea` or more apart
// from it (a find of the ground's hue), or the body lies inside a chosen piece.
bool anotherFindBeside(const cv::Mat& chosen, const cv::Mat& body, int leastArea) {
    cv::Mat near;
    cv::dilate(body, near, disc(2));
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(chosen & ~near, labels, stats);
    for (int k = 1; k < count; ++k)
        if (stats.at<int>(k, cv::CC_STAT_AREA) >= leastArea &&
            solidPiece(labels(MaskEdges::pieceBox(stats, k)) == k))
            return true;
    return withinAChosenPiece(chosen, body, near);
}

// A body that fills nearly all of the least circle round it: a coin or a bead seen from above.
bool roundBody(const cv::Mat& body) {
    std::vector<cv::Point> points;
    cv::findNonZero(body, points);
    if (points.empty())
        return false;
    cv::Point2f centre;
    float radius = 0;
    cv::minEnclosingCircle(points, centre, radius);
    return double(points.size()) >= roundFill * CV_PI * double(radius) * double(radius);
}

// A round find apart by its hue is whole within its round outline: what was `chosen` against it
// (stones clustered at its rim, earth and stone joined to it) is the ground's. Another find lies apart
// from it, a piece of `leastArea` or more wholly in the picture (a stone cut by the frame is the
// ground's) of `otherFindLeastShare` of its area or more, filling `partlyFoundFindHullShare` of its
// hull, or holds it as a patch within its own outline (a glaze's round spot on a sherd), read on a
// ring `spotRingReach` of its radius out: stones lying against the find all round cover most of a
// ring hugging it.
bool roundFindAlone(const cv::Mat& chosen, const cv::Mat& body, int leastArea) {
    if (!roundBody(body))
        return false;
    const double bodyArea = cv::countNonZero(body);
    cv::Mat against;
    cv::dilate(body, against, disc(3));
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(chosen & ~body, labels, stats);
    for (int k = 1; k < count; ++k) {
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        const cv::Mat piece = labels(box) == k;
        if (stats.at<int>(k, cv::CC_STAT_AREA) >=
                std::max(double(leastArea), otherFindLeastShare * bodyArea) &&
            clearOfEdges(box, chosen.size()) && cv::countNonZero(piece & against(box)) == 0 &&
            hullShare(piece) >= partlyFoundFindHullShare)
            return false;
    }
    cv::Mat ring;
    const double radius = std::sqrt(bodyArea / CV_PI);
    cv::dilate(body, ring, disc(std::max(3, int(std::lround(spotRingReach * radius)))));
    return !withinAChosenPiece(chosen, body, ring, spotRingWithinShare);
}

// A slender object darker than a plain ground and of its hue (a nail of a grey card's own grey) is
// dimmed like a shadow and found in specks only, while its outline steps sharply all round, on both
// its sides: thinner than the closing, it holds nothing `withinSharpOutlines` keeps. The finds and the
// sharp steps are closed over gaps of a third of the closing and filled; an outline so closed round
// some finds covering under a third of it, as slender as a pin, on the ground, sharp along nearly all
// its rim, with no steps of the ground's own round it, darker than the ground round it, and holding
// beyond the finds and the steps mostly the ground dimmed, is the object's whole. A cast shadow's soft
// edge closes no such outline.
cv::Mat slenderWithinSharpOutlines(const cv::Mat& luminance, const cv::Mat& found, const cv::Mat& steep,
                                   const cv::Mat& sharp, const cv::Mat& shadow, const cv::Mat& ground,
                                   int leastArea, int closeRadius) {
    cv::Mat kept = cv::Mat::zeros(found.size(), CV_8U);
    const cv::Rect reach = MaskEdges::grownWithin(cv::boundingRect(found), 6 * closeRadius, found.size());
    if (reach.empty())
        return kept;
    const LabelledPieces closed = closedOutlines(found(reach), steep(reach), std::max(1, closeRadius / 3));
    std::vector<std::uint8_t> groundStep(size_t(closed.count), 0);
    for (int k = 1; k < closed.count; ++k)
        groundStep[size_t(k)] = closed.stats.at<int>(k, cv::CC_STAT_AREA) < leastArea ? 255 : 0;
    for (int k = 1; k < closed.count; ++k) {
        const cv::Rect piece = MaskEdges::pieceBox(closed.stats, k);
        if (closed.stats.at<int>(k, cv::CC_STAT_AREA) < leastArea || cutByCrop(piece, reach, found.size()))
            continue;
        const cv::Rect box = MaskEdges::grownWithin(piece, 3 * closeRadius, reach.size());
        const cv::Rect whole = box + reach.tl();
        const cv::Mat held = closed.labels(box) == k;
        const int foundArea = cv::countNonZero(held & found(whole));
        if (foundArea == 0 || 3 * foundArea >= cv::countNonZero(held) ||
            cv::countNonZero(held & ~ground(whole)) > 0)
            continue;
        const Axis axis = axisOf(cv::moments(held, true));
        if (axis.across <= 0 || axis.along < pinRatio * axis.across)
            continue;
        cv::Mat eroded;
        cv::erode(held, eroded, disc(1));
        const cv::Mat rim = held & ~eroded;
        if (cv::countNonZero(rim & sharp(whole)) < 0.9 * cv::countNonZero(rim))
            continue;
        const cv::Mat beyond = held & ~found(whole) & ~steep(whole);
        const int beyondArea = cv::countNonZero(beyond);
        if (beyondArea == 0 || cv::countNonZero(beyond & shadow(whole)) < 0.5 * beyondArea)
            continue;
        cv::Mat inner, outer;
        cv::dilate(held, inner, disc(2));
        cv::dilate(held, outer, disc(2 + 2 * closeRadius));
        const cv::Mat round = outer & ~inner & ground(whole);
        if (cv::countNonZero(round & piecesMarked(closed.labels, groundStep, box)) >
                0.001 * cv::countNonZero(round) ||
            cv::mean(luminance(whole), held)[0] >
                cv::mean(luminance(whole), round)[0] + std::log(MaskEdges::shadowUnderGround))
            continue;
        kept(whole) |= held;
    }
    return kept;
}

// What the search found at working size, or why nothing.
std::variant<Searched, NoObject> search(const cv::Mat& full, const cv::Mat& small, double shrink,
                                        const KnownThings& handedIn, const std::function<bool()>& stopped,
                                        SmoothScale smoothScale = usualSmoothScale) {
    KnownThings known = handedIn;
    const std::vector<DetectedMarker> markers = allMarkers(small, known);
    std::vector<std::array<Point, 4>> printing;
    if (!known.board)
        boardFromMarkers(markers, known);
    if (!known.board)
        printing = sheetFromMarkers(markers, known);
    const Zones zones = zonesOf(small.size(), markers, known, printing);
    const GroundFeatures features = GroundFeatures::of(MaskEdges::linearLight(small));
    cv::Mat unlike(small.size(), CV_32F, cv::Scalar(0));
    cv::Mat shadow = cv::Mat::zeros(small.size(), CV_8U);
    cv::Mat darker(small.size(), CV_32F, cv::Scalar(0));
    cv::Mat textured(small.size(), CV_32F, cv::Scalar(0));
    cv::Mat dimmed(small.size(), CV_32F, cv::Scalar(0));
    const cv::Mat open = ~zones.known;
    const cv::Mat ground = open & ~zones.board;
    const auto judgedOn = [&](const cv::Mat& zone) {
        std::optional<GroundModel> model;
        if (cv::countNonZero(zone) > 0)
            model = GroundModel::fit(features, zone);
        if (model)
            judge(features, *model, zone, unlike, textured, shadow, darker, dimmed);
        return model;
    };
    // The ground's own model is kept: the chart's margin is judged on it too.
    const std::optional<GroundModel> groundModel = judgedOn(ground);
    const std::optional<GroundModel> boardModel = judgedOn(zones.board);

    // Texture is measured over a few pixels, so it reaches past an edge: pulled back by as much.
    cv::erode(textured, textured, disc(textureReach));
    unlike = cv::max(unlike, textured);
    // A shadow keeps the ground's grain: darker and otherwise grained, a pixel is as unlike the ground
    // as its light says (a grey stone on white paper, a silver coin on a board).
    cv::Mat grained = cv::Mat::zeros(small.size(), CV_32F);
    dimmed.copyTo(grained, textured >= weakUnlike);
    unlike = cv::max(unlike, grained);
    const int longSide = std::max(small.cols, small.rows);
    const int leastArea = std::max(60, int(0.0008 * small.total()));
    // Seeds on the strong level, grown over the weak one.
    cv::Mat weak = (unlike >= weakUnlike) & open, strong = (unlike >= strongUnlike) & open;
    cv::Mat labels;
    const int count = cv::connectedComponents(weak, labels, 8);
    std::vector<bool> seeded(size_t(count), false);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (strong.at<std::uint8_t>(y, x))
                seeded[size_t(labels.at<int>(y, x))] = true;
    cv::Mat found = cv::Mat::zeros(small.size(), CV_8U);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (const int l = labels.at<int>(y, x); l > 0 && seeded[size_t(l)])
                found.at<std::uint8_t>(y, x) = 255;
    cv::morphologyEx(found, found, cv::MORPH_OPEN, disc(1));
    found &= ~groundSpecksOnRim(found, strong, weak & ~found);
    cv::Mat smooth, gx, gy, gradient;
    cv::GaussianBlur(features.luminance, smooth, {0, 0}, 0.8);
    cv::Sobel(smooth, gx, CV_32F, 1, 0, 3, 1.0 / 8);
    cv::Sobel(smooth, gy, CV_32F, 0, 1, 3, 1.0 / 8);
    cv::magnitude(gx, gy, gradient);
    // Smooth regions of a textured ground join as they are: their rims, taken back to their edges,
    // would otherwise bridge to the ground's own unlike stones.
    const int smoothReach = std::max(4, int(std::lround(0.008 * longSide))) / smoothScale.reachDivisor;
    cv::Mat smoothness =
        SmoothRegions::unlikeness(features, {ground, zones.board}, smoothReach, 2 * leastArea, strongUnlike,
                                  weakUnlike, smoothScale.sampling);
    // A grained ground's lighter streaks lie smooth between its darker lines: they run along its grain.
    cv::Mat smoothRegions = (smoothness >= weakUnlike) & open;
    std::optional<double> grain = grainDirection(gx, gy, ground & ~found);
    if (!grain && !plainGround(groundModel, nearlyPlainFactor))
        grain = broadGrainDirection(features.luminance, ground & ~found);
    if (grain) {
        found &= ~streaksToFrame(found, strong, *grain, 2, leastArea);
        found &= ~grainSpurs(found, unlike, features.luminance, ground & ~found, *grain,
                             std::max(2, int(std::lround(0.003 * longSide))));
    }
    if (cv::countNonZero(smoothRegions) > 0)
        if (grain) {
            const cv::Mat streaks =
                streaksAlong(smoothRegions, *grain) |
                streakPieces(
                    smoothRegions, [&](cv::Point p) { return features.luminance.at<float>(p); },
                    ground & ~found, *grain);
            smoothness.setTo(0, streaks);
            smoothRegions &= ~streaks;
        }
    found |= smoothRegions;
    unlike = cv::max(unlike, smoothness);

    // A dark region of the ground's hue is the object's own dark part when its outline is sharp. Dark
    // regions are cut along sharp steps first, so an object and its own shadow part.
    // Steep against the steps of its own zone's ground: the board's paper is smooth where the ground
    // round it may be grained.
    cv::Mat steep = cv::Mat::zeros(small.size(), CV_8U);
    for (const cv::Mat& zone : {ground, zones.board}) {
        const cv::Mat plain = zone & ~shadow & ~found;
        if (cv::countNonZero(plain) == 0)
            continue;
        const double usualStep = cv::mean(gradient, plain)[0];
        steep |= (gradient > std::max(0.04, 3 * usualStep)) & zone;
    }
    cv::Mat sharp;
    cv::dilate(steep, sharp, disc(2));
    cv::Mat dark = shadow & ~found & ~steep;
    cv::morphologyEx(dark, dark, cv::MORPH_OPEN, disc(1));
    const int closeRadius = std::max(2, int(std::lround(0.006 * longSide)));
    const cv::Mat shadowOnPaper = shadow & zones.board;
    cv::Mat darkLabels, darkStats;
    int darkCount = MaskEdges::labelledPieces(dark, darkLabels, darkStats);
    const PartedShadow parted = partedAtOutline(full, darkLabels, darkStats, darkCount, found, steep, sharp,
                                                zones.known, dimmed, leastArea, closeRadius, shrink);
    const cv::Mat partedOff = parted.object | parted.shadow;
    // What is left of the regions parted is labelled again.
    if (cv::countNonZero(partedOff) > 0) {
        dark &= ~partedOff;
        darkCount = MaskEdges::labelledPieces(dark, darkLabels, darkStats);
    }
    cv::Mat nearFound;
    cv::dilate(found, nearFound, disc(3));
    const cv::Mat fences = found | zones.known | dark;
    cv::Mat nearOthers;
    cv::dilate(zones.known | dark | shadow, nearOthers, disc(3));
    const double outlineWidth = MaskEdges::edgeWidth(full, found, nearOthers, shrink);
    // Regions whose edge is a penumbra: pieces of the object's cast shadow.
    cv::Mat softPieces = cv::Mat::zeros(small.size(), CV_8U);
    std::vector<int> taken;
    for (int k = 1; k < darkCount; ++k) {
        throwIfStopped(stopped);
        const int area = darkStats.at<int>(k, cv::CC_STAT_AREA);
        if (area < leastArea / 4)
            continue;
        const cv::Mat region = darkLabels == k;
        const bool touches = cv::countNonZero(region & nearFound) > 0;
        if (outlineSharpShare(region, MaskEdges::pieceBox(darkStats, k), fences, sharp) < 0.6 ||
            !(touches || area >= leastArea))
            continue;
        if (softerThan(outlineWidth, full, region, fences, shrink))
            softPieces |= region;
        else if (!castShadowOf(region, found, MaskEdges::pieceBox(darkStats, k), shadowOnPaper))
            taken.push_back(k);
    }
    cv::Mat darkParts = apartFromSoftShadows(darkLabels, taken, softPieces | parted.shadow) | parted.object;
    // Back over the sharp steps that cut them.
    cv::dilate(darkParts, darkParts, disc(2));
    found |= darkParts & (shadow | steep) & ~zones.known;
    // A plain card or paper under the object is such a paper too.
    const cv::Mat papers = plainGround(groundModel, nearlyPlainFactor) ? (zones.board | ground) : zones.board;
    const cv::Mat bodies =
        deepBodiesOnPaper(papers, shadow, weak, found, dimmed, sharp, zones.known, leastArea);

    found |= speckledBodiesRound(found, weak, shadow, steep, sharp, zones.known, leastArea, closeRadius);
    found |= withinSharpOutlines(full, found, steep, sharp, zones.known, shadowOnPaper, outlineWidth,
                                 leastArea, closeRadius, shrink);
    // Taken before the closing and laid over after it, so that the closing does not fill a nail's corners
    // between head and shank with their shadow.
    const cv::Mat slender = plainGround(groundModel, nearlyPlainFactor)
                                ? slenderWithinSharpOutlines(features.luminance, found, steep, sharp, shadow,
                                                             ground & ~zones.known, leastArea, closeRadius)
                                : cv::Mat();
    cv::morphologyEx(found, found, cv::MORPH_CLOSE, disc(closeRadius));
    found = filled(found) & open;
    if (!slender.empty())
        found |= slender & open;
    if (!printing.empty())
        found &= ~onSheetPrinting(found, printing);

    const cv::Mat reached = reachedIntoMargin(features, groundModel, ground, zones.chartMargin, found);
    found |= reached;

    cv::Mat knownOrCharts = zones.known & ~reached;
    int charts = 0;
    cv::Mat stats;
    int pieces = MaskEdges::labelledPieces(found, labels, stats);
    {
        const cv::Mat &pieceLabels = labels, &pieceStats = stats;
        for (int k = 1; k < pieces; ++k) {
            throwIfStopped(stopped);
            // Too small to hold a dozen cells.
            if (pieceStats.at<int>(k, cv::CC_STAT_AREA) < 12 * 6)
                continue;
            const cv::Rect box = MaskEdges::pieceBox(pieceStats, k);
            PatchGrid seen = patchGrid(small, pieceLabels, k, box);
            // Many cells, too few of them square: a chart too small here for its cells' shapes.
            if (seen.grid.empty() && seen.cells >= 12)
                seen.grid = finerPatchGrid(full, shrink, pieceLabels, k, box);
            if (const cv::Mat& grid = seen.grid; !grid.empty()) {
                knownOrCharts |= grid;
                found &= ~grid;
                ++charts;
            }
        }
    }
    cv::Mat nearKnown;
    cv::dilate(knownOrCharts, nearKnown, disc(2));
    // The charts' grids taken out, the pieces left are labelled again.
    if (charts > 0)
        pieces = MaskEdges::labelledPieces(found, labels, stats);
    const double searched = std::max(1, cv::countNonZero(open));
    const bool onBoard = cv::countNonZero(zones.interior) > 0;
    // Pieces of too small an area that are slender, kept for when nothing larger stands out.
    std::vector<Candidate> candidates, slenderOnes;
    // Pieces too small to be candidates alone.
    std::vector<int> smallOnes;
    int rejectedKnown = 0, rejectedFrame = 0;
    // On stones seen close the stones and the earth between them join over the whole view, and an
    // object lying among them joins that web: never the object itself, nor a box round the picture.
    const bool stony = stonyGround(groundModel);
    cv::Mat stonesWeb;
    // The ground's hue off its model, read once for every look at a body among the stones.
    std::array<cv::Mat, 2> stonesHueOff;
    const auto hueOffStones = [&]() -> const std::array<cv::Mat, 2>& {
        if (stonesHueOff[0].empty())
            stonesHueOff = hueOffGround(features, *groundModel, ground);
        return stonesHueOff;
    };
    for (int k = 1; k < pieces; ++k) {
        throwIfStopped(stopped);
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        const cv::Rect box = MaskEdges::pieceBox(stats, k);
        if (stony && spansTheFrame(box, labels.size())) {
            stonesWeb = stonesWeb.empty() ? (labels == k) : (stonesWeb | (labels == k));
            ++rejectedFrame;
            continue;
        }
        // A pin is of an object's size by its length, not its area: alone on the ground, a smaller
        // piece counts when it is long and stands out strongly.
        const bool underSized = area < leastArea;
        if (underSized) {
            const double pinLength = 2 * std::sqrt(leastArea);
            const bool slender = area >= leastArea / 2 &&
                                 (std::max(box.width, box.height) >= pinLength ||
                                  slantedPinOnPaper(labels(box) == k, zones.interior(box), pinLength));
            cv::Mat capped;
            cv::min(unlike(box), 10, capped);
            if (!slender || cv::mean(capped, labels(box) == k)[0] < strongUnlike) {
                smallOnes.push_back(k);
                continue;
            }
        }
        const cv::Mat piece = labels == k;
        if (mostlyNearKnown(piece, area, nearKnown)) {
            ++rejectedKnown;
            continue;
        }
        if (fillsOrFollowsFrame(piece, area, searched)) {
            // On stones a web that fills the view or follows its frame, short of spanning it both
            // ways, is that web all the same: a find joined to it is looked for by its hue.
            if (stony)
                stonesWeb = stonesWeb.empty() ? piece : (stonesWeb | piece);
            ++rejectedFrame;
            continue;
        }
        const bool inBoard = cv::countNonZero(piece & zones.board) > area / 2;
        const bool inInterior = cv::countNonZero(piece & zones.interior) > 0;
        // The board's own printing outside its interior is never an object.
        if (inBoard && !inInterior) {
            ++rejectedKnown;
            continue;
        }
        cv::Mat capped;
        cv::min(unlike, 10, capped);
        const double score = area * cv::mean(capped, piece)[0] * (onBoard && inInterior ? interiorWeight : 1);
        (underSized ? slenderOnes : candidates).push_back({piece, score, area, box, inInterior});
    }
    // A find on a board's paper is no object among the stones.
    const bool onBoardsPaper =
        std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.inInterior; });
    if (!stonesWeb.empty() && !onBoardsPaper)
        if (const std::optional<cv::Mat> body = loneBodyByHueOnStones(
                hueOffStones(), ground, stonesWeb, nearKnown, 2 * smoothReach + 1, leastArea))
            return Searched{*body, (unlike >= strongUnlike) & *body};
    if (candidates.empty())
        candidates = slenderOnes;
    if (candidates.empty() && rejectedFrame == 0)
        if (std::optional<Candidate> gathered =
                gatheredPieces(labels, stats, smallOnes, unlike, nearKnown | (zones.board & ~zones.interior),
                               leastArea, std::max(2, int(std::lround(0.03 * longSide))))) {
            gathered->inInterior = cv::countNonZero(gathered->mask & zones.interior) > 0;
            candidates.push_back(*gathered);
        }
    if (candidates.empty() && rejectedFrame == 0 && cv::countNonZero(bodies) > 0)
        return Searched{bodies, bodies & (dimmed >= strongUnlike)};
    if (candidates.empty()) {
        if (rejectedFrame > 0)
            return NoObject::fillsTheFrame;
        if (rejectedKnown + charts > 0)
            return NoObject::onlyKnownThings;
        // On stones a bone or a blade of their light stands out by its smoothness only, and one hardly
        // broader than the usual window not even by that: a second, finer look.
        if (smoothScale.sampling < fineSmoothScale.sampling && stonyGround(groundModel))
            return search(full, small, shrink, handedIn, stopped, fineSmoothScale);
        if (stonyGround(groundModel))
            if (const std::optional<cv::Mat> striped = stripedBodyOnStones(
                    gx, gy, open, std::max(3, int(std::lround(0.012 * longSide))), leastArea);
                striped && standsAlone(*striped, nearKnown, searched))
                return Searched{*striped, (unlike >= strongUnlike) & *striped};
        // Read over lines twice as long as the usual look's window: longer than the stones.
        if (stonyGround(groundModel))
            if (const std::optional<cv::Mat> slender =
                    slenderSmoothBodyOnStones(features, open, 4 * smoothReach * smoothScale.reachDivisor + 1);
                slender && standsAlone(*slender, nearKnown, searched))
                return Searched{*slender, (unlike >= strongUnlike) & *slender, {}, true};
        if (groundModel && !stonyGround(groundModel))
            if (const std::optional<cv::Mat> body = paleBodyByHue(
                    features, *groundModel, ground, 2 * smoothReach + 1, strongUnlike, leastArea);
                body && !fillsOrFollowsFrame(*body, cv::countNonZero(*body), searched))
                return Searched{
                    *body, (unlike >= strongUnlike) & *body,
                    GroundKind::roundTheBoard(grain, plainGround(groundModel, nearlyPlainFactor))};
        return NoObject::nothingStandsOut;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // A cluster of the ground's own stones or a streak of its grain may outweigh a small object by
    // its area, never by how far it stands out: the first piece is the weightiest of those standing
    // out about as strongly as the strongest.
    const auto strengthOf = [](const Candidate& c) { return c.score / c.area; };
    // How strongly a piece stands out on the whole, before the board's interior weighs it.
    const auto meanUnlikeOf = [&](const Candidate& c) {
        return strengthOf(c) / (onBoard && c.inInterior ? interiorWeight : 1);
    };
    double strongest = 0;
    for (const Candidate& c : candidates)
        strongest = std::max(strongest, strengthOf(c));
    const auto weightiest = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        return strengthOf(c) >= 0.6 * strongest;
    });
    std::rotate(candidates.begin(), weightiest, weightiest + 1);
    const Candidate& first = candidates.front();
    cv::Mat chosen = first.mask.clone();
    // An object broken by a highlight or a thin part: near pieces of some size belong to it.
    const int nearby = std::max(2, int(std::lround(0.015 * longSide)));
    const cv::Rect near = MaskEdges::grownWithin(first.box, nearby, chosen.size());
    cv::Mat reach;
    cv::dilate(chosen(near), reach, disc(nearby));
    for (size_t k = 1; k < candidates.size(); ++k)
        if (candidates[k].area >= 0.05 * first.area && cv::countNonZero(candidates[k].mask(near) & reach) > 0)
            chosen |= candidates[k].mask;
    // Every object that lies on the ground is the subject, as a row of beads or a find and its
    // neighbour: pieces that stand out about as strongly as the first, or lie smooth over many grains
    // of a textured ground, of a size to be objects. A pin beside a coin is of an object's size by its
    // length, not its area.
    const cv::Mat smoothCore = smoothness >= strongUnlike;
    const auto mostlySmooth = [&](const Candidate& c) {
        return cv::countNonZero(c.mask(c.box) & smoothCore(c.box)) > c.area / 2;
    };
    const auto extent = [](const Candidate& c) { return std::max(c.box.width, c.box.height); };
    // A pale object on a pale ground stands out at its rim only, its body filled in as a hole, far less
    // strongly than a dark one beside it: as large as the first or larger and as solid as an object,
    // it is another find when it lies as near as one lying smooth over the grains.
    const auto solid = [](const Candidate& c) { return solidPiece(c.mask(c.box)); };
    // What a grained ground gives the search of its own runs along its grain: a piece not running
    // along it (lying across it, or round), solid and of a fifth of the first's area or more, or half
    // as long as the first, is another find lying near it even where it stands out only weakly on the
    // whole (a dark iron of the wood's own tone).
    const auto offTheGrain = [&](const Candidate& c) {
        return grain && !c.inInterior && !runsAlong(cv::moments(c.mask(c.box), true), *grain);
    };
    // Finds laid on a board lie on it together: once the first lies on its interior, what stands out
    // on the ground round the board (a cluster of stones, a streak of the table's grain) is not
    // another of them.
    const bool onlyOnBoard = onBoard && first.inInterior;
    // A piece as strong as the first is another find wherever it lies; one that only lies smooth over
    // the grains lies within twice the first's length of the finds taken (one between them may be
    // missed): farther off on an open ground it is the ground's own, a cluster of its stones.
    std::vector<bool> joined(candidates.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        cv::Mat apart;
        for (size_t k = 1; k < candidates.size(); ++k) {
            const Candidate& other = candidates[k];
            if (joined[k] || (onlyOnBoard && !other.inInterior))
                continue;
            const bool large = other.area >= 0.2 * first.area;
            bool joins = strengthOf(other) >= 0.6 * strengthOf(first) &&
                         (large || extent(other) >= 0.5 * extent(first));
            const bool offGrain =
                ((large && solid(other)) || extent(other) >= 0.5 * extent(first)) && offTheGrain(other);
            if (!joins &&
                ((large && mostlySmooth(other)) || (other.area >= first.area && solid(other)) || offGrain)) {
                if (apart.empty())
                    cv::distanceTransform(~chosen, apart, cv::DIST_L2, cv::DIST_MASK_3);
                double nearest = 0;
                cv::minMaxLoc(apart, &nearest, nullptr, nullptr, nullptr, other.mask);
                joins = nearest <= 2 * extent(first);
            }
            // A cluster of the ground's stones, joined through the weak level, stands out only weakly
            // between their faces: on the whole below the strong level. Another find stands out above it,
            // or is a pale one as large as the first and solid, standing out at its rim only, or lies
            // off a grain.
            joins = joins && (meanUnlikeOf(other) >= strongUnlike ||
                              (other.area >= first.area && solid(other)) || offGrain);
            if (joins) {
                chosen |= other.mask;
                joined[k] = grew = true;
            }
        }
    }
    // The ground the first find lies on: the board's interior or the ground round it.
    const std::optional<GroundModel>& firstModel = first.inInterior ? boardModel : groundModel;
    const cv::Mat firstGround = first.inInterior ? zones.interior : ground;
    if (plainGround(firstModel, nearlyPlainFactor))
        chosen |= sharplyOutlinedBeside(full, chosen, found, steep, sharp, firstGround & ~nearKnown,
                                        outlineWidth, leastArea, closeRadius, 2 * extent(first), shrink);
    // A grain known on the ground is never plain beneath its noise.
    const auto beneathNoise = [&] {
        return (first.inInterior || !grain) &&
               plainBeneathNoise(
                   features, firstModel, firstGround & ~found,
                   MaskEdges::grownWithin(cv::boundingRect(chosen), 2 * extent(first), chosen.size()));
    };
    if (plainGround(firstModel) || beneathNoise())
        chosen |= othersOnPlainGround(candidates, labels, stats, smallOnes, unlike, chosen, firstGround,
                                      nearKnown, leastArea, 2 * extent(first));
    if (groundModel && !onlyOnBoard) {
        chosen |=
            quietPiecesBeside(features, *groundModel, ground & ~nearKnown, found, chosen, 2 * extent(first));
        chosen |= shadedSidesBeside(features.texture, groundModel->texture, ground & ~nearKnown, chosen,
                                    2 * textureReach);
    }
    chosen |= bodiesBeside(bodies, chosen) |
              bodiesApart(bodies, chosen, first.inInterior ? zones.interior : open, 2 * extent(first));
    // Stones seen close, as large in the picture as the find, cluster round it as strongly as it stands
    // out: a body among what the search found, alone apart by its hue and less than half of what was
    // chosen, is the find without them, unless what else was chosen holds another find; a round body
    // so apart is the find at any share of what was chosen, unless another find lies apart from it.
    // A body is never smaller than `leastArea`: a smaller choice cannot hold one and twice as much beside.
    if (stony && !onlyOnBoard && cv::countNonZero(chosen) > 2 * leastArea)
        if (const std::optional<cv::Mat> body = loneBodyByHueOnStones(
                hueOffStones(), ground, found, nearKnown, 2 * smoothReach + 1, leastArea);
            body && ((cv::countNonZero(chosen) > 2 * cv::countNonZero(*body) &&
                      !anotherFindBeside(chosen, *body, leastArea)) ||
                     roundFindAlone(chosen, *body, leastArea)))
            return Searched{*body, (unlike >= strongUnlike) & *body};
    const bool plain = plainGround(firstModel, nearlyPlainFactor);
    return Searched{chosen, (unlike >= strongUnlike) & chosen,
                    first.inInterior ? GroundKind::boardsPaper(plain)
                                     : GroundKind::roundTheBoard(grain, plain)};
}

// A glaze's highlight along the rim is lighter than the object's body and nearer a light ground's
// colour, so the settling gives it to the ground, and the settled edge lies far deeper inside the
// search's edge there than the blur takes it elsewhere. What the settling took off (`searched` but not
// `settled`) deeper than its usual retreat, in pieces of some size, lighter than the body round it and
// standing out strongly from the ground, goes back to the object.
cv::Mat highlightsKept(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                       const cv::Mat& standsOut, int band) {
    const cv::Mat lost = searched & ~settled & standsOut;
    if (cv::countNonZero(lost) == 0)
        return settled;
    cv::Mat depth;
    cv::distanceTransform(searched, depth, cv::DIST_L2, cv::DIST_MASK_3);
    cv::Mat eroded;
    cv::erode(settled, eroded, disc(1));
    const cv::Mat rim = settled & ~eroded & searched;
    std::vector<float> retreats = valuesWhere(depth, rim);
    if (retreats.empty())
        return settled;
    const float usual = medianOf(retreats);
    // Pieces of some size only: the settled edge's own steps leave crumbs deeper than its median.
    const auto sizeable = [&](const cv::Mat& pixels) {
        cv::Mat labels, stats, centres;
        const int count = cv::connectedComponentsWithStats(pixels, labels, stats, centres, 8);
        std::vector<std::uint8_t> kept(size_t(count), 0);
        for (int k = 1; k < count; ++k)
            kept[size_t(k)] = stats.at<int>(k, cv::CC_STAT_AREA) >= band * band ? 255 : 0;
        return piecesMarked(labels, kept, cv::Rect({}, pixels.size()));
    };
    const cv::Mat deep = sizeable(lost & (depth > usual + 1));
    const cv::Rect reach = cv::boundingRect(deep);
    if (reach.empty())
        return settled;
    // The body's light round each pixel, from the settled object a band inside its edge, worked out
    // round those pieces only.
    const int window = 4 * band + 1;
    const cv::Rect around = MaskEdges::grownWithin(reach, window, settled.size());
    const cv::Mat light = linearGrey(picture(around));
    cv::Mat body, bodyWeight, bodySum, bodyCount, calm;
    cv::erode(settled(around), body, disc(band));
    body.convertTo(bodyWeight, CV_32F, 1 / 255.0);
    cv::boxFilter(light.mul(bodyWeight), bodySum, -1, {window, window}, {-1, -1}, false);
    cv::boxFilter(bodyWeight, bodyCount, -1, {window, window}, {-1, -1}, false);
    cv::blur(light, calm, {3, 3});
    cv::Mat kept = cv::Mat::zeros(settled.size(), CV_8U);
    sizeable(deep(around) & (bodyCount >= 1) & (calm > 1.3f * bodySum / cv::max(bodyCount, 1.f)))
        .copyTo(kept(around));
    cv::dilate(kept, kept, disc(2));
    return settled | (kept & searched & ~settled & (depth > usual));
}

// The working mask at full size with its edge settled on the photograph's own pixels, near the
// object only: the part round the object (`around`, in the picture) that holds all of it.
struct Settled {
    cv::Mat mask;
    cv::Rect around;
};

// The hue of an 8-bit sRGB picture's pixels: the logs of red and of blue against green, in linear light.
std::array<cv::Mat, 2> huesOf(const cv::Mat& picture) {
    std::vector<cv::Mat> channels;
    cv::split(MaskEdges::linearLight(picture) + cv::Scalar::all(MaskEdges::hueFloor), channels);
    for (cv::Mat& channel : channels)
        cv::log(channel, channel);
    return {channels[0] - channels[1], channels[2] - channels[1]};
}

// The mean hue over some pixels, and how far the pixels' hues spread round it.
cv::Point2d meanHue(const std::array<cv::Mat, 2>& hues, const cv::Mat& where, double* spread = nullptr) {
    cv::Scalar mr, sr, mb, sb;
    cv::meanStdDev(hues[0], mr, sr, where);
    cv::meanStdDev(hues[1], mb, sb, where);
    if (spread)
        *spread = std::hypot(sr[0], sb[0]);
    return {mr[0], mb[0]};
}

// The hue step between the object and its ground that tells them apart beyond the sensor's noise,
// averaged over a stone's pixels: six per cent in the ratio of two channels.
constexpr double distinctHue = 0.06;

// A gravel ground's stones are near the object's light, so the settling takes a stone touching the
// object with it. What lies beyond the object opened by a disc of a share of its own depth is a part
// of it too thin to hold the disc (a point, a lug) or such a stone. Where the object's hue differs
// from its ground's, on a ground light enough to show hue, a stone holds the ground's hue: its pixels clear
// of its blurred rim lie within the spread of the ground's hues round it, and lie nearer the ground's
// mean than the object's own beside it or step from the object's by twice the spread of the object's
// hues there or more. A point or a corner of the object keeps its hue within about that spread and
// nearer the object's than the gravel's mean, while the stones' hues scatter round that mean and may
// lie off to either side of the object's. Small beside the object, it goes. Worked out within the mask's own
// bounds, and a pixel's round them: no distance reaches past the ground's edge round the mask.
// Returns the pieces past the body it kept whose hue lies nearer the object's than the ground's, as a
// mask the size of `mask`.
cv::Mat cutStonesOff(cv::Mat& mask, const cv::Mat& wholePicture) {
    cv::Mat judgedOwn = cv::Mat::zeros(mask.size(), CV_8U);
    const cv::Rect bounds = MaskEdges::grownWithin(cv::boundingRect(mask), 1, mask.size());
    cv::Mat kept = mask(bounds), judged = judgedOwn(bounds);
    const cv::Mat settled = kept.clone(), picture = wholePicture(bounds);
    cv::Mat depth;
    cv::distanceTransform(settled, depth, cv::DIST_L2, cv::DIST_MASK_3);
    double deepest = 0;
    cv::minMaxLoc(depth, nullptr, &deepest);
    const double reach = 0.3 * deepest;
    if (reach < 3)
        return judgedOwn;
    cv::Mat fromDeep;
    cv::distanceTransform(depth < reach, fromDeep, cv::DIST_L2, cv::DIST_MASK_3);
    const cv::Mat body = (fromDeep <= reach) & settled;
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(settled & ~body, labels, stats, centres, 8);
    const int bodyArea = cv::countNonZero(body);
    const int margin = int(std::ceil(reach));
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3}),
                  rim = cv::getStructuringElement(cv::MORPH_RECT, {7, 7});
    for (int k = 1; k < count; ++k) {
        // Crumbs of the settled edge's own steps hold no pixel clear of the rim.
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (area < 36 || area >= 0.1 * bodyArea)
            continue;
        const cv::Rect around = MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), margin, settled.size());
        const cv::Mat piece = labels(around) == k;
        cv::Mat near, pastBody;
        cv::dilate(piece, near, cv::getStructuringElement(cv::MORPH_RECT, {margin + 1, margin + 1}));
        cv::dilate(body(around), pastBody, square);
        // Clear of the blur's rim, whose pixels mix the two hues.
        cv::Mat clear;
        cv::erode(settled(around), clear, rim);
        const cv::Mat own = piece & clear & ~pastBody, objectBeside = near & body(around) & clear,
                      groundBeside = near & ~settled(around);
        if (cv::countNonZero(own) < 6 || cv::countNonZero(objectBeside) < 6 ||
            cv::countNonZero(groundBeside) < 6)
            continue;
        // A dark ground's hue is its noise: nothing is told by it there.
        if (cv::mean(MaskEdges::linearLight(picture(around)), groundBeside)[1] < MaskEdges::darkGround)
            continue;
        const std::array<cv::Mat, 2> hues = huesOf(picture(around));
        double groundSpread = 0, objectSpread = 0;
        const cv::Point2d object = meanHue(hues, objectBeside, &objectSpread),
                          ground = meanHue(hues, groundBeside, &groundSpread), stone = meanHue(hues, own);
        const double apart = cv::norm(ground - object), away = cv::norm(stone - object),
                     toGround = cv::norm(stone - ground);
        const bool offTheObject = toGround < away || away >= 2 * objectSpread;
        if (apart >= distinctHue && away >= distinctHue && offTheObject && toGround <= 1.5 * groundSpread)
            kept(around).setTo(0, piece);
        else if (away < toGround)
            judged(around).setTo(255, piece);
    }
    return judgedOwn;
}

// None unless the piece's spread along its axis is `lengthRatio` times that across or more.
std::optional<SlenderAxis> slenderAxis(const cv::Mat& piece, double lengthRatio) {
    const cv::Moments m = cv::moments(piece, true);
    const Axis axis = axisOf(m);
    if (axis.across <= 0 || axis.along < lengthRatio * axis.across)
        return std::nullopt;
    return axisWithEnds(piece, m, axis);
}

// Each piece of `settled` whose spread along its axis is `lengthRatio` times that across or more (three
// times as long as broad unless said otherwise), with the part of the picture round its box by `reach`
// and its pixels there.
template <typename Judge>
void forEachSlenderPiece(const cv::Mat& settled, int reach, const Judge& judge,
                         double lengthRatio = slenderRatio) {
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(settled, labels, stats);
    for (int k = 1; k < count; ++k) {
        const cv::Rect region = MaskEdges::grownWithin(MaskEdges::pieceBox(stats, k), reach, settled.size());
        const cv::Mat piece = labels(region) == k;
        if (const std::optional<SlenderAxis> slender = slenderAxis(piece, lengthRatio))
            judge(region, piece, *slender);
    }
}

// A slender object's point tapers thinner than the opening that takes specks and grains off its
// settled edge. What the opening took at either end of the object's length, touching it and lying
// mostly beyond it, is its point, given back; the ends are judged within `band`s of them only. Each
// settled piece is judged on its own, so that finds lying in a row are not taken for one slender one.
cv::Mat pointsGivenBack(const cv::Mat& edge, const cv::Mat& opened, const cv::Mat& settled, int band) {
    const int reach = 3 * band;
    cv::Mat given = settled.clone();
    forEachSlenderPiece(
        settled, reach, [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis& axis) {
            for (int side = 0; side < 2; ++side) {
                const cv::Rect window =
                    MaskEdges::grownWithin({axis.endAt[size_t(side)], cv::Size(1, 1)}, reach, region.size());
                const cv::Rect at = window + region.tl();
                const cv::Mat taken = edge(at) & ~opened(at) & ~settled(at);
                cv::Mat pieces, pieceStats, touched;
                const int takenCount = MaskEdges::labelledPieces(taken, pieces, pieceStats);
                cv::dilate(piece(window), touched, cv::Mat());
                for (int t = 1; t < takenCount; ++t) {
                    const cv::Rect tbox = MaskEdges::pieceBox(pieceStats, t);
                    const cv::Mat bit = pieces(tbox) == t;
                    if (cv::countNonZero(bit & touched(tbox)) == 0)
                        continue;
                    int beyond = 0, all = 0;
                    for (int y = 0; y < tbox.height; ++y)
                        for (int x = 0; x < tbox.width; ++x)
                            if (bit.at<std::uint8_t>(y, x)) {
                                const double s = axis.along(x + tbox.x + window.x, y + tbox.y + window.y);
                                ++all;
                                beyond += side ? s > axis.end[1] - 1 : s < axis.end[0] + 1;
                            }
                    if (2 * beyond >= all)
                        given(at)(tbox).setTo(255, bit);
                }
            }
        });
    return given;
}

// On a grained ground a slender object's point narrows below the band its colour is read over, and
// where it narrows the grain's pixels beside it win, so the settling parts the very tip from the
// object and it goes with the crumbs. A tip continues the object's axis within the object's width at
// its end: the pixels the pixel-by-pixel settling (`edge`) gave the object beyond either end of a
// slender settled piece, within the search (`searched`) and within `3 * band` along the axis, lying in
// the strip the end's last band spans across the axis, come back with the search's pixels between
// them and the end. Grain beside the object lies off that strip or outside the search.
cv::Mat tipsRejoined(const cv::Mat& edge, const cv::Mat& searched, const cv::Mat& settled, int band) {
    const int reach = 3 * band;
    const cv::Mat beyond = edge & searched & ~settled;
    if (cv::countNonZero(beyond) == 0)
        return settled;
    cv::Mat given = settled.clone();
    forEachSlenderPiece(
        settled, reach, [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis& axis) {
            std::vector<cv::Point> points;
            cv::findNonZero(piece, points);
            for (int side = 0; side < 2; ++side) {
                const double sign = side ? 1 : -1, tip = axis.end[size_t(side)];
                // The strip the end's last band spans across the axis.
                std::vector<cv::Point> hull;
                double low = INFINITY, high = -INFINITY;
                for (const cv::Point& p : points)
                    if (sign * (axis.along(p.x, p.y) - tip) >= -band) {
                        low = std::min(low, axis.across(p.x, p.y));
                        high = std::max(high, axis.across(p.x, p.y));
                        hull.push_back(p);
                    }
                const size_t ends = hull.size();
                const cv::Mat near = beyond(region);
                for (int y = 0; y < near.rows; ++y)
                    for (int x = 0; x < near.cols; ++x)
                        if (const double past = sign * (axis.along(x, y) - tip), off = axis.across(x, y);
                            near.at<std::uint8_t>(y, x) && past > 0.5 && past <= reach && off >= low &&
                            off <= high)
                            hull.push_back({x, y});
                // A tip is more than a few stray pixels.
                if (hull.size() < ends + size_t(band))
                    continue;
                cv::Mat filled = cv::Mat::zeros(region.size(), CV_8U);
                std::vector<cv::Point> convex;
                cv::convexHull(hull, convex);
                cv::fillConvexPoly(filled, convex, cv::Scalar(255));
                given(region) |= filled & searched(region);
            }
        });
    return given;
}

// A settled piece's light against its ground's, 3 by 3 pixels in linear light: each pixel's share of
// the step from the ground's light to the body's, and the share the ground's noise reaches.
struct StepShares {
    cv::Mat share;
    double noise;
};

// None where the ring round the piece holds fewer than two bands' pixels, the step is lost in the
// ground's noise, or the body a band inside its edge is of no one light (a glaze's highlight), so
// that a corner's pixels hold no one share of it.
std::optional<StepShares> evenStepShares(const cv::Mat& picture, const cv::Mat& piece, const cv::Mat& others,
                                         int band) {
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1});
    cv::Mat light = linearGrey(picture), near, far, body, deep;
    cv::blur(light, light, {3, 3});
    cv::dilate(piece, near, square);
    cv::dilate(piece, far, cv::getStructuringElement(cv::MORPH_RECT, {4 * band + 1, 4 * band + 1}));
    const cv::Mat ring = far & ~near & ~others;
    if (cv::countNonZero(ring) < 2 * band)
        return std::nullopt;
    cv::erode(piece, body, cv::Mat());
    if (cv::countNonZero(body) == 0)
        body = piece;
    cv::Scalar groundLight, groundNoise;
    cv::meanStdDev(light, groundLight, groundNoise, ring);
    const double step = cv::mean(light, body)[0] - groundLight[0];
    if (std::abs(step) <= 3 * groundNoise[0])
        return std::nullopt;
    cv::erode(piece, deep, square);
    cv::Scalar bodyLight, bodySpread;
    cv::meanStdDev(light, bodyLight, bodySpread, cv::countNonZero(deep) > 0 ? deep : body);
    if (bodySpread[0] > evenBody * std::abs(step))
        return std::nullopt;
    return StepShares{(light - groundLight[0]) * (1 / step), groundNoise[0] / std::abs(step)};
}

// The angle of the corner an end of `piece` narrows to, from how fast its breadth across the axis
// grows `reach` and twice that behind the end (`behind`, pixels); none where it grows less than
// `cornerGrowth` times (a rounded end's grows by √2). An end settled short of its corner reads it
// blunter than it is; the angle is read no sharper than the breadth a reach behind gives, so that it
// takes too little rather than too much.
std::optional<double> cornerAngle(const cv::Mat& piece, const cv::Mat& behind, const cv::Mat& across,
                                  int reach) {
    const auto breadthAt = [&](double depth) {
        double from = 0, to = 0;
        const cv::Mat slice = piece & (behind >= depth - 0.5) & (behind < depth + 0.5);
        if (cv::countNonZero(slice) == 0)
            return double(NAN);
        cv::minMaxLoc(across, &from, &to, nullptr, nullptr, slice);
        return to - from + 1;
    };
    const double first = breadthAt(reach), widening = (breadthAt(2 * reach) - first) / reach;
    if (std::isnan(widening) || reach * widening < (cornerGrowth - 1) * first)
        return std::nullopt;
    return 2 * std::atan(std::max(widening, first / reach) / 2);
}

// The settling puts the edge where a pixel holds half the object's light, as a straight edge's pixels
// on the outline do; through the blur a pixel on a corner of angle a sees only a / 2π of the object,
// so the ends of an object's length come short. On a plain ground, beyond either end of each settled
// piece half as long again as broad that narrows to a corner, the pixels in line with the end's last
// stretch that hold that share of the object's step from the ground or more (and no more than the
// end itself), joined to it and fading within the edge's reach of it (its blur width and a pixel), are
// the object's. The corner's angle is read from how fast the piece widens behind its end; light is
// read 3 by 3 pixels, and a share lost in the ground's noise takes nothing, nor does an object whose
// body is of no one light.
cv::Mat endsReachedOnPlainGround(const cv::Mat& picture, const cv::Mat& settled, int band) {
    // The blur's width takes a reading round the whole edge: only where some piece's step is even.
    bool anyEven = false;
    forEachSlenderPiece(
        settled, 2 * band + 2,
        [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis&) {
            anyEven = anyEven || evenStepShares(picture(region), piece, settled(region) & ~piece, band);
        },
        elongatedRatio);
    if (!anyEven)
        return settled;
    const double blurWidth = MaskEdges::edgeWidth(picture, settled, cv::Mat::zeros(settled.size(), CV_8U), 1);
    if (std::isnan(blurWidth))
        return settled;
    const int reach = int(std::ceil(blurWidth)) + 1;
    cv::Mat given = settled.clone();
    const auto reachCorners = [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis& axis) {
        const cv::Mat others = settled(region) & ~piece;
        const std::optional<StepShares> shares = evenStepShares(picture(region), piece, others, band);
        if (!shares)
            return;
        cv::Mat position(piece.size(), CV_32F), across(piece.size(), CV_32F);
        for (int y = 0; y < piece.rows; ++y)
            for (int x = 0; x < piece.cols; ++x) {
                position.at<float>(y, x) = float(axis.along(x, y));
                across.at<float>(y, x) = float(axis.across(x, y));
            }
        cv::Mat touching;
        cv::dilate(piece, touching, cv::Mat());
        for (const auto& [end, at, outward] :
             {std::tuple(axis.end[0], axis.endAt[0], -1.0), std::tuple(axis.end[1], axis.endAt[1], 1.0)}) {
            const cv::Mat behind = outward * (end - position);
            const std::optional<double> corner = cornerAngle(piece, behind, across, reach);
            if (!corner)
                continue;
            const double least = std::max(*corner / (2 * CV_PI), 3 * shares->noise);
            if (least >= 0.5)
                continue;
            double from = 0, to = 0;
            cv::minMaxLoc(across, &from, &to, nullptr, nullptr, piece & (behind <= reach));
            cv::Mat withinReach = cv::Mat::zeros(piece.size(), CV_8U), wider = withinReach.clone();
            cv::circle(withinReach, at, reach, 255, cv::FILLED);
            cv::circle(wider, at, 2 * reach, 255, cv::FILLED);
            // Through the blur the light fades outward from the end; ground holding more of the step
            // than the end itself (a shadow beyond a highlighted rim) is no part of the corner.
            const double atEnd = cv::mean(shares->share, piece & (behind <= 1))[0];
            const cv::Mat beyond = wider & (behind < 0) & (across >= from) & (across <= to) &
                                   (shares->share >= least) & (shares->share <= atEnd) & ~piece & ~others;
            // What the blur spreads fades within its reach; a shadow runs on past twice that.
            cv::Mat rim = cv::Mat::zeros(piece.size(), CV_8U);
            cv::circle(rim, at, 2 * reach, 255, 1);
            cv::Mat pieces, pieceStats;
            const int beyondCount = MaskEdges::labelledPieces(beyond, pieces, pieceStats);
            for (int t = 1; t < beyondCount; ++t) {
                const cv::Mat bit = pieces == t;
                if (cv::countNonZero(bit & touching) > 0 && cv::countNonZero(bit & rim) == 0)
                    given(region).setTo(255, bit & withinReach);
            }
        }
    };
    // The region holds the ground's ring two bands out and the shadow test's rim twice the reach out.
    forEachSlenderPiece(settled, 2 * band + 2 * reach + 1, reachCorners, elongatedRatio);
    return given;
}

// Whether what the search took is three times as long as broad or more, read cheaply at working size.
bool slenderAtWorkingSize(const cv::Mat& searched) {
    const Axis axis = axisOf(cv::moments(searched, true));
    return axis.across > 0 && axis.along >= slenderRatio * axis.across;
}

// On a board's paper a slender find's points, thinner than a pixel, are traced past its settled ends.
cv::Mat tipsTracedOnPaper(const cv::Mat& picture, const cv::Mat& settled, int band) {
    cv::Mat given = settled.clone();
    forEachSlenderPiece(settled, (SlenderTips::traceReach + 3) * band + 1,
                        [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis& axis) {
                            given(region) |= SlenderTips::tracedTips(
                                picture(region), piece, settled(region) & ~piece,
                                {{axis.cx, axis.cy}, {axis.ux, axis.uy}, axis.end}, band);
                        });
    return given;
}

// How far past a slender find's settled end, in bands, a dimmed end is looked for.
constexpr int dimEndReach = 4;
// The most light a dimmed end holds against the ground's.
constexpr double dimEndLight = 1.5;
// The most light the end just inside its settled outline holds against the ground's: a lit end is
// lighter.
constexpr double dimEndInside = 2;

// The linear light of the unsettled pixels (`settled`, over `picture`, 8-bit RGB) along the picture's
// border: a cheap reading of the ground round a piece; NaN when none is left.
double borderLight(const cv::Mat& picture, const cv::Mat& settled) {
    const std::array<float, 256>& linear = MaskEdges::linearTable();
    double sums[3] = {0, 0, 0};
    int count = 0;
    const auto add = [&](int x, int y) {
        if (settled.at<std::uint8_t>(y, x))
            return;
        const std::uint8_t* p = picture.ptr<std::uint8_t>(y) + 3 * x;
        for (int c = 0; c < 3; ++c)
            sums[c] += linear[p[c]];
        ++count;
    };
    for (int x = 0; x < picture.cols; ++x)
        add(x, 0), add(x, picture.rows - 1);
    for (int y = 1; y + 1 < picture.rows; ++y)
        add(0, y), add(picture.cols - 1, y);
    return count ? MaskEdges::lightOf(sums) / count : NAN;
}

// Linear light summed channel by channel over a count of pixels.
struct ColourSum {
    std::array<double, 3> light{};
    int count = 0;
    void add(const std::uint8_t* pixel, const std::array<float, 256>& linear) {
        for (size_t c = 0; c < 3; ++c)
            light[c] += linear[pixel[c]];
        ++count;
    }
    std::array<double, 3> mean() const {
        return {light[0] / std::max(1, count), light[1] / std::max(1, count), light[2] / std::max(1, count)};
    }
};

// How far, in pixels, the end of a slender piece reaches on past its settled end over the
// slices `slices` read there, each `depth` deep: out to the first slice that holds too few pixels,
// more light than `dimEndLight` times the ground's, or a hue nearer the ground's than the find's.
int dimEndCarried(const ColourSum& inside, const ColourSum& ground, const std::vector<ColourSum>& slices,
                  int depth) {
    const std::array<double, 3> find = inside.mean(), beyond = ground.mean();
    const cv::Point2d object = MaskEdges::hueOfSums(find.data()),
                      apart = MaskEdges::hueOfSums(beyond.data()) - object;
    const double groundLight = MaskEdges::lightOf(beyond.data());
    if (groundLight >= MaskEdges::darkGround || cv::norm(apart) < MaskEdges::shadedHueStep ||
        MaskEdges::lightOf(find.data()) > dimEndInside * groundLight)
        return 0;
    int carried = 0;
    for (size_t k = 0; k < slices.size(); ++k) {
        const std::array<double, 3> slice = slices[k].mean();
        if (slices[k].count < depth || MaskEdges::lightOf(slice.data()) > dimEndLight * groundLight ||
            (MaskEdges::hueOfSums(slice.data()) - object).dot(apart) > 0.5 * apart.dot(apart))
            break;
        carried = int(k + 1) * depth;
    }
    return carried;
}

// On a dark ground the end of a slender find turned from the light dims to about the ground's own
// light, within its noise pixel by pixel, and the search and the settling stop short of it; summed over
// a slice across the end, it still holds the find's hue while the ground holds its own. Beyond each end
// of each elongated piece of `settled` (over `picture`, 8-bit RGB), within the strip the end's last half
// band spans across the axis, slices half a band deep are summed in linear light out to `dimEndReach`
// bands; the ground's colour is read beside that strip, from one band to three off it, as far out, and
// the find's over its last two bands. The end is carried out, as a point narrowing from its last band,
// over the slices no lighter than `dimEndLight` times the ground and whose hue lies nearer the find's
// than the ground's, up to the first that does not. Only where that ground is dark, its hue steps from the
// find's by `MaskEdges::shadedHueStep` (read on hundreds of pixels summed) and the end itself is no lighter
// than `dimEndInside` times the ground: a lit end's blur holds the find's hue too.
cv::Mat dimEndsCarriedByHue(const cv::Mat& picture, const cv::Mat& settled, int band) {
    const int depth = std::max(2, band / 2), reach = dimEndReach * band;
    const std::array<float, 256>& linear = MaskEdges::linearTable();
    cv::Mat given = settled.clone();
    const auto carry = [&](const cv::Rect& region, const cv::Mat& piece, const SlenderAxis& axis) {
        const cv::Mat image = picture(region), others = settled(region);
        if (!(borderLight(image, others) < MaskEdges::darkGround))
            return;
        const auto pastEnd = [&](int side, int x, int y) {
            return (side ? 1 : -1) * (axis.along(x, y) - axis.end[size_t(side)]);
        };
        std::array<double, 2> low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
        for (int y = 0; y < piece.rows; ++y)
            for (int x = 0; x < piece.cols; ++x)
                for (size_t side = 0; side < 2; ++side)
                    if (piece.at<std::uint8_t>(y, x) && pastEnd(int(side), x, y) >= -depth) {
                        low[side] = std::min(low[side], axis.across(x, y));
                        high[side] = std::max(high[side], axis.across(x, y));
                    }
        std::array<ColourSum, 2> inside, ground;
        std::array<std::vector<ColourSum>, 2> slices{std::vector<ColourSum>(size_t(reach / depth)),
                                                     std::vector<ColourSum>(size_t(reach / depth))};
        for (int y = 0; y < piece.rows; ++y) {
            const std::uint8_t* row = image.ptr<std::uint8_t>(y);
            for (int x = 0; x < piece.cols; ++x)
                for (size_t side = 0; side < 2; ++side) {
                    const double past = pastEnd(int(side), x, y), off = axis.across(x, y);
                    const double beside = std::max(low[side] - off, off - high[side]);
                    if (past < -2 * band || past > reach)
                        continue;
                    if (past < 0) {
                        if (piece.at<std::uint8_t>(y, x))
                            inside[side].add(row + 3 * x, linear);
                    } else if (others.at<std::uint8_t>(y, x)) {
                        continue;
                    } else if (beside > band && beside <= 3 * band) {
                        ground[side].add(row + 3 * x, linear);
                    } else if (beside <= 0 && past > 0) {
                        const size_t k =
                            std::min(slices[side].size() - 1, size_t(std::ceil(past / depth)) - 1);
                        slices[side][k].add(row + 3 * x, linear);
                    }
                }
        }
        for (size_t side = 0; side < 2; ++side) {
            if (inside[side].count < band || ground[side].count < band)
                continue;
            const int carried = dimEndCarried(inside[side], ground[side], slices[side], depth);
            if (carried == 0)
                continue;
            const double along = axis.end[side] + (side ? 1 : -1) * carried,
                         across = (low[side] + high[side]) / 2;
            std::vector<cv::Point> hull;
            for (int y = 0; y < piece.rows; ++y)
                for (int x = 0; x < piece.cols; ++x)
                    if (piece.at<std::uint8_t>(y, x) && pastEnd(int(side), x, y) >= -band)
                        hull.emplace_back(x, y);
            hull.emplace_back(int(std::lround(axis.cx + along * axis.ux - across * axis.uy)),
                              int(std::lround(axis.cy + along * axis.uy + across * axis.ux)));
            std::vector<cv::Point> convex;
            cv::convexHull(hull, convex);
            cv::Mat into = given(region);
            cv::fillConvexPoly(into, convex, cv::Scalar(255));
        }
    };
    forEachSlenderPiece(settled, reach + 1, carry, elongatedRatio);
    return given;
}

// The fewest pixels two bands inside a find's outline for its edge on stones to be judged.
constexpr int leastStoneCore = 36;

// The mean colour round each pixel of `colours` over the pixels of `where` in a square `window`, as a
// sum and a count.
void localColourSum(const cv::Mat& colours, const cv::Mat& where, int window, cv::Mat& sum, cv::Mat& count) {
    cv::Mat weight, whereColours = cv::Mat::zeros(colours.size(), colours.type());
    where.convertTo(weight, CV_32F, 1 / 255.0);
    colours.copyTo(whereColours, where);
    cv::boxFilter(whereColours, sum, -1, {window, window}, {-1, -1}, false);
    cv::boxFilter(weight, count, -1, {window, window}, {-1, -1}, false);
}

// On gravel the dark earth between the stones can be as near a dark object's colour as the ground's
// mean is far from it, so the settling takes the gaps touching the object with it, and the outline
// bulges between the stones with no light step at the join. The ground round the object shows that
// earth as its darkest part, well below its middle, while stones lighter than its middle lie all
// round it too (a cast shadow only darkens). Within two bands of the outline, a pixel nearer the
// earth's colour round it than the object's, both a band inside the edge and two bands in, is earth;
// the earth opening into the ground through such pixels goes, and what that parts from its object,
// small beside the rest of it. An object too thin to hold a core two bands in is left as it is.
// True where the ground round the object shows such earth and stones.
bool gapsBetweenStonesCut(cv::Mat& mask, const cv::Mat& wholePicture, int band) {
    const int reach = 3 * band;
    const cv::Rect bounds = MaskEdges::grownWithin(cv::boundingRect(mask), reach + 1, mask.size());
    cv::Mat kept = mask(bounds);
    // The ground's lights are weighed on every third pixel each way: only where they show gravel is
    // the object's edge read at full size.
    const auto ringLights = [&](const cv::Mat& object, const cv::Mat& picture, float near, float far) {
        const cv::Mat light = linearGrey(picture);
        cv::Mat outside;
        cv::distanceTransform(~object, outside, cv::DIST_L2, cv::DIST_MASK_5);
        std::vector<float> lights;
        for (int y = 0; y < object.rows; ++y)
            for (int x = 0; x < object.cols; ++x)
                if (const float d = outside.at<float>(y, x); d > near && d <= far)
                    lights.push_back(light.at<float>(y, x));
        return lights;
    };
    cv::Mat sparseObject, sparsePicture;
    cv::resize(kept, sparseObject, {}, 1 / 3.0, 1 / 3.0, cv::INTER_NEAREST);
    cv::resize(wholePicture(bounds), sparsePicture, {}, 1 / 3.0, 1 / 3.0, cv::INTER_NEAREST);
    std::vector<float> lights = ringLights(sparseObject, sparsePicture, 1, float(reach) / 3);
    if (lights.size() < 100)
        return false;
    const float middle = quantileOf(lights, 0.5), darkest = quantileOf(lights, 0.2),
                light80 = quantileOf(lights, 0.8);
    if (light80 < 1.5 * middle)
        return false;
    const cv::Mat colours = MaskEdges::linearLight(wholePicture(bounds));
    // Distances from the object's outline either way, in place of dilations by wide discs.
    cv::Mat light, outside, inside;
    cv::cvtColor(colours, light, cv::COLOR_RGB2GRAY);
    cv::distanceTransform(~kept, outside, cv::DIST_L2, cv::DIST_MASK_5);
    cv::distanceTransform(kept, inside, cv::DIST_L2, cv::DIST_MASK_5);
    const cv::Mat ring = (outside > 2.5f) & (outside <= float(reach)), inner = inside > float(2 * band);
    const cv::Mat earth = ring & (light <= darkest);
    if (cv::mean(light, earth)[0] >= 0.5 * middle || cv::countNonZero(inner) < leastStoneCore)
        return false;
    const cv::Scalar earthMean = cv::mean(colours, earth);
    const cv::Vec3f anyEarth{float(earthMean[0]), float(earthMean[1]), float(earthMean[2])};
    const cv::Mat edgeSide = inside > float(band);
    cv::Mat edgeSum, edgeCount, coreSum, coreCount, earthSum, earthCount, calm;
    localColourSum(colours, edgeSide, 4 * band + 1, edgeSum, edgeCount);
    localColourSum(colours, inner, 12 * band + 1, coreSum, coreCount);
    localColourSum(colours, earth, 8 * band + 1, earthSum, earthCount);
    cv::blur(colours, calm, {3, 3});
    cv::Mat earthLike = cv::Mat::zeros(kept.size(), CV_8U);
    for (int y = 0; y < kept.rows; ++y)
        for (int x = 0; x < kept.cols; ++x) {
            const float n = edgeCount.at<float>(y, x), m = coreCount.at<float>(y, x),
                        e = earthCount.at<float>(y, x);
            if (!kept.at<std::uint8_t>(y, x) || inner.at<std::uint8_t>(y, x) || m < 1)
                continue;
            const cv::Vec3f core = coreSum.at<cv::Vec3f>(y, x) / m;
            const cv::Vec3f edge = n >= 1 ? cv::Vec3f(edgeSum.at<cv::Vec3f>(y, x) / n) : core;
            const cv::Vec3f here = calm.at<cv::Vec3f>(y, x);
            const cv::Vec3f toEarth =
                                here - (e >= 4 ? cv::Vec3f(earthSum.at<cv::Vec3f>(y, x) / e) : anyEarth),
                            toEdge = here - edge, toCore = here - core;
            const float d = toEarth.dot(toEarth);
            if (d < toEdge.dot(toEdge) && d < toCore.dot(toCore))
                earthLike.at<std::uint8_t>(y, x) = 255;
        }
    cv::Mat labels, stats;
    const int pieces = MaskEdges::labelledPieces(earthLike | ~kept, labels, stats);
    std::vector<std::uint8_t> open(size_t(pieces), 0);
    for (int y = 0; y < kept.rows; ++y)
        for (int x = 0; x < kept.cols; ++x)
            if (!kept.at<std::uint8_t>(y, x))
                open[size_t(labels.at<int>(y, x))] = 255;
    const cv::Mat cut = earthLike & piecesMarked(labels, open, cv::Rect({}, kept.size()));
    cv::Mat before, beforeStats;
    MaskEdges::labelledPieces(kept, before, beforeStats);
    kept.setTo(0, cut);
    const int left = MaskEdges::labelledPieces(kept, labels, stats);
    // Each piece left, the piece it was part of, and the largest piece left of that one.
    std::vector<int> partOf(size_t(left), 0), largest(size_t(beforeStats.rows), 0);
    for (int y = 0; y < kept.rows; ++y)
        for (int x = 0; x < kept.cols; ++x)
            if (const int l = labels.at<int>(y, x))
                partOf[size_t(l)] = before.at<int>(y, x);
    for (int k = 1; k < left; ++k) {
        int& most = largest[size_t(partOf[size_t(k)])];
        most = std::max(most, stats.at<int>(k, cv::CC_STAT_AREA));
    }
    std::vector<std::uint8_t> parted(size_t(left), 0);
    for (int k = 1; k < left; ++k)
        parted[size_t(k)] =
            stats.at<int>(k, cv::CC_STAT_AREA) < 0.25 * largest[size_t(partOf[size_t(k)])] ? 255 : 0;
    kept.setTo(0, piecesMarked(labels, parted, cv::Rect({}, kept.size())));
    return true;
}

// On gravel the settling carries the object past the search over the stones' blurred rims and the
// earth between them, and what the earth's and the stones' cuts leave of that are slivers: thinner
// than the object's own rim, which lies along its broad body. On such a ground the pixels of `settled`
// beyond the search's mask (`searched`) that no disc of half a band inside `settled` holds go, save the
// pieces the stones' cut kept as the object's (`ownPieces`) that hold such a disc somewhere: a broad
// piece of the object past its body, thin at its rim.
void sliversBeyondTheSearchDropped(cv::Mat& settled, const cv::Mat& searched, const cv::Mat& ownPieces,
                                   int band) {
    cv::Mat opened;
    cv::morphologyEx(settled, opened, cv::MORPH_OPEN, disc(std::max(1, band / 2)));
    cv::Mat labels;
    const int count = cv::connectedComponents(ownPieces, labels, 8);
    std::vector<std::uint8_t> broad(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (const int k = labels.at<int>(y, x); k > 0 && opened.at<std::uint8_t>(y, x))
                broad[size_t(k)] = 255;
    settled &= opened | searched | piecesMarked(labels, broad, cv::Rect({}, labels.size()));
}

// The pixels of `smooth` in its pieces that reach into `core`.
cv::Mat piecesReaching(const cv::Mat& smooth, const cv::Mat& core) {
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(smooth, labels, stats);
    std::vector<std::uint8_t> reaching(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            if (core.at<std::uint8_t>(y, x))
                reaching[size_t(labels.at<int>(y, x))] = 255;
    reaching[0] = 0;
    cv::Mat kept = cv::Mat::zeros(smooth.size(), CV_8U);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            kept.at<std::uint8_t>(y, x) = reaching[size_t(labels.at<int>(y, x))];
    return kept;
}

// What a find's edge on stones is judged over: round `mask` (its `bounds` in the mask, grown by
// three bands), each pixel's distance outside and inside it, the find's own zone a band to three in,
// the ground's ring two to three bands out and its lighter half (the stones) and darker half (the
// earth), the colours in linear light, their light, the ring's lights, and the sums of the stones'
// and the find's own colours over a window of eight bands round each pixel. None for a find too thin
// to hold a core two bands in, or too little ground read round it.
struct StoneZones {
    cv::Rect bounds;
    cv::Mat outside, inside, inner, ring, stones, earth, colours, light;
    std::vector<float> lights;
    int window = 0;
    cv::Mat stoneSum, stoneCount, ownSum, ownCount;
};

std::optional<StoneZones> stoneZonesRound(const cv::Mat& mask, const cv::Mat& linearColours, int band) {
    const int reach = 3 * band;
    StoneZones zones;
    zones.bounds = MaskEdges::grownWithin(cv::boundingRect(mask), reach + 1, mask.size());
    const cv::Mat kept = mask(zones.bounds);
    cv::distanceTransform(~kept, zones.outside, cv::DIST_L2, cv::DIST_MASK_5);
    cv::distanceTransform(kept, zones.inside, cv::DIST_L2, cv::DIST_MASK_5);
    if (cv::countNonZero(zones.inside > float(2 * band)) < leastStoneCore)
        return std::nullopt;
    zones.inner = (zones.inside > float(band)) & (zones.inside <= float(reach));
    zones.ring = (zones.outside > float(2 * band)) & (zones.outside <= float(reach));
    zones.colours = linearColours(zones.bounds).clone();
    cv::cvtColor(zones.colours, zones.light, cv::COLOR_RGB2GRAY);
    zones.lights = valuesWhere(zones.light, zones.ring);
    if (zones.lights.size() < 100)
        return std::nullopt;
    const float middle = quantileOf(zones.lights, 0.5);
    zones.stones = zones.ring & (zones.light >= middle);
    zones.earth = zones.ring & (zones.light < middle);
    zones.window = 8 * band + 1;
    localColourSum(zones.colours, zones.stones, zones.window, zones.stoneSum, zones.stoneCount);
    localColourSum(zones.colours, zones.inner, zones.window, zones.ownSum, zones.ownCount);
    return zones;
}

// The hue of a colour in linear light: the logs of red and of blue against green.
cv::Point2d hueOfColour(const cv::Vec3f& colour) {
    const double channels[3] = {colour[0], colour[1], colour[2]};
    return MaskEdges::hueOfSums(channels);
}

// The luminance of a colour in linear light, as cv::cvtColor weighs it.
float lightOfColour(const cv::Vec3f& colour) {
    return 0.299f * colour[0] + 0.587f * colour[1] + 0.114f * colour[2];
}

// Along a straight side the object's pixels a band to three bands in fill a quarter of the window
// round an edge pixel they are read over; round a point or a tip, whose blurred rim mixes in the
// ground's hue however its own reads, far fewer.
constexpr float ownShareAtTheEdge = 0.15f;

// On gravel a stone's blurred rim over the dark earth, or a stone in shade, dims to about a dark
// object's light, and the settling takes it with the object where it touches it; it still holds the
// stones' hue, which the earth, too dark to weigh in a blend, leaves as it is. Within a band of the
// outline, a pixel of `mask` (over `linearColours`, the picture in linear light) averaged over its 3 × 3
// neighbours in the mask, no lighter than the lightest stones round it, is a stone's where it holds a hue
// nearer the lit stones' round it (the lighter half of the ground two to three bands out) than the object's a
// band to three in, those two hues lie a distinct step apart, and the object's pixels fill enough of the
// window round it (`ownShareAtTheEdge`). Such pixels opening into the ground through one another go, and what
// that parts from the object, small beside the rest of it. An object too thin to hold a core two bands in is
// left as it is.
void stoneRimsOfTheirHueCut(cv::Mat& mask, const cv::Mat& linearColours, int band) {
    std::optional<StoneZones> zones = stoneZonesRound(mask, linearColours, band);
    if (!zones)
        return;
    cv::Mat kept = mask(zones->bounds);
    const cv::Mat &inside = zones->inside, &stoneSum = zones->stoneSum, &stoneCount = zones->stoneCount,
                  &ownSum = zones->ownSum, &ownCount = zones->ownCount;
    const int window = zones->window;
    // A glaze's highlight lies lighter than any stone; a stone's rim over the earth, never.
    const float lightest = quantileOf(zones->lights, 0.9);
    cv::Mat calmSum, calmCount;
    localColourSum(zones->colours, kept, 3, calmSum, calmCount);
    cv::Mat stoneLike = cv::Mat::zeros(kept.size(), CV_8U);
    for (int y = 0; y < kept.rows; ++y)
        for (int x = 0; x < kept.cols; ++x) {
            if (!kept.at<std::uint8_t>(y, x) || inside.at<float>(y, x) > float(band))
                continue;
            const float s = stoneCount.at<float>(y, x), o = ownCount.at<float>(y, x);
            if (s < 4 || o < std::max(4.f, ownShareAtTheEdge * float(window * window)))
                continue;
            const cv::Vec3f stoneColour = stoneSum.at<cv::Vec3f>(y, x) / s,
                            calm = calmSum.at<cv::Vec3f>(y, x) / calmCount.at<float>(y, x);
            const cv::Point2d stone = hueOfColour(stoneColour), here = hueOfColour(calm),
                              own = hueOfColour(ownSum.at<cv::Vec3f>(y, x) / o);
            if (lightOfColour(calm) <= lightest && cv::norm(stone - own) >= distinctHue &&
                cv::norm(here - stone) < cv::norm(here - own))
                stoneLike.at<std::uint8_t>(y, x) = 255;
        }
    const cv::Mat cut = stoneLike & piecesReaching(stoneLike | ~kept, ~kept);
    const cv::Mat before = kept.clone();
    kept.setTo(0, cut);
    const cv::Mat left = MaskEdges::piecesKept(kept, before, 0.25);
    if (!left.empty())
        left.copyTo(kept);
}

// How many times the earth's light a find may hold for its dimmed sides to reach the earth's light:
// half as light again.
constexpr double nearTheEarthsLight = 1.5;

// On gravel a find's side turned from the light dims to the dark earth's light between the stones,
// and the settling gives it to the earth; it still holds the find's hue, while the earth holds its
// own. Within two bands beyond the outline of `mask` (over `linearColours`, the picture in linear
// light), a pixel
// averaged over its 3 × 3 neighbours, no lighter than the find a band to three in, whose hue lies
// nearer the find's there than the earth's (the darker half of the ground two to three bands out)
// and than the stones' (the lighter half), where the find's and the earth's hues lie a distinct step
// apart, is the find's; such pixels joined to it through one another are given back. Only a find
// near the earth's light (`nearTheEarthsLight`) is read so.
void dimSidesOfTheirHueGiven(cv::Mat& mask, const cv::Mat& linearColours, int band) {
    const std::optional<StoneZones> zones = stoneZonesRound(mask, linearColours, band);
    if (!zones)
        return;
    cv::Mat kept = mask(zones->bounds);
    // Only a find near the earth's light: a lighter find's blurred edge holds its hue far out over the
    // earth, as the brighter of two lights mixed gives the hue.
    if (cv::mean(zones->light, zones->inner)[0] >
        nearTheEarthsLight * cv::mean(zones->light, zones->earth)[0])
        return;
    const cv::Mat &stoneSum = zones->stoneSum, &stoneCount = zones->stoneCount, &ownSum = zones->ownSum,
                  &ownCount = zones->ownCount;
    const int window = zones->window;
    const cv::Mat near = ~kept & (zones->outside <= float(2 * band));
    cv::Mat earthSum, earthCount, calmColours;
    localColourSum(zones->colours, zones->earth, window, earthSum, earthCount);
    cv::blur(zones->colours, calmColours, {3, 3});
    cv::Mat ownLike = cv::Mat::zeros(kept.size(), CV_8U);
    for (int y = 0; y < kept.rows; ++y)
        for (int x = 0; x < kept.cols; ++x) {
            if (!near.at<std::uint8_t>(y, x))
                continue;
            const float e = earthCount.at<float>(y, x), s = stoneCount.at<float>(y, x),
                        o = ownCount.at<float>(y, x);
            if (e < 4 || s < 4 || o < std::max(4.f, ownShareAtTheEdge * float(window * window)))
                continue;
            const cv::Vec3f ownColour = ownSum.at<cv::Vec3f>(y, x) / o,
                            calm = calmColours.at<cv::Vec3f>(y, x);
            const cv::Point2d here = hueOfColour(calm), own = hueOfColour(ownColour),
                              soil = hueOfColour(earthSum.at<cv::Vec3f>(y, x) / e),
                              stone = hueOfColour(stoneSum.at<cv::Vec3f>(y, x) / s);
            if (lightOfColour(calm) <= lightOfColour(ownColour) && cv::norm(soil - own) >= distinctHue &&
                cv::norm(stone - own) >= distinctHue && cv::norm(here - own) < cv::norm(here - soil) &&
                cv::norm(here - own) < cv::norm(here - stone))
                ownLike.at<std::uint8_t>(y, x) = 255;
        }
    kept.setTo(255, ownLike & piecesReaching(ownLike | kept, kept));
}

// The share of the ground's light below which a pixel of the ground's hue is taken as dimmed by a
// shadow rather than by the ground's own unevenness.
constexpr double shadowedShare = 0.95;

// Each pixel's hue (`hues`) nearer `ground`'s than `object`'s, within `reach` of the ground's, and its
// light (`light`) dimmed below the ground's (`groundLight`) as a shadow dims it, no deeper than the
// deepest shadow: a pixel of the ground in the object's shadow.
cv::Mat groundsHueDimmed(const std::array<cv::Mat, 2>& hues, const cv::Mat& light, const cv::Point2d& ground,
                         const cv::Point2d& object, double reach, double groundLight) {
    cv::Mat dimmed(light.size(), CV_8U, cv::Scalar(0));
    const double darkest = std::exp(deepestShadow) * groundLight;
    for (int y = 0; y < light.rows; ++y) {
        const float* r = hues[0].ptr<float>(y);
        const float* b = hues[1].ptr<float>(y);
        const float* l = light.ptr<float>(y);
        std::uint8_t* out = dimmed.ptr<std::uint8_t>(y);
        for (int x = 0; x < light.cols; ++x) {
            const cv::Point2d h(r[x], b[x]);
            const double toGround = cv::norm(h - ground);
            out[x] = toGround < cv::norm(h - object) && toGround < reach &&
                             l[x] < shadowedShare * groundLight && l[x] > darkest
                         ? 255
                         : 0;
        }
    }
    return dimmed;
}

// The ground round a mask as `shadowsOfTheGroundsHueDropped` reads it, on the picture a step coarser.
struct HuedGround {
    cv::Point2d hue;
    double spread = 0, light = 0;
};

// The pieces of one object's mask (`piece`, on the coarser picture whose hues are `hues` and light
// `light`) that hold the ground's hue dimmed, reach its outline and hold `least` pixels or more, beside
// the object's own hue (`object`), read deep inside it; empty where the object's hue lies within twice
// the ground's spread, so that no shadow is told from it.
cv::Mat shadowBeside(const std::array<cv::Mat, 2>& hues, const cv::Mat& light, const cv::Mat& piece,
                     const HuedGround& ground, int least, cv::Point2d& object) {
    const cv::Mat distance = depthWithin(piece);
    double deepest = 0;
    cv::minMaxLoc(distance, nullptr, &deepest);
    const cv::Mat deep = distance > 0.5 * deepest;
    object = meanHue(hues, deep);
    const double apart = cv::norm(ground.hue - object);
    if (deepest < 2 * std::sqrt(least) || apart < 2 * ground.spread || apart < distinctHue)
        return {};
    // Worked over a step's pixels the ground's hue is steady; a blend of the object and the ground on
    // a blurred rim or a point lies half way and beyond the ground's spread.
    const cv::Mat dimmed = groundsHueDimmed(hues, light, ground.hue, object,
                                            std::min(apart / 2, 3 * ground.spread), ground.light) &
                           piece & ~deep;
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(dimmed, labels, stats);
    cv::Mat rim;
    cv::dilate(~piece, rim, disc(1));
    rim &= piece;
    std::vector<std::uint8_t> onRim(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* k = labels.ptr<int>(y);
        const std::uint8_t* e = rim.ptr<std::uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (k[x] > 0 && e[x] && stats.at<int>(k[x], cv::CC_STAT_AREA) >= least)
                onRim[size_t(k[x])] = 255;
    }
    if (std::none_of(onRim.begin(), onRim.end(), [](std::uint8_t m) { return m != 0; }))
        return {};
    return piecesMarked(labels, onRim, cv::Rect(0, 0, labels.cols, labels.rows));
}

// The settled mask and its picture a working step coarser, as the ground's-hue rules read them, and
// the ground's hue in a ring past the mask; no ground where the ring is empty or the ground is dark,
// where the hue is mostly noise.
struct CoarseLook {
    int step = 1, near = 1;
    cv::Mat shape, light;
    std::array<cv::Mat, 2> hues;
    std::optional<HuedGround> ground;
};

CoarseLook coarseLook(const cv::Mat& picture, const cv::Mat& settled, int band) {
    CoarseLook look;
    look.step = std::max(1, band / 2);
    cv::Mat small;
    cv::resize(picture, small, cv::Size(), 1.0 / look.step, 1.0 / look.step, cv::INTER_AREA);
    cv::resize(settled, look.shape, small.size(), 0, 0, cv::INTER_AREA);
    cv::compare(look.shape, 128, look.shape, cv::CMP_GE);
    look.near = std::max(1, int(std::ceil(double(band) / look.step)));
    cv::Mat inner, outer;
    cv::dilate(look.shape, inner, disc(look.near));
    cv::dilate(look.shape, outer, disc(3 * look.near));
    const cv::Mat ring = outer & ~inner;
    look.hues = huesOf(small);
    look.light = linearGrey(small);
    if (cv::countNonZero(ring) == 0)
        return look;
    HuedGround ground;
    ground.hue = meanHue(look.hues, ring, &ground.spread);
    ground.light = cv::mean(look.light, ring)[0];
    if (ground.light >= MaskEdges::darkGround)
        look.ground = ground;
    return look;
}

// A cast shadow dims the ground and keeps the ground's hue, while the object holds its own; where the
// ground's hue is steady round the object (sand, soil, a board's paper), a shadow deep and sharp enough
// for the search to take it as the object still holds the ground's hue. Read first on a picture a
// working step coarser: the ground's hue in a ring past the settled mask (`settled`, over `picture`,
// 8-bit RGB), each object's deep inside its own piece; where they differ by more than the ground's own
// spread, the pieces of the object's mask beside its outline that hold the ground's hue dimmed (within
// half the two hues' distance and three times the spread), are looked at again pixel by pixel, on the light
// averaged over three pixels, and go where they lie nearer the ground's hue than the object's. A dark paint
// or rim of the object's own holds its hue or lies darker than any shadow, and stays.
cv::Mat shadowsOfTheGroundsHueDropped(const cv::Mat& picture, const cv::Mat& settled, int band) {
    const CoarseLook look = coarseLook(picture, settled, band);
    if (!look.ground)
        return settled;
    const int step = look.step, near = look.near;
    const cv::Mat &shape = look.shape, &light = look.light;
    const std::array<cv::Mat, 2>& hues = look.hues;
    const HuedGround& ground = *look.ground;
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(shape, labels, stats);
    cv::Mat out = settled.clone();
    bool cut = false;
    for (int k = 1; k < count; ++k) {
        cv::Point2d object;
        // A shadow the search took spans a patch two bands across or more.
        const cv::Mat shadow = shadowBeside(hues, light, labels == k, ground, 4 * near * near, object);
        if (shadow.empty())
            continue;
        cv::Mat where;
        cv::dilate(shadow, where, disc(1));
        cv::resize(where, where, settled.size(), 0, 0, cv::INTER_NEAREST);
        where &= settled;
        // Pixel by pixel within those pieces, on the light averaged over three pixels, whose hue spreads
        // a step over three times as far as the coarser picture's.
        const cv::Rect box = MaskEdges::grownWithin(cv::boundingRect(where), 2, settled.size());
        cv::Mat averaged;
        cv::blur(picture(box), averaged, {3, 3});
        const double reach = std::min(cv::norm(ground.hue - object) / 2, ground.spread * step);
        const cv::Mat fine = groundsHueDimmed(huesOf(averaged), linearGrey(averaged), ground.hue, object,
                                              reach, ground.light) &
                             where(box);
        out(box).setTo(0, fine);
        cut = true;
    }
    if (!cut)
        return settled;
    const cv::Mat kept = MaskEdges::piecesKept(out, settled, 0.1);
    return kept.empty() ? settled : kept;
}

// On a mottled ground (soil, sand: neither plain, grained nor stony) the ground's darker mottles match
// a dark object nearer than the ground's mean round it does, and the settling carries the edge out
// past the search into them, by lobes of several pixels. Such a lobe holds the ground's hue dimmed,
// while the object holds its own. Where the object's hue, read deep inside the settled mask on the
// picture a working step coarser, lies apart from the ground's past the mask by twice the ground's spread and
// by `distinctHue`, the settled pixels beyond the search's mask (`searched`) by more than a pixel are judged
// as `shadowsOfTheGroundsHueDropped` judges its pieces pixel by pixel, and go where they hold the ground's
// hue dimmed; the crumbs that leaves go with them. The pixel just past the search stays, and so do the pixels
// a thin part settled on its own light (taken into `searched` by the caller), so that where the search fell
// short of the object its blurred rim, a blend of both hues, is kept.
cv::Mat dimmedMottlesBeyondTheSearchDropped(const cv::Mat& picture, const cv::Mat& searched,
                                            const cv::Mat& settled, int band) {
    cv::Mat nearSearch;
    cv::dilate(searched, nearSearch, disc(1));
    const cv::Mat beyond = settled & ~nearSearch;
    if (cv::countNonZero(beyond) == 0)
        return settled;
    const CoarseLook look = coarseLook(picture, settled, band);
    if (!look.ground)
        return settled;
    const cv::Mat depth = depthWithin(look.shape);
    double deepest = 0;
    cv::minMaxLoc(depth, nullptr, &deepest);
    const cv::Point2d object = meanHue(look.hues, depth > 0.5 * deepest);
    const double apart = cv::norm(look.ground->hue - object);
    if (apart < 2 * look.ground->spread || apart < distinctHue)
        return settled;
    const cv::Rect box = MaskEdges::grownWithin(cv::boundingRect(beyond), 2, settled.size());
    cv::Mat averaged;
    cv::blur(picture(box), averaged, {3, 3});
    const double reach = std::min(apart / 2, look.ground->spread * look.step);
    const cv::Mat dimmed = groundsHueDimmed(huesOf(averaged), linearGrey(averaged), look.ground->hue, object,
                                            reach, look.ground->light) &
                           beyond(box);
    if (cv::countNonZero(dimmed) == 0)
        return settled;
    cv::Mat out = settled.clone();
    out(box).setTo(0, dimmed);
    const cv::Mat kept = MaskEdges::piecesKept(out, settled, 0.1);
    return kept.empty() ? settled : kept;
}

// The search's outline, drawn on the working picture and scaled up to full size, lies anywhere within
// half a working pixel of where the working picture's pixels step, and at the outer tail of the blur:
// a grain line's end inside it by that much is as likely ground as what lies beyond it. The search's
// mask (`searched`, full size) shrunk by that half pixel, a full-size pixel at least.
cv::Mat searchedInsideItsStep(const cv::Mat& searched, double shrink) {
    const int step = std::max(1, int(std::lround(0.5 / shrink)));
    cv::Mat inside;
    cv::erode(searched, inside, disc(step));
    return inside;
}

// The grey linear light of `averaged` (8-bit RGB) where `where` is set, as `linearGrey` reads it;
// zero elsewhere.
cv::Mat averagedLightWhere(const cv::Mat& averaged, const cv::Mat& where) {
    const std::array<float, 256>& linear = MaskEdges::linearTable();
    cv::Mat light = cv::Mat::zeros(averaged.size(), CV_32F);
    for (int y = 0; y < averaged.rows; ++y) {
        const std::uint8_t *in = averaged.ptr<std::uint8_t>(y), *w = where.ptr<std::uint8_t>(y);
        float* out = light.ptr<float>(y);
        for (int x = 0; x < averaged.cols; ++x)
            if (w[x])
                out[x] = linear[in[3 * x]] * 0.299f + linear[in[3 * x + 1]] * 0.587f +
                         linear[in[3 * x + 2]] * 0.114f;
    }
    return light;
}

// The share of the paper's open light below which the paper beside an object lies in its shadow, well
// below the paper's noise averaged; and the quantile of the paper round the object that its open
// light is read from, past the shadow.
constexpr double shadowedPaper = 0.85, openPaperQuantile = 0.9;
// The least share of the settled mask round a pixel, a band each way, that lies along a side: half on
// a straight side, a quarter at a square corner. At a corner or a point the blur leaves a pixel whose
// centre lies on the object less than half the object's light, and there the settling stands.
constexpr double alongASide = 0.4;

// On a board's paper a darker object's cast shadow dims the paper beside its outline over several
// pixels, far more gently than the object's own edge steps; judged against the paper's light further
// out, the shadow's inner part, darker than half way, goes to the object, and the outline sits out by
// a pixel or two on the shadow's side. The settled pixels past the search's mask and its thinly
// settled points (`searched`, over `picture`, 8-bit RGB) along a side are judged again, on the light
// averaged over three pixels, where the darkest paper beside them (from two pixels to a band past the
// settled mask) lies in a shadow, dimmed below `shadowedPaper` of the paper's open light, and where the
// object's own light round them (the core, `core`) lies below that paper by at least the shadow's
// least dimming: darker than that paper and nearer it than the object's light, they go, with the
// crumbs that leaves.
// A lit side, and a rim or a highlight lighter than the paper beside it, stay.
cv::Mat shadowedPaperGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& core,
                           const cv::Mat& settled, int band) {
    const cv::Mat beyond = settled & ~searched;
    if (cv::countNonZero(beyond) == 0 || cv::countNonZero(core) == 0)
        return settled;
    const cv::Mat near = MaskEdges::grownByDisc(settled, 2), far = MaskEdges::grownByDisc(settled, band);
    // Everything read lies within two bands of the settled mask: the object's light round a pixel
    // judged, the paper round it and the light itself.
    const cv::Rect reach = MaskEdges::grownWithin(cv::boundingRect(settled), 2 * band, settled.size());
    cv::Mat averaged;
    cv::blur(picture(reach), averaged, {3, 3});
    // The light is read only where it is judged: the paper beside, the pixels judged and the object's
    // core within two bands of them.
    const cv::Mat ring = far(reach) & ~near(reach);
    cv::Mat deep, coreLight = cv::Mat::zeros(reach.size(), CV_32F);
    cv::erode(core(reach), deep, cv::getStructuringElement(cv::MORPH_RECT, {4 * band + 3, 4 * band + 3}));
    const cv::Mat read = ring | (settled(reach) & ~searched(reach)) | (core(reach) & ~deep);
    const cv::Mat light = averagedLightWhere(averaged, read);
    std::vector<float> paperLights = valuesWhere(light, ring);
    if (paperLights.empty())
        return settled;
    const double openPaper = quantileOf(paperLights, openPaperQuantile);
    cv::Mat objectSum, objectCount, settledCount;
    light.copyTo(coreLight, core(reach) & ~deep);
    cv::integral(coreLight, objectSum, CV_64F);
    cv::integral(core(reach) / 255, objectCount, CV_32S);
    cv::integral(settled(reach) / 255, settledCount, CV_32S);
    const auto windowSum = [](const cv::Mat& sums, auto type, int x, int y, int half) {
        using T = decltype(type);
        const int x0 = std::max(0, x - half), y0 = std::max(0, y - half);
        const int x1 = std::min(sums.cols - 1, x + half + 1), y1 = std::min(sums.rows - 1, y + half + 1);
        return sums.at<T>(y1, x1) - sums.at<T>(y0, x1) - sums.at<T>(y1, x0) + sums.at<T>(y0, x0);
    };
    std::vector<cv::Point> offsets;
    const cv::Mat within = disc(band);
    for (int dy = 0; dy < within.rows; ++dy)
        for (int dx = 0; dx < within.cols; ++dx)
            if (within.at<std::uint8_t>(dy, dx))
                offsets.emplace_back(dx - band, dy - band);
    // Every pixel within a band of a settled pixel lies within a band of the settled mask: the paper
    // round a judged pixel is what the settled mask grown by two pixels leaves.
    const cv::Mat nearWithin = near(reach);
    const auto darkestPaperAt = [&](int x, int y) {
        float darkest = INFINITY;
        for (const cv::Point& d : offsets) {
            const cv::Point q(x + d.x, y + d.y);
            if (q.x >= 0 && q.y >= 0 && q.x < light.cols && q.y < light.rows &&
                !nearWithin.at<std::uint8_t>(q))
                darkest = std::min(darkest, light.at<float>(q));
        }
        return darkest;
    };
    const double window = double(2 * band + 1) * (2 * band + 1);
    cv::Mat out = settled.clone();
    bool cut = false;
    for (int y = 0; y < reach.height; ++y) {
        const std::uint8_t* b = beyond.ptr<std::uint8_t>(y + reach.y) + reach.x;
        const float* l = light.ptr<float>(y);
        for (int x = 0; x < reach.width; ++x) {
            // Read first on the pixel's own light, then on the object's round it, last on the paper's.
            if (!b[x] || l[x] >= shadowedPaper * openPaper ||
                windowSum(settledCount, int(), x, y, band) < alongASide * window)
                continue;
            const int count = windowSum(objectCount, int(), x, y, 2 * band);
            if (count <= 0)
                continue;
            const float object = float(windowSum(objectSum, double(), x, y, 2 * band) / count);
            if (object > (2 * shadowedPaper - 1) * openPaper)
                continue;
            const float paper = darkestPaperAt(x, y);
            if (paper >= shadowedPaper * openPaper)
                continue;
            if (paper - object >= (1 - shadowedPaper) * openPaper && l[x] < paper &&
                l[x] - object > paper - l[x]) {
                out.at<std::uint8_t>(y + reach.y, x + reach.x) = 0;
                cut = true;
            }
        }
    }
    if (!cut)
        return settled;
    const cv::Mat kept = MaskEdges::piecesKept(out, settled, 0.1);
    return kept.empty() ? settled : kept;
}

// How sharply `logLight` bends across the grain (`grain`, radians), smoothed over `sigma` pixels first:
// a line of the grain bends the light sharply across it, a shading that dims a body smoothly not at all.
cv::Mat bendingAcross(const cv::Mat& logLight, double grain, double sigma) {
    cv::Mat smooth, xx, xy, yy;
    cv::GaussianBlur(logLight, smooth, {0, 0}, sigma);
    cv::Sobel(smooth, xx, CV_32F, 2, 0, 3);
    cv::Sobel(smooth, xy, CV_32F, 1, 1, 3);
    cv::Sobel(smooth, yy, CV_32F, 0, 2, 3);
    const double nx = -std::sin(grain), ny = std::cos(grain);
    const cv::Mat across = xx * (nx * nx) + xy * (2 * nx * ny) + yy * (ny * ny);
    return cv::abs(across);
}

// The value `share` of the way up `values` (CV_32F) over the pixels of `where`; NaN where it holds none.
float quantileWhere(const cv::Mat& values, const cv::Mat& where, double share) {
    std::vector<float> picked = valuesWhere(values, where);
    return picked.empty() ? NAN : quantileOf(picked, share);
}

// `values` (CV_32F) averaged along the grain (`grain`, radians) over `length` pixels: the grain's lines
// keep their light, the noise across them goes.
cv::Mat alongTheGrain(const cv::Mat& values, double grain, int length) {
    cv::Mat kernel = cv::Mat::zeros(length, length, CV_32F);
    const double half = (length - 1) / 2.0;
    const cv::Point2d way(std::cos(grain) * half, std::sin(grain) * half);
    cv::line(kernel, cv::Point(cvRound(half - way.x), cvRound(half - way.y)),
             cv::Point(cvRound(half + way.x), cvRound(half + way.y)), cv::Scalar(1));
    kernel /= cv::sum(kernel)[0];
    cv::Mat averaged;
    cv::filter2D(values, averaged, CV_32F, kernel, {-1, -1}, 0, cv::BORDER_REPLICATE);
    return averaged;
}

// On a grained ground an object of the wood's hue dims, on its side turned from the light, to the wood's
// own light, and the search and the settling give that side to the ground: only the grain tells them
// apart, for the wood's dark lines stop at the object's outline and its body holds none. How sharply
// the light (in logs, so that a shadow, dimming lines and streaks alike, keeps them; averaged along the
// grain, so that the noise goes) bends across the grain, at its most within a disc, is read on the body
// (`settled`, over `picture`, 8-bit RGB, two bands inside its edge) and on the wood round it (two to
// eight bands out); the least disc over which the wood's lowest twentieth bends twice as sharply as
// the body's highest tenth spans the wood's lines. There the pixels bending about as little as the body,
// in pieces wider than half a band joined to it, and grown back by the disc, are the body; what they
// add beyond the settled edge is given to the object where it lies along the edge, deeper than the
// disc and a band, and touching the edge over eight times its depth, and does not run along the grain:
// a light streak of the wood beside the object reaches out from it and runs along the grain.
cv::Mat linelessPartsGiven(const cv::Mat& picture, const cv::Mat& settled, double grain, int band) {
    cv::Mat core, near, far;
    cv::erode(settled, core, disc(2 * band));
    cv::dilate(settled, near, disc(2 * band));
    cv::dilate(settled, far, disc(8 * band));
    const cv::Mat ring = far & ~near;
    if (cv::countNonZero(core) == 0 || cv::countNonZero(ring) == 0)
        return settled;
    cv::Mat light;
    cv::log(linearGrey(picture) + MaskEdges::hueFloor, light);
    const cv::Mat bending =
        bendingAcross(alongTheGrain(light, grain, 2 * band + 1), grain, std::max(1.0, band / 6.0));
    for (int radius = 2; radius <= 3 * band; ++radius) {
        cv::Mat most;
        cv::dilate(bending, most, disc(radius));
        const float body = quantileWhere(most, core, 0.9), wood = quantileWhere(most, ring, 0.05);
        if (!(wood >= 2 * body))
            continue;
        cv::Mat smooth = most < 1.25 * body;
        cv::morphologyEx(smooth, smooth, cv::MORPH_OPEN, disc(std::max(1, band / 2)));
        cv::Mat smoothBody;
        cv::dilate(piecesReaching(smooth, core), smoothBody, disc(radius));
        const cv::Mat added = smoothBody & far & ~settled;
        cv::Mat beyond, touching, labels, stats;
        cv::distanceTransform(~settled, beyond, cv::DIST_L2, 3);
        cv::dilate(settled, touching, cv::Mat());
        cv::Mat given = settled.clone();
        const int count = MaskEdges::labelledPieces(added, labels, stats);
        for (int k = 1; k < count; ++k) {
            const cv::Rect box = MaskEdges::pieceBox(stats, k);
            const cv::Mat piece = labels(box) == k;
            double deepest = 0;
            cv::minMaxLoc(beyond(box), nullptr, &deepest, nullptr, nullptr, piece);
            const int contact = cv::countNonZero(piece & touching(box));
            if (deepest >= radius + band && contact >= 8 * deepest &&
                !runsAlong(cv::moments(piece, true), grain))
                given(box).setTo(255, piece);
        }
        return given;
    }
    return settled;
}

// How far a shaded side or a lit one moves a colour's light: by a factor up to this either way.
constexpr double toneLightFactor = 2.5;

// A painted object holds a second colour in bands across its body. Where a band reaches the outline
// on a ground of another hue, its end lies nearer the ground's light than the clay's does, and the
// settling gives it to the ground: the outline is cut in along the band's end, and the box turns.

// The hue step from the body's median that marks a second tone.
constexpr double secondToneStep = 0.2;
// The shares of the body, clear of its rim, that a second tone holds: bands, not specks or the body.
constexpr double leastToneShare = 0.08, mostToneShare = 0.5;

// A colour as the finder weighs it: its hue (logs of red and of blue against green) and green light.
struct Tone {
    cv::Point2d hue;
    double light = 0;
};

// The mean linear light of the pixels within `reach` of (x, y), channel by channel.
cv::Vec3d localLight(const cv::Mat& picture, int x, int y, int reach = 2) {
    const std::array<float, 256>& table = MaskEdges::linearTable();
    cv::Vec3d sum(0, 0, 0);
    int count = 0;
    for (int j = std::max(0, y - reach); j <= std::min(picture.rows - 1, y + reach); ++j) {
        const cv::Vec3b* row = picture.ptr<cv::Vec3b>(j);
        for (int i = std::max(0, x - reach); i <= std::min(picture.cols - 1, x + reach); ++i, ++count)
            for (int c = 0; c < 3; ++c)
                sum[c] += table[row[i][c]];
    }
    return sum / std::max(1, count);
}

Tone toneOf(const cv::Vec3d& light) {
    return {MaskEdges::hueOfSums(light.val), light[1]};
}

// The body's second tone, read on a sparse grid of its pixels clear of the rim; none when the body
// holds one colour.
std::optional<Tone> secondTone(const cv::Mat& picture, const cv::Mat& inner, int step) {
    std::vector<Tone> tones;
    for (int y = 0; y < inner.rows; y += step) {
        const std::uint8_t* in = inner.ptr<std::uint8_t>(y);
        for (int x = 0; x < inner.cols; x += step)
            if (in[x])
                tones.push_back(toneOf(localLight(picture, x, y)));
    }
    if (tones.size() < 100)
        return std::nullopt;
    std::vector<double> reds, blues;
    for (const Tone& t : tones)
        reds.push_back(t.hue.x), blues.push_back(t.hue.y);
    const cv::Point2d median{Quantiles::medianOf(reds), Quantiles::medianOf(blues)};
    cv::Point2d hue;
    std::vector<double> lights;
    for (const Tone& t : tones)
        if (cv::norm(t.hue - median) >= secondToneStep)
            hue += t.hue, lights.push_back(t.light);
    const double share = double(lights.size()) / double(tones.size());
    if (share < leastToneShare || share > mostToneShare)
        return std::nullopt;
    return Tone{hue / double(lights.size()), Quantiles::medianOf(lights)};
}

// The settled mask given the second tone's pixels the search took just past its edge, in pieces
// touching it, where the ground beyond is lit enough to show its hue and that hue lies a step from
// the tone's: a shadow holds the ground's own hue.
cv::Mat secondToneAtTheRimGiven(const cv::Mat& picture, const cv::Mat& searched, const cv::Mat& settled,
                                int band) {
    cv::Mat inner;
    cv::erode(settled, inner, cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
    // The body and the ground round it are read on a grid of half a band's step.
    const int stride = std::max(1, band / 2);
    const std::optional<Tone> tone = secondTone(picture, inner, stride);
    if (!tone)
        return settled;
    cv::Mat distance;
    cv::distanceTransform(~settled, distance, cv::DIST_L2, cv::DIST_MASK_3);
    cv::Vec3d groundSum(0, 0, 0);
    int groundCount = 0;
    for (int y = 0; y < settled.rows; y += stride) {
        const float* d = distance.ptr<float>(y);
        const std::uint8_t* s = searched.ptr<std::uint8_t>(y);
        for (int x = 0; x < settled.cols; x += stride)
            if (!s[x] && d[x] >= 3 * band && d[x] <= 4 * band)
                groundSum += localLight(picture, x, y), ++groundCount;
    }
    if (groundCount < 20)
        return settled;
    const Tone ground = toneOf(groundSum / groundCount);
    if (ground.light < MaskEdges::darkGround || cv::norm(ground.hue - tone->hue) < secondToneStep)
        return settled;
    // Each pixel by its light, the light nearer the tone's than the ground's; each piece by its hue,
    // summed over its pixels, as a dark tone's pixels hold too little light for a hue of their own.
    const double between = std::sqrt(tone->light * ground.light);
    const bool darker = tone->light < ground.light;
    cv::Mat near = cv::Mat::zeros(settled.size(), CV_8U);
    for (int y = 0; y < settled.rows; ++y) {
        const float* d = distance.ptr<float>(y);
        const std::uint8_t* s = searched.ptr<std::uint8_t>(y);
        std::uint8_t* n = near.ptr<std::uint8_t>(y);
        for (int x = 0; x < settled.cols; ++x) {
            if (!s[x] || d[x] <= 0 || d[x] > 2 * band)
                continue;
            const double light = localLight(picture, x, y, 1)[1];
            n[x] = light < toneLightFactor * tone->light && toneLightFactor * light > tone->light &&
                           (light < between) == darker
                       ? 255
                       : 0;
        }
    }
    cv::Mat labels, stats;
    const int count = MaskEdges::labelledPieces(near, labels, stats);
    if (count <= 1)
        return settled;
    cv::Mat touch;
    cv::dilate(settled, touch, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    std::vector<cv::Vec3d> sums(size_t(count), cv::Vec3d(0, 0, 0));
    std::vector<std::uint8_t> touching(size_t(count), 0);
    const std::array<float, 256>& table = MaskEdges::linearTable();
    for (int y = 0; y < settled.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        const std::uint8_t* t = touch.ptr<std::uint8_t>(y);
        const cv::Vec3b* p = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < settled.cols; ++x)
            if (l[x] > 0) {
                for (int c = 0; c < 3; ++c)
                    sums[size_t(l[x])][c] += table[p[x][c]];
                touching[size_t(l[x])] |= t[x];
            }
    }
    cv::Mat out = settled.clone();
    for (int k = 1; k < count; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        if (!touching[size_t(k)] || area < 9)
            continue;
        const cv::Point2d hue = toneOf(sums[size_t(k)] / area).hue;
        if (2 * cv::norm(hue - tone->hue) < cv::norm(hue - ground.hue)) {
            const cv::Rect box = MaskEdges::pieceBox(stats, k);
            out(box).setTo(255, labels(box) == k);
        }
    }
    return out;
}

std::optional<Settled> fullSize(const cv::Mat& picture, const Searched& searched, double shrink) {
    cv::Mat up;
    cv::resize(searched.mask, up, picture.size(), 0, 0, cv::INTER_LINEAR);
    cv::compare(up, 128, up, cv::CMP_GE);
    const cv::Rect box = cv::boundingRect(up);
    if (box.empty())
        return std::nullopt;
    // The search's edge lies at the outer tail of the blur, a few working pixels out.
    const int band = std::max(3, int(std::ceil(3 / shrink)) + 1);
    const cv::Rect around = (box + cv::Size(8 * band, 8 * band) - cv::Point(4 * band, 4 * band)) &
                            cv::Rect(0, 0, picture.cols, picture.rows);
    if (searched.ofTheGroundsColour)
        return Settled{up(around).clone(), around};
    // The edge band is settled pixel by pixel, and a grained ground's darker or lighter grains beside
    // the object match it: what the settling adds thinner than a few pixels (a grain, a speck) is
    // ground. The search's own core stays whole, and so does an object itself thinner than that.
    // Where the search found the object standing out strongly, read near the edge only.
    cv::Mat standsOut(around.size(), CV_8U);
    std::vector<int> columns(size_t(around.width));
    for (int x = 0; x < around.width; ++x)
        columns[size_t(x)] = std::min(searched.standsOut.cols - 1, int((x + around.x + 0.5) * shrink));
    for (int y = 0; y < around.height; ++y) {
        const std::uint8_t* from = searched.standsOut.ptr<std::uint8_t>(
            std::min(searched.standsOut.rows - 1, int((y + around.y + 0.5) * shrink)));
        std::uint8_t* to = standsOut.ptr<std::uint8_t>(y);
        for (int x = 0; x < around.width; ++x)
            to[x] = from[columns[size_t(x)]];
    }
    cv::Mat thin, core, opened;
    cv::Mat edge = highlightsKept(
        picture(around), up(around),
        MaskEdges::settleEdge(picture(around), up(around), band, &thin, searched.ground.grained()), standsOut,
        band);
    cv::erode(up(around), core, cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
    cv::morphologyEx(edge, opened, cv::MORPH_OPEN, disc(std::max(1, band / 4)));
    // Each object the search took keeps its own piece, however thin it settles; crumbs the settling
    // leaves go.
    cv::Mat settled = MaskEdges::piecesKept(opened | core | (edge & thin), up(around), 0.1);
    if (settled.empty())
        return std::nullopt;
    settled = MaskEdges::settledPastCore(picture(around), core, settled, band);
    settled = MaskEdges::shadowStripsDropped(picture(around), up(around), core, settled, band);
    settled = MaskEdges::darkerThanDarkGroundDropped(picture(around), core, settled, band);
    if (const std::optional<double>& grain = searched.ground.grain()) {
        settled = MaskEdges::grainLineEndsGiven(picture(around), searchedInsideItsStep(up(around), shrink),
                                                settled, *grain, band);
        settled = MaskEdges::darkerGrainLinesGiven(picture(around), up(around), settled, *grain, band);
    }
    settled = shadowsOfTheGroundsHueDropped(picture(around), settled, band);
    if (searched.ground.plainRoundTheBoard())
        settled = MaskEdges::shadowPatchesDropped(picture(around), settled, band);
    if (searched.ground.onBoardsPaper())
        settled = shadowedPaperGiven(picture(around), up(around) | thin, core, settled, band);
    const bool stony = gapsBetweenStonesCut(settled, picture(around), band);
    const cv::Mat judgedOwn = cutStonesOff(settled, picture(around));
    if (stony) {
        const cv::Mat linearColours = MaskEdges::linearLight(picture(around));
        stoneRimsOfTheirHueCut(settled, linearColours, band);
        dimSidesOfTheirHueGiven(settled, linearColours, band);
        sliversBeyondTheSearchDropped(settled, up(around), judgedOwn, band);
    } else if (!searched.ground.grained() && !searched.ground.plain() && !searched.ground.onBoardsPaper())
        settled = dimmedMottlesBeyondTheSearchDropped(picture(around), up(around) | thin, settled, band);
    settled = MaskEdges::reachedFaintSides(picture(around), settled, band);
    settled = MaskEdges::reachedOwnHue(picture(around), settled, band);
    settled = MaskEdges::reachedShadedHue(picture(around), settled, band);
    settled = pointsGivenBack(edge, opened, settled, band);
    if (searched.ground.grained())
        settled = tipsRejoined(edge, up(around), settled, band);
    if (const std::optional<double>& grain = searched.ground.grain())
        settled = linelessPartsGiven(picture(around), settled, *grain, band);
    if (searched.ground.plain())
        settled = endsReachedOnPlainGround(picture(around), settled, band);
    settled = dimEndsCarriedByHue(picture(around), settled, band);
    if (searched.ground.onBoardsPaper() && slenderAtWorkingSize(searched.mask) &&
        SlenderTips::narrowsToAPoint(searched.mask, 3))
        settled = tipsTracedOnPaper(picture(around), settled, band);
    // Stones of many hues lie against a find on stones, and some lie near any second tone it holds.
    if (!stony)
        settled = secondToneAtTheRimGiven(picture(around), up(around), settled, band);
    // Where the search took a knob of the ground beside the object, its core stands out of the edge;
    // judged last, so that the steps reaching out from the edge read it as the settling left it.
    settled = OverreachedCore::dropped(picture(around), core, settled, band);
    return Settled{settled, around};
}

} // namespace

SearchError::SearchError(const QString& cause)
    : Error(QStringLiteral("the object search failed: ") + cause) {}

QString toString(NoObject reason) {
    switch (reason) {
    case NoObject::nothingStandsOut:
        return QStringLiteral("nothing stands out from the ground");
    case NoObject::onlyKnownThings:
        return QStringLiteral("only markers, tiles, the board or a chart stand out");
    case NoObject::fillsTheFrame:
        return QStringLiteral("what stands out fills the frame");
    }
    return {};
}

Finding find(const Picture& picture, const KnownThings& known, const std::function<bool()>& stopped) {
    const int width = picture.width(), height = picture.height();
    if (picture.isNull() || width <= 0 || height <= 0)
        return NoObject::nothingStandsOut;
    std::vector<std::uint8_t> rgb = picture.srgb8Pixels();
    if (rgb.size() != size_t(width) * size_t(height) * 3)
        return NoObject::nothingStandsOut;
    const cv::Mat full(height, width, CV_8UC3, rgb.data());
    const double shrink = std::min(1.0, double(workingSide) / std::max(width, height));
    cv::Mat small;
    if (shrink < 1)
        cv::resize(full, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    else
        small = full.clone();
    try {
        std::variant<Searched, NoObject> found =
            search(full, small, shrink, known.scaled(double(small.cols) / width), stopped);
        if (const NoObject* none = std::get_if<NoObject>(&found))
            return *none;
        throwIfStopped(stopped);
        const std::optional<Settled> settled = fullSize(full, std::get<Searched>(found), shrink);
        if (!settled)
            return NoObject::nothingStandsOut;
        SubjectMask mask{std::vector<std::uint8_t>(size_t(width) * size_t(height)), width, height};
        settled->mask.copyTo(cv::Mat(height, width, CV_8U, mask.alpha.data())(settled->around));
        return mask;
    } catch (const cv::Exception& error) {
        throw SearchError(QString::fromStdString(error.msg));
    }
}

std::optional<SubjectMask> mask(const Picture& picture, const KnownThings& known) {
    try {
        Finding found = find(picture, known);
        if (SubjectMask* m = std::get_if<SubjectMask>(&found))
            return std::move(*m);
    } catch (const SearchError& error) {
        qCWarning(logGeometry) << error.what();
    }
    return std::nullopt;
}

} // namespace tessarin::SubjectBox
