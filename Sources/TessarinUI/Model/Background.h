#pragma once

#include "TessarinUI/Model/BackgroundJob.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <type_traits>

namespace tessarin {

// Runs `then` on the main thread in a later turn, unless `owner` is gone or `job` was dropped by
// then. Callable from any thread.
void handBack(QPointer<QObject> owner, BackgroundJob job, std::function<void()> then);

// Runs `work` on `pool` and hands its result to `then` on the main thread; the result is dropped
// when `owner` is gone or the job was dropped meanwhile. Call on the main thread.
template <typename Work, typename Then>
BackgroundJob runInPool(QThreadPool& pool, QObject* owner, Work work, Then then) {
    auto job = std::make_shared<BackgroundTicket>();
    QPointer<QObject> guard(owner);
    pool.start([guard, job, work = std::move(work), then = std::move(then)] {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            handBack(guard, nullptr, [job, then] {
                job->finished = true;
                if (!job->dropped)
                    then();
            });
        } else {
            auto result = std::make_shared<std::invoke_result_t<Work>>(work());
            handBack(guard, nullptr, [job, then, result] {
                job->finished = true;
                if (!job->dropped)
                    then(std::move(*result));
            });
        }
    });
    return job;
}

// The same on the shared thread pool, for work a user waits for.
template <typename Work, typename Then> BackgroundJob runInBackground(QObject* owner, Work work, Then then) {
    return runInPool(*QThreadPool::globalInstance(), owner, std::move(work), std::move(then));
}

// The same, where a newer request overtakes an older one: the job `lane` holds is dropped and the
// new job takes its place.
template <typename Work, typename Then>
BackgroundJob runInPool(QThreadPool& pool, QObject* owner, BackgroundJob& lane, Work work, Then then) {
    if (lane)
        lane->dropped = true;
    lane = runInPool(pool, owner, std::move(work), std::move(then));
    return lane;
}

template <typename Work, typename Then>
BackgroundJob runInBackground(QObject* owner, BackgroundJob& lane, Work work, Then then) {
    return runInPool(*QThreadPool::globalInstance(), owner, lane, std::move(work), std::move(then));
}

} // namespace tessarin
