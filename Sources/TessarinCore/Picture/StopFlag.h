#pragma once

#include <atomic>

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

} // namespace tessarin
