#pragma once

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

} // namespace tessarin::test
