#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <optional>

// The date and time the program goes by: the system's clock and local time zone, unless a test has
// set a clock or a zone of its own. Read from any thread.
namespace tessarin::Clock {

// Now, in the local time zone.
QDateTime now();
// Today in the local time zone.
QDate today();

// The same wall time (date and clock reading) taken in the local time zone.
QDateTime asLocal(const QDateTime& wallTime);

// For tests: every reading comes from `clock` until it is set again; an empty one gives the system's
// clock back.
void set(std::function<QDateTime()> clock);
// For tests: local time is taken in `zone` until it is set again; none gives the system's zone back.
// The process's TZ stays as it is: other threads read the environment.
void setZone(std::optional<QTimeZone> zone);

} // namespace tessarin::Clock
