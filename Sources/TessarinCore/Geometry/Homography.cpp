/*
 * Fits a plane homography to point pairs by linear least squares. Both point sets are first
 * centred and scaled, each pair adds two equations to a 9×9 normal matrix, and the eigenvector of
 * its smallest eigenvalue gives the nine coefficients, which are then carried back to the original
 * units. The public entry point runs this fit once on all pairs and at most once more on those
 * that agree with the first result.
 */
#include "TessarinCore/Geometry/Homography.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GeometryError.h"

#include <array>
#include <cmath>

namespace tessarin {

namespace {

using Matrix9 = std::array<double, 81>;

struct Normalised {
    Homography transform;
    std::vector<Point> points;
};

// Moves the centroid to the origin and scales the mean distance from it to √2, which keeps the
// normal matrix well conditioned. The corners (0,0), (10,0), (10,10), (0,10) have centroid (5,5)
// and mean distance 7.07, so s = 0.2 and they land on (±1, ±1). Coinciding points keep s = 1
// instead of dividing by zero. Needs at least one point.
Normalised normalise(const std::vector<Point>& points) {
    const double n = double(points.size());
    double mx = 0;
    double my = 0;
    for (const Point& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= n;
    my /= n;
    double meanDistance = 0;
    for (const Point& p : points)
        meanDistance += std::hypot(p.x - mx, p.y - my);
    meanDistance /= n;
    const double s = meanDistance > 1e-12 ? std::sqrt(2.0) / meanDistance : 1.0;
    Normalised result{{s, 0, -s * mx, 0, s, -s * my, 0, 0, 1}, {}};
    result.points.reserve(points.size());
    for (const Point& p : points)
        result.points.push_back({s * (p.x - mx), s * (p.y - my)});
    return result;
}

// Cyclic Jacobi on the symmetric matrix; the eigenvector of the smallest eigenvalue, scaled so
// that its last entry is 1.
std::array<double, 9> smallestEigenvector(Matrix9 a) {
    Matrix9 v{};
    for (int i = 0; i < 9; ++i)
        v[i * 9 + i] = 1;
    auto A = [&a](int r, int c) -> double& { return a[r * 9 + c]; };
    auto V = [&v](int r, int c) -> double& { return v[r * 9 + c]; };
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = i + 1; j < 9; ++j)
                off += A(i, j) * A(i, j);
        if (off < 1e-24)
            break;
        for (int p = 0; p < 8; ++p) {
            for (int q = p + 1; q < 9; ++q) {
                if (std::abs(A(p, q)) < 1e-18)
                    continue;
                // The smaller root for the tangent keeps the rotation within 45°, which the method
                // needs to converge. With equal diagonal entries 2 and off-diagonal 1, theta = 0
                // and t = 1, and the diagonal becomes 1 and 3.
                const double theta = (A(q, q) - A(p, p)) / (2 * A(p, q));
                const double sign = theta >= 0 ? 1.0 : -1.0;
                const double t = sign / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1);
                const double s = t * c;
                // Columns first, then rows: together they form JᵀAJ, which zeroes A(p, q) and
                // keeps the matrix symmetric. V takes the column step only, so its columns gather
                // the eigenvectors.
                for (int k = 0; k < 9; ++k) {
                    const double kp = A(k, p);
                    const double kq = A(k, q);
                    A(k, p) = c * kp - s * kq;
                    A(k, q) = s * kp + c * kq;
                }
                for (int k = 0; k < 9; ++k) {
                    const double pk = A(p, k);
                    const double qk = A(q, k);
                    A(p, k) = c * pk - s * qk;
                    A(q, k) = s * pk + c * qk;
                }
                for (int k = 0; k < 9; ++k) {
                    const double kp = V(k, p);
                    const double kq = V(k, q);
                    V(k, p) = c * kp - s * kq;
                    V(k, q) = s * kp + c * kq;
                }
            }
        }
    }
    int smallest = 0;
    for (int k = 1; k < 9; ++k)
        if (A(k, k) < A(smallest, smallest))
            smallest = k;
    std::array<double, 9> e{};
    for (int i = 0; i < 9; ++i)
        e[i] = V(i, smallest);
    // Written as a negation so that NaN is refused too. In the centred coordinates a vanishing
    // last entry means that the centroid of the source points maps to infinity.
    if (!(std::abs(e[8]) > 1e-15))
        throw GeometryError(GeometryError::Case::singularHomography);
    const double last = e[8];
    for (double& value : e)
        value /= last;
    return e;
}

Homography fitDLT(const std::vector<Correspondence>& pairs) {
    if (pairs.size() < 4)
        throw HomographyError();
    std::vector<Point> sources;
    std::vector<Point> targets;
    sources.reserve(pairs.size());
    targets.reserve(pairs.size());
    for (const Correspondence& pair : pairs) {
        sources.push_back(pair.imagePx);
        targets.push_back(pair.sheetMm);
    }
    const Normalised from = normalise(sources);
    const Normalised to = normalise(targets);
    Matrix9 m{};
    auto addOuter = [&m](const double(&r)[9]) {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                m[i * 9 + j] += r[i] * r[j];
    };
    for (size_t i = 0; i < pairs.size(); ++i) {
        const double x = from.points[i].x;
        const double y = from.points[i].y;
        const double u = to.points[i].x;
        const double v = to.points[i].y;
        // u·(h6x + h7y + h8) = h0x + h1y + h2, brought to one side; r2 is the same for v.
        const double r1[9] = {-x, -y, -1, 0, 0, 0, x * u, y * u, u};
        const double r2[9] = {0, 0, 0, -x, -y, -1, x * v, y * v, v};
        addOuter(r1);
        addOuter(r2);
    }
    const std::array<double, 9> e = smallestEigenvector(m);
    const Homography eMatrix(e.begin(), e.end());
    // Read from right to left: normalise the source point, apply the fitted matrix, undo the
    // normalisation of the target.
    return Geometry::composeHomographies(
        Geometry::composeHomographies(Geometry::invertHomography(to.transform), eMatrix), from.transform);
}

} // namespace

Homography findHomography(const std::vector<Correspondence>& pairs, double inlierPx) {
    if (pairs.size() < 4)
        throw HomographyError();
    Homography h = fitDLT(pairs);
    // Inverted ahead of the tolerance check, so a failing inversion ends the call even when no
    // refit is wanted.
    const Homography inverse = Geometry::invertHomography(h);
    // An unbounded tolerance keeps every pair: the first fit is the answer.
    if (std::isinf(inlierPx))
        return h;
    std::vector<Correspondence> inliers;
    for (const Correspondence& pair : pairs) {
        // A pair the inverse sends to infinity lies nowhere near its point: not an inlier.
        try {
            const Point back = Geometry::applyHomography(inverse, pair.sheetMm);
            if (Geometry::pixelDistance(back, pair.imagePx) <= inlierPx)
                inliers.push_back(pair);
        } catch (const std::exception&) {
        }
    }
    // Of six pairs, five inliers lead to a refit; six would repeat the same fit, and three are too
    // few for one.
    if (inliers.size() >= 4 && inliers.size() < pairs.size()) {
        // The refit only sharpens the first fit; when it fails, the first fit stands.
        try {
            h = fitDLT(inliers);
        } catch (const std::exception&) {
        }
    }
    return h;
}

} // namespace tessarin
