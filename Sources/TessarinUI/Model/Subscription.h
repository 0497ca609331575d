#pragma once

#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/OncePerTurn.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tessarin {

// Asks `once` to run when `part` changes one of `fields`, and not for the part's other fields: a
// view follows only what it shows, so work elsewhere in the model leaves it as the user has it.
template <typename Part>
void scheduleOnFields(OncePerTurn* once, Part& part, std::initializer_list<typename Part::Field> fields) {
    QObject::connect(&part, &Part::changed, once,
                     [once, wanted = std::vector<typename Part::Field>(fields)](typename Part::Field field) {
                         for (const auto each : wanted)
                             if (each == field) {
                                 once->schedule();
                                 return;
                             }
                     });
}

// Whether a write touched the object and changed some of `what` about it. A write that names no
// objects is library-wide and touches every one.
inline bool touches(const ChangeSet& changes, qint64 object, Changes what) {
    if (!(changes.what & what))
        return false;
    return changes.ids.empty() ||
           std::find(changes.ids.begin(), changes.ids.end(), object) != changes.ids.end();
}

// Asks `once` to run when a catalogue write touches the object the view shows (`shown`, read when
// the write is announced; none while it shows no object) and changes some of `what`: writes to other
// objects, or to what the view does not show, leave it as the user has it.
inline void scheduleOnObject(OncePerTurn* once, CatalogChanges& changes,
                             std::function<std::optional<qint64>()> shown, Changes what) {
    QObject::connect(&changes, &CatalogChanges::written, once,
                     [once, shown = std::move(shown), what](const ChangeSet& written) {
                         if (const std::optional<qint64> object = shown();
                             object && touches(written, *object, what))
                             once->schedule();
                     });
}

// Runs `refresh` once in the turn after `part` changed one of `fields`, for as long as `view` lives:
// views repaint after the model has settled, never inside its signals. The returned helper takes
// further triggers.
template <typename Part>
OncePerTurn* refreshOnFields(QObject* view, std::function<void()> refresh, Part& part,
                             std::initializer_list<typename Part::Field> fields) {
    auto* once = new OncePerTurn(view, std::move(refresh));
    scheduleOnFields(once, part, fields);
    return once;
}

} // namespace tessarin
