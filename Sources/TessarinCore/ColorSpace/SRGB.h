#pragma once

// The sRGB transfer curve between 8-bit levels (0 … 255, fractional) and linear light (0 … 1).
namespace tessarin::SRGB {

// 0 below 0 (and for not-a-number), 1 from 255 up.
double toLinear(double level);
// Clamps to 0 … 1 first; keeps the fractional part of the level.
double toLevel(double linear);

// The curve on fractions of full scale, extended to values outside 0 … 1 by odd symmetry as an
// extended-range pipeline does.
double encodeExtended(double linear);
double decodeExtended(double encoded);

} // namespace tessarin::SRGB
