#pragma once

#include <QtGlobal>
#include <mutex>

namespace tessarin {

// What the capture service prepared for the phone's view of the library, per object. One per open
// library; a new memo has no entries and has not advanced.
class MirrorMemo {
public:
    MirrorMemo() = default;
    MirrorMemo(const MirrorMemo&) = delete;
    MirrorMemo& operator=(const MirrorMemo&) = delete;

    qint64 advanced() const;

private:
    mutable std::mutex lock_;
    qint64 advanced_ = 0;
};

} // namespace tessarin
