#include "TessarinCore/Markers/ArucoDetector.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Geometry/Quadrilaterals.h"
#include "TessarinCore/Markers/ArucoDictionary.h"
#include "TessarinCore/Markers/BorderEdges.h"
#include "TessarinCore/Markers/BorderProfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace tessarin::ArucoDetector {

namespace {

using Quad = Quadrilaterals::Quad;

// The least ratio of paper's light to ink's in a marker's cells, in linear light: photographs of
// printed markers show ten or more, glare and a soft lens included.
constexpr double leastPaperToInk = 4;

// A line a·x + b·y + c = 0 with (a, b) of unit length.
struct Line {
    double a;
    double b;
    double c;
};

double distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The area a quadrilateral encloses, pixels².
double area(const Quad& quad) {
    double twice = 0;
    for (size_t i = 0; i < 4; ++i)
        twice += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
    return std::abs(twice) / 2;
}

std::vector<Quad> findCandidates(const GrayImage& thresholded, const GrayImage& picture) {
    const double D = std::max(picture.width, picture.height);
    Quadrilaterals::Limits limits;
    limits.minPerimeter = 0.03 * D;
    limits.maxPerimeter = 4 * D;
    return Quadrilaterals::find(thresholded, limits);
}

// One bit per cell, row by row, white = true; nothing when the grid cannot be mapped or read.
std::optional<std::vector<bool>> readBits(const Quad& quad, const GrayImage& picture, int cells) {
    Homography grid;
    try {
        const double n = cells;
        grid = findHomography({{{0, 0}, quad[0]}, {{n, 0}, quad[1]}, {{n, n}, quad[2]}, {{0, n}, quad[3]}},
                              std::numeric_limits<double>::infinity());
    } catch (const Error&) {
        // A candidate whose corners give no grid is no marker; detection says nothing of it.
        return std::nullopt;
    }
    static constexpr double kOffsets[] = {0.13, 0.33, 0.53, 0.73};
    std::vector<double> samples;
    samples.reserve(size_t(cells * cells) * 16);
    std::vector<std::pair<size_t, size_t>> cellRanges;
    for (int r = 0; r < cells; ++r) {
        for (int c = 0; c < cells; ++c) {
            const size_t begin = samples.size();
            for (double v : kOffsets) {
                for (double u : kOffsets) {
                    const double gx = c + u;
                    const double gy = r + v;
                    const double w = grid[6] * gx + grid[7] * gy + grid[8];
                    if (std::abs(w) < 1e-12)
                        continue;
                    samples.push_back(picture.sampleBilinear((grid[0] * gx + grid[1] * gy + grid[2]) / w,
                                                             (grid[3] * gx + grid[4] * gy + grid[5]) / w));
                }
            }
            if (samples.size() == begin)
                return std::nullopt;
            cellRanges.emplace_back(begin, samples.size());
        }
    }
    double mean = 0;
    for (double s : samples)
        mean += s;
    mean /= double(samples.size());
    double variance = 0;
    for (double s : samples)
        variance += (s - mean) * (s - mean);
    if (std::sqrt(variance / double(samples.size())) < 5)
        return std::nullopt;
    // Halfway between ink and paper as Otsu's split finds them: on a crisp print the split itself
    // may lie at the ink's own level, where a cell touched by the paper beside it would read white.
    const double split = GrayImage::otsuThreshold(samples);
    double inkSum = 0, paperSum = 0;
    int inkCount = 0;
    for (const double sample : samples)
        if (sample > split)
            paperSum += sample;
        else
            inkSum += sample, ++inkCount;
    const int paperCount = int(samples.size()) - inkCount;
    if (inkCount == 0 || paperCount == 0)
        return std::nullopt;
    const double ink = inkSum / inkCount, paper = paperSum / paperCount;
    // Printed paper sends back many times the light of its ink under any light; earth and stones of
    // nearly one grey that happen to trace a code do not.
    if (SRGB::toLinear(paper) < leastPaperToInk * SRGB::toLinear(ink))
        return std::nullopt;
    const double threshold = (ink + paper) / 2;
    std::vector<bool> bits;
    bits.reserve(cellRanges.size());
    for (const auto& [begin, end] : cellRanges) {
        double sum = 0;
        for (size_t i = begin; i < end; ++i)
            sum += samples[i];
        bits.push_back(sum / double(end - begin) > threshold);
    }
    return bits;
}

// The light at a point between pixels, 0 … 1. The edge lies where the light is halfway between ink
// and paper: the lens and the sensor spread light, not encoded levels, and the encoded halfway lies
// inside the ink and shrinks every marker by a share of the blur.
double lightAt(const GrayImage& picture, double x, double y) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int level = 0; level < 256; ++level)
            table[size_t(level)] = SRGB::toLinear(level);
        return table;
    }();
    x = x > 0 ? std::min(x, double(picture.width - 1)) : 0.0;
    y = y > 0 ? std::min(y, double(picture.height - 1)) : 0.0;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const int x1 = std::min(x0 + 1, picture.width - 1), y1 = std::min(y0 + 1, picture.height - 1);
    const double fx = x - x0, fy = y - y0;
    const auto at = [&](int px, int py) { return linear[picture.at(px, py)]; };
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
           fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
}

