#pragma once

#include "TessarinCore/Error.h"

#include <atomic>
#include <functional>

namespace tessarin {

// A one-way stop request that a long background job polls and another thread sets. Nothing resets
// it: each run of a job takes a fresh flag.
class StopFlag {
public:
    void stop() noexcept { stopped_.store(true); }
    bool isStopped() const noexcept { return stopped_.load(); }

private:
    std::atomic<bool> stopped_{false};
};

// What a job stopped through its StopFlag throws, so that its caller tells a stop from a failure
// without asking the flag, which may have been set after the job had already finished.
class CancellationError : public Error {
public:
    using Error::Error;
};

// Throws CancellationError when `stopped` is given and answers yes: asked by long work between its
// steps.
inline void throwIfStopped(const std::function<bool()>& stopped) {
    if (stopped && stopped())
        throw CancellationError(QStringLiteral("The work was stopped."));
}

} // namespace tessarin
