#pragma once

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

private:
    mutable std::mutex lock_;
    bool measuresInBackground_ = false;
};

} // namespace tessarin
