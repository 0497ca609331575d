/*
 * Covers two helpers that defer work on the main thread: one hands a background result back only
 * while its owner lives and no newer request has overtaken it, the other folds several requests
 * into one run per event loop turn. Nothing arrives until events are processed, so the cases
 * change owners or requests first and pump the loop afterwards.
 */
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/OncePerTurn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

using namespace tessarin;

namespace {

// Runs the event loop until every job has come back or was dropped, for at most ten seconds.
bool settled(const std::vector<BackgroundJob>& jobs) {
    // Started before the pool wait, so the wait and the event loop share one ten-second budget.
    QElapsedTimer clock;
    clock.start();
    QThreadPool::globalInstance()->waitForDone(10000);
    while (clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        bool all = true;
        for (const BackgroundJob& job : jobs)
            all = all && (job->finished || job->dropped);
        if (all)
            return true;
    }
    return false;
}

} // namespace

TEST(RunInBackground, HandsTheResultToTheMainThreadWhileTheOwnerLives) {
    auto owner = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<int> results;
    QThread* handedOn = nullptr;
    const BackgroundJob kept = runInBackground(
        owner.get(), [] { return 7; },
        [&](int value) {
            results.push_back(value);
            handedOn = QThread::currentThread();
        });
    runInBackground(
        gone.get(), [] { return 8; }, [&](int value) { results.push_back(value); });
    // The main thread has processed no events since the job started, so 8 cannot have been handed
    // over yet.
    gone.reset();
    ASSERT_TRUE(settled({kept}));
    // Only the first job is watched by settled; this extra pass would let a wrongly kept 8 show
    // up.
    QCoreApplication::processEvents();
    EXPECT_EQ(results, std::vector<int>{7}) << "the result of an owner that is gone is dropped";
    EXPECT_EQ(handedOn, QCoreApplication::instance()->thread());
}

TEST(RunInBackground, ANewerRequestOvertakesAnOlderOne) {
    QObject owner;
    BackgroundJob lane;
    std::vector<int> results;
    std::vector<BackgroundJob> jobs;
    // Without overtaking, the results would be 1, 2 and 3.
    for (int i = 1; i <= 3; ++i)
        jobs.push_back(runInBackground(
            &owner, lane, [i] { return i; }, [&](int value) { results.push_back(value); }));
    ASSERT_TRUE(settled(jobs));
    EXPECT_EQ(results, std::vector<int>{3});
    EXPECT_TRUE(jobs[0]->dropped && jobs[1]->dropped);
    EXPECT_EQ(lane, jobs[2]);
}

TEST(OncePerTurn, RunsOnceInTheNextTurnAndNotAfterItsParentIsGone) {
    int runs = 0;
    auto parent = std::make_unique<QObject>();
    auto* once = new OncePerTurn(parent.get(), [&] { ++runs; });
    once->schedule();
    once->schedule();
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    once->schedule();
    parent.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}
