/*
 * Small matrix arithmetic for colour work, its JSON form, and the fixed matrices between linear
 * sRGB and XYZ. Only two of those matrices are written out as numbers; the D50 pair is derived
 * from them by the product and the inverse defined here, so a change to either constant carries
 * through. Decoding is strict and throws with the path of the offending element, so a matrix that
 * has been read is complete.
 */
#include "TessarinCore/Chart/Mat3.h"

#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace tessarin {

Mat3 Mat3::identity() {
    return Mat3{{Triple{1, 0, 0}, Triple{0, 1, 0}, Triple{0, 0, 1}}};
}

// In a × b the right factor acts first: (a × b) × v equals a × (b × v), so the order of the
// factors matters.
Mat3 Mat3::operator*(const Mat3& other) const {
    Mat3 product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.rows[r][c] =
                rows[r][0] * other.rows[0][c] + rows[r][1] * other.rows[1][c] + rows[r][2] * other.rows[2][c];
    return product;
}

Triple Mat3::operator*(const Triple& v) const {
    Triple out;
    for (int r = 0; r < 3; ++r)
        out[r] = rows[r][0] * v[0] + rows[r][1] * v[1] + rows[r][2] * v[2];
    return out;
}

// The index must be 0, 1 or 2; it is not checked.
Triple Mat3::column(int index) const {
    return {rows[0][index], rows[1][index], rows[2][index]};
}

std::optional<Mat3> Mat3::inverse() const {
    const auto& m = rows;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The negated test also refuses a NaN determinant. The limit is absolute, so it depends on
    // scale: 0.001 times the identity has determinant 1e-9 and passes.
    if (!(std::abs(det) > 1e-12))
        return std::nullopt;
    Mat3 inv;
    // Cofactors in transposed places: entry [0][1] belongs to m[1][0]. Their alternating signs are
    // already in the order of each subtraction.
    inv.rows[0] = {(m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det,
                   (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
                   (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det};
    inv.rows[1] = {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det,
                   (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
                   (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det};
    inv.rows[2] = {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det,
                   (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
                   (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det};
    return inv;
}

QJsonObject Mat3::toJson() const {
    QJsonArray array;
    for (const Triple& row : rows)
        array.append(QJsonArray{row[0], row[1], row[2]});
    return QJsonObject{{"rows", array}};
}

Mat3 Mat3::fromJson(const QJsonObject& json) {
    using Json::DecodeError;
    using Json::Path;
    using Json::PathStep;
    // An absent key is reported apart from a value of the wrong kind, and with an empty path,
    // since the fault lies with the object itself.
    if (!json.contains(QLatin1String("rows")))
        throw DecodeError(DecodeError::Kind::missingKey, {}, QStringLiteral("rows"));
    const QJsonValue value = json.value(QLatin1String("rows"));
    // A matrix of another shape is refused here so that it can never be applied.
    if (!value.isArray() || value.toArray().size() != 3)
        throw DecodeError(DecodeError::Kind::wrongKind, Path{PathStep::member("rows")});
    Mat3 matrix;
    const QJsonArray array = value.toArray();
    for (qsizetype r = 0; r < 3; ++r) {
        // toArray gives an empty array for a value that is not one, so reading it ahead of the
        // check does no harm.
        const QJsonArray row = array[r].toArray();
        if (!array[r].isArray() || row.size() != 3)
            throw DecodeError(DecodeError::Kind::wrongKind,
                              Path{PathStep::member("rows"), PathStep::element(r)});
        for (qsizetype c = 0; c < 3; ++c) {
            // Nothing is converted: the string "1" is refused like any other non-number, and the
            // path names its row and column.
            if (!row[c].isDouble())
                throw DecodeError(DecodeError::Kind::wrongKind,
                                  Path{PathStep::member("rows"), PathStep::element(r), PathStep::element(c)});
            matrix.rows[r][c] = row[c].toDouble();
        }
    }
    return matrix;
}

namespace ColorMatrix {

// The rows add up to the XYZ of white, about (0.9505, 1, 1.0888). As a function-local static the
// matrix is made on first use, so initialisers elsewhere can call this in any order.
const Mat3& linearSRGBToXYZ() {
    static const Mat3 matrix{{Triple{0.4124564, 0.3575761, 0.1804375},
                              Triple{0.2126729, 0.7151522, 0.0721750},
                              Triple{0.0193339, 0.1191920, 0.9503041}}};
    return matrix;
}

const Mat3& bradfordD65ToD50() {
    static const Mat3 matrix{{Triple{1.0478112, 0.0228866, -0.0501270},
                              Triple{0.0295424, 0.9904844, -0.0170491},
                              Triple{-0.0092345, 0.0150436, 0.7521316}}};
    return matrix;
}

// To D65 XYZ first, then adapted: linear white lands at about (0.964, 1, 0.825).
const Mat3& linearSRGBToXYZD50() {
    static const Mat3 matrix = bradfordD65ToD50() * linearSRGBToXYZ();
    return matrix;
}

const Mat3& xyzD50ToLinearSRGB() {
    // Dereferenced without a test because the product of the two constant matrices has a
    // determinant far above the limit in inverse.
    static const Mat3 matrix = *linearSRGBToXYZD50().inverse();
    return matrix;
}

} // namespace ColorMatrix
} // namespace tessarin
