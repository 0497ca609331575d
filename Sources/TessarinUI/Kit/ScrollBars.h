#pragma once

class QScrollBar;

namespace tessarin {

struct Theme;

// A slim scroll bar in the theme's colours: the track on the plate, a rounded thumb in the line
// colour that darkens under the pointer. The platform's own bar stays light in the dark theme.
void styleScrollBar(QScrollBar* bar, const Theme& theme);

} // namespace tessarin
