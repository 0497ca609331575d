/*
 * Gives out the current time and date in local time, with a clock and a zone that can be replaced.
 * Both replacements sit behind one mutex; readers copy them under it and work on the copies.
 */
#include "TessarinCore/Clock/Clock.h"

#include <mutex>

namespace tessarin {

namespace {

std::mutex clockLock;
std::function<QDateTime()>& testClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

std::optional<QTimeZone>& testZone() {
    static std::optional<QTimeZone> zone;
    return zone;
}

// A copy, so that a test's clock runs outside the lock.
std::function<QDateTime()> currentTestClock() {
    const std::lock_guard lock(clockLock);
    return testClock();
}

std::optional<QTimeZone> currentTestZone() {
    const std::lock_guard lock(clockLock);
    return testZone();
}

QDateTime toLocal(const QDateTime& moment) {
    const std::optional<QTimeZone> zone = currentTestZone();
    return zone ? moment.toTimeZone(*zone) : moment.toLocalTime();
}

} // namespace

QDateTime Clock::now() {
    const auto clock = currentTestClock();
    // A replaced clock's moment is converted to local time as well, so its own zone does not
    // matter.
    return toLocal(clock ? clock() : QDateTime::currentDateTimeUtc());
}

QDateTime Clock::asLocal(const QDateTime& wallTime) {
    const std::optional<QTimeZone> zone = currentTestZone();
    // Keeps the digits and changes the moment, whereas toLocal keeps the moment and changes the
    // digits.
    if (!zone)
        return QDateTime(wallTime.date(), wallTime.time());
    return QDateTime(wallTime.date(), wallTime.time(), *zone);
}

QDate Clock::today() {
    return now().date();
}

void Clock::set(std::function<QDateTime()> clock) {
    const std::lock_guard lock(clockLock);
    testClock() = std::move(clock);
}

void Clock::setZone(std::optional<QTimeZone> zone) {
    const std::lock_guard lock(clockLock);
    testZone() = std::move(zone);
}

} // namespace tessarin
