#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Similarity/Similarity.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// The step the main window shows, in menu order.
enum class Step { sort, canvases, edit, capture, export_ };

QString toString(Step step);
std::optional<Step> stepFromString(const QString& text);
QString title(Step step);

// The likeness order in force: the reference object, every compared object's score and their spread.
struct SimilarState {
    qint64 reference = 0;
    std::map<qint64, double> scores;
    Similarity::ScoreSpread spread;
    int compared = 0;

    bool operator==(const SimilarState&) const = default;
};

// Which export set the export window starts with.
enum class ExportScope { selection, all };

// The question whether the trashed objects' originals may go to the system Trash too.
struct TrashAsk {
    std::vector<qint64> ids; // in the order they were trashed
    int files = 0;

    bool operator==(const TrashAsk&) const = default;
};

// One culling change of the selection.
struct CullAction {
    enum class Kind { rating, flag, label };
    Kind kind = Kind::rating;
    int rating = 0;
    std::optional<Flag> flag;
    std::optional<ColorLabel> label;

    static CullAction rate(int stars) { return {Kind::rating, stars, {}, {}}; }
    static CullAction flagAs(std::optional<Flag> f) { return {Kind::flag, 0, f, {}}; }
    static CullAction labelAs(std::optional<ColorLabel> l) { return {Kind::label, 0, {}, l}; }
    bool operator==(const CullAction&) const = default;
};

} // namespace tessarin
