#pragma once

#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Markers/RectifyRecipe.h"

#include <optional>
#include <vector>

namespace tessarin {

struct DetectedMarker;

// The plane on which loose markers lie, solved from one picture by alternating a homography fit and
// a rigid placement of each marker's ideal square of its printed size.
namespace MarkerPlane {

struct Solution {
    Homography homography;                       // picture pixels → plane mm
    std::vector<PlacedMarker> placed;            // one per usable marker, input order
    std::vector<Correspondence> correspondences; // four per usable marker
};

struct RigidPose {
    double x = 0;
    double y = 0;
    double angle = 0; // radians
};

// Printed side of a board marker or tile, mm; none for an id the program does not know.
std::optional<double> sizeMm(int id);
// At most `iterations` passes; none for fewer than two usable markers or a degenerate fit.
std::optional<Solution> solve(const std::vector<DetectedMarker>& markers, int iterations);
// Markers of which some lie at known poses (`known`: one pose or none per marker) on the plane that
// `homography` fits to those: the others are placed on that plane, then the plane and their poses are
// fitted together while the known poses hold the frame. None for a marker the program does not know,
// no known pose, or a degenerate fit.
std::optional<Solution> placeAround(const std::vector<DetectedMarker>& markers,
                                    const std::vector<std::optional<RigidPose>>& known,
                                    Homography homography);
// The rotation and translation carrying b onto a in the least-squares sense (equal, non-zero sizes).
RigidPose rigidFit(const std::vector<Point>& a, const std::vector<Point>& b);

} // namespace MarkerPlane
} // namespace tessarin
