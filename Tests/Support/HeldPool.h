#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace tessarin::test {

// Holds every thread of the shared pool until let go; each lets go by itself after a while, so that
// a window waiting for the pool fails the test instead of hanging it.
struct HeldPool {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    QSemaphore running;
    QSemaphore letGo;

    HeldPool() {
        for (int i = 0; i < threads; ++i)
            pool.start([this] {
                running.release();
                letGo.tryAcquire(1, 30000);
            });
    }
    ~HeldPool() { open(); }
    bool holds() { return running.tryAcquire(threads, 30000); }
    void open() {
        letGo.release(threads - letGo.available());
        pool.waitForDone();
    }
};

} // namespace tessarin::test
