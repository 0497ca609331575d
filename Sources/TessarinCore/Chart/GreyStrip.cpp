/*
 * Proposes where an eight-step strip may lie and decides whether sampled colours read as one. From
 * detected points it estimates the usual spacing, grows chains by stepping from point to point,
 * and turns each chain into every eight-step placement that contains it, since some steps may have
 * gone undetected. Two known ends give a strip directly, without that search. The colour check
 * knows nothing of positions: it takes eight colours in strip order and returns them light end
 * first or refuses them.
 */
#include "TessarinCore/Chart/GreyStrip.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tessarin {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double luma(const Triple& c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// Median of each point's distance to its nearest neighbour, so a few stray points hardly move it.
// With an even count the upper middle counts: 10, 10, 11, 50 gives 11. The list must not be empty;
// candidates asks for at least four points first.
double pitchEstimate(const std::vector<Point>& points) {
    std::vector<double> nearest;
    for (size_t i = 0; i < points.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < points.size(); ++j)
            if (j != i && !(points[j] == points[i]))
                best = std::min(best, distance(points[i], points[j]));
        // Infinity remains when all points coincide; the 0 put in its place makes candidates
        // return no strips.
        nearest.push_back(std::isinf(best) ? 0 : best);
    }
    std::sort(nearest.begin(), nearest.end());
    return nearest[nearest.size() / 2];
}

// Index of the point nearest to `target`, the earliest on a tie.
size_t nearestTo(const std::vector<Point>& points, Point target) {
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < points.size(); ++k) {
        const double d = distance(points[k], target);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// Coordinates are cut to whole pixels, so chains that differ by fractions within the same pixels
// share a key. The order counts, so a row read from its other end has a different key.
QString keyOf(const std::vector<Point>& chain) {
    QStringList parts;
    for (const Point& p : chain)
        parts << QString::number(qint64(std::trunc(p.x))) + "," + QString::number(qint64(std::trunc(p.y)));
    return parts.join(';');
}

} // namespace

GreyStrip GreyStrip::fromEnds(Point first, Point last) {
    GreyStrip strip;
    // Eight centres have seven gaps: ends 70 pixels apart put the steps 10 pixels apart.
    for (int k = 0; k < steps; ++k)
        strip.centres.push_back({first.x + (last.x - first.x) * k / 7, first.y + (last.y - first.y) * k / 7});
    return strip;
}

std::vector<GreyStrip> GreyStrip::candidates(const std::vector<Point>& points) {
    std::vector<GreyStrip> strips;
    if (points.size() < 4)
        return strips;
    const double P = pitchEstimate(points);
    if (!(P > 0))
        return strips;
    std::set<QString> seen;
    std::vector<std::vector<Point>> chains;
    for (const Point& p : points) {
        for (const Point& q : points) {
            if (p == q)
                continue;
            const double d = distance(p, q);
            // For a pitch of 20 this admits pairs more than 14 and less than 32 pixels apart,
            // which leaves out a pair that skips one square at 40.
            if (!(0.7 * P < d && d < 1.6 * P))
                continue;
            const Point s = {q.x - p.x, q.y - p.y};
            const double tolerance = 0.3 * d;
            std::vector<Point> chain = {p};
            while (chain.size() < size_t(steps)) {
                // The step stays that of the first pair but is added to the point actually found,
                // so small offsets do not pile up along the row.
                const Point expected = {chain.back().x + s.x, chain.back().y + s.y};
                const Point next = points[nearestTo(points, expected)];
                // The current point lies a full d from the expected place, beyond the tolerance of
                // 0.3 d, so a chain cannot stall on it.
                if (!(distance(next, expected) < tolerance))
                    break;
                chain.push_back(next);
            }
            // A point one step before p means that p is not the row's start, so no chain is begun
            // from the middle.
            const Point before = {p.x - s.x, p.y - s.y};
            const bool startsInside = std::any_of(points.begin(), points.end(), [&](const Point& o) {
                return distance(o, before) < tolerance;
            });
            if (startsInside || chain.size() < 4)
                continue;
            if (!seen.insert(keyOf(chain)).second)
                continue;
            chains.push_back(std::move(chain));
        }
    }
    for (const std::vector<Point>& chain : chains) {
        const size_t n = chain.size();
        // The step averaged over the whole chain evens out the jitter of single centres; n is at
        // least 4 here, so the divisor is not zero.
        const Point s = {(chain.back().x - chain.front().x) / double(n - 1),
                         (chain.back().y - chain.front().y) / double(n - 1)};
        // i is the number of undetected steps assumed before the chain: six points give placements
        // for i = 0, 1 and 2, a full chain of eight just one. Chains stop at eight, so the
        // unsigned difference cannot wrap.
        for (size_t i = 0; i <= size_t(steps) - n; ++i) {
            GreyStrip strip;
            const Point start = {chain.front().x - double(i) * s.x, chain.front().y - double(i) * s.y};
            for (int k = 0; k < steps; ++k)
                strip.centres.push_back({start.x + k * s.x, start.y + k * s.y});
            strips.push_back(std::move(strip));
        }
    }
    return strips;
}

std::optional<std::vector<Triple>> GreyStrip::orient(const std::vector<Triple>& colors) {
    if (colors.size() != size_t(steps))
        return std::nullopt;
    std::vector<Triple> c = colors;
    // Only the two ends decide the direction; the checks below then assume light to dark.
    if (luma(c.front()) < luma(c.back()))
        std::reverse(c.begin(), c.end());
    std::vector<double> y;
    for (const Triple& color : c)
        y.push_back(luma(color));
    // Each step may read up to 1 level lighter than the one before, which leaves room for noise
    // among the dark steps.
    for (size_t i = 0; i + 1 < y.size(); ++i)
        if (!(y[i + 1] <= y[i] + 1))
            return std::nullopt;
    // The first four steps must differ clearly, by at least 3 levels each.
    for (size_t i = 0; i < 3; ++i)
        if (!(y[i + 1] <= y[i] - 3))
            return std::nullopt;
    // If the darkest step reads 30, the lightest must exceed 90; at 1 or less the ratio means
    // little and a fixed floor of 3 applies.
    const bool rangeOk = y[7] <= 1 ? y[0] > 3 : y[0] > 3 * y[7];
    if (!rangeOk || !(y[0] > 40))
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        const double chroma = std::max({c[i][0], c[i][1], c[i][2]}) - std::min({c[i][0], c[i][1], c[i][2]});
        // At luma 200 the channels may differ by just under 16 levels; the divisor does not fall
        // below 20, so noise in a dark step is not magnified.
        const double ratio = y[i] <= 20 ? chroma / 20 : chroma / y[i];
        if (!(ratio < 0.08))
            return std::nullopt;
    }
    return c;
}

double GreyStrip::pitch() const {
    return centres.size() < 2 ? 0 : distance(centres[0], centres[1]);
}

} // namespace tessarin
