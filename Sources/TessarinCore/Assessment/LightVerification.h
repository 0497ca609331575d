#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

// How a photograph was lit, read from the shadow of an upright pin of known height on the board-rectified
// luminance picture, and judged against the lighting target. Pure functions.
namespace tessarin::LightVerification {

// A formula or edge fit given values it cannot use; the message says which.
class LightError : public Error {
public:
    using Error::Error;
    bool operator==(const LightError& other) const { return message() == other.message(); }
};

namespace Gate {
inline constexpr double azimuthTargetDeg = 315;
inline constexpr double azimuthTolDeg = 5;
inline constexpr double elevationTargetDeg = 45;
inline constexpr double elevationTolDeg = 2;
inline constexpr double penumbraTolPct = 15;
inline constexpr double fillTarget = 3.0;
inline constexpr double fillTol = 0.3;
inline constexpr double minEsfR2 = 0.8;
inline constexpr int minEsfProfiles = 4;
} // namespace Gate

// The distance between the 10 % and 90 % points of a logistic edge, in units of its scale: ln 81.
inline constexpr double logistic10to90 = 4.394449154672439;

struct EsfFit {
    double widthMm = 0;
    double r2 = 0;
    bool operator==(const EsfFit&) const = default;
};

struct Measurement {
    double azimuthDeg = 0;
    double elevationDeg = 0;
    double penumbraMm = 0;
    double fillRatio = 0;
    double pinHeightMm = 0;
    bool operator==(const Measurement&) const = default;
};

struct GateResult {
    bool az = false;
    bool elev = false;
    bool penumbra = false;
    bool fill = false;
    bool overall = false;
    QStringList reasons;
    bool operator==(const GateResult&) const = default;
};

struct Measured {
    double azimuthDeg = 0;
    double elevationDeg = 0;
    double shadowLenMm = 0;
    double penumbraMm = 0;
    int esfProfilesUsed = 0;
    double fillRatio = 0;
    bool operator==(const Measured&) const = default;
};

struct Failed {
    QString message;
    bool operator==(const Failed&) const = default;
};

using Shadow = std::variant<Measured, Failed>;

// Throws LightError for a non-positive pin height or shadow length and for an edge the fit refuses;
// every measuring problem comes back as Failed.
Shadow analyzeShadow(const std::vector<float>& luminance, int width, int height, double pxPerMm,
                     Point pinBase, double pinHeightMm);
EsfFit esfWidth(const std::vector<double>& profile, double pxPerMm);
GateResult evaluateLightGate(const Measurement& measurement);

double elevationFromShadow(double pinHeightMm, double shadowLengthMm);
double sourceRatioFromPenumbra(double penumbraMm, double pinHeightMm, double elevationDeg);
double fillRatio(double lit, double umbra);
double angularDiffDeg(double a, double b);
double srgbToLinear(double value);

} // namespace tessarin::LightVerification
