#pragma once

#include "TessarinUI/Model/AiAdmin/AISession.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;

// How much of an assistant's change still stands: a person's own edit, or an Undo, may have changed
// its objects since. A take-back puts back only what still stands, so that it never overwrites a
// later value, and a change of which nothing stands is no longer counted.
struct AIChangeStanding {
    bool inEffect = false;
    // The objects that still hold what the change left.
    std::vector<qint64> standing;
    // The objects changed since to something that is neither what the change left nor what it found.
    std::vector<qint64> changedSince;
};

// Takes changes back, newest first, on a copy of what the catalogue holds, without writing: each
// change is weighed against the state the take-back of the later ones leaves, as a real take-back
// would find it. An object's place is where the move recorded last put it, whatever the moves' dates.
class AIChangeTrial {
public:
    explicit AIChangeTrial(const Catalog& catalog) : catalog_(catalog) {}
    // With `only`, the change's other objects are left out, as if it had not touched them.
    AIChangeStanding takeBack(const AIChange& change, const std::set<qint64>* only = nullptr);

private:
    QString& value(const QString& field, qint64 id);
    // Reads the field's values of the objects not read yet, in one read.
    void readValues(const QString& field, const std::vector<qint64>& ids);
    std::optional<qint64>& place(qint64 id);
    std::set<qint64>& members(qint64 folder);

    const Catalog& catalog_;
    std::map<std::pair<QString, qint64>, QString> values_;
    std::optional<std::map<qint64, std::optional<qint64>>> places_;
    std::map<qint64, std::set<qint64>> members_;
};

// What stands of one change in the catalogue as it is now.
AIChangeStanding standingOf(const Catalog& catalog, const AIChange& change);

} // namespace tessarin
