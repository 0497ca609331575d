/*
 * Fits a matrix and an offset that take the camera's linear colours of the 24 squares to the
 * chart's reference colours, and stores the result as JSON. The fit has two stages: a closed-form
 * least-squares solution in linear light gives a start, and a Nelder-Mead search then lowers the
 * perceptual colour difference from there. Both stages share one flat list of 12 parameters, which
 * profileOf() turns back into a profile. The measured squares travel with the profile, so its
 * metrics can be computed again after loading.
 */
#include "TessarinCore/Chart/ChartProfile.h"

#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/NelderMead.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tessarin {

namespace {

constexpr int kIterations = 8000;

// The references in linear sRGB, converted once on first use. Only the least-squares stage needs
// them; objective() compares with the Lab values directly.
const std::vector<Triple>& targets() {
    static const std::vector<Triple> linear = [] {
        std::vector<Triple> out;
        for (const Triple& lab : ColorAccuracy::colorChecker2005())
            out.push_back(ColorAccuracy::linearSRGB(lab));
        return out;
    }();
    return linear;
}

// Fixes the parameter layout: 0 to 8 are the matrix row by row, 9 to 11 the offset. leastSquares()
// and the start built in fit() must write the same order.
ChartProfile profileOf(const std::vector<double>& p, const std::vector<Triple>& squares) {
    ChartProfile profile;
    profile.matrix.rows = {Triple{p[0], p[1], p[2]}, Triple{p[3], p[4], p[5]}, Triple{p[6], p[7], p[8]}};
    profile.offset = {p[9], p[10], p[11]};
    profile.squares = squares;
    return profile;
}

QJsonArray tripleJson(const Triple& t) {
    return QJsonArray{t[0], t[1], t[2]};
}

Triple tripleFrom(const QJsonValue& value, const Json::Path& path) {
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 3)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, path);
    Triple t;
    for (qsizetype i = 0; i < 3; ++i) {
        // The index is added to the path so that the error points at the offending number, not at
        // the whole triple.
        if (!array[i].isDouble()) {
            Json::Path at = path;
            at.push_back(Json::PathStep::element(i));
            throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, at);
        }
        t[size_t(i)] = array[i].toDouble();
    }
    return t;
}

QJsonValue required(const QJsonObject& json, const char* key) {
    if (!json.contains(QLatin1String(key)))
        throw Json::DecodeError(Json::DecodeError::Kind::missingKey, {}, QLatin1String(key));
    return json.value(QLatin1String(key));
}

} // namespace

// Nothing is clamped, so results may fall below 0 or exceed 1.
Triple ChartProfile::apply(const Triple& camera) const {
    const Triple v = matrix * camera;
    return {v[0] + offset[0], v[1] + offset[1], v[2] + offset[2]};
}

std::optional<Standards::ColorMetrics> ChartProfile::metrics() const {
    if (squares.size() != 24)
        return std::nullopt;
    std::vector<Triple> corrected;
    for (const Triple& square : squares)
        corrected.push_back(apply(square));
    return ColorAccuracy::metricsLinear(corrected);
}

double ChartProfile::objective(const std::vector<double>& p, const std::vector<Triple>& squares) {
    const ChartProfile profile = profileOf(p, {});
    const std::vector<Triple>& references = ColorAccuracy::colorChecker2005();
    double sum = 0;
    double weights = 0;
    // Squares are matched to references by position, and any beyond the shorter list are ignored.
    for (size_t i = 0; i < squares.size() && i < references.size(); ++i) {
        const double d =
            ColorAccuracy::deltaE2000(ColorAccuracy::labD50(profile.apply(squares[i])), references[i]);
        // Infinity ranks a parameter set with an undefined colour difference behind every finite
        // one, where NaN would make the comparisons of the search meaningless.
        if (!std::isfinite(d))
            return std::numeric_limits<double>::infinity();
        // With 24 squares the weights add up to 18 + 6 × 4 = 42, so the six greys carry 24/42,
        // about 57%, of the result. If the colours are off by 3 and the greys by 1, the value is
        // (54 + 24) / 42 ≈ 1.86.
        const double w = i >= 18 ? greyWeight : 1;
        sum += w * d;
        weights += w;
    }
    return weights > 0 ? sum / weights : std::numeric_limits<double>::infinity();
}

std::optional<ChartProfile> ChartProfile::fit(const std::vector<Triple>& squares,
                                              const std::optional<Start>& start) {
    if (squares.size() != 24)
        return std::nullopt;
    for (const Triple& square : squares)
        for (double c : square)
            if (!std::isfinite(c))
                return std::nullopt;
    std::vector<std::vector<double>> starts;
    if (const auto solved = leastSquares(squares, targets()))
        starts.emplace_back(solved->begin(), solved->end());
    // The caller's start is a diagonal matrix of the gains with the same lift in each channel. It
    // also keeps the fit possible when the least-squares system is singular.
    if (start) {
        const BalanceGains& b = start->balance;
        const double l = start->lift;
        starts.push_back({b.r, 0, 0, 0, b.g, 0, 0, 0, b.b, l, l, l});
    }
    if (starts.empty())
        return std::nullopt;
    auto f = [&squares](const std::vector<double>& p) { return objective(p, squares); };
    std::optional<std::vector<double>> best;
    double bestValue = std::numeric_limits<double>::infinity();
    for (const std::vector<double>& from : starts) {
        std::vector<double> found = NelderMead::minimize(f, from, kIterations);
        const double value = f(found);
        // The first result is taken whatever its value, so best is set even if every value is
        // infinite. On a tie the earlier start wins.
        if (!best || value < bestValue) {
            best = std::move(found);
            bestValue = value;
        }
    }
    return profileOf(*best, squares);
}