// How far across the edge the profiles reach: far enough to reach the ink and the paper beyond a
// blur of 1.5 px when the outline found first lies a pixel or two off the edge.
constexpr double wideReach = 4.5;

// Once the edge is close, the profiles reach no further into the border than its middle: beyond it
// the light of the white cells inside spreads back across a small marker's narrow border, the ink
// seems lighter and the halfway moves out to the paper. Ink and paper taken at one distance from the
// edge keep the light the blur spreads across it alike on both sides.
double centredReach(double sideLength) {
    return std::min(wideReach, sideLength / 12);
}

// The line through the edge's points by least squares across it; none from fewer than four.
std::optional<Line> lineThrough(const std::vector<Point>& edge) {
    if (edge.size() < 4)
        return std::nullopt;
    double mx = 0;
    double my = 0;
    for (const Point& e : edge) {
        mx += e.x;
        my += e.y;
    }
    mx /= double(edge.size());
    my /= double(edge.size());
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (const Point& e : edge) {
        sxx += (e.x - mx) * (e.x - mx);
        syy += (e.y - my) * (e.y - my);
        sxy += (e.x - mx) * (e.y - my);
    }
    const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const double a = -std::sin(theta);
    const double b = std::cos(theta);
    return Line{a, b, -(a * mx + b * my)};
}

// The sides' positions along a side of length L where profiles are taken: clear of the corners,
// where the edges turn.
std::pair<double, double> profiledStretch(double L) {
    if (0.15 * L < 2)
        return {2, L - 2};
    return {0.15 * L, L - 0.15 * L};
}

std::optional<Line> fitEdge(Point p, Point q, const GrayImage& picture, bool centred) {
    const double L = distance(p, q);
    if (L <= 6)
        return std::nullopt;
    const auto [s0, s1] = profiledStretch(L);
    const Point d = {(q.x - p.x) / L, (q.y - p.y) / L};
    const Point n = {-d.y, d.x};
    std::vector<Point> edge;
    constexpr int samples = 37;
    const double reach = centred ? centredReach(L) : wideReach, step = 2 * reach / (samples - 1);
    double profile[samples];
    for (double s = s0; s <= s1; s += 1) {
        const Point base = {p.x + s * d.x, p.y + s * d.y};
        for (int i = 0; i < samples; ++i) {
            const double u = -reach + step * i;
            profile[i] = lightAt(picture, base.x + u * n.x, base.y + u * n.y);
        }
        // Ink and paper as the means of the profile's two ends: the extremes of a noisy profile lie
        // further apart in light on the paper's side and would move the halfway towards it.
        constexpr int end = 6;
        double first = 0, last = 0;
        for (int i = 0; i < end; ++i)
            first += profile[i] / end, last += profile[samples - 1 - i] / end;
        const double lo = std::min(first, last), hi = std::max(first, last);
        if (!(SRGB::toLevel(hi) - SRGB::toLevel(lo) > 20))
            continue;
        const double mid = (lo + hi) / 2;
        std::optional<double> best;
        for (int i = 0; i + 1 < samples; ++i) {
            const double g1 = profile[i];
            const double g2 = profile[i + 1];
            if ((g1 - mid) * (g2 - mid) > 0 || std::abs(g2 - g1) <= 1e-9)
                continue;
            const double u1 = -reach + step * i;
            const double crossing = u1 + step * (mid - g1) / (g2 - g1);
            if (!best || std::abs(crossing) < std::abs(*best))
                best = crossing;
        }
        if (best)
            edge.push_back({base.x + *best * n.x, base.y + *best * n.y});
    }
    return lineThrough(edge);
}

