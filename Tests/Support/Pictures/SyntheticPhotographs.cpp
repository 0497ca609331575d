/*
 * Builds test photographs of finds whose true geometry is known. A scene is first painted in
 * linear light on a raster of the plane, laid out in millimetres: the ground, then the printed
 * references, then for each piece its shadow and its body. That raster is then sampled through a
 * homography into a picture with lens blur, uneven light, sRGB levels and noise, and the same
 * homography gives the true positions in pixels. The random parts come from the shot's seed, so
 * equal shots give equal pictures, and take relies on this when it answers from memory or from the
 * shelf before painting afresh. The functions at the end hold fixed lists of shots, built at first
 * use.
 */
#include "Pictures/SyntheticPhotographs.h"

#include "Pictures/MarkerRendering.h"
#include "Pictures/PictureMemo.h"
#include "Pictures/PictureShelf.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Markers/MarkerSheet.h"
#include "TessarinCore/Markers/SheetFrame.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace tessarin::test::Synthetic {

namespace {

using RGB = std::array<double, 3>;

// The tile sheet's cut frame round a marker of side s, in the marker's own millimetres: white round
// the marker, and below it the label.
constexpr double tileMargin = 6;
// The chart: 6 × 4 patches of 10 mm on a 12 mm pitch inside a 4 mm dark frame.
constexpr double chartPitch = 12, chartPatch = 10, chartFrame = 4;
// Six patches span five pitches and one bare patch, so the chart is 8 + 60 + 10 = 78 mm wide and,
// with four rows, 8 + 36 + 10 = 54 mm high.
constexpr double chartWidth = 2 * chartFrame + 5 * chartPitch + chartPatch;
constexpr double chartHeight = 2 * chartFrame + 3 * chartPitch + chartPatch;
// Paper reflects 85 %, ink 3 %.
constexpr double paperWhite = 0.85, inkBlack = 0.03;

// Scrambles a lattice cell and a seed into a repeatable number from 0 up to but not including 1.
// The textures, outlines and stones are built on it, so changing a constant here changes every
// picture that uses them.
double hash(int x, int y, unsigned seed) {
    // Negative cells turn into unsigned values modulo 2^32 and the products wrap, both of which
    // the language defines, so ground left of or above the origin works like the rest.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits over 2^24: the largest result is 16777215 / 16777216, just under 1.
    return (h & 0xffffff) / double(0x1000000);
}

// Smooth value noise in 0 … 1 with one lattice step per unit.
double valueNoise(double x, double y, unsigned seed) {
    // Rounds down rather than towards zero. For x = -0.3 the cell is -1 and the remainder 0.7; a
    // plain cast would give cell 0 and a negative remainder, and the two cells beside zero would
    // run together.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // The weights have no slope at 0 and 1, so neighbouring cells join without a crease. A
    // remainder of 0.25 gives 0.0625 × 2.5 = 0.156.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const double c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Octaves of value noise from `scaleMm` down, centred on 0, within about ±0.5.
double fractal(Point mm, double scaleMm, int octaves, unsigned seed) {
    // Dividing by the summed amplitudes keeps the range the same for any number of octaves: two
    // octaves weigh 0.5 and 0.25 and are divided by 0.75. There must be at least one octave, or
    // the result is 0 / 0.
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // The seed moves on with each octave so that each has a lattice of its own. Callers that
        // want independent noise therefore space their seeds by more than their octaves.
        sum += amplitude * (valueNoise(mm.x / scaleMm, mm.y / scaleMm, seed + unsigned(o)) - 0.5);
        total += amplitude;
        // With a factor of exactly 2 each coarse lattice line would also be a line of the next
        // finer octave, and the lattice would show through; 2.3 keeps them apart.
        scaleMm /= 2.3;
        amplitude /= 2;
    }
    return sum / total;
}

// Wood of a ring spacing and two tones, early and late wood, with its fibre.
RGB woodAt(Point mm, unsigned seed, double ringMm, const RGB& early, const RGB& late) {
    // The rings run along x and are bent by up to 3 mm. Shrinking x by 0.15 before the noise
    // stretches the bends along the grain.
    const double grain = mm.y + 6 * fractal({mm.x * 0.15, mm.y}, 6, 2, seed);
    const double ring = 0.5 + 0.5 * std::sin(grain * 2 * M_PI / ringMm);
    const double fibre = 1 + 0.12 * fractal({mm.x * 0.1, mm.y * 3}, 2, 2, seed + 5);
    // The cube leaves most of the width to early wood and makes late wood a thin line: halfway up
    // the ring, 0.5 becomes 0.125.
    const double t = std::pow(ring, 3);
    RGB out;
    for (size_t c = 0; c < 3; ++c)
        out[c] = (early[c] + (late[c] - early[c]) * t) * fibre;
    return out;
}

// Linear reflectance of the ground at one point. It depends on nothing but its arguments, so
// pixels can be worked out in any order. The tone is used by cloth and plain card; the other
// grounds bring their own colours.
RGB groundAt(Ground ground, Point mm, unsigned seed, const Colour& tone) {
    switch (ground) {
    case Ground::whitePaper: {
        // Both noises stay within ±0.5, so the paper varies between 0.79 and 0.81.
        const double v = 0.8 * (1 + 0.015 * fractal(mm, 20, 2, seed) + 0.01 * fractal(mm, 0.4, 1, seed + 3));
        return {v, v * 0.99, v * 0.97};
    }
    case Ground::blueVelvet: {
        // The pile swings brightness between 0.6 and 1.4 times the base colour, mostly at the
        // scale of 0.6 mm.
        const double v = 1 + 0.6 * fractal(mm, 0.6, 2, seed) + 0.2 * fractal(mm, 8, 1, seed + 9);
        return {0.012 * v, 0.022 * v, 0.075 * v};
    }
    case Ground::darkWood:
        return woodAt(mm, seed, 3.2, {0.085, 0.05, 0.03}, {0.035, 0.02, 0.012});
    case Ground::paleWood:
        return woodAt(mm, seed, 6, {0.55, 0.4, 0.24}, {0.4, 0.27, 0.14});
    case Ground::sand: {
        // Fine grains of a few tones, a third of a millimetre across.
        const double grain = hash(int(std::floor(mm.x * 3)), int(std::floor(mm.y * 3)), seed + 41);
        const double v = (1 + 0.25 * (grain - 0.5)) * (1 + 0.15 * fractal(mm, 12, 2, seed));
        // About 7 in 100 grains, those hashed above 0.93, fall to 45 % of their tone. The hash is
        // one value for a whole grain, so a grain is dark throughout.
        const double dark = grain > 0.93 ? 0.45 : 1;
        return {0.42 * v * dark, 0.33 * v * dark, 0.2 * v * dark};
    }
    case Ground::cloth: {
        // Plain weave of one yarn, a thread every 0.7 mm, over and under.
        const double over = std::sin(mm.x * 2 * M_PI / 0.7) * std::sin(mm.y * 2 * M_PI / 0.7);
        // The product of the sines is positive where the two agree in sign, which gives a chequer
        // of raised and sunken crossings, 18 % lighter or darker than the yarn.
        const double v = (1 + 0.18 * over) * (1 + 0.06 * fractal(mm, 10, 2, seed));
        return {tone[0] * v, tone[1] * v, tone[2] * v};
    }
    case Ground::plainCard: {
        const double v = 1 + 0.04 * fractal(mm, 25, 2, seed);
        return {tone[0] * v, tone[1] * v, tone[2] * v};
    }
    case Ground::greyCard: {
        const double v = 0.18 * (1 + 0.04 * fractal(mm, 25, 2, seed));
        return {v, v, v};
    }
    case Ground::blackVelvet: {
        const double v = 0.018 * (1 + 0.6 * fractal(mm, 0.6, 2, seed) + 0.2 * fractal(mm, 8, 1, seed + 9));
        return {v, v * 0.97, v * 1.02};
    }
    case Ground::wood: {
        // Bends its rings as woodAt does, but here the fibre enters twice, in the share of late
        // wood and again in the brightness. Calling woodAt instead would change the pictures.
        const double grain = mm.y + 6 * fractal({mm.x * 0.15, mm.y}, 6, 2, seed);
        const double ring = 0.5 + 0.5 * std::sin(grain * 2 * M_PI / 4.5);
        const double fibre = 1 + 0.12 * fractal({mm.x * 0.1, mm.y * 3}, 2, 2, seed + 5);
        const double t = std::pow(ring, 3) * fibre;
        return {(0.26 - 0.11 * t) * fibre, (0.135 - 0.06 * t) * fibre, (0.06 - 0.028 * t) * fibre};
    }
    case Ground::soil: {
        double v = 1 + 0.9 * fractal(mm, 6, 4, seed);
        // Grit: small light grains a millimetre or two across.
        const int cx = int(std::floor(mm.x / 3)), cy = int(std::floor(mm.y / 3));
        // Some 18 in 100 of the 3 mm cells hold a grain. Seeds 77 to 80 keep its presence, place
        // and radius independent of each other and of the soil's four octaves.
        if (hash(cx, cy, seed + 77) < 0.18) {
            const Point c{(cx + 0.2 + 0.6 * hash(cx, cy, seed + 78)) * 3,
                          (cy + 0.2 + 0.6 * hash(cx, cy, seed + 79)) * 3};
            // Between 0.35 and 0.85 mm, a radius, so the grains are 0.7 to 1.7 mm across.
            const double r = 0.35 + 0.5 * hash(cx, cy, seed + 80);
            if (std::hypot(mm.x - c.x, mm.y - c.y) < r)
                v = 1.7;
        }
        return {0.105 * v, 0.075 * v, 0.05 * v};
    }
    case Ground::gravel: {
        // Rounded stones of 3 to 9 mm in many greys, packed on a 6 mm lattice, with dark earth
        // between them.
        RGB colour{0.035, 0.028, 0.02};
        // Starts above any distance, so the first stone that covers the point is taken. With none,
        // the colour stays that of the earth.
        double nearest = INFINITY;
        const int cx = int(std::floor(mm.x / 6)), cy = int(std::floor(mm.y / 6));
        // A stone centred in a neighbouring cell can reach this point. One cell each way is
        // enough: centres lie at least 0.9 mm inside their cell, so a stone two cells off is 6.9
        // mm away or more, and the longest half-axis is 4.5 mm.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cx + dx, y = cy + dy;
                const Point c{(x + 0.15 + 0.7 * hash(x, y, seed + 81)) * 6,
                              (y + 0.15 + 0.7 * hash(x, y, seed + 82)) * 6};
                const double r = 1.5 + 3 * hash(x, y, seed + 83);
                // Flattens the stone along y to between 60 and 100 % of its length along x.
                const double squash = 0.6 + 0.4 * hash(x, y, seed + 84);
                const double along = mm.x - c.x, across = (mm.y - c.y) / squash;
                const double d = std::hypot(along, across) / r;
                // The distance is a share of the stone's own radius, 0 at its middle and 1 at its
                // rim. Where stones overlap the smaller share wins, so the result does not hang on
                // the order of the loops.
                if (d < 1 && d < nearest) {
                    nearest = d;
                    // The power favours dark stones: a hash of 0.25 becomes 0.125 and a grey of
                    // 0.116, where a straight scale would give 0.17.
                    const double grey = 0.06 + 0.45 * std::pow(hash(x, y, seed + 85), 1.5);
                    // Darkens from full light at the middle to 55 % at the rim, which makes the
                    // stones look round.
                    const double shade = (1 - 0.45 * d * d) * (1 + 0.15 * fractal(mm, 1.2, 2, seed + 86));
                    colour = {grey * shade * 1.04, grey * shade, grey * shade * 0.9};
                }
            }
        return colour;
    }
    }
    // Reached when the value is none of the grounds above.
    return {0, 0, 0};
}

