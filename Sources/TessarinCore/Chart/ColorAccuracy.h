#pragma once

#include "TessarinCore/Chart/ColorMetrics.h"
#include "TessarinCore/Chart/Mat3.h"

#include <optional>
#include <vector>

namespace tessarin {

struct BalanceGains;

// How far measured chart colours lie from the chart's reference colours: conversions between linear
// sRGB and CIE L*a*b* (D50), the CIEDE2000 difference and the colour metrics of picture grading.
namespace ColorAccuracy {

// The reference L*a*b* (D50) values of the 24 squares of a ColorChecker Classic made before its
// change of formulation in November 2014, in square order.
const std::vector<Triple>& colorChecker2005();

// Unclamped both ways.
Triple labD50(const Triple& linearSRGB);
Triple linearSRGB(const Triple& labD50);

// CIEDE2000 with kL = kC = kH = 1; symmetric.
double deltaE2000(const Triple& lab1, const Triple& lab2);

// Linear interpolation between the order statistics of an ascending list; 0 for an empty list.
double percentile(const std::vector<double>& ascending, double p);

// The measured L*a*b* of the squares against the references, square by square.
Standards::ColorMetrics metrics(const std::vector<Triple>& lab);
// Nothing unless exactly 24 triples.
std::optional<Standards::ColorMetrics> metricsLinear(const std::vector<Triple>& linear);
// 24 squares as 8-bit (r, g, b) means, corrected by the balance gains and then the tone line, in
// linear light; nothing unless exactly 24 squares.
std::optional<Standards::ColorMetrics> metrics(const std::vector<Triple>& squares,
                                               const BalanceGains& balance, double gain, double lift);

} // namespace ColorAccuracy
} // namespace tessarin
