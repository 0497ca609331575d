/*
 * Minimises a function of several variables without derivatives by moving the worst corner of a
 * simplex. Each round sorts the corners, reflects the worst through the centre of the others, and
 * then stretches, accepts, contracts or shrinks according to the value found. The objective runs
 * once per starting corner and at most n + 2 times per round.
 */
#include "TessarinCore/Chart/NelderMead.h"

#include <algorithm>
#include <cmath>

namespace tessarin::NelderMead {

namespace {

struct Vertex {
    std::vector<double> x;
    double f;
};

// a + t (b − a)
std::vector<double> along(const std::vector<double>& a, const std::vector<double>& b, double t) {
    std::vector<double> out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] + t * (b[i] - a[i]);
    return out;
}

} // namespace

std::vector<double> minimize(const std::function<double(const std::vector<double>&)>& objective,
                             const std::vector<double>& start, int iterations) {
    const size_t n = start.size();
    std::vector<Vertex> simplex;
    simplex.reserve(n + 1);
    simplex.push_back({start, objective(start)});
    for (size_t k = 0; k < n; ++k) {
        std::vector<double> x = start;
        // The added 0.01 moves a coordinate that starts at 0, which would otherwise leave the
        // simplex flat: 0 becomes 0.01, 2 becomes 2.11.
        x[k] += 0.05 * std::abs(start[k]) + 0.01;
        const double f = objective(x);
        simplex.push_back({std::move(x), f});
    }
    auto byValue = [](const Vertex& a, const Vertex& b) { return a.f < b.f; };
    // With no variables there is no second-worst corner to compare, so the empty start is returned
    // as it is.
    for (int iteration = 0; iteration < iterations && n > 0; ++iteration) {
        std::stable_sort(simplex.begin(), simplex.end(), byValue);
        std::vector<double> c(n, 0);
        // The worst corner, at index n after sorting, is left out of the centre.
        for (size_t v = 0; v < n; ++v)
            for (size_t i = 0; i < n; ++i)
                c[i] += simplex[v].x[i] / double(n);
        Vertex& worst = simplex[n];
        // With centre 2 and worst 5, t = −1 gives −1, t = −2 gives −4 and t = 0.5 gives 3.5.
        const std::vector<double> r = along(c, worst.x, -1);
        const double fr = objective(r);
        if (fr < simplex[0].f) {
            std::vector<double> e = along(c, worst.x, -2);
            const double fe = objective(e);
            worst = fe < fr ? Vertex{std::move(e), fe} : Vertex{r, fr};
        } else if (fr < simplex[n - 1].f) {
            worst = {r, fr};
        } else {
            std::vector<double> k = along(c, worst.x, 0.5);
            const double fk = objective(k);
            if (fk < worst.f) {
                worst = {std::move(k), fk};
            } else {
                // Corner 0 stays put, so the best point so far survives the shrink.
                for (size_t v = 1; v <= n; ++v) {
                    simplex[v].x = along(simplex[0].x, simplex[v].x, 0.5);
                    simplex[v].f = objective(simplex[v].x);
                }
            }
        }
    }
    // The last round leaves the corners unsorted, so the best has to be searched for.
    return std::min_element(simplex.begin(), simplex.end(), byValue)->x;
}

} // namespace tessarin::NelderMead
