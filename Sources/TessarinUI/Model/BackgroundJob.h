#pragma once

#include <atomic>
#include <memory>

namespace tessarin {

// Whether a background job's result is still wanted, and whether it has come back.
struct BackgroundTicket {
    std::atomic<bool> dropped{false};
    bool finished = false; // main thread only
};
using BackgroundJob = std::shared_ptr<BackgroundTicket>;

} // namespace tessarin