// The object's outline, long axis along x, centred on the origin, exactly length × breadth.
std::vector<Point> shapeOf(Kind kind, double length, double breadth, unsigned seed) {
    std::vector<Point> points;
    // The cases below draw each kind roughly to size or in units of one; the stretch at the end
    // sets the true size. The points run once round the outline without repeating the first, as
    // drawPolygon closes it.
    const double half = length / 2, b = breadth / 2;
    switch (kind) {
    case Kind::blade:
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            points.push_back({-half + length * t, -b * std::pow(std::sin(M_PI * t), 0.6) * (1 - 0.15 * t)});
        }
        // Comes back along the other edge from 39 to 1, leaving out the tip and the butt that the
        // first loop has already placed.
        for (int i = 39; i > 0; --i) {
            const double t = i / 40.0;
            points.push_back({-half + length * t, b * std::pow(std::sin(M_PI * t), 0.8)});
        }
        break;
    case Kind::nail: {
        // The head and the 8 mm point keep their size whatever the length, so a nail must be
        // longer than 11.5 mm or its outline folds over itself. The shaft is a third of the head:
        // 6 mm for a breadth of 18.
        const double shaft = breadth / 3, head = 3.5;
        points = {{-half, -b}, {-half + head, -b},    {-half + head, -shaft / 2}, {half - 8, -shaft / 2},
                  {half, 0},   {half - 8, shaft / 2}, {-half + head, shaft / 2},  {-half + head, b},
                  {-half, b}};
        break;
    }
    case Kind::coin:
    case Kind::bead:
        // A point every 5 degrees on a circle of the length. A breadth other than the length turns
        // it into an ellipse in the final stretch.
        for (int i = 0; i < 72; ++i)
            points.push_back({half * std::cos(i * M_PI / 36), half * std::sin(i * M_PI / 36)});
        break;
    case Kind::sherd:
    case Kind::ironFragment: {
        // The radius varies between 0.9 and 1 from corner to corner with the seed, so two seeds
        // give two different fragments of the same length and breadth.
        const int corners = kind == Kind::sherd ? 11 : 9;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * M_PI * i / corners;
            const double r = 0.9 + 0.1 * hash(i, 3, seed);
            points.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        break;
    }
    case Kind::bone:
        for (int i = 0; i <= 30; ++i) {
            const double t = i / 30.0, x = -half + length * t;
            // A bulge at both ends: 1 at the very end, 0.37 at 12 % of the length, practically
            // nothing in the middle.
            const double end = std::exp(-std::pow((t < 0.5 ? t : 1 - t) / 0.12, 2));
            // Keeping the sine's argument between 0.02 and 0.98 of a half turn leaves the ends
            // blunt: there the root is about 0.25, not 0. The shaft is 0.45 of the half breadth
            // here and 0.4 on the other edge, so the two sides differ.
            const double w = b * (0.45 + 0.55 * end) * std::sqrt(std::sin(M_PI * (0.02 + 0.96 * t)));
            points.push_back({x, -w});
        }
        for (int i = 29; i > 0; --i) {
            const double t = i / 30.0, x = -half + length * t;
            const double end = std::exp(-std::pow((t < 0.5 ? t : 1 - t) / 0.12, 2));
            points.push_back({x, b * (0.4 + 0.6 * end) * std::sqrt(std::sin(M_PI * (0.02 + 0.96 * t)))});
        }
        break;
    }
    // Stretch to the exact size along the axes.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Moves the middle of the bounding box to the origin and scales each axis by itself. Length
    // and breadth must be above zero, since a blade of no length, for one, has no extent to divide
    // by.
    for (Point& p : points)
        p = {(p.x - (minX + maxX) / 2) * length / (maxX - minX),
             (p.y - (minY + maxY) / 2) * breadth / (maxY - minY)};
    return points;
}

// Linear reflectance for a piece that brings no colour of its own; paintObject falls back on it.
RGB colourOf(Kind kind) {
    switch (kind) {
    case Kind::blade:
        return {0.075, 0.068, 0.06};
    case Kind::nail:
        return {0.11, 0.055, 0.03};
    case Kind::coin:
        return {0.42, 0.26, 0.11};
    case Kind::sherd:
        return {0.36, 0.15, 0.07};
    case Kind::bone:
        return {0.55, 0.47, 0.34};
    case Kind::ironFragment:
        return {0.075, 0.075, 0.075};
    case Kind::bead:
        return {0.5, 0.3, 0.1};
    }
    return {0, 0, 0};
}

// The piece's outline where it lies on the plane.
std::vector<Point> placed(const Piece& piece, unsigned seed) {
    // The plane's y runs down the raster, so a positive angle turns clockwise on it.
    // QPainter::rotate, turned and printedMarkers use the same sense and must go on agreeing, or
    // the true positions leave the drawing.
    const double a = piece.angleDeg * M_PI / 180;
    std::vector<Point> outline;
    for (const Point& p : shapeOf(piece.kind, piece.lengthMm, piece.breadthMm, seed))
        outline.push_back({piece.centreMm.x + std::cos(a) * p.x - std::sin(a) * p.y,
                           piece.centreMm.y + std::sin(a) * p.x + std::cos(a) * p.y});
    return outline;
}

// Turns the corners about the local origin and then moves them to the centre, keeping their order.
std::array<Point, 4> turned(Point centre, double angleDeg, const std::array<Point, 4>& local) {
    const double a = angleDeg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    std::array<Point, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = {centre.x + c * local[i].x - s * local[i].y, centre.y + s * local[i].x + c * local[i].y};
    return out;
}

// Corners go top left, top right, bottom right, bottom left as the raster shows them. The quads
// written out for loose tiles in takeAfresh keep the same order.
std::array<Point, 4> rectangle(Point at, double width, double height) {
    return {at, Point{at.x + width, at.y}, Point{at.x + width, at.y + height}, Point{at.x, at.y + height}};
}

// A raster of the plane: linear RGB at `scale` px per mm from `origin`.
struct Canvas {
    // The plane point at the outer corner of the first pixel, not at its centre.
    Point origin;
    double scale = 1;
    int width = 0, height = 0;
    // Three values to a pixel, row after row; light and objects below have one value to a pixel in
    // the same order.
    std::vector<float> rgb;
    // The share of the light the shadows leave on each pixel, and how much of it the objects cover.
    std::vector<float> light, objects;

