#pragma once

#include "TessarinUI/Kit/Theme.h"

namespace tessarin {

// What every view of the window is given by the window that holds it: the colour set, and whether
// it is drawn for a still picture (no tooltips, no drag sources, no window buttons, pictures at once).
struct ViewEnv {
    const Theme* theme = &Theme::light();
    bool isSnapshot = false;

    const Theme& colors() const { return *theme; }
};

} // namespace tessarin