// The outer edge of the quad's side `side` (from corner side to the next), each profile across it
// fitted with the border's model: paper, the border one cell wide, the cells inside, all spread by
// `blur`. Without a blur each profile fits its own, and those are added to `fittedBlurs`.
std::optional<Line> fitModelledEdge(const Quad& quad, size_t side, const GrayImage& picture,
                                    std::optional<double> blur, std::vector<double>* fittedBlurs = nullptr,
                                    std::vector<Point>* edgePoints = nullptr) {
    const Point p = quad[side], q = quad[(side + 1) % 4];
    const double L = distance(p, q);
    if (L <= 6)
        return std::nullopt;
    // The border's width across this side is a sixth of the sides that meet it, at each end.
    const double widthAtP = distance(quad[(side + 3) % 4], p) / 6,
                 widthAtQ = distance(q, quad[(side + 2) % 4]) / 6;
    const auto [s0, s1] = profiledStretch(L);
    const Point d = {(q.x - p.x) / L, (q.y - p.y) / L};
    const Point centre = Quadrilaterals::centre(quad);
    Point inward = {-d.y, d.x};
    if (inward.x * (centre.x - p.x) + inward.y * (centre.y - p.y) < 0)
        inward = {-inward.x, -inward.y};
    constexpr int samples = 37;
    std::array<double, samples> profile;
    std::vector<Point> edge;
    // A dozen profiles a side give the marker's blur as well as all would.
    const double spacing = blur ? 1 : std::max(1.0, (s1 - s0) / 11);
    for (double s = s0; s <= s1; s += spacing) {
        const double width = widthAtP + (widthAtQ - widthAtP) * s / L;
        // From the paper outside to the middle of the cells inside, short of the next cells.
        const double outside = std::min(wideReach, width), inside = std::min(1.5 * width, 2 * wideReach);
        const double step = (outside + inside) / (samples - 1);
        const Point base = {p.x + s * d.x, p.y + s * d.y};
        for (int i = 0; i < samples; ++i) {
            const double u = -outside + step * i;
            profile[size_t(i)] = lightAt(picture, base.x + u * inward.x, base.y + u * inward.y);
        }
        const std::optional<BorderProfile::Fit> fit =
            BorderProfile::fit(profile, -outside, step, width, 0, blur);
        if (!fit || !(SRGB::toLevel(std::max(fit->paper, 0.0)) - SRGB::toLevel(std::max(fit->ink, 0.0)) > 20))
            continue;
        edge.push_back({base.x + fit->edge * inward.x, base.y + fit->edge * inward.y});
        if (fittedBlurs && !blur)
            fittedBlurs->push_back(fit->blur);
    }
    if (edgePoints)
        *edgePoints = edge;
    return lineThrough(edge);
}

// The four corners where the edges fitted along the quad's sides cross; none when an edge does not
// fit or a corner moves 4 pixels or more.
template <typename EdgeFit> std::optional<Quad> crossingsOf(const Quad& quad, EdgeFit&& fitSide) {
    std::array<Line, 4> lines;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Line> line = fitSide(i);
        if (!line)
            return std::nullopt;
        lines[i] = *line;
    }
    Quad refined;
    for (int j = 0; j < 4; ++j) {
        const Line& l1 = lines[(j + 3) % 4];
        const Line& l2 = lines[j];
        const double det = l1.a * l2.b - l2.a * l1.b;
        if (std::abs(det) <= 1e-9)
            return std::nullopt;
        refined[j] = {(l1.b * l2.c - l2.b * l1.c) / det, (l1.c * l2.a - l2.c * l1.a) / det};
        if (distance(refined[j], quad[j]) >= 4)
            return std::nullopt;
    }
    return refined;
}

std::optional<Quad> crossings(const Quad& quad, const GrayImage& picture, bool centred) {
    return crossingsOf(quad, [&](size_t i) { return fitEdge(quad[i], quad[(i + 1) % 4], picture, centred); });
}

// The marker's blur: the median of the blurs its border's profiles fit on their own; none when too
// few profiles fit for a median to stand against noise and specks.
std::optional<double> blurOf(const Quad& quad, const GrayImage& picture) {
    std::vector<double> blurs;
    for (size_t i = 0; i < 4; ++i)
        fitModelledEdge(quad, i, picture, std::nullopt, &blurs);
    if (blurs.size() < 16)
        return std::nullopt;
    const auto middle = blurs.begin() + std::ptrdiff_t(blurs.size() / 2);
    std::nth_element(blurs.begin(), middle, blurs.end());
    return *middle;
}