// Builds the normal equations A X = B, with A the weighted sum of x xᵀ and B that of x tᵀ. The
// constant 1 at the end of x yields the offset.
std::optional<std::array<double, 12>> ChartProfile::leastSquares(const std::vector<Triple>& measured,
                                                                 const std::vector<Triple>& targets) {
    Matrix4 A{};
    Matrix4x3 B{};
    for (size_t i = 0; i < measured.size() && i < targets.size(); ++i) {
        const Triple& v = measured[i];
        const Triple& t = targets[i];
        const std::array<double, 4> x = {v[0], v[1], v[2], 1};
        // Dividing by the target's level makes errors count roughly in proportion to it, so that
        // bright squares do not dominate. The 0.02 bounds the weight for dark ones: a target of 0
        // weighs 2500, one of (1, 1, 1) about 0.96.
        const double scale = (std::abs(t[0]) + std::abs(t[1]) + std::abs(t[2])) / 3 + 0.02;
        const double w = 1 / (scale * scale);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                A[r][c] += w * x[r] * x[c];
            for (int c = 0; c < 3; ++c)
                B[r][c] += w * x[r] * t[c];
        }
    }
    const std::optional<Matrix4x3> X = solve4(A, B);
    if (!X)
        return std::nullopt;
    // X holds one output channel per column, while the parameters hold one per matrix row, hence
    // the transposed reading. Its last row is the offset.
    const Matrix4x3& x = *X;
    return std::array<double, 12>{x[0][0], x[1][0], x[2][0], x[0][1], x[1][1], x[2][1],
                                  x[0][2], x[1][2], x[2][2], x[3][0], x[3][1], x[3][2]};
}

// Both matrices are taken by value because the elimination overwrites them.
std::optional<ChartProfile::Matrix4x3> ChartProfile::solve4(Matrix4 A, Matrix4x3 B) {
    for (int i = 0; i < 4; ++i) {
        int pivot = i;
        for (int j = i + 1; j < 4; ++j)
            if (std::abs(A[j][i]) > std::abs(A[pivot][i]))
                pivot = j;
        // No usable pivot means the measurements do not determine the system, for instance when
        // all the squares have the same colour.
        if (!(std::abs(A[pivot][i]) > 1e-18))
            return std::nullopt;
        std::swap(A[i], A[pivot]);
        std::swap(B[i], B[pivot]);
        // Clears the column above the pivot as well as below it. A ends up diagonal, and a
        // division per row gives X without back substitution.
        for (int j = 0; j < 4; ++j) {
            if (j == i)
                continue;
            const double f = A[j][i] / A[i][i];
            for (int c = 0; c < 4; ++c)
                A[j][c] -= f * A[i][c];
            for (int c = 0; c < 3; ++c)
                B[j][c] -= f * B[i][c];
        }
    }
    Matrix4x3 X;
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            X[k][c] = B[k][c] / A[k][k];
    return X;
}

QJsonObject ChartProfile::toJson() const {
    QJsonArray squaresJson;
    for (const Triple& square : squares)
        squaresJson.append(tripleJson(square));
    return QJsonObject{{"matrix", matrix.toJson()}, {"offset", tripleJson(offset)}, {"squares", squaresJson}};
}

ChartProfile ChartProfile::fromJson(const QJsonObject& json) {
    using Json::Path;
    using Json::PathStep;
    ChartProfile profile;
    const QJsonValue matrixJson = required(json, "matrix");
    if (!matrixJson.isObject())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, Path{PathStep::member("matrix")});
    // Mat3 reports paths relative to its own object. Putting "matrix" in front makes them start at
    // the profile, like the other errors here.
    try {
        profile.matrix = Mat3::fromJson(matrixJson.toObject());
    } catch (const Json::DecodeError& error) {
        Path at{PathStep::member("matrix")};
        at.insert(at.end(), error.path().begin(), error.path().end());
        throw Json::DecodeError(error.kind(), at, error.key());
    }
    profile.offset = tripleFrom(required(json, "offset"), Path{PathStep::member("offset")});
    const QJsonValue squaresJson = required(json, "squares");
    if (!squaresJson.isArray())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, Path{PathStep::member("squares")});
    // The number of squares is not checked here; metrics() gives nothing for a profile that does
    // not hold 24.
    const QJsonArray array = squaresJson.toArray();
    for (qsizetype i = 0; i < array.size(); ++i)
        profile.squares.push_back(
            tripleFrom(array[i], Path{PathStep::member("squares"), PathStep::element(i)}));
    return profile;
}

} // namespace tessarin
