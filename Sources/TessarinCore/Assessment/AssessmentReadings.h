#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>

namespace tessarin {

// Background measuring of clipping and focus for one library, and the readings it keeps. A new
// instance is idle: nothing remembered or queued, and background measuring off until switched on.
class AssessmentReadings {
public:
    AssessmentReadings() = default;
    AssessmentReadings(const AssessmentReadings&) = delete;
    AssessmentReadings& operator=(const AssessmentReadings&) = delete;

    bool measuresInBackground() const;
    void setMeasuresInBackground(bool on);
    // Called on the measuring queue, outside the lock, after one object's readings were kept.
    using Measured = std::function<void(qint64 objectId)>;
    Measured onMeasured() const;
    void setOnMeasured(Measured callback);

private:
    mutable std::mutex lock_;
    bool measuresInBackground_ = false;
    Measured onMeasured_;
};

} // namespace tessarin
