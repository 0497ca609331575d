/*
 * Turns the enumerations of cards and card queries into fixed texts and back, and tells whether a
 * query narrows the grid or returns it without its filters. Each table is indexed by the
 * enumeration's value and serves both directions, so an enumerator and its text must hold the same
 * position.
 */
#include "TessarinCatalog/Objects/CardQuery.h"

#include <array>

namespace tessarin {

namespace {

// Compares exactly, case included, and takes the index of the match as the enumerator: "green" is
// at index 2 of labelTexts, hence ColorLabel::green. Unknown or empty text gives nullopt.
template <typename E, size_t N>
std::optional<E> lookup(const std::array<const char*, N>& texts, const QString& text) {
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(texts[i]))
            return E(i);
    return std::nullopt;
}

constexpr std::array<const char*, 2> flagTexts{"pick", "reject"};
constexpr std::array<const char*, 4> labelTexts{"red", "yellow", "green", "blue"};
constexpr std::array<const char*, 5> flagFilterTexts{"all", "noRejects", "picks", "unflagged", "rejected"};
constexpr std::array<const char*, 8> orderTexts{"newest", "oldest", "name",  "rating",
                                                "flag",   "color",  "width", "height"};

} // namespace

QString toString(Flag flag) {
    return QLatin1String(flagTexts[size_t(flag)]);
}
std::optional<Flag> flagFromString(const QString& text) {
    return lookup<Flag>(flagTexts, text);
}
QString toString(ColorLabel label) {
    return QLatin1String(labelTexts[size_t(label)]);
}
std::optional<ColorLabel> colorLabelFromString(const QString& text) {
    return lookup<ColorLabel>(labelTexts, text);
}
QString toString(CardQuery::FlagFilter filter) {
    return QLatin1String(flagFilterTexts[size_t(filter)]);
}
std::optional<CardQuery::FlagFilter> flagFilterFromString(const QString& text) {
    return lookup<CardQuery::FlagFilter>(flagFilterTexts, text);
}
QString toString(CardQuery::Order order) {
    return QLatin1String(orderTexts[size_t(order)]);
}
std::optional<CardQuery::Order> orderFromString(const QString& text) {
    return lookup<CardQuery::Order>(orderTexts, text);
}

// Tests the same five fields that clearingFilters resets, so a new filter field belongs in both.
// Blanks alone in the search count as a filter, since the text is not trimmed here.
bool CardQuery::isFiltered() const {
    return !search.isEmpty() || flags != FlagFilter::all || minRating > 0 ||
           !(labelFilter == LabelFilter::all()) || colorQuery.has_value();
}

CardQuery CardQuery::clearingFilters() const {
    CardQuery copy = *this;
    copy.search.clear();
    copy.flags = FlagFilter::all;
    copy.minRating = 0;
    copy.labelFilter = LabelFilter::all();
    copy.colorQuery.reset();
    return copy;
}

} // namespace tessarin
