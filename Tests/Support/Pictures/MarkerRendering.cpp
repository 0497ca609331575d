/*
 * Renders a marker scene into a grey picture by tracing picture points back to the plane. The
 * drawing function averages the plane's linear light over sub-samples of a pixel, blurs that
 * light, encodes it to 8-bit levels and adds noise last. The caching function builds a key from
 * the scene, the homography, the picture size and the blemishes, and calls the drawing function
 * when a memo shared by the whole program has no picture under that key. An input that changes
 * pixels must therefore be part of the key as well.
 */
#include "Pictures/MarkerRendering.h"

#include "Pictures/PictureMemo.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Markers/ArucoDictionary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tessarin::test {

namespace {

// The scene's plane as the sensor sees it: the light of its grey at a point. Each marker's turn is
// worked out once for the whole picture, and the light of each whole grey once, rather than for every
// sub-sample.
class PlaneLight {
public:
    // Keeps a reference to the scene, which must outlive this object. The angles are negated
    // because shade() turns a plane point back into the marker's own axes instead of turning the
    // marker.
    explicit PlaneLight(const Scene& scene) : scene_(scene) {
        for (const PrintedMarker& m : scene.markers) {
            const double a = -m.angleDeg * M_PI / 180;
            turns_.push_back({std::cos(a), std::sin(a)});
        }
        for (int level = 0; level < 256; ++level)
            levels_[size_t(level)] = SRGB::toLinear(level);
    }

    double at(Point mm) const {
        const double grey = shade(mm);
        // Paper and ink are 8-bit and so take the table. A cover's grey is a double, so one such
        // as 127.5 is converted on the spot.
        const bool whole = grey >= 0 && grey <= 255 && grey == std::floor(grey);
        return whole ? levels_[size_t(grey)] : SRGB::toLinear(grey);
    }

private:
    struct Turn {
        double cos, sin;
    };

    // The first match wins: covers hide markers, an earlier cover hides a later one, and an
    // earlier marker hides one that overlaps it.
    double shade(Point mm) const {
        for (const auto& c : scene_.covers)
            if (mm.x >= c[0] && mm.x < c[0] + c[2] && mm.y >= c[1] && mm.y < c[1] + c[3])
                return c[4];
        for (size_t k = 0; k < scene_.markers.size(); ++k) {
            const PrintedMarker& m = scene_.markers[k];
            const Turn& turn = turns_[k];
            const double dx = mm.x - m.centreMm.x, dy = mm.y - m.centreMm.y;
            // For a marker at 90° the stored cosine is about 0 and the sine -1, so a point h below
            // the centre gets u = h and v = 0: it lies on the marker's right edge.
            const double u = turn.cos * dx - turn.sin * dy;
            const double v = turn.sin * dx + turn.cos * dy;
            const double h = m.sizeMm / 2;
            if (u < -h || u >= h || v < -h || v >= h)
                continue;
            // Six cells span the side: on a 25 mm marker u = 0 gives 12.5 / 25 × 6 = 3. The clamp
            // catches a quotient rounded up to 6 at the far edge.
            const int col = std::clamp(int((u + h) / m.sizeMm * 6), 0, 5);
            const int row = std::clamp(int((v + h) / m.sizeMm * 6), 0, 5);
            if (row == 0 || row == 5 || col == 0 || col == 5)
                return scene_.ink;
            const std::uint16_t word = ArucoDictionary::codes()[size_t(m.id)][0];
            // Bits run row by row from the top one: the inner cell at row 1, column 1 reads bit
            // 15, and row 4, column 4 reads bit 0. A set bit shows paper.
            const int bit = 15 - ((row - 1) * 4 + (col - 1));
            return (word >> bit) & 1 ? scene_.paper : scene_.ink;
        }
        return scene_.paper;
    }

    const Scene& scene_;
    std::vector<Turn> turns_;
    std::array<double, 256> levels_{};
};

} // namespace

GrayImage drawPhotograph(const Scene& scene, const Homography& toPlane, int width, int height,
                         const Blemishes& blemishes) {
    const PlaneLight plane(scene);
    std::vector<double> light(size_t(width) * size_t(height));
    const Homography& h = toPlane;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Sub-samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, so their mean
                    // is the pixel's centre.
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    // The division by w belongs to each sub-sample, as w changes across a tilted
                    // picture.
                    const double w = h[6] * px + h[7] * py + h[8];
                    sum += plane.at({(h[0] * px + h[1] * py + h[2]) / w, (h[3] * px + h[4] * py + h[5]) / w});
                }
            }
            light[size_t(y) * size_t(width) + size_t(x)] = sum / 16;
        }
    }
    if (blemishes.blurSigmaPx > 0) {
        // The kernel reaches three sigmas either way: a sigma of 0.8 gives r = 3 and seven
        // weights.
        const int r = int(std::ceil(3 * blemishes.blurSigmaPx));
        std::vector<double> kernel(size_t(2 * r + 1));
        double total = 0;
        for (int i = -r; i <= r; ++i)
            total += kernel[size_t(i + r)] =
                std::exp(-i * i / (2 * blemishes.blurSigmaPx * blemishes.blurSigmaPx));
        // With weights that sum to 1, a flat area keeps its light.
        for (double& k : kernel)
            k /= total;
        // The blur runs along rows into tmp, then along columns back into light. A second buffer
        // is needed because later pixels still read their unblurred neighbours. Positions beyond
        // the border repeat the edge pixel.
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
        // Noise is added to encoded levels after the blur, so the grain itself stays sharp. The
        // clamp comes before the narrowing, which would otherwise wrap 260 to 4.
        std::mt19937 random(blemishes.seed);
        std::normal_distribution<double> noise(0, blemishes.noiseSigma);
        for (std::uint8_t& p : pixels)
            p = std::uint8_t(std::lround(std::clamp(p + noise(random), 0.0, 255.0)));
    }
    return GrayImage(width, height, std::move(pixels));
}

GrayImage photograph(const Scene& scene, const Homography& toPlane, int width, int height,
                     const Blemishes& blemishes) {
    static_assert(sizeof(Scene) == 56 && sizeof(PrintedMarker) == 40 && sizeof(Blemishes) == 24,
                  "a field added to a scene, a marker or the blemishes joins the key of the pictures kept");
    // The budget is 64 MiB at one byte per pixel, enough for 17 pictures of 2400 × 1600.
    static PictureMemo<GrayImage> kept(64u << 20, [](const GrayImage& image) { return image.pixels.size(); });
    MemoKey key;
    // The count goes first so that the bytes of a marker cannot be taken for those of a cover.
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

} // namespace tessarin::test