// Points on the border's inner edges, where it meets a white cell. Each profile across the edge is
// fitted with one step under the marker's blur, and reaches no nearer the border's outer edge, the
// cell's far side or the cells beside it than the blur spreads light, so that one edge alone lies in it.
void addInnerEdgePoints(const Quad& quad, const GrayImage& picture, double blur,
                        std::vector<BorderEdges::EdgePoint>& points) {
    const std::optional<std::vector<bool>> bits = readBits(quad, picture, 6);
    if (!bits)
        return;
    Homography grid;
    try {
        grid = findHomography({{{0, 0}, quad[0]}, {{6, 0}, quad[1]}, {{6, 6}, quad[2]}, {{0, 6}, quad[3]}},
                              std::numeric_limits<double>::infinity());
    } catch (const Error&) {
        return;
    }
    const auto toPicture = [&](double gx, double gy) {
        const double w = grid[6] * gx + grid[7] * gy + grid[8];
        return Point{(grid[0] * gx + grid[1] * gy + grid[2]) / w,
                     (grid[3] * gx + grid[4] * gy + grid[5]) / w};
    };
    const double clear = 2.5 * blur + 0.5;
    constexpr int samples = 25;
    std::array<double, samples> profile;
    for (int side = 0; side < 4; ++side) {
        // The inner edge's line in the grid and the way into the marker across it.
        const bool acrossX = side % 2 == 1;
        const double at = side == 0 || side == 3 ? 1 : 5, inward = side == 0 || side == 3 ? 1 : -1;
        for (int k = 1; k <= 4; ++k) {
            // The cell inside the line, beside it.
            const int beside = int(inward > 0 ? at : at - 1);
            const int row = acrossX ? k : beside, column = acrossX ? beside : k;
            if (!(*bits)[size_t(row * 6 + column)])
                continue;
            const Point p = acrossX ? toPicture(at, k) : toPicture(k, at);
            const Point q = acrossX ? toPicture(at, k + 1) : toPicture(k + 1, at);
            const Point middle = acrossX ? toPicture(at, k + 0.5) : toPicture(k + 0.5, at);
            const Point in = acrossX ? toPicture(at + inward, k + 0.5) : toPicture(k + 0.5, at + inward);
            const double L = distance(p, q), width = distance(middle, in);
            const double reach = std::min(wideReach, width - clear);
            if (L - 2 * clear < 2 || reach < 1.5)
                continue;
            const Point d = {(q.x - p.x) / L, (q.y - p.y) / L};
            Point n = {-d.y, d.x};
            if (n.x * (in.x - middle.x) + n.y * (in.y - middle.y) < 0)
                n = {-n.x, -n.y};
            const double step = 2 * reach / (samples - 1);
            // Half a dozen profiles a cell steady a small marker's corners as well as more would; a
            // large marker's corners are steady already.
            const double spacing = std::max(1.0, (L - 2 * clear) / 5);
            for (double s = clear; s <= L - clear + 1e-9; s += spacing) {
                const Point base = {p.x + s * d.x, p.y + s * d.y};
                for (int i = 0; i < samples; ++i) {
                    const double u = -reach + step * i;
                    profile[size_t(i)] = lightAt(picture, base.x + u * n.x, base.y + u * n.y);
                }
                // A border as wide as this lies beyond any profile: the model is a single step.
                constexpr double beyondReach = 1e6;
                const std::optional<BorderProfile::Fit> fit =
                    BorderProfile::fit(profile, -reach, step, beyondReach, 0, blur);
                // The profile runs from the border into the cell: the model's paper is the border's ink
                // here, its ink the white cell, which must be the lighter.
                if (!fit ||
                    !(SRGB::toLevel(std::max(fit->paper, 0.0)) - SRGB::toLevel(std::max(fit->ink, 0.0)) <
                      -20))
                    continue;
                points.push_back({{base.x + fit->edge * n.x, base.y + fit->edge * n.y}, acrossX, at});
            }
        }
    }
}

// All four corners from the crossings of the fitted edges, or the corners unchanged. The traced
// outline lies off the edge by a share of a pixel that depends on the threshold's window and the
// marker's cells, and profiles across it reach less far to one side: their ink and paper levels,
// and so the halfway, lean that way. Fitted again across the edges found, the profiles stand
// evenly on both sides; each fit leaves less of the lean, so three are made. On a small blurred
// marker the halfway still lies outside the edge, where the light of the white cells inside spreads
// across the narrow border: so each profile is fitted with the border's model, paper, border and
// the cells inside under the marker's one blur. Last, the corners are those of the one square through
// the points of these edges and of the border's inner edges beside white cells: the inner edges
// measure the square a second time and steady the corners of a small or noisy marker.
Quad refine(const Quad& quad, const GrayImage& picture) {
    const std::optional<Quad> first = crossings(quad, picture, false);
    if (!first)
        return quad;
    Quad best = *first;
    for (int pass = 0; pass < 3; ++pass) {
        const std::optional<Quad> next = crossings(best, picture, true);
        if (!next)
            return best;
        for (int j = 0; j < 4; ++j)
            if (distance((*next)[j], quad[j]) >= 4)
                return best;
        best = *next;
    }
    const std::optional<double> blur = blurOf(best, picture);
    if (!blur)
        return best;
    std::vector<BorderEdges::EdgePoint> edgePoints;
    const std::optional<Quad> modelled = crossingsOf(best, [&](size_t i) {
        std::vector<Point> points;
        const std::optional<Line> line = fitModelledEdge(best, i, picture, blur, nullptr, &points);
        for (const Point& p : points)
            edgePoints.push_back({p, i % 2 == 1, i == 1 || i == 2 ? 6.0 : 0.0});
        return line;
    });
    if (!modelled)
        return best;
    for (int j = 0; j < 4; ++j)
        if (distance((*modelled)[j], quad[j]) >= 4)
            return best;
    addInnerEdgePoints(*modelled, picture, *blur, edgePoints);
    return BorderEdges::corners(edgePoints, *modelled).value_or(*modelled);
}

