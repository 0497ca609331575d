#pragma once

#include <QString>

// Number text shared by the record writers and the views. Results follow JavaScript's rules for
// number-to-string, toFixed and Math.round, so texts match what the web archive computes.
namespace tessarin::Format {

// The shortest text that reads back as the same number: whole values below 1e21 as integer digits,
// fractions below 0.0001 and very large values in exponent form ("1e-5", "1e+21").
QString trim(double value);

// Exactly `decimals` decimals (a negative count acts as zero), rounded half up on the exact binary
// value: fixed(1.005, 2) is "1.00" because the double lies just below 1.005.
QString fixed(double value, int decimals);

// Half up: floor(x + 0.5); magnitudes below one half give a zero of the value's sign.
double jsRound(double value);

} // namespace tessarin::Format
