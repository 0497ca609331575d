#pragma once

#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Chart/ColorMetrics.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tessarin {
struct FocusMap;
}

// What one photograph of an object is fit for: a record shot, a study picture or a reproduction,
// graded over six criteria. Pure; measures nothing itself.
namespace tessarin::Assessment {

enum class Level { recordShot = 1, study = 2, reproduction = 3 };
inline constexpr std::array<Level, 3> allLevels = {Level::recordShot, Level::study, Level::reproduction};
QString title(Level level);
QString meaning(Level level);
std::optional<Level> next(Level level);

enum class Criterion { resolution, scale, color, exposure, captureAndFile, sharpness };
inline constexpr std::array<Criterion, 6> allCriteria = {Criterion::resolution,     Criterion::scale,
                                                         Criterion::color,          Criterion::exposure,
                                                         Criterion::captureAndFile, Criterion::sharpness};
QString rawValue(Criterion criterion);
QString title(Criterion criterion);
QString what(Criterion criterion);

inline constexpr double recordShotPxPerMm = 4;
inline constexpr double studyPxPerMm = 12;
inline constexpr double reproductionPxPerMm = 24;
inline constexpr double reproductionScaleUncertainty = 0.01;
inline constexpr double studyMeanDE = 5;
inline constexpr double reproductionMeanDE = 3;
inline constexpr double reproductionP90DE = 6;
inline constexpr double studyClipped = 0.01;
inline constexpr double reproductionClipped = 0.001;
inline constexpr int studyRecordedBits = 10;
inline constexpr int reproductionRecordedBits = 12;
inline constexpr double studyInFocus = 0.8;
inline constexpr double reproductionInFocus = 0.95;

// A reading that may not exist yet: measured, unavailable for a reason, or pending.
template <typename Value> struct Reading {
    enum class Kind { measured, unavailable, pending };
    Kind kind = Kind::pending;
    Value value{};
    QString reason;

    static Reading measured(Value v) { return {Kind::measured, std::move(v), {}}; }
    static Reading unavailable(QString why) { return {Kind::unavailable, {}, std::move(why)}; }
    static Reading pending() { return {}; }
    bool operator==(const Reading& other) const {
        return kind == other.kind && (kind != Kind::measured || value == other.value) &&
               (kind != Kind::unavailable || reason == other.reason);
    }
};

enum class ScaleMethod { board, calipers, ruler, optics, other };

struct Scale {
    ScaleMethod method = ScaleMethod::other;
    // Relative uncertainty as a fraction: 0.005 is 0.5 %.
    std::optional<double> uncertainty;
    bool operator==(const Scale&) const = default;
};

struct Clipping {
    double white = 0;
    double black = 0;
    double total() const { return white + black; }
    bool operator==(const Clipping&) const = default;
};

struct Focus {
    // Of the judgeable part of the object; none when too little could be judged.
    std::optional<double> inFocus;
    double notJudgeable = 0;

    static Focus from(const FocusMap& map);
    bool operator==(const Focus&) const = default;
};

struct Input {
    std::optional<double> pxPerMm;
    std::optional<Scale> scale;
    std::optional<Standards::ColorMetrics> color;
    Reading<Clipping> clipping;
    Reading<Focus> focus;
    bool isRaw = false;
    std::optional<QString> captureFormat;
    std::optional<int> recordedBits;
    bool recordedBitsUnknown = false;
    std::optional<QString> fileFormat;
    std::optional<int> fileBits;
    std::optional<QString> profileName;
    std::optional<QString> colorModel;
    std::optional<QString> fileNote;
    bool fileIsRaw = false;

    bool operator==(const Input&) const = default;
};

struct Row {
    Criterion criterion = Criterion::resolution;
    std::optional<Level> allows;
    QString detail;
    std::optional<QString> limitedBy;
    std::optional<QString> note;
    bool measured = true;

    LightOrPending light() const;
    bool operator==(const Row&) const = default;
};

struct Result {
    std::optional<Level> level;
    std::vector<Row> rows;

    QString title() const;
    LightOrPending light() const;
    QStringList limitedBy() const;
    std::vector<Row> unmeasured() const;
    bool provisional() const;
    std::optional<Row> row(Criterion criterion) const;
    bool operator==(const Result&) const = default;
};

// What the assessment does not judge, shown beside the rows.
QStringList outside();

Result assess(const Input& input);
Row resolution(const Input& input);
Row scale(const Input& input);
Row color(const Input& input);
Row exposure(const Input& input);
Row captureAndFile(const Input& input);
Row sharpness(const Input& input);

LightOrPending light(std::optional<Level> level);
// A share as a whole percentage, or shown against its limit when one is given.
QString wholePercent(double share, std::optional<double> limit);
// The value with as many decimals (1 to 3) as it takes to tell it from the limit.
QString shown(double value, double limit);
QString formatName(const std::optional<QString>& format);
QString fileWords(const Input& input, bool withSpace);

} // namespace tessarin::Assessment
