/*
 * Finds a colour chart in a photograph and measures its squares. The path and Picture overloads of
 * read() bring the picture to linear light; the LinearImage one picks the route: pointed strip
 * ends, then pointed corners, then a search through squares(). readClassic() and readStrip()
 * sample a patch round each centre, settle which way round the chart lies and store the centres as
 * fractions of the picture. linearSquares() and the outline() that takes a reading scale those
 * fractions back to pixels, with no new search.
 */
#include "TessarinCore/Chart/ChartReader.h"

#include "TessarinCore/Chart/ChartGrid.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/GreyStrip.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Quadrilaterals.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessarin::ChartReader {

namespace {

// The search looks at a copy whose long side is at most this.
constexpr double kSearchSide = 2000;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Triple tripleOf(const ChartReading::RGB& c) {
    return {c.r, c.g, c.b};
}

// Turns a centre into the top-left corner areaAverage() takes. The result stays in linear light;
// mean() encodes it, linearSquares() hands it on.
std::optional<std::vector<double>> linearMean(const LinearImage& picture, Point centre, double side) {
    return picture.areaAverage(centre.x - side / 2, centre.y - side / 2, side, side);
}

// Whether a quadrilateral looks like a chart square: sides of similar length, corners near right
// angles.
bool squareLike(const Quadrilaterals::Quad& q, double minSide) {
    double sides[4];
    for (int i = 0; i < 4; ++i)
        sides[i] = distance(q[size_t(i)], q[size_t((i + 1) % 4)]);
    // Opposite sides are averaged first, so a slight perspective taper does not count against the
    // shape. 100 by 75 passes with 0.75, 100 by 60 fails. The negated comparison also turns away a
    // shape whose sides are all zero, where 0 / 0 is NaN.
    const double a = (sides[0] + sides[2]) / 2;
    const double b = (sides[1] + sides[3]) / 2;
    if (!(std::min(a, b) / std::max(a, b) >= 0.7) || std::max(a, b) < minSide)
        return false;
    for (int i = 0; i < 4; ++i) {
        const Point p = q[size_t((i + 3) % 4)];
        const Point c = q[size_t(i)];
        const Point n = q[size_t((i + 1) % 4)];
        // Cosine of the angle at corner c between its two neighbours: 0 for a right angle. The
        // limit sin 25° is about 0.42, so angles from 65° to 115° pass.
        const double cosine =
            ((p.x - c.x) * (n.x - c.x) + (p.y - c.y) * (n.y - c.y)) / (distance(p, c) * distance(n, c));
        // Within 25° of a right angle.
        if (std::abs(cosine) > std::sin(25 * std::numbers::pi / 180))
            return false;
    }
    return true;
}

// The square regions of a brightened grey picture: where no pixel is darker than its surround, so
// that the dark gaps between the squares part them. Several window sizes catch squares of any size.
std::vector<Quadrilaterals::Quad> squareShapes(const GrayImage& grey) {
    // Limits follow the picture's size. At 2000 × 1500 the least side is 22.5 pixels, so
    // perimeters from 90 to 4000 pixels go through to squareLike().
    const double D = std::max(grey.width, grey.height);
    const double minSide = 0.015 * std::min(grey.width, grey.height);
    Quadrilaterals::Limits limits;
    limits.minPerimeter = 4 * minSide;
    limits.maxPerimeter = 2 * D;
    limits.epsilonShare = 0.04;
    limits.minSideShare = 0.1;
    limits.margin = 1;
    std::vector<Quadrilaterals::Quad> found;
    for (double share : {1.0 / 60, 1.0 / 25, 1.0 / 10}) {
        // The | 1 makes the window size odd. A long side of 2000 gives windows of 33, 81 and 201
        // pixels; the floor of 5 matters only for tiny pictures.
        GrayImage regions = grey.adaptiveThresholdInverted(std::max(5, int(share * D) | 1), 5);
        // The threshold marks the dark gaps, so it is flipped to make the squares themselves the
        // regions to trace.
        for (std::uint8_t& v : regions.pixels)
            v = 255 - v;
        // One square can enter the list once per window size. The repeats stay here, smallest
        // window first, and squares() drops them.
        for (const Quadrilaterals::Quad& quad : Quadrilaterals::find(regions, limits))
            if (squareLike(quad, minSide))
                found.push_back(quad);
    }
    return found;
}

} // namespace

std::optional<ChartReading> read(const QString& path, const std::optional<std::vector<Point>>& corners,
                                 const std::optional<std::vector<Point>>& stripEnds) {
    // The developed picture is let go once in linear light: the chart is read on that alone.
    const LinearImage linear = LinearImage::of(develop(path, 0.5));
    // A picture that could not be developed into any pixels ends here as no reading.
    if (linear.isEmpty())
        return std::nullopt;
    return read(linear, corners, stripEnds);
}

