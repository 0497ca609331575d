#pragma once

#include "TessarinCore/Error.h"

#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

// A picture's sharpness tile by tile: which tiles of the object are in focus, with each tile's median
// edge blur and the share of it the object covers.
struct FocusMap {
    enum class State : std::uint8_t { offObject = 0, notJudgeable = 1, inFocus = 2, outOfFocus = 3 };
    static constexpr int version = 1;

    int width = 0;
    int height = 0;
    int tileSide = 0;
    int columns = 0;
    int rows = 0;
    // Row after row: the tile in column c and row r is at r × columns + c.
    std::vector<State> states;
    // Median edge blur in pixels; NaN where the tile was not judged.
    std::vector<double> blur;
    std::vector<double> coverage;

    // Share of the judged object area in focus; none when under a tenth of the object could be judged.
    std::optional<double> inFocusShare() const;
    double notJudgeableShare() const;
    double judgeableShare() const;
    // Square pixels of the object, from the tiles' coverage.
    double objectArea() const;

    // The compact stored form: states as digits, blur and coverage one byte per tile.
    QJsonObject toJson() const;
    // Throws FocusMapError for a map of another version or of the wrong size.
    static FocusMap fromJson(const QJsonObject& json);

    bool operator==(const FocusMap& other) const;

private:
    double area(const std::set<State>& states) const;
};

// A stored focus map that cannot be read; the readings holding it count as never measured.
class FocusMapError : public Error {
public:
    enum class Case { earlierMeasure, wrongSize };
    explicit FocusMapError(Case kind);
    Case kind() const noexcept { return kind_; }
    // The stored key the error is tied to: "version" or "states".
    QString key() const;

private:
    Case kind_;
};

} // namespace tessarin
