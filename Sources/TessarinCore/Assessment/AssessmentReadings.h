#pragma once

#include "TessarinCore/Assessment/FocusMap.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tessarin {

class UserDefaults;

// The one assessment setting, kept in the user's defaults under "flatOriginals" (absent is off):
// whether pictures are also graded against the standards written for flat originals.
namespace AssessmentSettings {
inline constexpr const char* flatOriginalsKey = "flatOriginals";
bool flatOriginals(const UserDefaults& defaults);
void setFlatOriginals(UserDefaults& defaults, bool on);
} // namespace AssessmentSettings

// Background measuring of clipping and focus for one library, and the readings it keeps. A new
// instance is idle: nothing remembered or queued, and background measuring off until switched on.
// Objects are measured one at a time on a worker thread of its own; the lock is never held while
// measuring or calling back.
class AssessmentReadings {
public:
    // What was measured for one object, each reading tied to the development it was measured on.
    struct Kept {
        std::optional<QString> clippingKey;
        std::optional<double> white;
        std::optional<double> black;
        std::optional<QString> clippingProblem;
        std::optional<QString> focusKey;
        std::optional<FocusMap> focus;
        std::optional<QString> focusProblem;

        // Absent fields are left out.
        QByteArray toJson() const;
        // Any key order; unknown keys are ignored. None for text that is not a JSON object or holds
        // a focus map of an earlier measure or of the wrong size.
        static std::optional<Kept> fromJson(const QByteArray& json);
        bool operator==(const Kept&) const = default;
    };
    static constexpr std::size_t memoryLimit = 256;
    // Measures one object; says whether anything was measured and kept.
    using Measure = std::function<bool(qint64 objectId)>;
    using Measured = std::function<void(qint64 objectId)>;

    AssessmentReadings() = default;
    // Waits for a running worker to finish its current object; nothing queued is measured after.
    ~AssessmentReadings();
    AssessmentReadings(const AssessmentReadings&) = delete;
    AssessmentReadings& operator=(const AssessmentReadings&) = delete;

    bool measuresInBackground() const;
    // Turned off, what is queued is dropped and the worker ends once the object it measures is done.
    void setMeasuresInBackground(bool on);
    // Called on the measuring thread, outside the lock, after one object's readings were kept.
    Measured onMeasured() const;
    void setOnMeasured(Measured callback);

    // Queued objects, plus one while the worker measures.
    int waiting() const;
    std::optional<Kept> kept(qint64 objectId) const;
    // At the limit, a new object empties the memory first.
    void keep(qint64 objectId, Kept kept);
    // Queues the objects so that the latest request is measured first, in its own order; each object
    // is queued once. Dropped while background measuring is off.
    void enqueue(const std::vector<qint64>& ids, Measure measure);

private:
    // Shared with the worker, which may outlive this object when the library is let go of on the
    // worker itself.
    struct State {
        std::mutex lock;
        std::condition_variable idle;
        bool measuresInBackground = false;
        Measured onMeasured;
        std::map<qint64, Kept> memory;
        std::vector<qint64> queued; // the last one is measured next
        bool running = false;
        bool measuring = false;
        bool closing = false;
        std::thread::id worker;
    };
    static void drain(std::shared_ptr<State> state, Measure measure);

    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace tessarin
