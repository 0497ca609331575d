/*
 * Locates the chart in a picture and works out which way up it lies. Four corners, or a loose set
 * of square centres, are turned into pairs of grid and picture points, and a homography is fitted
 * through them. Square centres go through a longer path: estimate the spacing, find two lattice
 * directions, label the points outwards from a seed, then choose the 6 × 4 window holding the most
 * labels. Geometry alone cannot tell a chart from the same chart turned by 180°, so the colours
 * read at the mapped centres settle that afterwards through the neutral row.
 */
#include "TessarinCore/Chart/ChartGrid.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Logging/CoreLogging.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numbers>
#include <set>

namespace tessarin {

namespace ColorChecker {

const std::array<double, 6>& neutralRow() {
    static const std::array<double, 6> levels = {243, 200, 160, 122, 85, 52};
    return levels;
}

// Index for index the names of the levels in neutralRow(), so the two lists must keep the same
// order.
const std::array<QString, 6>& neutralNames() {
    static const std::array<QString, 6> names = {QStringLiteral("White 9.5"),   QStringLiteral("Neutral 8"),
                                                 QStringLiteral("Neutral 6.5"), QStringLiteral("Neutral 5"),
                                                 QStringLiteral("Neutral 3.5"), QStringLiteral("Black 2")};
    return names;
}

} // namespace ColorChecker

namespace {

constexpr double kPi = std::numbers::pi;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double luma(const Triple& c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// Chroma relative to luma, with the divisor held at 20 for dark squares so that a level or two of
// noise does not read as strong colour. For (3, 2, 2) the luma is about 2.3 and the ratio 1 / 20 =
// 0.05, where dividing by the luma would give 0.43.
double chromaRatio(const Triple& c) {
    const double y = luma(c);
    const double chroma = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
    return y <= 20 ? chroma / 20 : chroma / y;
}

// Pairs of grid point and picture point.
std::optional<ChartGrid> fit(const std::vector<Correspondence>& pairs) {
    // A homography has eight degrees of freedom and each pair fixes two, so fewer than four cannot
    // determine one.
    if (pairs.size() < 4)
        return std::nullopt;
    try {
        return ChartGrid{findHomography(pairs, 0.25)};
    } catch (const Error& error) {
        qCDebug(logGeometry).noquote() << "No chart grid through the patches:" << error.message();
        return std::nullopt;
    }
}

// The median distance to the nearest point elsewhere: the spacing of a lattice of points.
double pitchEstimate(const std::vector<Point>& points) {
    std::vector<double> nearest;
    nearest.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < points.size(); ++j) {
            // Points at the very same position are skipped, since a square reported twice would
            // otherwise pull the spacing to 0.
            if (j != i && !(points[j] == points[i]))
                best = std::min(best, distance(points[i], points[j]));
        }
        nearest.push_back(std::isinf(best) ? 0 : best);
    }
    // The median keeps a few stray points from shifting the spacing. The list must not be empty;
    // fromSquares() has at least 8 points by then.
    std::sort(nearest.begin(), nearest.end());
    return nearest[nearest.size() / 2];
}

// Angle between two undirected lines, both given in [0, π). Directions wrap at π: 0.1 and 3.1 are
// about 0.14 apart, not 3.0.
double angularDistance(double a, double b) {
    const double d = std::abs(a - b);
    return std::min(d, kPi - d);
}

struct Direction {
    double theta;
    Point displacement;
};

// The most frequent direction, as the middle of its bin in a histogram of 90 bins of 2° each. With
// a hint, only directions within 22.5° of it are counted. Equal bins go to the smallest angle, and
// nothing comes back when no direction was counted.
std::optional<double> peak(const std::vector<Direction>& directions, std::optional<double> near) {
    std::array<int, 90> bins{};
    for (const Direction& d : directions) {
        if (near && !(angularDistance(d.theta, *near) < kPi / 8))
            continue;
        // An angle just under π can round up to bin 90, hence the cap at 89.
        bins[size_t(std::min(int(std::floor(d.theta / kPi * 90)), 89))] += 1;
    }
    int best = 0;
    std::optional<size_t> bestBin;
    for (size_t k = 0; k < bins.size(); ++k) {
        if (bins[k] > best) {
            best = bins[k];
            bestBin = k;
        }
    }
    if (!bestBin)
        return std::nullopt;
    return (double(*bestBin) + 0.5) * kPi / 90;
}

// Refines a coarse peak into a step vector by averaging the displacements within 15° of it, so its
// length also comes from the points. Without such displacements it falls back to a step of the
// estimated pitch.
Point axis(const std::vector<Direction>& directions, double theta, double pitch) {
    const Point unit = {std::cos(theta), std::sin(theta)};
    Point sum;
    int count = 0;
    for (const Direction& d : directions) {
        if (!(angularDistance(d.theta, theta) < kPi / 12))
            continue;
        // Each pair of neighbours is listed in both directions. Flipping those that point against
        // the axis keeps them from cancelling to zero in the sum.
        const double sign = d.displacement.x * unit.x + d.displacement.y * unit.y >= 0 ? 1 : -1;
        sum.x += sign * d.displacement.x;
        sum.y += sign * d.displacement.y;
        ++count;
    }
    if (count == 0)
        return {unit.x * pitch, unit.y * pitch};
    return {sum.x / count, sum.y / count};
}

using Label = std::pair<int, int>;

} // namespace

