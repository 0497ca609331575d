#pragma once

#include "TestPatience.h"

#include <QSemaphore>
#include <QThreadPool>

namespace tessarin::test {

// Holds threads of a pool until each is let go; each lets go by itself after a while, so that a
// window waiting for the pool fails the test instead of hanging it.
struct PoolGate {
    QSemaphore running;
    QSemaphore letGo;

    PoolGate(QThreadPool& pool, int threads) {
        for (int i = 0; i < threads; ++i)
            pool.start([this] {
                running.release();
                letGo.tryAcquire(1, 30000);
            });
    }
    bool holds(int threads) { return running.tryAcquire(threads, 30000); }
    void open(int threads) { letGo.release(threads); }
};

// Every thread of the shared pool, held once the work already running there has ended, until let go
// (at the latest when this goes): work started meanwhile waits until the test has done what it does
// first, such as closing the model that started it.
class SharedPoolHeld {
public:
    SharedPoolHeld() : held_(gate_.holds(threads_)) {}
    ~SharedPoolHeld() { letGo(); }
    SharedPoolHeld(const SharedPoolHeld&) = delete;
    SharedPoolHeld& operator=(const SharedPoolHeld&) = delete;

    bool held() const { return held_; }
    // Lets the threads go and waits for the work queued behind them to end.
    bool letGoAndWait() {
        letGo();
        return pool_.waitForDone(int(patient(60000)));
    }

private:
    void letGo() {
        if (!open_)
            gate_.open(threads_);
        open_ = true;
    }
    QThreadPool& pool_ = []() -> QThreadPool& {
        QThreadPool& pool = *QThreadPool::globalInstance();
        pool.waitForDone();
        return pool;
    }();
    const int threads_ = pool_.maxThreadCount();
    PoolGate gate_{pool_, threads_};
    const bool held_;
    bool open_ = false;
};

} // namespace tessarin::test
