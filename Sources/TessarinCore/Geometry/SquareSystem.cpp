/*
 * Reduces the system to a triangle from the top down, then finds the unknowns from the last to the
 * first; `a` is used as working space and does not survive.
 */
#include "TessarinCore/Geometry/SquareSystem.h"

#include <cmath>
#include <utility>

namespace tessarin::Geometry {

bool solveSquare(std::vector<std::vector<double>>& a, std::vector<double>& b, double singularBelow) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        // Written as a negated `>` so that a NaN pivot fails too; `a` and `b` may then be left
        // partly reduced.
        if (!(std::abs(a[pivot][col]) > singularBelow))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (size_t r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (size_t c = col; c < n; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (size_t i = n; i-- > 0;) {
        for (size_t c = i + 1; c < n; ++c)
            b[i] -= a[i][c] * b[c];
        b[i] /= a[i][i];
    }
    return true;
}

} // namespace tessarin::Geometry
