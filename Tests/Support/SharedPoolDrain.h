#pragma once

namespace tessarin::test {

// Waits until the shared thread pool is idle, so that background work a test left running ends
// before the application and the statics go. Work still running after a generous bound is reported
// with the stacks of the program's threads, and the program stops there instead of returning and
// taking the statics down under it.
void waitForSharedPoolToEnd();

} // namespace tessarin::test