std::optional<ChartReading> read(const Picture& picture, const std::optional<std::vector<Point>>& corners,
                                 const std::optional<std::vector<Point>>& stripEnds) {
    const LinearImage linear = LinearImage::of(picture);
    if (linear.isEmpty())
        return std::nullopt;
    return read(linear, corners, stripEnds);
}

std::optional<ChartReading> read(const LinearImage& picture, const std::optional<std::vector<Point>>& corners,
                                 const std::optional<std::vector<Point>>& stripEnds) {
    const double W = picture.width;
    const double H = picture.height;
    // Pointed positions arrive as fractions: (0.25, 0.5) in a 4000 × 3000 picture becomes pixel
    // (1000, 1500).
    auto scaled = [W, H](Point p) { return Point{p.x * W, p.y * H}; };
    // Pointed input is final: if the strip or the corners cannot be read, the result is empty and
    // no search follows. A strip list without exactly two points is passed over, and the corners
    // or the search take its place.
    if (stripEnds && stripEnds->size() == 2)
        return readStrip(picture, GreyStrip::fromEnds(scaled((*stripEnds)[0]), scaled((*stripEnds)[1])),
                         ChartReading::Found::pointed);
    if (corners) {
        std::vector<Point> points;
        for (const Point& p : *corners)
            points.push_back(scaled(p));
        const std::optional<ChartGrid> grid = ChartGrid::fromCorners(points);
        if (!grid)
            return std::nullopt;
        return readClassic(picture, *grid, ChartReading::Found::pointed);
    }
    const std::vector<Point> centres = squares(picture);
    // The full grid is tried first. When no grid fits, or readClassic() rejects the colours under
    // it, the same centres are tried as grey strips, and the first strip that reads wins.
    if (const std::optional<ChartGrid> grid = ChartGrid::fromSquares(centres)) {
        if (std::optional<ChartReading> reading = readClassic(picture, *grid, ChartReading::Found::vision))
            return reading;
    }
    for (const GreyStrip& strip : GreyStrip::candidates(centres)) {
        if (std::optional<ChartReading> reading = readStrip(picture, strip, ChartReading::Found::vision))
            return reading;
    }
    return std::nullopt;
}

std::vector<Point> squares(const LinearImage& picture) {
    if (picture.isEmpty())
        return {};
    const double W = picture.width;
    const double H = picture.height;
    // Capped at 1 so that a small picture is not enlarged: a long side of 6000 gives 1/3, one of
    // 1500 gives 1.
    const double s = std::min(kSearchSide / std::max(W, H), 1.0);
    // Brightened once brought down: area averaging commutes with a factor of four exactly, so these
    // are the same values without a second copy of the whole picture in floats.
    const LinearImage search = picture.reduced(s).exposureAdjusted(2);
    const std::vector<unsigned char> rgb = search.srgb8();
    const std::optional<GrayImage> grey =
        GrayImage::fromRgb(search.width, search.height, rgb.data(), std::ptrdiff_t(search.width) * 3, 3);
    if (!grey)
        return {};
    const std::vector<Quadrilaterals::Quad> shapes = squareShapes(*grey);
    if (shapes.empty())
        return {};

    // Size of each shape as a share of the picture, as the median test below compares them.
    std::vector<double> sizes;
    std::vector<Point> centres;
    for (const Quadrilaterals::Quad& q : shapes) {
        double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
        for (const Point& p : q) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Square root of the bounding box's share of the picture's area. A 100 × 100 box in a 2000
        // × 1500 search copy gives √(0.05 × 0.0667), about 0.058.
        sizes.push_back(std::sqrt((maxX - minX) / search.width * (maxY - minY) / search.height));
        // Centre of the bounding box, taken back to full-size pixels. Dividing by the copy's real
        // width and height rather than by s keeps any rounding of its size out of the result: x
        // 500 of 2000 becomes 1500 of 6000.
        centres.push_back({(minX + maxX) / 2 / search.width * W, (minY + maxY) / 2 / search.height * H});
    }
    std::vector<double> sorted = sizes;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this is the upper of the two middle values. Repeats from several windows
    // still count towards it.
    const double median = sorted[sorted.size() / 2];
    std::vector<Point> kept;
    for (size_t i = 0; i < centres.size(); ++i) {
        // Both bounds are exclusive: around a median of 0.05, sizes between 0.03 and 0.08 stay.
        // This drops specks and large frames that happen to be square.
        if (!(0.6 * median < sizes[i] && sizes[i] < 1.6 * median))
            continue;
        // The same square found at several window sizes counts once.
        const double near = 0.3 * sizes[i] * std::sqrt(W * H);
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const Point& other) { return distance(other, centres[i]) < near; });
        if (!seen)
            kept.push_back(centres[i]);
    }
    return kept;
}

