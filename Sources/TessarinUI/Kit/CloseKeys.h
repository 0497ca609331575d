#pragma once

class QWidget;

namespace tessarin {

// Escape and Ctrl+W close `window`, as for any secondary window of this desktop, when they reach it:
// a field that uses the key itself, or a view that records keys, keeps it.
void closeOnKeys(QWidget* window);

} // namespace tessarin
