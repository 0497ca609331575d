#pragma once

#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <optional>
#include <vector>

namespace tessarin {

// The standard presentation of an object photographed on a light board: the object as photographed
// (exposed up or down if asked) on a pure white ground, but for its own shadow, which stays inside a
// corridor toward the lower right and fades out at a safety circle round the object. Positions are
// picture pixels from the top-left corner; mattes cover the whole picture at their own resolution.
namespace StandardWhite {

// A pixel is white when its darkest 8-bit sRGB channel is at least this.
inline constexpr int whiteThreshold = 253;
inline constexpr double safetyMargin = 0.15;
// The shadow corridor points to half past four on a clock face.
inline constexpr double shadowClock = 4.5;
// The corridor is at most this many box diagonals long.
inline constexpr double reach = 3.0;
// The ground fades to white over this outer share of the circle's radius.
inline constexpr double circleBand = 0.12;

struct Circle {
    QPointF centre;
    double radius = 0;
    bool operator==(const Circle&) const = default;
};

// What composing needs, worked out once per picture, box and background lift.
struct Prepared {
    int width = 0;
    int height = 0;
    Matte matte;    // 1 on the object
    Matte corridor; // 1 inside the shadow corridor, soft edge
    Matte gain;     // the ground's gain to white
    Circle circle;

    // The same for a picture of another size: the mattes stretch with it, the circle scales by the
    // horizontal factor.
    Prepared scaled(int width, int height) const;
};

struct Result {
    LinearImage image;
    Circle circle;
};

struct Check {
    int offenders = 0;
    double share = 0;
    std::optional<QPointF> worst; // fractions of the width and height from the top-left corner
    std::optional<int> worstLevel;
    bool clean() const { return offenders == 0; }
    bool operator==(const Check&) const = default;
};

// The object's matte found in the picture brought down to `longest` pixels, inside the windows
// (fractions of the picture); nothing when no object is found.
std::optional<Matte> matte(const LinearImage& picture, double longest, const std::vector<QRectF>& windows);
// Centred on the box, radius 1.15 × max(half diagonal, min(shadow reach, diagonal)).
Circle safetyCircle(const QRectF& box, std::optional<double> shadowReach = std::nullopt);
QRectF cropSquare(const Circle& circle);
// The median luminance of the ground in the sector facing 10:30 between 0.75 and 1.4 radii.
std::optional<double> groundLevel(const LinearImage& picture, const Matte& matte, const Circle& circle);
// The object smeared toward the lower right by up to three box diagonals, softened.
Matte corridor(const Matte& matte, const QRectF& box, int width, int height);
// The gain (on a grid of 128 × 96) that brings the board to white, from a quadratic fit of its light;
// nothing with too few ground samples or a singular fit.
std::optional<Matte> boardGain(const LinearImage& picture, const Matte& matte, const Matte& corridor,
                               const QRectF& box);

struct Raised {
    Matte gain;
    Matte corridor;
    double groundLevel = 0;
};
// The gain that raises the ground to white (a constant one when the board's light cannot be fitted),
// with the corridor; nothing without a ground level above 0.01.
std::optional<Raised> raisedToWhite(const LinearImage& picture, const Matte& matte, const QRectF& box);
// The ground raised by the gain and lifted by `background` stops; the object untouched.
LinearImage liftedGround(LinearImage picture, const Matte& gain, const Matte& matte, double background);
// How far the shadow next to the object reaches from the box centre; nothing when nothing does.
std::optional<double> shadowReach(const LinearImage& lifted, const Matte& matte, const Matte& corridor,
                                  const QRectF& box);
std::optional<Prepared> prepare(const LinearImage& picture, const Matte& matte, const QRectF& box,
                                double background);
LinearImage compose(LinearImage picture, const Prepared& prepared, double background, double object);
// The same for a part of a picture of size `whole` whose top-left pixel lies at `at`.
LinearImage compose(LinearImage part, QPoint at, QSize whole, const Prepared& prepared, double background,
                    double object);
std::optional<LinearImage> apply(const LinearImage& picture, const Matte& matte, const QRectF& box,
                                 double background, double object);
std::optional<Result> applied(const LinearImage& picture, const Matte& matte, const QRectF& box,
                              double background, double object);
// The object and the ground exposed separately; the very picture when both are under 0.0005 stops.
LinearImage exposed(LinearImage picture, const Matte& matte, double background, double object);
LinearImage exposed(LinearImage part, QPoint at, QSize whole, const Matte& matte, double background,
                    double object);
// The background lift in stops (0 … 3) that brings the shadow beside the object near white; 0 when
// that shadow is too small or already white, nothing without a ground level.
std::optional<double> autoBackground(const LinearImage& picture, const Matte& matte, const QRectF& box);
// The pixels outside the circle that are not white, on the picture brought down to `longest`.
std::optional<Check> check(const LinearImage& picture, const Circle& circle, double longest);

} // namespace StandardWhite
} // namespace tessarin
