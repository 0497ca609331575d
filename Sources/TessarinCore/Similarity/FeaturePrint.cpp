#include "TessarinCore/Similarity/FeaturePrint.h"

#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tessarin {

// The print joins three views of a 64 × 64 rendering, each centred so that unrelated pictures
// contribute as much positive as negative agreement:
// - the low frequencies of the lightness (a DCT without its constant term): the layout of light and
//   dark, blind to overall brightness;
// - the mean colour (CIE a*, b*) of a 4 × 4 grid: neutral grey sits at zero, so colourless pictures
//   add nothing, and colour casts in common count;
// - the gradient orientations of a 4 × 4 grid, each cell less its own mean: the direction of edges,
//   blind to how much edge there is.
// Layout and edges are brought to unit length, colour keeps its absolute strength (so weak chroma
// stays weak), each is weighted, and the whole is normalised.

namespace {

constexpr int side = 64;
constexpr int dctBand = 12;     // coefficients (u, v) with u + v < dctBand, without (0, 0): 77
constexpr int grid = 4;         // cells per side for colour and edges
constexpr int orientations = 8; // unsigned gradient directions per cell
constexpr double layoutWeight = 1.0;
constexpr double colorWeight = 0.6;
constexpr double edgeWeight = 0.8;
// Chroma of about 40, a clearly coloured area, lands at the knee of the tanh; stronger colour saturates.
constexpr double chromaScale = 1.0 / 40.0;
constexpr double minimumEnergy = 1e-4;

struct Lab {
    std::vector<double> l, a, b;
};

double linear(double srgb) {
    const double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labCurve(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

Lab toLab(const std::vector<std::uint8_t>& rgb) {
    Lab lab;
    const size_t count = size_t(side) * side;
    lab.l.resize(count);
    lab.a.resize(count);
    lab.b.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double r = linear(rgb[i * 3]), g = linear(rgb[i * 3 + 1]), b = linear(rgb[i * 3 + 2]);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
        lab.l[i] = 116.0 * fy - 16.0;
        lab.a[i] = 500.0 * (fx - fy);
        lab.b[i] = 200.0 * (fy - fz);
    }
    return lab;
}

void appendUnit(std::vector<double>& view, double weight, Similarity::Vector& out) {
    double sum = 0;
    for (double v : view)
        sum += v * v;
    // Below this a view holds only rounding noise (a flat picture's transform), not structure.
    constexpr double noise = 1e-6;
    const double norm = std::sqrt(sum);
    for (double v : view)
        out.push_back(float(norm > noise ? weight * v / norm : 0.0));
}

std::vector<double> layoutView(const std::vector<double>& lightness) {
    std::array<std::array<double, side>, dctBand> basis{};
    for (int u = 0; u < dctBand; ++u)
        for (int x = 0; x < side; ++x)
            basis[u][x] = std::cos(std::numbers::pi * (2 * x + 1) * u / (2.0 * side));
    // Rows first, then columns, keeping only the low band.
    std::vector<double> rows(size_t(side) * dctBand);
    for (int y = 0; y < side; ++y)
        for (int u = 0; u < dctBand; ++u) {
            double sum = 0;
            for (int x = 0; x < side; ++x)
                sum += lightness[size_t(y) * side + x] * basis[u][x];
            rows[size_t(y) * dctBand + u] = sum;
        }
    std::vector<double> view;
    for (int v = 0; v < dctBand; ++v)
        for (int u = 0; u + v < dctBand; ++u) {
            if (u == 0 && v == 0)
                continue;
            double sum = 0;
            for (int y = 0; y < side; ++y)
                sum += rows[size_t(y) * dctBand + u] * basis[v][y];
            view.push_back(sum);
        }
    return view;
}

std::vector<double> colorView(const Lab& lab) {
    constexpr int cell = side / grid;
    std::vector<double> view;
    for (const std::vector<double>* channel : {&lab.a, &lab.b})
        for (int gy = 0; gy < grid; ++gy)
            for (int gx = 0; gx < grid; ++gx) {
                double sum = 0;
                for (int y = gy * cell; y < (gy + 1) * cell; ++y)
                    for (int x = gx * cell; x < (gx + 1) * cell; ++x)
                        sum += (*channel)[size_t(y) * side + x];
                view.push_back(sum / (cell * cell) * chromaScale);
            }
    return view;
}

std::vector<double> edgeView(const std::vector<double>& lightness) {
    constexpr int cell = side / grid;
    std::vector<double> view(size_t(grid) * grid * orientations, 0.0);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, side - 1);
        y = std::clamp(y, 0, side - 1);
        return lightness[size_t(y) * side + x];
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double gx = at(x + 1, y) - at(x - 1, y);
            const double gy = at(x, y + 1) - at(x, y - 1);
            const double magnitude = std::hypot(gx, gy);
            if (magnitude == 0)
                continue;
            double angle = std::atan2(gy, gx);
            if (angle < 0)
                angle += std::numbers::pi;
            const int bin = std::min(orientations - 1, int(angle / std::numbers::pi * orientations));
            view[(size_t(y / cell) * grid + size_t(x / cell)) * orientations + size_t(bin)] += magnitude;
        }
    for (size_t c = 0; c < size_t(grid) * grid; ++c) {
        double mean = 0;
        for (int o = 0; o < orientations; ++o)
            mean += view[c * orientations + size_t(o)];
        mean /= orientations;
        for (int o = 0; o < orientations; ++o)
            view[c * orientations + size_t(o)] -= mean;
    }
    return view;
}

} // namespace

std::optional<FeaturePrint> featurePrint(const Picture& picture) {
    const Picture small = render(picture, side, side);
    if (small.isNull())
        return std::nullopt;
    const std::vector<std::uint8_t> rgb = small.srgb8Pixels();
    if (rgb.size() != size_t(side) * side * 3)
        return std::nullopt;
    const Lab lab = toLab(rgb);

    Similarity::Vector vector;
    vector.reserve(featurePrintDimensions);
    std::vector<double> layout = layoutView(lab.l);
    appendUnit(layout, layoutWeight, vector);
    std::vector<double> color = colorView(lab);
    for (double c : color)
        vector.push_back(float(colorWeight * std::tanh(c) / std::sqrt(double(color.size()) / 4)));
    std::vector<double> edges = edgeView(lab.l);
    appendUnit(edges, edgeWeight, vector);

    // A picture without structure or colour (a blank frame) has nothing to compare: its vector is
    // rounding noise that normalising would blow up.
    double energy = 0;
    for (float v : vector)
        energy += double(v) * v;
    if (!(energy > minimumEnergy))
        return std::nullopt;
    Similarity::Vector unit = Similarity::normalize(vector);
    return FeaturePrint{featurePrintRevision, std::move(unit)};
}

} // namespace tessarin
