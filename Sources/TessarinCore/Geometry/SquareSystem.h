#pragma once

#include <vector>

namespace tessarin::Geometry {

// Solves the square system a·x = b in place (x is left in b) by elimination with partial pivoting;
// false when a pivot's magnitude is not above `singularBelow`.
bool solveSquare(std::vector<std::vector<double>>& a, std::vector<double>& b, double singularBelow);

} // namespace tessarin::Geometry
