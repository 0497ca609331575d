#pragma once

namespace tessarin::Relaunch {

// Starts a waiting shell that runs the program again, with the same arguments, once this process
// has ended, and then asks the program to quit. False when the shell could not be started; nothing
// quits then.
bool now();

} // namespace tessarin::Relaunch