std::optional<ChartReading::RGB> mean(const LinearImage& picture, Point centre, double side) {
    const std::optional<std::vector<double>> linear = linearMean(picture, centre, side);
    if (!linear)
        return std::nullopt;
    // Encoding comes after averaging, since a mean of sRGB levels would differ from the mean of
    // the light. The whole level is held in a double.
    auto level = [](double v) { return double(std::lround(SRGB::toLevel(v))); };
    return ChartReading::RGB{level((*linear)[0]), level((*linear)[1]), level((*linear)[2])};
}

// Measures the grid's squares, turns them into chart order, then checks that enough of them are
// coloured. One square that cannot be measured voids the whole reading.
std::optional<ChartReading> readClassic(const LinearImage& picture, const ChartGrid& grid,
                                        ChartReading::Found found) {
    // The patch covers the middle 40% of a pitch, which leaves room for gaps and for a slightly
    // misplaced centre. A pitch of 5 pixels is the least that works, with a patch of 2; the
    // negated test also stops a NaN pitch.
    const double side = 0.4 * grid.pitch();
    if (!(side >= 2))
        return std::nullopt;
    std::vector<Point> centres = grid.centres();
    std::vector<ChartReading::RGB> colors;
    for (const Point& centre : centres) {
        const std::optional<ChartReading::RGB> color = mean(picture, centre, side);
        if (!color)
            return std::nullopt;
        colors.push_back(*color);
    }
    std::vector<Triple> triples;
    for (const ChartReading::RGB& c : colors)
        triples.push_back(tripleOf(c));
    const std::optional<bool> turned = ChartGrid::halfTurned(triples);
    if (!turned)
        return std::nullopt;
    // A half turn of the chart is the same as reading its list backwards: square 0 changes places
    // with square 23. Colours and centres must be reversed together, as they are matched by index.
    if (*turned) {
        std::reverse(colors.begin(), colors.end());
        std::reverse(centres.begin(), centres.end());
    }
    // Coloured squares are counted under the neutral row's balance, so that a grey card under
    // coloured light does not pass for a chart.
    std::vector<Triple> neutral;
    // After the turn, the neutral row starts at index 18. Done before it, this would take coloured
    // squares for greys on an upside-down chart.
    for (size_t i = 18; i < colors.size(); ++i)
        neutral.push_back(tripleOf(colors[i]));
    const Triple gain = ChartGrid::rowBalance(neutral);
    int chromatic = 0;
    for (size_t i = 0; i < std::min<size_t>(colors.size(), 18); ++i) {
        const ChartReading::RGB c{colors[i].r * gain[0], colors[i].g * gain[1], colors[i].b * gain[2]};
        const double y = c.level();
        const double chroma = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        // Chroma is judged relative to luma. Balanced (120, 90, 80) has luma 98 and chroma 40, a
        // ratio of 0.41, and counts; (100, 95, 90) gives 0.10 and does not. Below luma 20 the
        // divisor stays at 20, so a near-black square with chroma 3 gives 0.15 instead of passing
        // on noise.
        const double ratio = y <= 20 ? chroma / 20 : chroma / y;
        chromatic += ratio > 0.2;
    }
    // At least 10 of the 18 coloured squares must pass, which leaves room for weak or badly lit
    // ones.
    if (chromatic < 10)
        return std::nullopt;
    ChartReading reading;
    reading.found = found;
    reading.target = ChartReading::Target::classic;
    reading.squares = std::move(colors);
    // Kept as fractions so that the reading also fits the same picture at another size.
    for (const Point& c : centres)
        reading.centres.push_back({c.x / picture.width, c.y / picture.height});
    return reading;
}