std::optional<DetectedMarker> identify(const Quad& quad, const GrayImage& picture) {
    const std::optional<std::vector<bool>> bits = readBits(quad, picture, 6);
    if (!bits)
        return std::nullopt;
    auto bit = [&bits](int r, int c) { return (*bits)[size_t(r * 6 + c)]; };
    int whiteBorder = 0;
    for (int i = 0; i < 6; ++i)
        whiteBorder += bit(0, i) + bit(5, i);
    for (int r = 1; r <= 4; ++r)
        whiteBorder += bit(r, 0) + bit(r, 5);
    // A printed border is black all round: one cell may catch a glint or a speck of dust, but a
    // pattern in gravel or grain that happens to carry a code shows more.
    if (whiteBorder > 1)
        return std::nullopt;
    unsigned code = 0;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            code = (code << 1) | unsigned(bit(r, c));
    int bestId = -1;
    int bestWord = 0;
    int bestDistance = 17;
    const auto& table = ArucoDictionary::codes();
    for (int id = 0; id < ArucoDictionary::kMarkerCount; ++id) {
        for (int k = 0; k < 4; ++k) {
            const int d = std::popcount(code ^ table[size_t(id)][size_t(k)]);
            if (d < bestDistance) {
                bestDistance = d;
                bestId = id;
                bestWord = k;
            }
        }
    }
    // One cell may be wrong, in the border or in the code, not one in each: a square traced by
    // chance in gravel reads as a marker with both.
    if (bestDistance + std::min(whiteBorder, 1) > 1)
        return std::nullopt;
    Quad turned;
    for (int i = 0; i < 4; ++i)
        turned[size_t(i)] = quad[size_t((i + 4 - bestWord) % 4)];
    return DetectedMarker{bestId, turned};
}

} // namespace

std::vector<DetectedMarker> detect(const GrayImage& picture) {
    std::vector<DetectedMarker> found;
    if (picture.width <= 0 || picture.height <= 0)
        return found;
    // Candidates of each window size, joined in window order. Detection keeps no threads of its own:
    // it runs wholly on its caller's thread, which can neither fail to start nor outlive it.
    std::vector<Quad> candidates;
    for (int window : {3, 13, 23}) {
        const std::vector<Quad> more = findCandidates(picture.adaptiveThresholdInverted(window, 7), picture);
        candidates.insert(candidates.end(), more.begin(), more.end());
    }
    // Candidates of one id close together are one marker seen at several window sizes, or nested
    // outlines of it (a ring at the outer edge and one at the inner edge of a wide border): the
    // largest is the printed outline, in the place where the marker was first found.
    const double nearby = 0.05 * std::max(picture.width, picture.height);
    std::vector<double> areas;
    for (const Quad& candidate : candidates) {
        const std::optional<DetectedMarker> marker = identify(candidate, picture);
        if (!marker)
            continue;
        const Point c = Quadrilaterals::centre(marker->corners);
        const double size = area(candidate);
        const auto same = std::find_if(found.begin(), found.end(), [&](const DetectedMarker& other) {
            return other.id == marker->id && distance(Quadrilaterals::centre(other.corners), c) < nearby;
        });
        if (same == found.end()) {
            found.push_back(*marker);
            areas.push_back(size);
        } else if (size > areas[size_t(same - found.begin())]) {
            *same = *marker;
            areas[size_t(same - found.begin())] = size;
        }
    }
    // Only the outline kept of each marker is refined: the others' corners would be thrown away.
    for (DetectedMarker& marker : found)
        marker.corners = refine(marker.corners, picture);
    return found;
}

} // namespace tessarin::ArucoDetector
