#pragma once

namespace tessarin::ApplicationIdentity {

// Names the running program to the desktop, before its first window: "TESSARIN", the version the
// build was stamped with, its desktop entry ("tessarin.desktop") and its icon, which every window
// then wears.
void apply();

} // namespace tessarin::ApplicationIdentity