std::optional<ChartGrid> ChartGrid::fromCorners(const std::vector<Point>& corners) {
    if (corners.size() != 4)
        return std::nullopt;
    Point c;
    for (const Point& p : corners) {
        c.x += p.x / 4;
        c.y += p.y / 4;
    }
    // With y downwards, a rising angle around the mean runs clockwise on screen: top left, top
    // right, bottom right, bottom left for a level chart. The grid corners below run the same way
    // round, so the fit cannot come out mirrored.
    std::vector<Point> sorted = corners;
    std::stable_sort(sorted.begin(), sorted.end(), [c](Point a, Point b) {
        return std::atan2(a.y - c.y, a.x - c.x) < std::atan2(b.y - c.y, b.x - c.x);
    });
    // The first side has to be a long one, because it is mapped to the five steps between columns
    // 0 and 5. For a chart standing on its short side the list moves on by one corner. Which of
    // the two long sides comes first remains open, and halfTurned() decides it from the colours.
    if (distance(sorted[1], sorted[2]) > distance(sorted[0], sorted[1]))
        std::rotate(sorted.begin(), sorted.begin() + 1, sorted.end());
    const Point grid[4] = {{0, 0}, {5, 0}, {5, 3}, {0, 3}};
    std::vector<Correspondence> pairs;
    for (int i = 0; i < 4; ++i)
        pairs.push_back({grid[i], sorted[size_t(i)]});
    return fit(pairs);
}