    // Gives positions counted from pixel edges, whereas toPlane takes a pixel's index and answers
    // for its centre. So toPlane(0, 0) comes back through toCanvas as (0.5, 0.5).
    Point toCanvas(Point mm) const { return {(mm.x - origin.x) * scale, (mm.y - origin.y) * scale}; }
    Point toPlane(double x, double y) const {
        return {origin.x + (x + 0.5) / scale, origin.y + (y + 0.5) / scale};
    }
    // A layer of one value per pixel at the plane point, between the pixels' centres.
    double at(const std::vector<float>& layer, Point mm) const {
        const Point q = toCanvas(mm);
        // Values belong to pixel centres, hence the half. The upper limit keeps the right-hand
        // neighbour inside the row: for a width of 100, u ends at 98.999 and x + 1 at 99. Points
        // beyond the raster take the value at its edge. The raster must be at least two pixels
        // each way.
        const double u = std::clamp(q.x - 0.5, 0.0, width - 1.001);
        const double v = std::clamp(q.y - 0.5, 0.0, height - 1.001);
        const int x = int(u), y = int(v);
        const double fx = u - x, fy = v - y;
        const auto value = [&](int xx, int yy) { return layer[size_t(yy) * size_t(width) + size_t(xx)]; };
        return (value(x, y) * (1 - fx) + value(x + 1, y) * fx) * (1 - fy) +
               (value(x, y + 1) * (1 - fx) + value(x + 1, y + 1) * fx) * fy;
    }
    // The same mapping as toCanvas. Qt applies the left factor first, so millimetres are scaled
    // before the shift in pixels, and painters can draw in plane millimetres.
    QTransform painterTransform() const {
        return QTransform::fromScale(scale, scale) *
               QTransform::fromTranslate(-origin.x * scale, -origin.y * scale);
    }
};

// Three passes of a box of the given radius: close to a Gaussian of sigma ≈ radius. Each pass runs
// along the rows, then down every column at once, a row at a time, so that it reads memory in order.
void blur(std::vector<float>& values, int width, int height, int radius) {
    if (radius < 1)
        return;
    const auto columns = size_t(width);
    // Source copies of a row and of the whole layer. The window still needs old values at places
    // already written, so neither direction can run in place.
    std::vector<float> line(columns), before;
    std::vector<double> sums(columns);
    // A box of radius r has a variance of r(r + 1) / 3, and variances add up, so three passes give
    // r(r + 1): a radius of 4 blurs with a sigma of about 4.5 pixels.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            float* first = values.data() + size_t(y) * columns;
            std::copy(first, first + width, line.begin());
            // Fills the window round the first pixel, repeating the edge value for places outside
            // the row, so the borders do not darken.
            double sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[size_t(std::clamp(i, 0, width - 1))];
            for (int i = 0; i < width; ++i) {
                first[i] = float(sum / (2 * radius + 1));
                // Slides the window by one: the value entering on the right is added and the one
                // leaving on the left is taken off. The cost does not grow with the radius.
                sum +=
                    line[size_t(std::min(i + radius + 1, width - 1))] - line[size_t(std::max(i - radius, 0))];
            }
        }
        // Taken after the rows are done, so the columns work on values already blurred along x.
        before = values;
        const auto row = [&](int y) { return before.data() + size_t(y) * columns; };
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int i = -radius; i <= radius; ++i) {
            const float* from = row(std::clamp(i, 0, height - 1));
            for (size_t x = 0; x < columns; ++x)
                sums[x] += from[x];
        }
        for (int i = 0; i < height; ++i) {
            float* out = values.data() + size_t(i) * columns;
            const float* ahead = row(std::min(i + radius + 1, height - 1));
            const float* behind = row(std::max(i - radius, 0));
            for (size_t x = 0; x < columns; ++x) {
                out[x] = float(sums[x] / (2 * radius + 1));
                sums[x] += ahead[x] - behind[x];
            }
        }
    }
}

