#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/Geometry/Point.h"

#include <vector>

namespace tessarin {

// Fewer than four point pairs were given to a homography fit.
class HomographyError : public Error {
public:
    enum class Case { notEnoughPoints };

    explicit HomographyError(Case kind = Case::notEnoughPoints)
        : Error(QStringLiteral("a homography needs at least four point pairs")), kind_(kind) {}
    Case kind() const noexcept { return kind_; }
    bool operator==(const HomographyError& other) const { return kind_ == other.kind_; }

private:
    Case kind_;
};

// The plane homography mapping each pair's imagePx onto its sheetMm: a Hartley-normalised DLT solved
// by Jacobi eigen-decomposition, then one refit on the pairs whose sheetMm maps back to within
// inlierPx of their imagePx (+infinity: no refit). Throws HomographyError or GeometryError.
Homography findHomography(const std::vector<Correspondence>& pairs, double inlierPx);

} // namespace tessarin
