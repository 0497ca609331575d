#pragma once

#include <memory>
#include <mutex>

namespace tessarin {

// The one piece of state shared between the window and a running import: whether the user asked it
// to stop. The import reads it before each file.
class ImportStop {
public:
    void request() {
        std::lock_guard guard(lock_);
        stopped_ = true;
    }
    bool stopped() const {
        std::lock_guard guard(lock_);
        return stopped_;
    }

private:
    mutable std::mutex lock_;
    bool stopped_ = false;
};

} // namespace tessarin
