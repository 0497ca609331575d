#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The date and time the program goes by: the system's clock, unless a test has set a clock of its own.
// Read from any thread.
namespace tessarin::Clock {

// Now, in the local time zone.
QDateTime now();
// Today in the local time zone.
QDate today();

// For tests: every reading comes from `clock` until it is set again; an empty one gives the system's
// clock back.
void set(std::function<QDateTime()> clock);

} // namespace tessarin::Clock
