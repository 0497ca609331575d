#pragma once

// Draws marker boards and tiles on a plane in millimetres and photographs that plane through a
// known homography, so detection and calibration can be checked against the truth.
#include "PictureMemo.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/ArucoDictionary.h"
#include "TessarinCore/Markers/MarkerPlane.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tessarin::test {

// One printed marker on the plane.
struct PrintedMarker {
    int id = 0;
    Point centreMm;
    double sizeMm = 25;
    double angleDeg = 0; // turns the marker's x axis toward +y

    // Plane corners, printed top-left first, clockwise on screen.
    std::array<Point, 4> cornersMm() const {
        const double h = sizeMm / 2;
        const double a = angleDeg * M_PI / 180;
        const double c = std::cos(a), s = std::sin(a);
        std::array<Point, 4> out;
        const Point local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (int i = 0; i < 4; ++i)
            out[i] = {centreMm.x + c * local[i].x - s * local[i].y,
                      centreMm.y + s * local[i].x + c * local[i].y};
        return out;
    }
};

struct Scene {
    std::vector<PrintedMarker> markers;
    // Rectangles painted over the plane: x, y, width, height in mm, then the grey they are painted in.
    std::vector<std::array<double, 5>> covers;
    std::uint8_t paper = 235;
    std::uint8_t ink = 25;

    // Grey value of the plane at a point.
    double shade(Point mm) const {
        for (const auto& c : covers)
            if (mm.x >= c[0] && mm.x < c[0] + c[2] && mm.y >= c[1] && mm.y < c[1] + c[3])
                return c[4];
        for (const PrintedMarker& m : markers) {
            const double a = -m.angleDeg * M_PI / 180;
            const double dx = mm.x - m.centreMm.x, dy = mm.y - m.centreMm.y;
            const double u = std::cos(a) * dx - std::sin(a) * dy;
            const double v = std::sin(a) * dx + std::cos(a) * dy;
            const double h = m.sizeMm / 2;
            if (u < -h || u >= h || v < -h || v >= h)
                continue;
            const int col = std::clamp(int((u + h) / m.sizeMm * 6), 0, 5);
            const int row = std::clamp(int((v + h) / m.sizeMm * 6), 0, 5);
            if (row == 0 || row == 5 || col == 0 || col == 5)
                return ink;
            const std::uint16_t word = ArucoDictionary::codes()[size_t(m.id)][0];
            const int bit = 15 - ((row - 1) * 4 + (col - 1));
            return (word >> bit) & 1 ? paper : ink;
        }
        return paper;
    }

    // The four markers of a board at their printed places.
    static Scene board(SheetModel model) {
        Scene scene;
        const SheetGeometry& g = SheetGeometry::of(model);
        for (int id : g.idRange)
            scene.markers.push_back({id, g.markerCentresMm.at(id), g.markerSizeMm, 0});
        return scene;
    }
};

struct Blemishes {
    double blurSigmaPx = 0;
    double noiseSigma = 0;
    unsigned seed = 1;
};