// The polygon's coverage of each canvas pixel, 0 … 1.
std::vector<float> coverage(const Canvas& canvas, const std::vector<Point>& polygonMm) {
    // White on black in a grey image: with antialiasing a pixel's level is the share of it the
    // polygon covers, 128 being about half.
    QImage image(canvas.width, canvas.height, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(canvas.painterTransform());
    QPolygonF polygon;
    for (const Point& p : polygonMm)
        polygon << QPointF(p.x, p.y);
    // The default pen would draw a line round the polygon and widen it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(polygon);
    // Ends the painting before the pixels are read below.
    painter.end();
    std::vector<float> out(size_t(canvas.width) * size_t(canvas.height));
    for (int y = 0; y < canvas.height; ++y) {
        // Read line by line because QImage pads its rows to a multiple of four bytes.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < canvas.width; ++x)
            out[size_t(y) * size_t(canvas.width) + size_t(x)] = row[x] / 255.0f;
    }
    return out;
}

QColor srgb(const RGB& linear) {
    return QColor::fromRgbF(float(SRGB::toLevel(linear[0]) / 255), float(SRGB::toLevel(linear[1]) / 255),
                            float(SRGB::toLevel(linear[2]) / 255));
}

// A tile as cut from the marker sheet: white paper round the marker, the label below it and the
// dashed cut line at its edge. The marker is the program's own board art; the label's letters are
// stand-in strokes, as text needs a font the core test programs do not load.
void drawTile(QPainter& painter, const PlacedMarker& tile, double scale) {
    const double s = tile.sizeMm, m = tileMargin;
    // One margin above the marker and two below it, where the label goes: a 25 mm marker sits on
    // 37 × 43 mm of paper. The paper quads in takeAfresh repeat these proportions.
    const Size paper{s + 2 * m, s + 3 * m};
    // A whole number of art pixels to the millimetre, twice the canvas's or more: each art pixel
    // then covers the same share of the paper, and no printed edge moves as the art is drawn in.
    const double perMm = std::ceil(2 * scale);
    const int w = int(std::lround(paper.width * perMm)), h = int(std::lround(paper.height * perMm));
    // The art's millimetres start at the paper's top left corner, which puts the marker's centre
    // at margin plus half its size. printedMarkers describes the tile in the same way.
    const std::optional<GrayImage> art = SheetArt::render(
        SheetModel::PMINI, w, h, Homography{w / paper.width, 0, 0, 0, h / paper.height, 0, 0, 0, 1},
        std::vector<PlacedMarker>{{tile.id, s, m + s / 2, m + s / 2, 0}});
    // Without art the whole tile is left out, its paper and cut line too.
    if (!art)
        return;
    painter.save();
    // The marker's centre becomes the origin and the pivot of the turn, so the frame below starts
    // at minus half the marker and a margin.
    painter.translate(tile.x, tile.y);
    painter.rotate(tile.angleDeg);
    const QRectF frame(-s / 2 - m, -s / 2 - m, paper.width, paper.height);
    // Borrows the art's pixels without copying them, so the art has to outlive the image. Its rows
    // have no padding, hence the width as the bytes to a line.
    const QImage image(art->pixels.data(), art->width, art->height, art->width, QImage::Format_Grayscale8);
    painter.drawImage(frame, image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    // Positions 2 and 5 stay blank as word gaps, which leaves three groups of two strokes.
    for (int letter = 0; letter < 8; ++letter)
        if (letter != 2 && letter != 5)
            painter.drawRect(QRectF(frame.left() + 2 + 1.6 * letter, frame.bottom() - 3.8, 1.1, 2));
    QPen cut(QColor::fromRgbF(0.55f, 0.55f, 0.55f), 0.2, Qt::CustomDashLine, Qt::FlatCap);
    // Qt counts dashes in pen widths, so dividing by the 0.2 mm pen gives dashes of 1.5 mm and
    // gaps of 1.2 mm.
    cut.setDashPattern({1.5 / 0.2, 1.2 / 0.2});
    painter.setPen(cut);
    painter.setBrush(Qt::NoBrush);
    // Drawn half a pen width inside the frame, so the whole line falls on the paper.
    painter.drawRect(frame.adjusted(0.1, 0.1, -0.1, -0.1));
    painter.restore();
}

// The printed sheet of tiles before it is cut: the tiles where the sheet lays them out, and stand-in
// strokes for its title, check line and instructions.
void drawTileSheet(QPainter& painter, Point at, double scale) {
    painter.fillRect(QRectF(at.x, at.y, MarkerSheet::pageMm.width(), MarkerSheet::pageMm.height()),
                     Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(QRectF(at.x + 20, at.y + 13, 70, 5));
    painter.drawRect(QRectF(at.x + 20, at.y + 22.5, 120, 2.4));
    painter.drawRect(QRectF(at.x + 20, at.y + 33.7, 100, 0.3));
    painter.drawRect(QRectF(at.x + 20, at.y + 40.8, 160, 2.1));
    for (int line = 0; line < 4; ++line)
        painter.drawRect(QRectF(at.x + 20, at.y + 215 + 5 * line, 165 - 10 * (line % 2), 2.3));
    // Each tile is a copy, since its place on the sheet is shifted here to its place on the plane;
    // the layout itself stays in the sheet's millimetres.
    for (PlacedMarker tile : MarkerSheet::layout()) {
        tile.x += at.x, tile.y += at.y;
        drawTile(painter, tile, scale);
    }
}

// Draws the whole board, markers included, at about one art pixel to a raster pixel. The markers'
// edges need be no finer here, because overprint draws them again in the picture.
void drawBoard(QPainter& painter, SheetModel model, Point at, double scale) {
    const Size size = SheetGeometry::of(model).boardMm;
    const int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    const std::optional<GrayImage> art =
        SheetArt::render(model, w, h, Homography{w / size.width, 0, 0, 0, h / size.height, 0, 0, 0, 1});
    if (!art)
        return;
    const QImage image(art->pixels.data(), art->width, art->height, art->width, QImage::Format_Grayscale8);
    painter.drawImage(QRectF(at.x, at.y, size.width, size.height), image);
}

void drawChart(QPainter& painter, Point at) {
    // Encoded as sRGB because paintLayer turns the level back into light and fits it between ink
    // and paper: 0.035 ends up as a reflectance of about 0.059.
    painter.fillRect(QRectF(at.x, at.y, chartWidth, chartHeight), srgb({0.035, 0.035, 0.035}));
    const std::vector<Triple>& reference = ColorAccuracy::colorChecker2005();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            RGB colour = ColorAccuracy::linearSRGB(reference[size_t(row * 6 + column)]);
            // Some colours may lie outside what sRGB can hold; they are cut to its range before
            // they are encoded.
            for (double& c : colour)
                c = std::clamp(c, 0.0, 1.0);
            painter.fillRect(QRectF(at.x + chartFrame + column * chartPitch,
                                    at.y + chartFrame + row * chartPitch, chartPatch, chartPatch),
                             srgb(colour));
        }
}

// Painted over the canvas: each level of the layer a reflectance, through `reflectance`.
template <typename Reflectance>
void paintLayer(Canvas& canvas, const QImage& layer, Reflectance reflectance) {
    for (int y = 0; y < canvas.height; ++y) {
        // Needs 32-bit pixels whose colour is not premultiplied by alpha; otherwise colours at
        // half-covered edges would come out too dark.
        const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < canvas.width; ++x) {
            const double alpha = qAlpha(row[x]) / 255.0;
            // Untouched pixels keep the ground.
            if (alpha <= 0)
                continue;
            float* p = canvas.rgb.data() + 3 * (size_t(y) * size_t(canvas.width) + size_t(x));
            const int levels[3] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
            for (int c = 0; c < 3; ++c)
                p[c] = float(p[c] * (1 - alpha) + reflectance(levels[c]) * alpha);
        }
    }
}

// Tiles, board and chart painted over the ground: paper and ink as they reflect. The printed art's
// grey is the share of paper the ink leaves (a pixel half over an edge reflects half of each), the
// chart's colours are sRGB.
void paintReferences(Canvas& canvas, const Shot& shot) {
    QImage art(canvas.width, canvas.height, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    // The copy shares its pixels until one of the two is painted on, when Qt separates them. The
    // layers stay apart because their levels mean different things when turned into reflectance.
    QImage chart = art;
    // Each painter is destroyed at the end of its round, so both layers are finished when
    // paintLayer reads them.
    for (QImage* layer : {&art, &chart}) {
        QPainter painter(layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(canvas.painterTransform());
        if (layer == &chart) {
            if (shot.chartAtMm)
                drawChart(painter, *shot.chartAtMm);
            continue;
        }
        if (shot.tileSheetAtMm)
            drawTileSheet(painter, *shot.tileSheetAtMm, canvas.scale);
        if (shot.board)
            drawBoard(painter, *shot.board, shot.boardAtMm, canvas.scale);
        for (const PlacedMarker& tile : shot.tiles)
            drawTile(painter, tile, canvas.scale);
    }
    // A straight scale, as the grey is a share of area: level 0 gives 0.03, level 255 gives 0.85
    // and level 128 gives 0.44.
    paintLayer(canvas, art, [](int level) { return inkBlack + (paperWhite - inkBlack) * level / 255.0; });
    // Here the level is decoded from sRGB first, so level 128 is about 0.22 of the light and a
    // reflectance of about 0.21.
    paintLayer(canvas, chart,
               [](int level) { return inkBlack + (paperWhite - inkBlack) * SRGB::toLinear(level); });
}

// Darkens whatever is on the raster already, so it has to run before paintObject paints the same
// piece, which would otherwise lie in its own shadow. The shadow of a later piece does fall on
// earlier ones.
void castShadow(Canvas& canvas, const std::vector<Point>& outlineMm, const Shot& shot) {
    std::vector<Point> moved = outlineMm;
    for (Point& p : moved)
        p = {p.x + shot.shadowMm.x, p.y + shot.shadowMm.y};
    std::vector<float> shade = coverage(canvas, moved);
    blur(shade, canvas.width, canvas.height, int(std::lround(shot.shadowBlurMm * canvas.scale)));
    for (size_t i = 0; i < shade.size(); ++i) {
        // The edge of the shadow is soft through the blurred coverage: at a depth of 0.5 full
        // shade leaves half of the light and a shade of 0.4 leaves 80 %.
        const auto left = float(1 - shot.shadowDepth * shade[i]);
        // Kept apart from the colours so that overprint can lay the same shadow on markers it
        // draws afresh. Shadows that overlap multiply.
        canvas.light[i] *= left;
        for (int c = 0; c < 3; ++c)
            canvas.rgb[3 * i + size_t(c)] *= left;
    }
}

// The object in its colour, with a fine surface texture and relief lit from the top left.
void paintObject(Canvas& canvas, const std::vector<Point>& outlineMm, Kind kind, double breadthMm,
                 const Shot& shot, const std::optional<Colour>& colour, Finish finish) {
    const std::vector<float> cover = coverage(canvas, outlineMm);
    // Gathers the cover of all pieces. The larger value is kept, as adding could pass 1 where two
    // pieces overlap.
    for (size_t i = 0; i < cover.size(); ++i)
        canvas.objects[i] = std::max(canvas.objects[i], cover[i]);
    std::vector<float> relief = cover;
    // The rounded rim is a fifth of the breadth, at most 3 mm: a 10 mm piece gets 2 mm. Converted
    // to pixels it is never below 1, or blur would leave the relief a hard step.
    const int radius = std::max(1, int(std::lround(std::min(breadthMm / 5, 3.0) * canvas.scale)));
    blur(relief, canvas.width, canvas.height, radius);
    const RGB base = colour.value_or(colourOf(kind));
    const double grain = kind == Kind::coin || kind == Kind::bead ? 1.2 : 0.8;
    // Paint a shade apart from the clay: dark on a pale body, pale on a dark one.
    const double bodyLight = 0.2126 * base[0] + 0.7152 * base[1] + 0.0722 * base[2];
    // The luminance decides: the default sherd comes to about 0.19 and gets dark paint, the
    // default blade to about 0.07 and gets pale paint.
    const RGB paint = bodyLight > 0.15 ? RGB{0.03, 0.022, 0.016} : RGB{0.62, 0.56, 0.45};
    // A glaze smooths the surface: the texture varies by 6 % either way instead of 25 %.
    const double textureDepth = finish == Finish::glazed ? 0.12 : 0.5;
    // Leaves out the outermost pixels, as the slopes read a neighbour on every side.
    for (int y = 1; y + 1 < canvas.height; ++y)
        for (int x = 1; x + 1 < canvas.width; ++x) {
            const size_t i = size_t(y) * size_t(canvas.width) + size_t(x);
            if (cover[i] <= 0)
                continue;
            const double gx = (relief[i + 1] - relief[i - 1]) / 2,
                         gy = (relief[i + size_t(canvas.width)] - relief[i - size_t(canvas.width)]) / 2;
            // The blurred cover serves as height. Entering the piece from the top left it rises,
            // both slopes are positive and the side is lit; on the opposite side it falls and
            // darkens. A wider blur makes gentler slopes, and multiplying by the radius evens this
            // out across raster scales.
            const double light = std::clamp(1 + 1.2 * radius * (gx + gy), 0.55, 1.45);
            const Point mm = canvas.toPlane(x, y);
            const double texture = 1 + textureDepth * fractal(mm, grain, 3, shot.seed + 31);
            RGB surface = base;
            // Bands 9 mm apart across the direction (0.6, 0.8), a unit vector, with edges that
            // waver by up to 1.5 radians. The sine is above 0.35 for about 39 % of its turn, so a
            // band is some 3.5 mm wide.
            if (finish == Finish::painted && std::sin((0.6 * mm.x + 0.8 * mm.y) * 2 * M_PI / 9 +
                                                      3 * fractal(mm, 6, 1, shot.seed + 7)) > 0.35)
                surface = paint;
            // A glaze gives back the light where the relief faces it.
            const double sheen =
                finish == Finish::glazed ? 0.5 * std::pow(std::max(0.0, (light - 1.1) / 0.35), 2) : 0;
            // The sheen is added to the three channels alike and not multiplied by the body's
            // colour, so highlights are white. It begins at a light of 1.1 and reaches 0.5 at the
            // limit of 1.45.
            for (int c = 0; c < 3; ++c) {
                float& p = canvas.rgb[3 * i + size_t(c)];
                // Mixes by cover with what is below, so the edge fades into the shadowed ground
                // and not into black.
                p = float(p * (1 - cover[i]) + (surface[size_t(c)] * light * texture + sheen) * cover[i]);
            }
        }
}

// A printed marker: the art it is printed in, the marker where that art places it, in the art's
// millimetres, and where those millimetres lie on the plane.
struct PrintedMarker {
    SheetModel model = SheetModel::PMINI;
    PlacedMarker marker;
    Homography planeFromArt;
};

// Lists what drawTile, drawTileSheet and drawBoard print, in a form overprint can draw again. A
// change to where those put a marker has to be made here too.
std::vector<PrintedMarker> printedMarkers(const Shot& shot) {
    std::vector<PrintedMarker> printed;
    const auto addTile = [&](const PlacedMarker& tile) {
        // As drawTile lays the tile's art: its paper's top-left corner at the art's origin.
        const double s = tile.sizeMm, corner = -s / 2 - tileMargin, a = tile.angleDeg * M_PI / 180;
        // The homography moves an art point by corner, turns it, then adds the tile's place. For a
        // 25 mm marker corner is -18.5 and the marker's centre in the art is 18.5, so the centre
        // lands exactly on the tile's own coordinates.
        const double c = std::cos(a), n = std::sin(a);
        printed.push_back({SheetModel::PMINI,
                           {tile.id, s, tileMargin + s / 2, tileMargin + s / 2, 0},
                           {c, -n, tile.x + (c - n) * corner, n, c, tile.y + (n + c) * corner, 0, 0, 1}});
    };
    for (const PlacedMarker& tile : shot.tiles)
        addTile(tile);
    if (shot.tileSheetAtMm)
        for (PlacedMarker tile : MarkerSheet::layout()) {
            tile.x += shot.tileSheetAtMm->x, tile.y += shot.tileSheetAtMm->y;
            addTile(tile);
        }
    if (shot.board) {
        const SheetGeometry& g = SheetGeometry::of(*shot.board);
        // Boards lie square to the plane, so their art needs only a shift.
        for (int id : g.idRange) {
            const Point c = g.markerCentresMm.at(id);
            printed.push_back({*shot.board,
                               {id, g.markerSizeMm, c.x, c.y, 0},
                               {1, 0, shot.boardAtMm.x, 0, 1, shot.boardAtMm.y, 0, 0, 1}});
        }
    }
    return printed;
}

// Each marker printed again straight into the picture's own pixels, over the paper round it, as the
// lens sees it: a marker drawn on the plane's raster and resampled into the picture would have its
// edges moved by up to a quarter of the raster's pixel, and every edge of a board square to the plane
// alike. The shadows' light is kept; where an object lies, the raster's drawing stays.
void overprint(std::vector<float> (&planes)[3], int width, int height, const Canvas& canvas,
               const Homography& toPlane, const PrintedMarker& printed) {
    // Samples per picture pixel along each side, three times the art's own three.
    constexpr int fineness = 3;
    // Of the paper round the marker, mm: white in every art that prints one.
    constexpr double quietMm = 2;
    // The right-hand mapping acts first: art millimetres to plane millimetres, then plane to
    // picture pixels.
    const Homography pictureFromArt =
        Geometry::composeHomographies(Geometry::invertHomography(toPlane), printed.planeFromArt);
    const PlacedMarker& m = printed.marker;
    const double reach = m.sizeMm / 2 + quietMm;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // The corners of the marker and its quiet border give the box of picture pixels that can be
    // touched, cut to the picture below.
    for (const Point corner : {Point{m.x - reach, m.y - reach}, Point{m.x + reach, m.y - reach},
                               Point{m.x + reach, m.y + reach}, Point{m.x - reach, m.y + reach}}) {
        const Point px = Geometry::applyHomography(pictureFromArt, corner);
        minX = std::min(minX, px.x), maxX = std::max(maxX, px.x);
        minY = std::min(minY, px.y), maxY = std::max(maxY, px.y);
    }
    const int left = std::max(0, int(std::floor(minX))), top = std::max(0, int(std::floor(minY)));
    const int right = std::min(width, int(std::ceil(maxX))), bottom = std::min(height, int(std::ceil(maxY)));
    // The marker lies wholly outside the picture.
    if (left >= right || top >= bottom)
        return;
    const int w = right - left, h = bottom - top;
    // Renders just that box at three samples to a pixel side. With left = 100, picture x = 102
    // becomes sample 6.
    const Homography artToImage = Geometry::composeHomographies(
        {fineness, 0, -fineness * double(left), 0, fineness, -fineness * double(top), 0, 0, 1},
        pictureFromArt);
    const std::optional<GrayImage> art =
        SheetArt::render(printed.model, w * fineness, h * fineness, artToImage, std::vector<PlacedMarker>{m});
    if (!art)
        return;
    const Homography artFromPicture = Geometry::invertHomography(pictureFromArt);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Point mm = Geometry::applyHomography(artFromPicture, {x + 0.5, y + 0.5});
            const Point plane = Geometry::applyHomography(toPlane, {x + 0.5, y + 0.5});
            // The box is larger than a turned marker, so pixels beyond the quiet border are left
            // as they are. A pixel is also left when any raster value interpolated for it belongs
            // to an object, which keeps the object's soft edge whole.
            if (std::abs(mm.x - m.x) > reach || std::abs(mm.y - m.y) > reach ||
                canvas.at(canvas.objects, plane) > 0)
                continue;
            double sum = 0;
            for (int sy = 0; sy < fineness; ++sy) {
                const std::uint8_t* row =
                    art->pixels.data() + size_t((y - top) * fineness + sy) * size_t(art->width);
                for (int sx = 0; sx < fineness; ++sx)
                    sum += row[(x - left) * fineness + sx];
            }
            // The mean of nine samples, 0 to 255 each, as a share of paper between 0 and 1.
            const double level = sum / (255.0 * fineness * fineness);
            const double reflected =
                (inkBlack + (paperWhite - inkBlack) * level) * canvas.at(canvas.light, plane);
            // Replaces the pixel outright with a neutral grey. The colour of the light and its
            // fall-off come later in expose, for markers and scene alike.
            for (auto& p : planes)
                p[size_t(y) * size_t(width) + size_t(x)] = float(reflected);
        }
}

// The photograph of the canvas through the camera, with lens blur, light, sRGB and noise.
QImage expose(const Canvas& canvas, const Homography& toPlane, const Shot& shot,
              std::vector<float>* linearOut) {
    const int w = shot.width, h = shot.height;
    // One layer for each channel, the form blur works on.
    std::vector<float> planes[3];
    for (auto& p : planes)
        p.assign(size_t(w) * size_t(h), 0);
    // The same interpolation as Canvas::at, for the three-channel layer; the half-pixel shift and
    // the limits have to stay alike in both, or shadows and colours would part.
    const auto sample = [&](Point mm, int c) {
        const Point q = canvas.toCanvas(mm);
        const double u = std::clamp(q.x - 0.5, 0.0, canvas.width - 1.001);
        const double v = std::clamp(q.y - 0.5, 0.0, canvas.height - 1.001);
        const int x = int(u), y = int(v);
        const double fx = u - x, fy = v - y;
        const auto at = [&](int xx, int yy) {
            return canvas.rgb[3 * (size_t(yy) * size_t(canvas.width) + size_t(xx)) + size_t(c)];
        };
        return (at(x, y) * (1 - fx) + at(x + 1, y) * fx) * (1 - fy) +
               (at(x, y + 1) * (1 - fx) + at(x + 1, y + 1) * fx) * fy;
    };
    // Averages four samples, a quarter and three quarters of the way across the pixel each way.
    // The mean is taken in linear light, as a sensor gathers it, before any sRGB encoding.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    const Point mm =
                        Geometry::applyHomography(toPlane, {x + 0.25 + 0.5 * sx, y + 0.25 + 0.5 * sy});
                    for (int c = 0; c < 3; ++c)
                        planes[c][size_t(y) * size_t(w) + size_t(x)] += float(sample(mm, c) / 4);
                }
    // Comes before the blur, so the redrawn markers go through the same lens as the rest.
    for (const PrintedMarker& printed : printedMarkers(shot))
        overprint(planes, w, h, canvas, toPlane, printed);
    // The radius is a whole number, so nearby values can give the same blur: 1.1 gives 0.88, which
    // rounds to 1.
    if (shot.blurPx > 0)
        for (auto& p : planes)
            blur(p, w, h, std::max(1, int(std::lround(shot.blurPx * 0.8))));
    QImage image(w, h, QImage::Format_RGB888);
    // Seeded from the shot, and read channel by channel in reading order, so reordering the loops
    // below would change the noise in every picture. The standard fixes this generator's numbers
    // but not those of the normal distribution, which may differ between libraries.
    std::mt19937 random(shot.seed);
    std::normal_distribution<double> noise(0, shot.noise);
    if (linearOut)
        linearOut->assign(size_t(w) * size_t(h) * 3, 0);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Light falls evenly from full at the left edge towards the fall-off at the right:
            // with 0.7 the middle column keeps 0.85.
            const double across = 1 - (1 - shot.falloff) * double(x) / w;
            for (int c = 0; c < 3; ++c) {
                const double linear =
                    planes[c][size_t(y) * size_t(w) + size_t(x)] * shot.lightGains[size_t(c)] * across;
                // The noise is added to the encoded level, so its strength is given in steps of
                // 255 and not in light.
                const double level = SRGB::toLevel(linear) + (shot.noise > 0 ? noise(random) : 0);
                // Noise can carry a level past either end; without the limits the narrowing to a
                // byte would wrap, and a white pixel could turn black.
                row[3 * x + c] = uchar(std::clamp(std::lround(level), 0L, 255L));
                // The same noise, without the 8-bit levels.
                if (linearOut)
                    (*linearOut)[3 * (size_t(y) * size_t(w) + size_t(x)) + size_t(c)] =
                        float(SRGB::toLinear(level));
            }
        }
    }
    return image;
}

