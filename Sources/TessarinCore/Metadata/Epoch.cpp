/*
 * Sorts an object's dating into broad eras from one table of names, year ranges, colours and
 * search words. Epochs::of first looks for era words in the period text, and only when none match
 * does it parse the two year texts and test them against the ranges. The accessors for name,
 * colour and years index the same table by enum value.
 */
#include "TessarinCore/Metadata/Epoch.h"

#include "TessarinCore/Text/TextTrim.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

namespace tessarin {

namespace {

struct Era {
    Epoch epoch;
    const char* name;
    YearRange years;
    quint32 hex;
    // Must be lower case and composed, since byWords searches a text brought to that form. Stems
    // are enough: "neolit" is found in both "Neolithic" and "neolitikum".
    std::vector<const char*> words;
};

// Rows must stand in the order of the Epoch values, because eraOf uses the value as an index. Each
// range starts in the year where the one before it ends, so no year falls in two eras.
const std::array<Era, 5>& eras() {
    static const std::array<Era, 5> table{{
        {Epoch::stone,
         "Stone Age",
         {-10000, -1700},
         0xDF31EB,
         {"stenålder", "stenalder", "stone age", "neolit", "mesolit", "paleolit", "palaeolit"}},
        {Epoch::bronze, "Bronze Age", {-1700, -500}, 0x3A035E, {"bronsålder", "bronzealder", "bronze age"}},
        {Epoch::iron,
         "Iron Age",
         {-500, 1050},
         0xF21D91,
         {"järnålder", "jernalder", "iron age", "folkvandringstid", "migration period", "vendeltid",
          "merovingertid", "vikingatid", "vikingetid", "viking age", "romersk", "romartid"}},
        {Epoch::medieval,
         "Medieval",
         {1050, 1520},
         0x030085,
         {"medeltid", "middelalder", "medieval", "middle ages"}},
        {Epoch::historic,
         "Historic",
         {1520, 2026},
         0x1BF2B6,
         {"historisk tid", "nyare tid", "nyere tid", "post-medieval", "postmedieval", "early modern"}},
    }};
    return table;
}

const Era& eraOf(Epoch epoch) {
    return eras()[static_cast<size_t>(epoch)];
}

std::set<Epoch> byWords(const std::optional<QString>& period) {
    std::set<Epoch> found;
    if (!period)
        return found;
    // Composed form, so that an å typed as a plus a combining ring still matches.
    const QString text = period->normalized(QString::NormalizationForm_C).toLower();
    for (const Era& era : eras())
        for (const char* word : era.words)
            if (text.contains(QString::fromUtf8(word)))
                found.insert(era.epoch);
    return found;
}

// A single year needs its own test: with -500 to -500 the overlap test below would fail for both
// Bronze and Iron Age, while this one gives Iron Age. A true span that merely touches a border
// does not count, so -1700 to -500 is Bronze Age alone.
bool selects(const YearRange& range, qint64 lo, qint64 hi) {
    if (lo == hi)
        return range.first <= lo && lo <= range.end - 1;
    return hi > range.first && lo < range.end;
}

} // namespace

std::optional<Epoch> epochFromRaw(int raw) {
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Epoch>(raw);
}

QString name(Epoch epoch) {
    return QString::fromLatin1(eraOf(epoch).name);
}
quint32 hex(Epoch epoch) {
    return eraOf(epoch).hex;
}
YearRange years(Epoch epoch) {
    return eraOf(epoch).years;
}

const std::vector<Epoch>& Epochs::allCases() {
    static const std::vector<Epoch> cases{Epoch::stone, Epoch::bronze, Epoch::iron, Epoch::medieval,
                                          Epoch::historic};
    return cases;
}

std::optional<qint64> Epochs::year(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?")));
    const QString trimmed = TextTrim::trimBlanks(*text);
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // An exponent can overflow to infinity; such a value, or one beyond 64 bits, is no year.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    // The limits are minus and plus 2^63. The upper one is excluded because it does not fit in 64
    // bits, and converting it would be undefined.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::set<Epoch> Epochs::of(const std::optional<QString>& period, const std::optional<QString>& from,
                           const std::optional<QString>& to) {
    if (std::set<Epoch> named = byWords(period); !named.empty())
        return named;
    const std::optional<qint64> fromYear = year(from);
    const std::optional<qint64> toYear = year(to);
    if (!fromYear && !toYear)
        return {};
    // With one end missing, both take the known year, which leads to the single-year test. Ends
    // typed in reverse are put in order, so 1600 to 1000 gives Iron Age, Medieval and Historic.
    const qint64 a = fromYear ? *fromYear : *toYear;
    const qint64 b = toYear ? *toYear : *fromYear;
    const qint64 lo = std::min(a, b);
    const qint64 hi = std::max(a, b);
    std::set<Epoch> found;
    for (const Era& era : eras())
        if (selects(era.years, lo, hi))
            found.insert(era.epoch);
    return found;
}

} // namespace tessarin
