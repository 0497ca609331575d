#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

// The five broad eras an object's dating is sorted into for the find-spot map; ordered by age.
enum class Epoch { stone = 0, bronze = 1, iron = 2, medieval = 3, historic = 4 };

std::optional<Epoch> epochFromRaw(int raw);
QString name(Epoch epoch);
// The era's colour as 0xRRGGBB in sRGB.
quint32 hex(Epoch epoch);

// Whole years from `first` up to, not including, `end`; negative years are before the common era.
struct YearRange {
    qint64 first;
    qint64 end;
    bool operator==(const YearRange&) const = default;
};
YearRange years(Epoch epoch);

namespace Epochs {

const std::vector<Epoch>& allCases();

// The eras a dating covers: by the words of the period text when any matches, else by the years.
std::set<Epoch> of(const std::optional<QString>& period, const std::optional<QString>& from,
                   const std::optional<QString>& to);

// A year typed as a decimal number, rounded half away from zero; nothing for any other text.
std::optional<qint64> year(const std::optional<QString>& text);

} // namespace Epochs

} // namespace tessarin