// Keeps the order of the corners.
std::array<Point, 4> toPicture(const Homography& h, const std::array<Point, 4>& quad) {
    std::array<Point, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = Geometry::applyHomography(h, quad[i]);
    return out;
}

// Returns the key so that calls can be chained.
MemoKey& addPoint(MemoKey& key, Point p) {
    return key.add(p.x).add(p.y);
}

// Every field of the shot but its name, which draws nothing.
MemoKey keyOf(const Shot& shot) {
    // Stops the build when either size changes. A field that shapes the picture but is missing
    // from the key would let two different shots share one photograph; add it below first, then
    // correct the number.
    static_assert(sizeof(Shot) == 416 && sizeof(Piece) == 88,
                  "a field added to a shot or a piece joins the key of the pictures kept");
    MemoKey key;
    key.add(shot.ground).add(shot.kind).add(shot.lengthMm).add(shot.breadthMm).add(shot.angleDeg);
    addPoint(key, shot.centreMm)
        .add(shot.withObject)
        .add(shot.colour)
        .add(shot.finish)
        .add(shot.groundColour);
    // The count goes in before the pieces so that values of one list cannot be read as part of the
    // next.
    key.add(shot.others.size());
    for (const Piece& piece : shot.others) {
        key.add(piece.kind).add(piece.lengthMm).add(piece.breadthMm).add(piece.angleDeg);
        addPoint(key, piece.centreMm).add(piece.colour).add(piece.finish);
    }
    // The flag tells a missing sheet from one at a given point, and keeps the values that follow
    // apart from it.
    addPoint(key.add(shot.board), shot.boardAtMm).add(shot.tileSheetAtMm.has_value());
    if (shot.tileSheetAtMm)
        addPoint(key, *shot.tileSheetAtMm);
    key.add(shot.tiles.size());
    for (const PlacedMarker& tile : shot.tiles)
        key.add(tile.id).add(tile.sizeMm).add(tile.x).add(tile.y).add(tile.angleDeg);
    key.add(shot.chartAtMm.has_value());
    if (shot.chartAtMm)
        addPoint(key, *shot.chartAtMm);
    addPoint(key, shot.viewCentreMm).add(shot.pxPerMm).add(shot.rollDeg).add(shot.tiltPct);
    key.add(shot.width).add(shot.height).add(shot.lightGains).add(shot.falloff);
    addPoint(key, shot.shadowMm)
        .add(shot.shadowBlurMm)
        .add(shot.shadowDepth)
        .add(shot.blurPx)
        .add(shot.noise);
    // keepLinear does not alter a pixel but belongs in the key: a photograph kept without its
    // light would otherwise answer a shot that asks for it.
    key.add(shot.seed).add(shot.detail).add(shot.keepLinear);
    return key;
}

