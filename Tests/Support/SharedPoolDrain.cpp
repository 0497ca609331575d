/*
 * Gives background work on the global thread pool a bounded time to finish. When the bound passes,
 * it has gdb print the stacks of this very process and then aborts, so static destructors do not
 * run under busy threads.
 */
#include "SharedPoolDrain.h"

#include "TestPatience.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>

namespace tessarin::test {

namespace {

// With a patience of 3 the bound is 180 s, passed to the pool as 180000 ms.
constexpr int boundSeconds = 60 * patience;

// The stacks name the work still running: the pool's threads are the ones called "Thread (pooled)".
void printThreadStacks() {
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    // gdb runs as a child and attaches to its parent, which a kernel that restricts ptrace may
    // refuse without the permission given above.
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::ForwardedChannels);
    debugger.start(QStringLiteral("gdb"),
                   {QStringLiteral("--batch"), QStringLiteral("--nx"), QStringLiteral("-p"),
                    QString::number(QCoreApplication::applicationPid()), QStringLiteral("-ex"),
                    QStringLiteral("thread apply all bt")});
    if (!debugger.waitForFinished(120000))
        std::fprintf(stderr, "The stacks could not be read (%s).\n", qPrintable(debugger.errorString()));
}

} // namespace

void waitForSharedPoolToEnd() {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->waitForDone(boundSeconds * 1000))
        return;
    std::fprintf(stderr,
                 "Background work on the shared thread pool was still running %d s after the last test "
                 "(%d threads busy); its stacks follow.\n",
                 boundSeconds, pool->activeThreadCount());
    std::fflush(stderr);
    printThreadStacks();
    std::abort();
}

} // namespace tessarin::test
