#pragma once

#include <QThreadPool>

namespace tessarin {

// One thread kept for the Object and Record tabs' reads, rather than the shared pool, so a tab shows
// what it reads even while the pool is busy; a tab that closes does not wait for its read to end.
QThreadPool& panelReadingLane();

} // namespace tessarin
