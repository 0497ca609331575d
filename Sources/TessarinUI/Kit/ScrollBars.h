#pragma once

class QScrollBar;

namespace tessarin {

struct Theme;

// A slim scroll bar in the theme's colours: the track on the plate, a rounded thumb in the line
// colour that darkens under the pointer. The platform's own bar stays light in the dark theme.
void styleScrollBar(QScrollBar* bar, const Theme& theme);

// Moves the bar to `value` with a short ease-out, as a row brought into view does.
void glideScrollBar(QScrollBar* bar, int value);

} // namespace tessarin