// A photograph's bytes on the shelf: its pixels row by row, then its light and its truth.
QDataStream& operator<<(QDataStream& out, Point p) {
    return out << p.x << p.y;
}
QDataStream& operator>>(QDataStream& in, Point& p) {
    return in >> p.x >> p.y;
}
// Point, array, vector and optional stand in this order on purpose: a template finds the operators
// for its elements among those declared above it. An array writes no count, as its size is part of
// its type.
template <typename Value, std::size_t size>
QDataStream& operator<<(QDataStream& out, const std::array<Value, size>& values) {
    for (const Value& value : values)
        out << value;
    return out;
}
template <typename Value, std::size_t size>
QDataStream& operator>>(QDataStream& in, std::array<Value, size>& values) {
    for (Value& value : values)
        in >> value;
    return in;
}
template <typename Value> QDataStream& operator<<(QDataStream& out, const std::vector<Value>& values) {
    out << quint64(values.size());
    for (const Value& value : values)
        out << value;
    return out;
}
template <typename Value> QDataStream& operator>>(QDataStream& in, std::vector<Value>& values) {
    quint64 size = 0;
    in >> size;
    values.clear();
    // Stops at the first failed read, so a damaged count ends with the data. The elements are
    // added one at a time, which avoids reserving room for a count nobody has checked.
    for (quint64 k = 0; k < size && in.status() == QDataStream::Ok; ++k)
        in >> values.emplace_back();
    return in;
}

template <typename Value> QDataStream& operator<<(QDataStream& out, const std::optional<Value>& value) {
    // The flag comes first, so an absent value takes no more room than the flag.
    out << value.has_value();
    if (value)
        out << *value;
    return out;
}
template <typename Value> QDataStream& operator>>(QDataStream& in, std::optional<Value>& value) {
    bool present = false;
    in >> present;
    value.reset();
    if (present) {
        Value read{};
        in >> read;
        value = read;
    }
    return in;
}
// decoded reads the same fields in the same order; change the two together.
QByteArray encoded(const Photograph& photo) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const QImage& image = photo.image;
    // The bytes that hold pixels, without the row's padding: 1001 pixels of 24 bits take 3003
    // bytes, though the image stores 3004.
    const qint64 rowBytes = qint64(image.width()) * image.depth() / 8;
    out << qint32(image.format()) << qint32(image.width()) << qint32(image.height());
    for (int y = 0; y < image.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), int(rowBytes));
    // The count precedes the floats, which go out as raw memory in the machine's own byte order,
    // unlike the streamed numbers around them.
    out << quint64(photo.linear.size());
    out.writeRawData(reinterpret_cast<const char*>(photo.linear.data()),
                     int(photo.linear.size() * sizeof(float)));
    out << photo.toPlane << photo.toPicture << photo.outlineMm << photo.othersMm;
    out << photo.lengthMm << photo.breadthMm << photo.markersPx << photo.tilePapersPx;
    out << photo.boardPx << photo.chartPx << photo.tileSheetPx;
    return bytes;
}

// Gives nothing for bytes that do not read through to their exact end, and takeShelved then makes
// the photograph again.
std::optional<Photograph> decoded(const QByteArray& bytes) {
    QDataStream in(bytes);
    qint32 format = 0, width = 0, height = 0;
    in >> format >> width >> height;
    // Checks the size before the image is allocated from it.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > 20000 || height > 20000)
        return std::nullopt;
    Photograph photo;
    photo.image = QImage(width, height, QImage::Format(format));
    if (photo.image.isNull())
        return std::nullopt;
    const qint64 rowBytes = qint64(width) * photo.image.depth() / 8;
    for (int y = 0; y < height; ++y)
        if (in.readRawData(reinterpret_cast<char*>(photo.image.scanLine(y)), int(rowBytes)) != rowBytes)
            return std::nullopt;
    quint64 lights = 0;
    in >> lights;
    // No more floats can follow than the whole entry could hold, so a damaged count is turned away
    // before the resize.
    if (lights > quint64(bytes.size()) / sizeof(float))
        return std::nullopt;
    photo.linear.resize(lights);
    const qint64 lightBytes = qint64(lights * sizeof(float));
    if (in.readRawData(reinterpret_cast<char*>(photo.linear.data()), int(lightBytes)) != lightBytes)
        return std::nullopt;
    in >> photo.toPlane >> photo.toPicture >> photo.outlineMm >> photo.othersMm;
    in >> photo.lengthMm >> photo.breadthMm >> photo.markersPx >> photo.tilePapersPx;
    in >> photo.boardPx >> photo.chartPx >> photo.tileSheetPx;
    // Bytes left over mean the entry was written in another layout, even if every read succeeded.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return photo;
}

// The weight of a photograph in the memory store. The outlines and quads are not counted, being
// small beside the pixels: 1600 × 1100 takes 5.28 MB, and its linear light 21.12 MB more.
std::size_t bytesOf(const Photograph& photo) {
    return std::size_t(photo.image.sizeInBytes()) + photo.linear.size() * sizeof(float);
}

} // namespace

Homography toPlaneOf(const Shot& shot) {
    // Tilt is given as a percentage over the picture's width. At 800 pixels and 5 pixels per mm
    // the width is 160 mm, so 4 % becomes 0.00025 per mm. The factors 0.8 and 0.6 form a unit
    // vector, so together they keep that strength along a slanting direction.
    const double tilt = shot.tiltPct / 100 / (shot.width / shot.pxPerMm);
    return cameraToPlane(shot.viewCentreMm, shot.pxPerMm, shot.width, shot.height, shot.rollDeg, tilt * 0.8,
                         tilt * 0.6);
}

