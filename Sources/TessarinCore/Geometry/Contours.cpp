/*
 * Follows the borders of the 255-valued areas of an image and reduces closed point lists to
 * polygons. traceEach scans row by row and walks a border from each starting pixel it finds, and
 * trace collects what it hands over. approximatePolygon cuts a closed list into two runs at
 * far-apart points and thins each with Douglas-Peucker, which needs fixed ends.
 */
#include "TessarinCore/Geometry/Contours.h"

#include "TessarinCore/Geometry/GrayImage.h"

#include <algorithm>
#include <cmath>

namespace tessarin::Contours {

namespace {

// West first, then clockwise on screen.
constexpr int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Marks the points of `run` between first and last that Douglas-Peucker keeps.
void simplify(const Contour& run, size_t first, size_t last, double epsilon, std::vector<bool>& keep) {
    // Only the part before the farthest point recurses; the part after it is handled by moving
    // `first`. The two ends are not marked here, so the caller must see to them.
    while (last > first + 1) {
        const Point a = run[first];
        const Point b = run[last];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        double greatest = -1;
        size_t farthest = first;
        for (size_t i = first + 1; i < last; ++i) {
            const Point p = run[i];
            // Distance from the line through a and b, or from a itself when the two coincide and
            // give no line. With a (0,0), b (10,0) and p (5,3) it is 30 / 10 = 3, so p can be kept
            // at an epsilon of 2 but not at 4.
            const double d =
                length < 1e-12 ? distance(p, a) : std::abs(dy * (p.x - a.x) - dx * (p.y - a.y)) / length;
            if (d > greatest) {
                greatest = d;
                farthest = i;
            }
        }
        if (!(greatest > epsilon))
            return;
        keep[farthest] = true;
        simplify(run, first, farthest, epsilon, keep);
        first = farthest;
    }
}

// Squared distances: the points are whole pixels, so their order is exact.
size_t farthestFrom(const Contour& contour, Point from) {
    size_t index = 0;
    double greatest = -1;
    for (size_t i = 0; i < contour.size(); ++i) {
        const double dx = contour[i].x - from.x;
        const double dy = contour[i].y - from.y;
        const double d = dx * dx + dy * dy;
        if (d > greatest) {
            greatest = d;
            index = i;
        }
    }
    return index;
}

} // namespace

std::vector<Contour> trace(const GrayImage& image, int minPerimeter, long maxPoints) {
    std::vector<Contour> contours;
    traceEach(image, minPerimeter, maxPoints, [&](const Contour& contour) { contours.push_back(contour); });
    return contours;
}

void traceEach(const GrayImage& image, int minPerimeter, long maxPoints,
               const std::function<void(const Contour&)>& each) {
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0)
        return;
    const std::uint8_t* px = image.pixels.data();
    std::vector<std::uint8_t> visited(image.pixels.size(), 0);
    const long maxMoves = 8L * (long(w) + long(h));
    // Noise leaves a great many short contours: each is followed in one reused buffer of whole-pixel
    // positions and becomes a contour only when long enough.
    std::vector<std::pair<int, int>> run;
    Contour contour;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = px + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            // A walk starts at an unvisited 255 pixel at the left edge or with another value on
            // its left. Pixels inside an area therefore start nothing, while the right rim of a
            // hole can start a contour of its own.
            if (row[x] != 255 || visited[std::size_t(y) * std::size_t(w) + std::size_t(x)] ||
                (x > 0 && row[x - 1] == 255))
                continue;
            run.clear();
            int cx = x;
            int cy = y;
            int d = 0;
            long moves = 0;
            while (true) {
                visited[std::size_t(cy) * std::size_t(w) + std::size_t(cx)] = 1;
                run.emplace_back(cx, cy);
                // The search starts a quarter turn anticlockwise from the last move and goes
                // clockwise, which keeps the walk on the border: after a move east (4) it tries
                // north (2), then north-east (3), then east.
                d = (d + 6) & 7;
                int next = -1;
                for (int k = 0; k < 8; ++k) {
                    const int dir = (d + k) & 7;
                    const int nx = cx + kDx[dir];
                    const int ny = cy + kDy[dir];
                    if (nx >= 0 && nx < w && ny >= 0 && ny < h &&
                        px[std::size_t(ny) * std::size_t(w) + std::size_t(nx)] == 255) {
                        next = dir;
                        break;
                    }
                }
                // A lone pixel has no neighbour to go to and stays a run of one point.
                if (next < 0)
                    break;
                const int nx = cx + kDx[next];
                const int ny = cy + kDy[next];
                // The start is not added again, as the contour closes by itself. A 2 by 2 block at
                // the origin gives (0,0), (0,1), (1,1), (1,0), which is anticlockwise on screen.
                if (nx == x && ny == y)
                    break;
                // This limit keeps the points gathered so far, whereas maxPoints below empties the
                // run so that it is not handed over.
                if (++moves >= maxMoves)
                    break;
                if (moves >= maxPoints) {
                    run.clear();
                    break;
                }
                cx = nx;
                cy = ny;
                d = next;
            }
            if (!run.empty() && long(run.size()) >= minPerimeter) {
                contour.clear();
                for (const auto& [rx, ry] : run)
                    contour.push_back({double(rx), double(ry)});
                // The buffer is overwritten by the next contour, so a receiver that keeps the
                // points must copy them, as trace does.
                each(contour);
            }
        }
    }
}

Contour approximatePolygon(const Contour& contour, double epsilon) {
    const size_t count = contour.size();
    if (count < 4)
        return contour;
    const size_t a = farthestFrom(contour, contour[0]);
    const size_t b = farthestFrom(contour, contour[a]);
    // Equal only when all points share one position, which leaves no two ends to cut between.
    if (a == b)
        return contour;
    const size_t lo = std::min(a, b);
    const size_t hi = std::max(a, b);
    std::vector<bool> keep(count, false);
    keep[lo] = true;
    keep[hi] = true;
    simplify(contour, lo, hi, epsilon, keep);

    Contour wrap;
    // The second run goes from hi over the end of the list to lo. With 10 points, lo 2 and hi 7 it
    // holds points 7, 8, 9, 0, 1, 2, and its index 4 maps back to (7 + 4) % 10 = 1.
    wrap.reserve(count - hi + lo + 1);
    for (size_t i = hi; i < count; ++i)
        wrap.push_back(contour[i]);
    for (size_t i = 0; i <= lo; ++i)
        wrap.push_back(contour[i]);
    std::vector<bool> keepWrap(wrap.size(), false);
    simplify(wrap, 0, wrap.size() - 1, epsilon, keepWrap);
    for (size_t i = 0; i < wrap.size(); ++i)
        if (keepWrap[i])
            keep[(hi + i) % count] = true;

    Contour kept;
    for (size_t i = 0; i < count; ++i)
        if (keep[i])
            kept.push_back(contour[i]);
    return kept;
}

double signedArea2(const Contour& polygon) {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

} // namespace tessarin::Contours
