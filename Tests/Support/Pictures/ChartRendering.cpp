/*
 * Draws a flat chart by asking, for each picture point, which point of the chart plane lies there.
 * A homography from the scene's four corners links plane and picture: rendering uses it from
 * picture to plane, patch centres from plane to picture. Both share the same plane measurements,
 * so a centre computed here falls on the patch that was drawn.
 */
#include "Pictures/ChartRendering.h"

#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Homography.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarin::test {

namespace {

// Chart plane, millimetres: patches of 32 on a pitch of 40 inside a frame margin of 10.
constexpr double kMargin = 10;
constexpr double kPitch = 40;
constexpr double kPatch = 32;
constexpr double kFrame = 0.012;

double planeWidth(const ChartScene& s) {
    // The last patch has no gap after it: six columns give 20 + 5 × 40 + 32 = 252 mm, and four
    // rows give 172 mm in height.
    return 2 * kMargin + (s.columns - 1) * kPitch + kPatch;
}

double planeHeight(const ChartScene& s) {
    return 2 * kMargin + (s.rows - 1) * kPitch + kPatch;
}

std::vector<Correspondence> planeToPicture(const ChartScene& s) {
    const double w = planeWidth(s);
    const double h = planeHeight(s);
    // The plane's corners run in the same order as the scene's: top-left, top-right, bottom-right,
    // bottom-left.
    return {{{0, 0}, s.corners[0]}, {{w, 0}, s.corners[1]}, {{w, h}, s.corners[2]}, {{0, h}, s.corners[3]}};
}

} // namespace

std::vector<Triple> classicPatches() {
    std::vector<Triple> out;
    for (const Triple& lab : ColorAccuracy::colorChecker2005()) {
        Triple v = ColorAccuracy::linearSRGB(lab);
        // A chart colour outside sRGB has a component below 0 or above 1 and is cut to the range
        // here.
        for (double& c : v)
            c = std::clamp(c, 0.0, 1.0);
        out.push_back(v);
    }
    return out;
}

std::vector<Triple> stripPatches() {
    std::vector<Triple> out;
    for (double level : {240, 200, 160, 120, 90, 60, 40, 20}) {
        const double v = SRGB::toLinear(level);
        out.push_back({v, v, v});
    }
    return out;
}

double lightAt(const ChartScene& s, Point p) {
    // Linear across the width: from 1 to 0.5 over 1600 pixels, x = 400 gets 0.875.
    return s.lightLeft + (s.lightRight - s.lightLeft) * p.x / s.width;
}

Point patchCentre(const ChartScene& s, int column, int row) {
    const Homography toPicture = findHomography(planeToPicture(s), std::numeric_limits<double>::infinity());
    return Geometry::applyHomography(
        toPicture, {kMargin + column * kPitch + kPatch / 2, kMargin + row * kPitch + kPatch / 2});
}

LinearImage render(const ChartScene& s) {
    std::vector<Correspondence> reversed;
    // Each pair is swapped to get the map from picture to plane, so that every pixel finds its
    // colour and none is left as a hole.
    for (const Correspondence& c : planeToPicture(s))
        reversed.push_back({c.sheetMm, c.imagePx});
    const Homography h = findHomography(reversed, std::numeric_limits<double>::infinity());
    const std::vector<Triple> patches = s.patches.empty() ? classicPatches() : s.patches;
    const double W = planeWidth(s);
    const double H = planeHeight(s);
    LinearImage image;
    image.width = s.width;
    image.height = s.height;
    image.pixels.assign(size_t(s.width) * size_t(s.height) * 3, 0.0f);
    auto colorAt = [&](double x, double y) -> Triple {
        const double w = h[6] * x + h[7] * y + h[8];
        const double u = (h[0] * x + h[1] * y + h[2]) / w;
        const double v = (h[3] * x + h[4] * y + h[5]) / w;
        if (u < 0 || v < 0 || u >= W || v >= H)
            return {s.table, s.table, s.table};
        // The floor matters in the margin: u = 5 gives -0.125 and so column -1, where a plain cast
        // would give 0 and paint a patch. Past the margin, u = 45 is 35 mm into column 0, beyond
        // its 32 mm patch, and shows the frame; u = 60 is 10 mm into column 1 and shows the patch.
        const int c = int(std::floor((u - kMargin) / kPitch));
        const int r = int(std::floor((v - kMargin) / kPitch));
        if (c < 0 || r < 0 || c >= s.columns || r >= s.rows || u - kMargin - c * kPitch >= kPatch ||
            v - kMargin - r * kPitch >= kPatch)
            return {kFrame, kFrame, kFrame};
        // Patches are indexed row by row, so a scene's own list needs at least columns × rows
        // colours.
        return s.camera * patches[size_t(r * s.columns + c)];
    };
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            // Four samples at the quarter points are averaged, so edges blend as they do in a
            // photograph.
            Triple sum{};
            for (double dy : {0.25, 0.75})
                for (double dx : {0.25, 0.75}) {
                    const Triple c = colorAt(x + dx, y + dy);
                    for (int k = 0; k < 3; ++k)
                        sum[size_t(k)] += c[size_t(k)] / 4;
                }
            // Light is taken at the pixel's centre and scales patches, frame and table alike; the
            // result is not clamped.
            const double light = lightAt(s, {x + 0.5, y + 0.5});
            float* out = image.pixels.data() + (size_t(y) * size_t(s.width) + size_t(x)) * 3;
            for (int k = 0; k < 3; ++k)
                out[k] = float(sum[size_t(k)] * light);
        }
    }
    return image;
}

} // namespace tessarin::test
