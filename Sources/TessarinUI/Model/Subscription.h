#pragma once

#include "TessarinUI/Model/OncePerTurn.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace tessarin {

// Runs `refresh` once in the turn after any of `parts` changed, for as long as `view` lives: views
// repaint after the model has settled, never inside its signals. The returned helper lets the view
// ask for the same refresh on its own triggers.
template <typename... Parts>
OncePerTurn* refreshOnChange(QObject* view, std::function<void()> refresh, Parts&... parts) {
    auto* once = new OncePerTurn(view, std::move(refresh));
    (QObject::connect(&parts, &Parts::changed, once, [once] { once->schedule(); }), ...);
    return once;
}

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

} // namespace tessarin
