#pragma once

#include "TessarinCore/Assessment/Validation.h"

#include <QString>
#include <optional>

namespace tessarin {

// The culling flag of objects, collections and canvases; no flag is an absent value.
enum class Flag { pick, reject };

// The colour label of objects, collections and canvases, in the order of the colour sort.
enum class ColorLabel { red, yellow, green, blue };

QString toString(Flag flag);
std::optional<Flag> flagFromString(const QString& text);
QString toString(ColorLabel label);
std::optional<ColorLabel> colorLabelFromString(const QString& text);

// What the sort grid shows.
struct CardQuery {
    enum class FlagFilter { all, noRejects, picks, unflagged, rejected };
    enum class Order { newest, oldest, name, rating, flag, color, width, height };

    struct LabelFilter {
        enum class Kind { label, all, none };
        Kind kind = Kind::all;
        ColorLabel color = ColorLabel::red;

        static LabelFilter label(ColorLabel c) { return {Kind::label, c}; }
        static LabelFilter all() { return {Kind::all, ColorLabel::red}; }
        static LabelFilter none() { return {Kind::none, ColorLabel::red}; }
        bool operator==(const LabelFilter& other) const {
            return kind == other.kind && (kind != Kind::label || color == other.color);
        }
    };

    QString search;
    std::optional<qint64> folderID;
    std::optional<qint64> placeID;
    FlagFilter flags = FlagFilter::all;
    int minRating = 0;
    Order order = Order::newest;
    LabelFilter labelFilter;
    std::optional<QString> colorQuery;
    double colorSpan = 0.2;
    std::optional<int> recentHours;
    bool referenceCards = false;

    // Any search text, a flag, rating or label filter, or a colour search.
    bool isFiltered() const;
    // The same collection, place, order, colour span, recent hours and reference-card switch, unfiltered.
    CardQuery clearingFilters() const;

    bool operator==(const CardQuery&) const = default;
};

QString toString(CardQuery::FlagFilter filter);
std::optional<CardQuery::FlagFilter> flagFilterFromString(const QString& text);
QString toString(CardQuery::Order order);
std::optional<CardQuery::Order> orderFromString(const QString& text);

// One card of the sort grid.
struct ObjectCard {
    qint64 id = 0;
    QString filename;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> colorLabel;
    bool isMetric = false;
    bool isFragment = false;
    int noteCount = 0;
    std::optional<qint64> fragmentGroup;
    int fragmentCount = 0;
    bool hasCullingNote = false;
    int viewCount = 0;
    LightOrPending light = LightOrPending::pending;
    std::optional<QString> thumbPath;
    QString createdAt;
    bool originalAvailable = true;

    bool operator==(const ObjectCard&) const = default;
};

} // namespace tessarin