std::optional<ChartReading> readStrip(const LinearImage& picture, const GreyStrip& strip,
                                      ChartReading::Found found) {
    const double side = 0.4 * strip.pitch();
    if (!(side >= 2))
        return std::nullopt;
    std::vector<ChartReading::RGB> colors;
    std::vector<Point> centres = strip.centres;
    for (const Point& centre : centres) {
        const std::optional<ChartReading::RGB> color = mean(picture, centre, side);
        if (!color)
            return std::nullopt;
        colors.push_back(*color);
    }
    std::vector<Triple> triples;
    for (const ChartReading::RGB& c : colors)
        triples.push_back(tripleOf(c));
    // Used as a test of direction as well as of validity: no orientation means the steps do not
    // read as a grey strip.
    const std::optional<std::vector<Triple>> oriented = GreyStrip::orient(triples);
    if (!oriented)
        return std::nullopt;
    const Triple& first = oriented->front();
    // The oriented list starts with the lightest step. If that is not the first colour measured,
    // the strip was sampled from its dark end, so colours and centres are reversed together.
    // Measured from (20, 20, 20) up to (240, 240, 240), it is turned round.
    if (first[0] != colors.front().r || first[1] != colors.front().g) {
        std::reverse(colors.begin(), colors.end());
        std::reverse(centres.begin(), centres.end());
    }
    ChartReading reading;
    reading.found = found;
    reading.target = ChartReading::Target::enhancement;
    reading.squares = std::move(colors);
    for (const Point& c : centres)
        reading.centres.push_back({c.x / picture.width, c.y / picture.height});
    return reading;
}

std::optional<std::vector<Triple>> linearSquares(const LinearImage& picture, const ChartReading& reading) {
    std::vector<Point> centres;
    for (const Point& c : reading.centres)
        centres.push_back({c.x * picture.width, c.y * picture.height});
    if (centres.size() < 2)
        return std::nullopt;
    // A reading does not store its pitch, so it is recovered as the least distance between
    // consecutive centres. The long jump from the end of one row to the start of the next loses to
    // the true spacing, and centres within a pixel of each other are ignored.
    double pitch = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        const double d = distance(centres[i], centres[i + 1]);
        if (d > 1)
            pitch = std::min(pitch, d);
    }
    const double side = 0.4 * pitch;
    // The pitch stays infinite when no two consecutive centres lie more than a pixel apart;
    // infinity would pass the first test, hence the second.
    if (!(side >= 2) || std::isinf(side))
        return std::nullopt;
    std::vector<Triple> out;
    for (const Point& centre : centres) {
        const std::optional<std::vector<double>> linear = linearMean(picture, centre, side);
        if (!linear)
            return std::nullopt;
        // Rounded to float precision and widened again. The order is that of the reading's
        // squares.
        out.push_back(
            {double(float((*linear)[0])), double(float((*linear)[1])), double(float((*linear)[2]))});
    }
    return out;
}

std::vector<Point> outline(const ChartReading& reading, int width, int height) {
    std::vector<Point> centres;
    for (const Point& c : reading.centres)
        centres.push_back({c.x * width, c.y * height});
    if (centres.size() < 3)
        return {};
    // The pitch: the median distance from a square to its nearest neighbour.
    std::vector<double> nearest;
    for (size_t i = 0; i < centres.size(); ++i) {
        double d = INFINITY;
        for (size_t j = 0; j < centres.size(); ++j)
            if (i != j)
                d = std::min(d, Geometry::pixelDistance(centres[i], centres[j]));
        nearest.push_back(d);
    }
    // Only the middle element has to be in place, so a full sort is not needed. The median keeps
    // one stray centre from setting the pitch.
    std::nth_element(nearest.begin(), nearest.begin() + std::ptrdiff_t(nearest.size() / 2), nearest.end());
    const double pitch = nearest[nearest.size() / 2];
    const std::vector<Point> hull = Geometry::convexHull(centres);
    Point middle{0, 0};
    for (const Point& p : hull)
        middle = {middle.x + p.x / double(hull.size()), middle.y + p.y / double(hull.size())};
    // Shortest distance from the middle to a side of the hull: the cross product is twice the area
    // of the triangle they form, and dividing by the side's length gives its height.
    double inner = INFINITY;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point a = hull[i], b = hull[(i + 1) % hull.size()];
        const double length = Geometry::pixelDistance(a, b);
        if (length > 0)
            inner = std::min(
                inner, std::abs((b.x - a.x) * (a.y - middle.y) - (a.x - middle.x) * (b.y - a.y)) / length);
    }
    // Zero would make the growth below divide by zero; infinity means that no side had any length.
    if (!std::isfinite(inner) || inner <= 0)
        return {};
    // Grown so that its nearest side moves out by most of a pitch: the outer squares and the frame.
    const double grow = 1 + 0.9 * pitch / inner;
    std::vector<Point> out;
    for (const Point& p : hull)
        out.push_back({middle.x + (p.x - middle.x) * grow, middle.y + (p.y - middle.y) * grow});
    return out;
}

std::vector<Point> outline(const Picture& picture) {
    const std::optional<ChartReading> reading = read(picture);
    return reading ? outline(*reading, picture.width(), picture.height()) : std::vector<Point>();
}

} // namespace tessarin::ChartReader
