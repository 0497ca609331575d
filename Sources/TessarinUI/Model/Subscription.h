#pragma once

#include "TessarinUI/Model/OncePerTurn.h"

#include <functional>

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

} // namespace tessarin