// Paints and exposes the shot without looking at what is kept. The order matters: references lie
// on the ground, pieces on the references, and the exposure needs the finished raster with its
// light and object layers.
Photograph takeAfresh(const Shot& shot) {
    Photograph photo;
    photo.toPlane = toPlaneOf(shot);
    photo.toPicture = Geometry::invertHomography(photo.toPlane);

    Canvas canvas;
    // The detail is the number of raster pixels to one picture pixel along a side.
    canvas.scale = shot.detail * shot.pxPerMm;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // A homography keeps straight lines straight, so the four corners bound the part of the plane
    // the picture shows.
    for (const Point corner :
         {Point{0, 0}, Point{double(shot.width), 0}, Point{double(shot.width), double(shot.height)},
          Point{0, double(shot.height)}}) {
        const Point mm = Geometry::applyHomography(photo.toPlane, corner);
        minX = std::min(minX, mm.x), maxX = std::max(maxX, mm.x);
        minY = std::min(minY, mm.y), maxY = std::max(maxY, mm.y);
    }
    // A border of 3 mm on each side, hence the 6 in the sizes below, keeps samples near the
    // picture's edge off the raster's limits.
    canvas.origin = {minX - 3, minY - 3};
    canvas.width = int(std::ceil((maxX - minX + 6) * canvas.scale));
    canvas.height = int(std::ceil((maxY - minY + 6) * canvas.scale));
    canvas.rgb.resize(size_t(canvas.width) * size_t(canvas.height) * 3);
    // 1 is full light; castShadow multiplies it down.
    canvas.light.assign(size_t(canvas.width) * size_t(canvas.height), 1);
    canvas.objects.assign(size_t(canvas.width) * size_t(canvas.height), 0);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const RGB g = groundAt(shot.ground, canvas.toPlane(x, y), shot.seed, shot.groundColour);
            for (int c = 0; c < 3; ++c)
                canvas.rgb[3 * (size_t(y) * size_t(canvas.width) + size_t(x)) + size_t(c)] =
                    float(g[size_t(c)]);
        }
    paintReferences(canvas, shot);

    if (shot.withObject) {
        photo.outlineMm =
            placed({shot.kind, shot.lengthMm, shot.breadthMm, shot.angleDeg, shot.centreMm}, shot.seed);
        // The true size is measured on the outline as drawn, since an irregular or turned shape
        // need not measure the same as the box it was stretched to. It is 0 if the outline has no
        // measure.
        const std::optional<Outline::Size> size = Outline::size(photo.outlineMm);
        photo.lengthMm = size ? size->length : 0;
        photo.breadthMm = size ? size->width : 0;
        castShadow(canvas, photo.outlineMm, shot);
        paintObject(canvas, photo.outlineMm, shot.kind, shot.breadthMm, shot, shot.colour, shot.finish);
    }
    for (size_t k = 0; k < shot.others.size(); ++k) {
        const Piece& piece = shot.others[k];
        // Each further piece has a seed of its own, so two sherds in one shot get different
        // outlines.
        photo.othersMm.push_back(placed(piece, shot.seed + 100 + unsigned(k)));
        castShadow(canvas, photo.othersMm.back(), shot);
        paintObject(canvas, photo.othersMm.back(), piece.kind, piece.breadthMm, shot, piece.colour,
                    piece.finish);
    }
    // Without a place to put it, expose skips the linear light and the photograph's list stays
    // empty.
    photo.image = expose(canvas, photo.toPlane, shot, shot.keepLinear ? &photo.linear : nullptr);

    // markersPx takes the board's markers first, then the loose tiles, then the tile sheet's.
    // printedMarkers uses another order, so the two lists cannot be matched by index.
    if (shot.board) {
        const SheetGeometry& g = SheetGeometry::of(*shot.board);
        photo.boardPx =
            toPicture(photo.toPicture, rectangle(shot.boardAtMm, g.boardMm.width, g.boardMm.height));
        for (int id : g.idRange) {
            const Point c = g.markerCentresMm.at(id);
            const double h = g.markerSizeMm / 2;
            photo.markersPx.push_back(
                toPicture(photo.toPicture,
                          rectangle({shot.boardAtMm.x + c.x - h, shot.boardAtMm.y + c.y - h}, 2 * h, 2 * h)));
        }
    }
    for (const PlacedMarker& tile : shot.tiles) {
        const double h = tile.sizeMm / 2, m = tileMargin;
        const Point centre{tile.x, tile.y};
        photo.markersPx.push_back(toPicture(
            photo.toPicture, turned(centre, tile.angleDeg, {Point{-h, -h}, {h, -h}, {h, h}, {-h, h}})));
        // The lower edge lies two margins below the marker, as on the paper drawTile prints. Loose
        // tiles alone get an entry here, not those of the uncut sheet.
        photo.tilePapersPx.push_back(toPicture(
            photo.toPicture,
            turned(centre, tile.angleDeg,
                   {Point{-h - m, -h - m}, {h + m, -h - m}, {h + m, h + 2 * m}, {-h - m, h + 2 * m}})));
    }
    if (shot.chartAtMm)
        photo.chartPx = toPicture(photo.toPicture, rectangle(*shot.chartAtMm, chartWidth, chartHeight));
    if (shot.tileSheetAtMm) {
        const Point at = *shot.tileSheetAtMm;
        photo.tileSheetPx = toPicture(
            photo.toPicture, rectangle(at, MarkerSheet::pageMm.width(), MarkerSheet::pageMm.height()));
        for (const PlacedMarker& tile : MarkerSheet::layout()) {
            const double h = tile.sizeMm / 2;
            photo.markersPx.push_back(
                toPicture(photo.toPicture, rectangle({at.x + tile.x - h, at.y + tile.y - h}, 2 * h, 2 * h)));
        }
    }
    return photo;
}

Photograph takeShelved(const Shot& shot) {
    const MemoKey key = keyOf(shot);
    // A shelf entry that cannot be decoded counts as missing, so the shot is painted again and
    // written under the same key.
    if (const std::optional<QByteArray> bytes = PictureShelf::read(key))
        if (std::optional<Photograph> photo = decoded(*bytes))
            return *std::move(photo);
    Photograph photo = takeAfresh(shot);
    PictureShelf::write(key, encoded(photo));
    return photo;
}

// Looks in this program's memory first, then on the shelf, and paints when neither has the shot.
// Changes to the painting code do not alter the key built here, which holds the shot's fields
// alone.
Photograph take(const Shot& shot) {
    // A program's cases take the same few shots again and again; sized for a few dozen of them.
    static PictureMemo<Photograph> kept(256u << 20, bytesOf);
    return kept.get(keyOf(shot), [&shot] { return takeShelved(shot); });
}

// The centres of the corner patches, clockwise from the top left as the chart is drawn, or nothing
// without a chart. Measured from the chart's corner they lie 4 + 5 = 9 mm in, and 69 mm across or
// 45 mm down at the far side.
std::vector<Point> chartCornerSquaresPx(const Shot& shot, const Photograph& photo) {
    if (!shot.chartAtMm)
        return {};
    std::vector<Point> centres;
    for (const auto& [column, row] : {std::pair{0, 0}, {5, 0}, {5, 3}, {0, 3}})
        centres.push_back(Geometry::applyHomography(
            photo.toPicture, {shot.chartAtMm->x + chartFrame + column * chartPitch + chartPatch / 2,
                              shot.chartAtMm->y + chartFrame + row * chartPitch + chartPatch / 2}));
    return centres;
}

