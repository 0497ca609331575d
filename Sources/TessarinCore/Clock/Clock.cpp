#include "TessarinCore/Clock/Clock.h"

#include <mutex>

namespace tessarin {

namespace {

std::mutex clockLock;
std::function<QDateTime()>& testClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

// A copy, so that a test's clock runs outside the lock.
std::function<QDateTime()> currentTestClock() {
    const std::lock_guard lock(clockLock);
    return testClock();
}

} // namespace

QDateTime Clock::now() {
    const auto clock = currentTestClock();
    return clock ? clock().toLocalTime() : QDateTime::currentDateTime();
}

QDate Clock::today() {
    return now().date();
}

void Clock::set(std::function<QDateTime()> clock) {
    const std::lock_guard lock(clockLock);
    testClock() = std::move(clock);
}

} // namespace tessarin
