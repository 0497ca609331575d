#pragma once

namespace tessarin::Compositing {

// Whether the desktop draws windows over each other with their transparency. On X11 that takes a
// running compositing manager; without one a window's transparent parts show black.
bool active();

} // namespace tessarin::Compositing
