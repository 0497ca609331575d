#pragma once

#include "TessarinCore/Clock/Clock.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <atomic>
#include <memory>

namespace tessarin::test {

// Sets the program's clock to a moment the test chooses for as long as it lives, and gives the
// system's clock back afterwards. The moment stands still until the test moves it.
class TestClock {
public:
    // A reading on another thread may outlive the test's clock by a moment: it holds the time too.
    explicit TestClock(const QDateTime& at)
        : at_(std::make_shared<std::atomic<qint64>>(at.toMSecsSinceEpoch())) {
        Clock::set([at = at_] { return QDateTime::fromMSecsSinceEpoch(at->load(), QTimeZone::utc()); });
    }
    ~TestClock() { Clock::set({}); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void set(const QDateTime& at) { *at_ = at.toMSecsSinceEpoch(); }
    void advance(qint64 seconds) { *at_ += seconds * 1000; }
    QDateTime now() const { return Clock::now(); }
    // The clock's day in the local time zone, as the catalogue writes days.
    QString today() const { return Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }

private:
    std::shared_ptr<std::atomic<qint64>> at_;
};

// Noon of a day in the local time zone, far from either midnight.
inline QDateTime noonOn(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

} // namespace tessarin::test
