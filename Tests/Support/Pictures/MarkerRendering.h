#pragma once

// Draws marker boards and tiles on a plane in millimetres and photographs that plane through a
// known homography, so detection and calibration can be checked against the truth.
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/MarkerPlane.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <array>
#include <cmath>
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
GrayImage drawPhotograph(const Scene& scene, const Homography& toPlane, int width, int height,
                         const Blemishes& blemishes);

// Photographs the scene: pixel (x, y) shows the plane at toPlane(x + ½, y + ½) on a 4 × 4 grid of
// sub-samples, so edges are anti-aliased like a real sensor's. The sensor and the lens add up light,
// not encoded levels: sub-samples and blur are summed in linear light and encoded last. toPlane maps
// picture px → plane mm. Kept by every input for the program's later cases.
GrayImage photograph(const Scene& scene, const Homography& toPlane, int width, int height,
                     const Blemishes& blemishes = {});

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