std::optional<ChartGrid> ChartGrid::fromSquares(const std::vector<Point>& points) {
    const size_t n = points.size();
    if (n < 8)
        return std::nullopt;
    const double P = pitchEstimate(points);
    if (!(P > 0))
        return std::nullopt;
    // The band lets in steps along rows and columns under moderate perspective, but not diagonals,
    // which are about 1.41 P long on a square lattice.
    auto neighbours = [P](Point p, Point q) {
        const double d = distance(p, q);
        return 0.75 * P < d && d < 1.3 * P;
    };

    std::vector<Direction> directions;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            const Point p = points[i];
            const Point q = points[j];
            if (i == j || p == q || !neighbours(p, q))
                continue;
            // Folded into [0, π), as a step and its reverse lie along the same lattice line.
            double theta = std::atan2(q.y - p.y, q.x - p.x);
            if (theta < 0)
                theta += kPi;
            if (theta >= kPi)
                theta -= kPi;
            directions.push_back({theta, {q.x - p.x, q.y - p.y}});
        }
    }
    if (directions.empty())
        return std::nullopt;
    const std::optional<double> theta1 = peak(directions, std::nullopt);
    if (!theta1)
        return std::nullopt;
    // The second axis is sought around the perpendicular of the first, itself brought back into
    // [0, π).
    const std::optional<double> theta2 =
        peak(directions, *theta1 + kPi / 2 >= kPi ? *theta1 - kPi / 2 : *theta1 + kPi / 2);
    if (!theta2)
        return std::nullopt;
    const Point u = axis(directions, *theta1, P);
    Point v = axis(directions, *theta2, P);
    // Makes v lie clockwise of u on screen, as rows lie to columns on the chart. Otherwise the
    // labels could describe a mirrored chart.
    if (u.x * v.y < u.y * v.x)
        v = {-v.x, -v.y};
    if (std::abs(u.x * v.y - u.y * v.x) <= 1e-9)
        return std::nullopt;

    // Labelling starts at the point with the most neighbours, ties going to the one nearest the
    // centroid. Such a point is likely to lie inside the chart, not to be a stray shape beside it.
    Point centroid;
    for (const Point& p : points) {
        centroid.x += p.x / double(n);
        centroid.y += p.y / double(n);
    }
    std::vector<int> counts(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && neighbours(points[i], points[j]))
                ++counts[i];
    const int most = *std::max_element(counts.begin(), counts.end());
    size_t seed = n;
    for (size_t i = 0; i < n; ++i) {
        if (counts[i] == most &&
            (seed == n || distance(points[i], centroid) < distance(points[seed], centroid)))
            seed = i;
    }

    // Breadth-first walk over the lattice from the seed at (0, 0). Labels are relative and may be
    // negative; each point is given to one label at most.
    std::map<Label, size_t> labelled = {{{0, 0}, seed}};
    std::vector<bool> used(n, false);
    used[seed] = true;
    std::deque<Label> queue = {{0, 0}};
    constexpr Label kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!queue.empty()) {
        const auto [i, j] = queue.front();
        queue.pop_front();
        const Point p = points[labelled.at({i, j})];
        for (const auto& [di, dj] : kSteps) {
            const Label next = {i + di, j + dj};
            if (labelled.count(next))
                continue;
            // The step is taken from the labelled point on the opposite side where there is one,
            // so that the prediction follows spacing that changes with perspective. Elsewhere the
            // mean axis serves, and di + dj is its sign because one of the two is 0.
            Point e;
            const auto behind = labelled.find({i - di, j - dj});
            if (behind != labelled.end()) {
                e = {p.x - points[behind->second].x, p.y - points[behind->second].y};
            } else {
                const Point along = di != 0 ? u : v;
                e = {along.x * (di + dj), along.y * (di + dj)};
            }
            const Point expected = {p.x + e.x, p.y + e.y};
            size_t nearest = n;
            double nearestDistance = std::numeric_limits<double>::infinity();
            for (size_t k = 0; k < n; ++k) {
                if (used[k])
                    continue;
                const double d = distance(points[k], expected);
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = k;
                }
            }
            // A point counts only within 35% of a step from where it was expected; a missing
            // square just leaves its label empty.
            if (nearest == n || !(nearestDistance < 0.35 * std::hypot(e.x, e.y)))
                continue;
            labelled[next] = nearest;
            used[nearest] = true;
            queue.push_back(next);
        }
    }
    if (labelled.size() < 8)
        return std::nullopt;

    int iMin = std::numeric_limits<int>::max(), iMax = std::numeric_limits<int>::min();
    int jMin = iMin, jMax = iMax;
    for (const auto& [label, index] : labelled) {
        iMin = std::min(iMin, label.first);
        iMax = std::max(iMax, label.first);
        jMin = std::min(jMin, label.second);
        jMax = std::max(jMax, label.second);
    }
    struct Window {
        int wi, wj, Q, R, count;
    };
    std::optional<Window> best;
    // The chart's long side may run along either axis. Every placement overlapping the labels is
    // tried, even partly outside them, and on equal counts the first one found stays.
    for (const auto& [wi, wj] : {std::pair{6, 4}, std::pair{4, 6}}) {
        for (int Q = iMin - wi + 1; Q <= iMax; ++Q) {
            for (int R = jMin - wj + 1; R <= jMax; ++R) {
                int count = 0;
                for (const auto& [label, index] : labelled)
                    count += Q <= label.first && label.first < Q + wi && R <= label.second &&
                             label.second < R + wj;
                if (count > 0 && (!best || count > best->count))
                    best = Window{wi, wj, Q, R, count};
            }
        }
    }
    if (!best || best->count < 12)
        return std::nullopt;
    std::set<int> iSeen, jSeen;
    std::vector<Correspondence> pairs;
    for (const auto& [label, index] : labelled) {
        const auto [i, j] = label;
        if (!(best->Q <= i && i < best->Q + best->wi && best->R <= j && j < best->R + best->wj))
            continue;
        iSeen.insert(i);
        jSeen.insert(j);
        // In a 4 × 6 window the columns run against v and the rows along u, a quarter turn that
        // keeps the handedness. With Q = R = 0, label (0, 5) becomes square (0, 0) and label (3,
        // 0) becomes (5, 3).
        const Point grid = best->wi == 6 ? Point{double(i - best->Q), double(j - best->R)}
                                         : Point{double(best->R + 5 - j), double(i - best->Q)};
        pairs.push_back({grid, points[index]});
    }
    // Each column and row of the window must hold a point. With an outer column empty, the window
    // could slide by one and fit as well, so the position of the grid would be a guess.
    if (int(iSeen.size()) != best->wi || int(jSeen.size()) != best->wj)
        return std::nullopt;
    return fit(pairs);
}