// Draws what photograph() returns.
inline GrayImage drawPhotograph(const Scene& scene, const Homography& toPlane, int width, int height,
                                const Blemishes& blemishes) {
    std::vector<double> light(size_t(width) * size_t(height));
    const Homography& h = toPlane;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    const double w = h[6] * px + h[7] * py + h[8];
                    sum += SRGB::toLinear(scene.shade(
                        {(h[0] * px + h[1] * py + h[2]) / w, (h[3] * px + h[4] * py + h[5]) / w}));
                }
            }
            light[size_t(y) * size_t(width) + size_t(x)] = sum / 16;
        }
    }
    if (blemishes.blurSigmaPx > 0) {
        const int r = int(std::ceil(3 * blemishes.blurSigmaPx));
        std::vector<double> kernel(size_t(2 * r + 1));
        double total = 0;
        for (int i = -r; i <= r; ++i)
            total += kernel[size_t(i + r)] =
                std::exp(-i * i / (2 * blemishes.blurSigmaPx * blemishes.blurSigmaPx));
        for (double& k : kernel)
            k /= total;
        std::vector<double> tmp(light.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += kernel[size_t(i + r)] *
                         light[size_t(y) * size_t(width) + size_t(std::clamp(x + i, 0, width - 1))];
                tmp[size_t(y) * size_t(width) + size_t(x)] = s;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -r; i <= r; ++i)
                    s += kernel[size_t(i + r)] *
                         tmp[size_t(std::clamp(y + i, 0, height - 1)) * size_t(width) + size_t(x)];
                light[size_t(y) * size_t(width) + size_t(x)] = s;
            }
    }
    std::vector<std::uint8_t> pixels(light.size());
    for (size_t i = 0; i < light.size(); ++i)
        pixels[i] = std::uint8_t(std::lround(SRGB::toLevel(light[i])));
    if (blemishes.noiseSigma > 0) {
        std::mt19937 random(blemishes.seed);
        std::normal_distribution<double> noise(0, blemishes.noiseSigma);
        for (std::uint8_t& p : pixels)
            p = std::uint8_t(std::lround(std::clamp(p + noise(random), 0.0, 255.0)));
    }
    return GrayImage(width, height, std::move(pixels));
}

// Photographs the scene: pixel (x, y) shows the plane at toPlane(x + ½, y + ½) on a 4 × 4 grid of
// sub-samples, so edges are anti-aliased like a real sensor's. The sensor and the lens add up light,
// not encoded levels: sub-samples and blur are summed in linear light and encoded last. toPlane maps
// picture px → plane mm. Kept by every input for the program's later cases.
inline GrayImage photograph(const Scene& scene, const Homography& toPlane, int width, int height,
                            const Blemishes& blemishes = {}) {
    static_assert(sizeof(Scene) == 56 && sizeof(PrintedMarker) == 40 && sizeof(Blemishes) == 24,
                  "a field added to a scene, a marker or the blemishes joins the key of the pictures kept");
    static PictureMemo<GrayImage> kept(64u << 20, [](const GrayImage& image) { return image.pixels.size(); });
    MemoKey key;
    key.add(scene.markers.size());
    for (const PrintedMarker& marker : scene.markers)
        key.add(marker.id)
            .add(marker.centreMm.x)
            .add(marker.centreMm.y)
            .add(marker.sizeMm)
            .add(marker.angleDeg);
    key.add(scene.covers).add(scene.paper).add(scene.ink).add(toPlane).add(width).add(height);
    key.add(blemishes.blurSigmaPx).add(blemishes.noiseSigma).add(blemishes.seed);
    return kept.get(key, [&] { return drawPhotograph(scene, toPlane, width, height, blemishes); });
}

// A camera looking at the plane: picture px → plane mm for a plane point `centreMm` seen at the
// picture's centre, `pxPerMm` there, turned by `rollDeg`, with a perspective tilt (per-mm change of w).
inline Homography cameraToPlane(Point centreMm, double pxPerMm, int width, int height, double rollDeg = 0,
                                double tiltX = 0, double tiltY = 0) {
    const double a = rollDeg * M_PI / 180;
    const double c = std::cos(a) * pxPerMm, s = std::sin(a) * pxPerMm;
    const double cx = width / 2.0, cy = height / 2.0;
    // Plane → picture: about the plane centre, turn and scale, then divide by the tilt.
    const Homography toPicture = {c, -s, 0, s, c, 0, tiltX, tiltY, 1};
    const Homography shiftPlane = {1, 0, -centreMm.x, 0, 1, -centreMm.y, 0, 0, 1};
    const Homography shiftPicture = {1, 0, cx, 0, 1, cy, 0, 0, 1};
    const Homography planeToPicture =
        Geometry::composeHomographies(shiftPicture, Geometry::composeHomographies(toPicture, shiftPlane));
    return Geometry::invertHomography(planeToPicture);
}

} // namespace tessarin::test