// Built once, at the first call, and returned by reference for the rest of the program. The twelve
// shots have seeds 1 to 12, so no two share a texture or noise.
const std::vector<Shot>& standardSet() {
    static const std::vector<Shot> shots = [] {
        std::vector<Shot> s;
        // The size follows from the id, so a tile cannot be given a size that contradicts its
        // number.
        const auto tile = [](int id, double x, double y, double angle) {
            return PlacedMarker{id, Tiles::nominalSizeMm(id), x, y, angle};
        };
        // Fields not named keep the defaults of Shot. Designated initialisers must follow the
        // order in which the fields are declared; the assignments after them need not.
        Shot blade{.name = QStringLiteral("blade on grey card, two tiles"),
                   .kind = Kind::blade,
                   .lengthMm = 95.9,
                   .breadthMm = 38,
                   .angleDeg = 12};
        blade.tiles = {tile(12, -80, -40, 4), tile(13, 78, 38, -7)};
        blade.rollDeg = 3, blade.tiltPct = 4, blade.seed = 1;
        s.push_back(blade);

        Shot nail{.name = QStringLiteral("nail on wood, tiles at its ends"),
                  .ground = Ground::wood,
                  .kind = Kind::nail,
                  .lengthMm = 142,
                  .breadthMm = 18,
                  .angleDeg = 3};
        nail.tiles = {tile(12, -100, 5, 0), tile(13, 100, -5, 0)};
        // At 4 pixels per mm the 200 mm between the two tiles take 800 pixels.
        nail.pxPerMm = 4, nail.rollDeg = -5, nail.tiltPct = 3, nail.seed = 2;
        s.push_back(nail);

        Shot coin{.name = QStringLiteral("coin on Panel Mini, black velvet"),
                  .ground = Ground::blackVelvet,
                  .kind = Kind::coin,
                  .lengthMm = 24,
                  .breadthMm = 24,
                  .centreMm = {0, 12}};
        coin.board = SheetModel::PMINI, coin.boardAtMm = {-50, -75};
        coin.pxPerMm = 5.5, coin.rollDeg = 8, coin.tiltPct = 5, coin.width = 1000, coin.height = 1100,
        coin.seed = 3;
        coin.shadowMm = {2, 1.5}, coin.shadowBlurMm = 1.5;
        s.push_back(coin);

        Shot sherd{.name = QStringLiteral("sherd on Panel 40 over soil, chart beside"),
                   .ground = Ground::soil,
                   .kind = Kind::sherd,
                   .lengthMm = 70,
                   .breadthMm = 52,
                   .angleDeg = 20,
                   .centreMm = {-30, 40}};
        // The chart covers x from 215 to 293 mm. The view below is 1600 / 2.5 = 640 mm wide about
        // x = 45, so before roll and tilt it reaches 365 and holds the chart.
        sherd.board = SheetModel::P40, sherd.boardAtMm = {-200, -200}, sherd.chartAtMm = Point{215, -30};
        sherd.viewCentreMm = {45, 0}, sherd.pxPerMm = 2.5, sherd.tiltPct = 4, sherd.width = 1600,
        sherd.height = 1100, sherd.seed = 4;
        s.push_back(sherd);

        Shot bone{.name = QStringLiteral("bone on Panel 40, chart, wide shadow"),
                  .kind = Kind::bone,
                  .lengthMm = 120,
                  .breadthMm = 30,
                  .angleDeg = -25,
                  .centreMm = {10, -20}};
        bone.board = SheetModel::P40, bone.boardAtMm = {-200, -200}, bone.chartAtMm = Point{-90, 215};
        // The view is 500 mm high about y = 30 and so reaches 280 mm before roll and tilt, while
        // the chart ends at 215 + 54 = 269.
        bone.viewCentreMm = {0, 30}, bone.pxPerMm = 2.5, bone.rollDeg = 12, bone.tiltPct = 6,
        bone.width = 1600, bone.height = 1250, bone.seed = 5;
        // The shadow lies 10 mm away from the bone, as 8 and 6 are the sides of that right
        // triangle, and takes half of the light.
        bone.shadowMm = {8, 6}, bone.shadowBlurMm = 5, bone.shadowDepth = 0.5;
        s.push_back(bone);

        Shot pebble{.name = QStringLiteral("sherd on black velvet, small tiles and chart"),
                    .ground = Ground::blackVelvet,
                    .kind = Kind::sherd,
                    .lengthMm = 55,
                    .breadthMm = 40,
                    .angleDeg = 40,
                    .centreMm = {-10, 0}};
        pebble.tiles = {tile(20, -75, -45, 10), tile(21, 70, 45, -20)};
        pebble.chartAtMm = Point{20, -72};
        pebble.rollDeg = -10, pebble.tiltPct = 2, pebble.seed = 6;
        s.push_back(pebble);

        Shot bare{.name = QStringLiteral("blade on wood, nothing beside"),
                  .ground = Ground::wood,
                  .kind = Kind::blade,
                  .lengthMm = 95.9,
                  .breadthMm = 38,
                  .angleDeg = -8};
        bare.rollDeg = 20, bare.tiltPct = 3, bare.seed = 7;
        s.push_back(bare);

        Shot soilNail{.name = QStringLiteral("nail on soil, two tile sizes"),
                      .ground = Ground::soil,
                      .kind = Kind::nail,
                      .lengthMm = 142,
                      .breadthMm = 18,
                      .angleDeg = -10};
        soilNail.tiles = {tile(14, -60, -55, 0), tile(22, 60, 52, 15)};
        soilNail.pxPerMm = 4, soilNail.rollDeg = 30, soilNail.tiltPct = 6, soilNail.seed = 8;
        s.push_back(soilNail);

        // The default colour of this kind is equal in all three channels, so the iron differs from
        // a neutral ground in brightness and not in hue.
        Shot iron{.name = QStringLiteral("dark grey iron on grey card"),
                  .kind = Kind::ironFragment,
                  .lengthMm = 60,
                  .breadthMm = 25,
                  .angleDeg = 30};
        iron.tiles = {tile(15, -80, 40, 0), tile(16, 80, -40, 0)};
        iron.tiltPct = 4, iron.seed = 9;
        s.push_back(iron);

        Shot lit{.name = QStringLiteral("sherd on grey card, chart only, strong fall-off"),
                 .kind = Kind::sherd,
                 .lengthMm = 70,
                 .breadthMm = 52,
                 .angleDeg = -15,
                 .centreMm = {-25, 0}};
        // The chart starts at x = 35. The sherd's 70 × 52 mm box about x = -25 reaches 18.6 at
        // most at any angle, so neither covers the other.
        lit.chartAtMm = Point{35, -30};
        lit.tiltPct = 3, lit.falloff = 0.7, lit.seed = 10;
        s.push_back(lit);

        // With no object the photograph's outline stays empty and no shadow is cast.
        Shot empty{.name = QStringLiteral("grey card with tiles and chart, no object"), .withObject = false};
        empty.tiles = {tile(17, -70, -35, 0), tile(18, 75, 40, 5)};
        empty.chartAtMm = Point{-30, 10};
        empty.tiltPct = 4, empty.seed = 11;
        s.push_back(empty);

        Shot grain{.name = QStringLiteral("Panel Mini on wood, no object"),
                   .ground = Ground::wood,
                   .withObject = false};
        grain.board = SheetModel::PMINI, grain.boardAtMm = {-50, -75};
        grain.pxPerMm = 4, grain.tiltPct = 3, grain.height = 900, grain.seed = 12;
        s.push_back(grain);
        return s;
    }();
    return shots;
}

const std::vector<Shot>& fieldSet() {
    static const std::vector<Shot> shots = [] {
        std::vector<Shot> s;
        Shot pin{.name = QStringLiteral("bone pin on the uncut tile sheet"),
                 .ground = Ground::wood,
                 .kind = Kind::bone,
                 .lengthMm = 117.7,
                 .breadthMm = 8,
                 .angleDeg = -5,
                 .centreMm = {0, 114}};
        // Half of a 210 × 297 mm page up and to the left, which centres such a page on the origin.
        // The pin, at y = 114, then lies about 262 mm down the page, below the instruction strokes
        // that end at 232.3.
        pin.tileSheetAtMm = Point{-105, -148.5};
        pin.pxPerMm = 3.2, pin.rollDeg = 2, pin.tiltPct = 3, pin.width = 900, pin.height = 1150,
        pin.seed = 31;
        pin.shadowMm = {2, 1.5}, pin.shadowBlurMm = 2;
        s.push_back(pin);

        Shot beads{.name = QStringLiteral("seven beads on black velvet"),
                   .ground = Ground::blackVelvet,
                   .kind = Kind::bead,
                   .lengthMm = 9,
                   .breadthMm = 9,
                   .centreMm = {-40, -18}};
        const Point at[] = {{-12, -30}, {20, -22}, {48, -8}, {-30, 15}, {6, 22}, {38, 30}};
        // Sizes go round 7.5, 8.7 and 9.9 mm, with length and breadth equal so the beads stay
        // round. These six and the shot's own object make seven.
        for (size_t k = 0; k < std::size(at); ++k)
            beads.others.push_back(
                {Kind::bead, 7.5 + 1.2 * double(k % 3), 7.5 + 1.2 * double(k % 3), 0, at[k]});
        beads.pxPerMm = 6, beads.tiltPct = 2, beads.seed = 32;
        beads.shadowMm = {1, 0.8}, beads.shadowBlurMm = 1;
        s.push_back(beads);

        Shot find{.name = QStringLiteral("sherd and blade in situ on gravel"),
                  .ground = Ground::gravel,
                  .kind = Kind::sherd,
                  .lengthMm = 64,
                  .breadthMm = 48,
                  .angleDeg = 25,
                  .centreMm = {-45, 5}};
        // Given in the order of Piece: kind, length, breadth, angle and centre; colour and finish
        // keep their defaults.
        find.others.push_back({Kind::blade, 88, 26, -35, {55, -8}});
        find.pxPerMm = 4.5, find.rollDeg = 7, find.tiltPct = 5, find.width = 1200, find.height = 800,
        find.seed = 33;
        find.falloff = 0.75;
        // gravelSet takes this shot by its place in the list, so it has to stay third.
        s.push_back(find);
        return s;
    }();
    return shots;
}

const std::vector<Shot>& gravelSet() {
    static const std::vector<Shot> shots = [] {
        std::vector<Shot> s;
        for (const unsigned seed : {58u, 102u, 122u, 7u}) {
            Shot shot = fieldSet()[2];
            shot.name = QStringLiteral("sherd and blade on gravel, stones %1").arg(seed);
            // The seed changes more than the stones: the outlines, the surface texture and the
            // noise follow it too. The pieces keep their sizes and places.
            shot.seed = seed;
            shot.rollDeg = 4;
            s.push_back(shot);
        }
        return s;
    }();
    return shots;
}

const std::vector<Shot>& looseTileSet() {
    static const std::vector<Shot> shots = [] {
        std::vector<Shot> s;
        const auto tile = [](int id, double x, double y, double angle) {
            return PlacedMarker{id, Tiles::nominalSizeMm(id), x, y, angle};
        };
        const double tilts[] = {0, 0, 2, 2, 4, 4.5};
        // Odd rounds are blades with the smaller tiles, even ones sherds with the larger. The
        // tilts go in pairs, so both kinds are seen at 0 and 2 %, and at 4 and 4.5 %. The angle
        // grows from 10 to 45 degrees and the roll from -4 to 11.
        for (size_t k = 0; k < std::size(tilts); ++k) {
            const bool small = k % 2 == 1;
            Shot shot{.name = QStringLiteral("%1 on %2 mm tiles, %3 % tilt")
                                  .arg(small ? QStringLiteral("blade") : QStringLiteral("sherd"))
                                  .arg(small ? 18 : 25)
                                  .arg(tilts[k]),
                      .ground = k < 3 ? Ground::greyCard : Ground::soil,
                      .kind = small ? Kind::blade : Kind::sherd,
                      .lengthMm = small ? 82.0 : 66.0,
                      .breadthMm = small ? 24.0 : 50.0,
                      .angleDeg = 10 + 7 * double(k)};
            shot.tiles = small ? std::vector<PlacedMarker>{tile(20, -78, -42, 3), tile(21, 76, 40, -6)}
                               : std::vector<PlacedMarker>{tile(12, -85, -45, 2), tile(13, 82, 44, -4)};
            shot.pxPerMm = 5, shot.rollDeg = -4 + 3 * double(k), shot.tiltPct = tilts[k];
            shot.blurPx = 1.1, shot.seed = 40 + unsigned(k);
            s.push_back(shot);
        }
        return s;
    }();
    return shots;
}

// In the order of standardSet, so a photograph and its shot share an index. These copies stay for
// the whole run, whatever the memory store lets go.
const std::vector<Photograph>& standardPhotographs() {
    static const std::vector<Photograph> photographs = [] {
        std::vector<Photograph> out;
        for (const Shot& shot : standardSet())
            out.push_back(take(shot));
        return out;
    }();
    return photographs;
}

} // namespace tessarin::test::Synthetic
