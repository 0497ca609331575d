#pragma once

// Background work that must leave the window and the user's own work the first call on the cores.
namespace tessarin::ThreadQuality {

// The niceness of utility work: readings and upkeep the user did not wait for.
inline constexpr int utilityNiceness = 10;

// Names the calling thread (cut to the 15 bytes the system keeps) and lowers its priority to
// `niceness`. Failures leave the thread as it was.
void becomeUtility(const char* label, int niceness = utilityNiceness);

} // namespace tessarin::ThreadQuality
