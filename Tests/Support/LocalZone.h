#pragma once

#include "TessarinCore/Clock/Clock.h"

#include <QTimeZone>

namespace tessarin::test {

// Runs a test with the program's local time in a fixed time zone, giving the system's back
// afterwards. The process's TZ is left alone: other threads read the environment.
class LocalZone {
public:
    explicit LocalZone(const char* zone) { Clock::setZone(QTimeZone(zone)); }
    ~LocalZone() { Clock::setZone(std::nullopt); }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;
};

} // namespace tessarin::test