std::optional<Point> ChartGrid::centre(int column, int row) const {
    const std::vector<double>& h = toImage;
    if (h.size() != 9)
        return std::nullopt;
    const double x = column;
    const double y = row;
    const double w = h[6] * x + h[7] * y + h[8];
    // Near w = 0 the point maps to infinity. The negated test also turns away NaN.
    if (!(std::abs(w) >= 1e-12))
        return std::nullopt;
    return Point{(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
}

std::vector<Point> ChartGrid::centres() const {
    std::vector<Point> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (const std::optional<Point> p = centre(c, r))
                out.push_back(*p);
    return out;
}

// Measured near the middle of the grid, so under perspective it stands for the chart better than a
// corner would.
double ChartGrid::pitch() const {
    const std::optional<Point> a = centre(2, 1);
    const std::optional<Point> right = centre(3, 1);
    const std::optional<Point> below = centre(2, 2);
    if (!a || !right || !below)
        return 0;
    return (distance(*a, *right) + distance(*a, *below)) / 2;
}

Triple ChartGrid::rowBalance(const std::vector<Triple>& row) {
    // Only squares bright enough to show a cast count (luma above 20, where chroma is judged against
    // the luma); the darker ones only follow it.
    Triple sum{};
    for (const Triple& c : row)
        if (luma(c) > 20)
            for (size_t k = 0; k < 3; ++k)
                sum[k] += c[k];
    if (!(sum[0] > 0 && sum[1] > 0 && sum[2] > 0))
        return {1, 1, 1};
    // Channel sums of 300, 200 and 100 have the mean 200 and give gains of 2/3, 1 and 2, after
    // which the three sums are equal.
    const double level = (sum[0] + sum[1] + sum[2]) / 3;
    return {level / sum[0], level / sum[1], level / sum[2]};
}

bool ChartGrid::isNeutralRow(const std::vector<Triple>& colors) {
    if (colors.size() != 6)
        return false;
    // Judged after taking out the row's own balance: under warm or cool light the greys of a chart
    // share one cast, which the profile fit corrects, while squares of differing hues keep their chroma.
    const Triple gain = rowBalance(colors);
    std::vector<Triple> balanced;
    for (const Triple& c : colors)
        balanced.push_back({c[0] * gain[0], c[1] * gain[1], c[2] * gain[2]});
    for (const Triple& c : balanced)
        if (!(chromaRatio(c) < 0.12))
            return false;
    // Each square must be strictly darker than the one before, so a uniform grey strip fails, as
    // does a neutral row read from black to white.
    for (size_t i = 1; i < 6; ++i)
        if (!(luma(balanced[i]) < luma(balanced[i - 1])))
            return false;
    // Asks for a real span from white to black: the nominal levels 243 and 52 pass, since 243 >
    // 156.
    return luma(balanced[0]) > 3 * luma(balanced[5]);
}

std::optional<bool> ChartGrid::halfTurned(const std::vector<Triple>& colors) {
    if (colors.size() != 24)
        return std::nullopt;
    if (isNeutralRow({colors.begin() + 18, colors.end()}))
        return false;
    // The first six squares read backwards. After a half turn, index k holds square 23 − k, so
    // white (18) sits at index 5 and black (23) at index 0.
    if (isNeutralRow({colors.rend() - 6, colors.rend()}))
        return true;
    return std::nullopt;
}

std::optional<std::vector<Triple>> ChartGrid::orient(const std::vector<Triple>& colors) {
    const std::optional<bool> turned = halfTurned(colors);
    if (!turned)
        return std::nullopt;
    // Reversing the whole list is the half turn: index 6r + c goes to 6(3 − r) + (5 − c).
    if (*turned)
        return std::vector<Triple>(colors.rbegin(), colors.rend());
    return colors;
}

} // namespace tessarin
