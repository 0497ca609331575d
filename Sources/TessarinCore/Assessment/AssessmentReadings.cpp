/*
 * Measures objects one after another on a detached worker thread and remembers the readings handed
 * to it, up to a limit. enqueue stacks the ids and starts a worker if none runs; drain pops them,
 * calls the measure with the lock released and then tells the callback. Owner and worker share one
 * State through a shared_ptr, guarded by its lock, so either may go first. A process-wide count of
 * workers lets the application's shutdown wait for them, as the destructor waits for its own.
 */
#include "TessarinCore/Assessment/AssessmentReadings.h"

#include "TessarinCore/Desktop/ThreadQuality.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace tessarin {

bool AssessmentSettings::flatOriginals(const UserDefaults& defaults) {
    return defaults.value(QString::fromLatin1(flatOriginalsKey)).toBool();
}

void AssessmentSettings::setFlatOriginals(UserDefaults& defaults, bool on) {
    defaults.setValue(QString::fromLatin1(flatOriginalsKey), on);
}

namespace {

// Every measuring thread of the process. A library let go of while its worker measures dies on
// that worker, where nobody waits for it: the application, on its way out, waits for every worker
// to finish its object instead, before the libraries the measuring uses are torn down. Never
// destroyed, so that a worker outliving the statics still finds it.
struct Workers {
    std::mutex lock;
    std::condition_variable none;
    int running = 0;
    // Atomic because drain reads it while holding its own State's lock, not this one.
    std::atomic<bool> ending = false;
};

Workers& workers() {
    static Workers* all = new Workers;
    return *all;
}

// Raises the flag before waiting, so that a drain stops after its current object instead of
// emptying its queue. The wait gives up after a minute even if a worker is still measuring, so a
// long measurement delays the exit but does not hold it up for good.
void waitForWorkers() {
    Workers& all = workers();
    all.ending = true;
    std::unique_lock guard(all.lock);
    all.none.wait_for(guard, std::chrono::minutes(1), [&] { return all.running == 0; });
}

void putText(QJsonObject& json, const char* key, const std::optional<QString>& value) {
    if (value)
        json.insert(QLatin1String(key), *value);
}

void putNumber(QJsonObject& json, const char* key, const std::optional<double>& value) {
    if (value)
        json.insert(QLatin1String(key), *value);
}

// A value of another JSON type reads as absent: a number stored under a text key gives none, not
// an empty string.
std::optional<QString> keptText(const QJsonObject& json, const char* key) {
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> keptNumber(const QJsonObject& json, const char* key) {
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

} // namespace

QByteArray AssessmentReadings::Kept::toJson() const {
    QJsonObject json;
    putText(json, "clippingKey", clippingKey);
    putNumber(json, "white", white);
    putNumber(json, "black", black);
    putText(json, "clippingProblem", clippingProblem);
    putText(json, "focusKey", focusKey);
    if (focus)
        json.insert(QStringLiteral("focus"), focus->toJson());
    putText(json, "focusProblem", focusProblem);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<AssessmentReadings::Kept> AssessmentReadings::Kept::fromJson(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    Kept kept;
    kept.clippingKey = keptText(json, "clippingKey");
    kept.white = keptNumber(json, "white");
    kept.black = keptNumber(json, "black");
    kept.clippingProblem = keptText(json, "clippingProblem");
    kept.focusKey = keptText(json, "focusKey");
    kept.focusProblem = keptText(json, "focusProblem");
    const QJsonValue focus = json.value(QStringLiteral("focus"));
    if (focus.isObject()) {
        // A map that cannot be read discards the whole record, the clipping readings above
        // included, so the object counts as not measured at all. A "focus" that is no JSON object
        // is merely treated as absent.
        try {
            kept.focus = FocusMap::fromJson(focus.toObject());
        } catch (const FocusMapError& error) {
            qCDebug(logPicture) << "kept focus map not read:" << error.what();
            return std::nullopt;
        }
    }
    return kept;
}

AssessmentReadings::~AssessmentReadings() {
    std::unique_lock guard(state_->lock);
    state_->closing = true;
    state_->queued.clear();
    // When the last owner lets go inside the measure or the callback, this runs on the worker
    // itself, and waiting would be waiting for its own end. On another thread the wait releases
    // the lock, which drain needs to finish.
    if (state_->running && state_->worker != std::this_thread::get_id())
        state_->idle.wait(guard, [this] { return !state_->running; });
    // The worker may still hold the state a moment; what the callback holds goes with its owner.
    state_->onMeasured = nullptr;
}

bool AssessmentReadings::measuresInBackground() const {
    std::lock_guard guard(state_->lock);
    return state_->measuresInBackground;
}

void AssessmentReadings::setMeasuresInBackground(bool on) {
    std::lock_guard guard(state_->lock);
    state_->measuresInBackground = on;
    if (!on)
        state_->queued.clear();
}

AssessmentReadings::Measured AssessmentReadings::onMeasured() const {
    std::lock_guard guard(state_->lock);
    return state_->onMeasured;
}

void AssessmentReadings::setOnMeasured(Measured callback) {
    std::lock_guard guard(state_->lock);
    state_->onMeasured = std::move(callback);
}

int AssessmentReadings::waiting() const {
    std::lock_guard guard(state_->lock);
    // Counts measuring, not running: while the callback for the last object runs, this already
    // gives 0.
    return int(state_->queued.size()) + (state_->measuring ? 1 : 0);
}

std::optional<AssessmentReadings::Kept> AssessmentReadings::kept(qint64 objectId) const {
    std::lock_guard guard(state_->lock);
    const auto found = state_->memory.find(objectId);
    return found == state_->memory.end() ? std::nullopt : std::optional<Kept>(found->second);
}

void AssessmentReadings::keep(qint64 objectId, Kept kept) {
    std::lock_guard guard(state_->lock);
    // Replacing the readings of a known object never empties the memory; with 256 objects kept, a
    // 257th leaves itself as the only one.
    if (state_->memory.size() >= memoryLimit && !state_->memory.count(objectId))
        state_->memory.clear();
    state_->memory[objectId] = std::move(kept);
}

void AssessmentReadings::enqueue(const std::vector<qint64>& ids, Measure measure) {
    std::lock_guard guard(state_->lock);
    State& state = *state_;
    if (!state.measuresInBackground || state.closing)
        return;
    // Walks the request backwards because drain takes from the back. With 9, 2 queued and 1, 2, 3
    // requested, the queue becomes 9, 3, 2, 1 and is measured as 1, 2, 3, 9. An object being
    // measured right now has left the queue, so asking for it again measures it again.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        state.queued.erase(std::remove(state.queued.begin(), state.queued.end(), *id), state.queued.end());
        state.queued.push_back(*id);
    }
    // A running worker goes on with the measure it was started with; the one passed here is used
    // only when this call starts a worker.
    if (state.running || state.queued.empty())
        return;
    state.running = true;
    static std::once_flag waitsAtTheEnd;
    // Registered once per process, however many instances start workers; Qt runs it when the
    // application object is destroyed.
    std::call_once(waitsAtTheEnd, [] { qAddPostRoutine(waitForWorkers); });
    {
        // Counted before the thread exists, so the exit wait cannot see zero while a worker is
        // about to start. This lock is taken inside the State's lock, so code holding it must not
        // reach for a State's lock.
        std::lock_guard counting(workers().lock);
        ++workers().running;
    }
    // State and measure are moved into drain and released when it returns, before the count drops,
    // so the exit wait does not end while this worker still holds them.
    std::thread worker([state = state_, measure = std::move(measure)]() mutable {
        drain(std::move(state), std::move(measure));
        Workers& all = workers();
        std::lock_guard counting(all.lock);
        --all.running;
        all.none.notify_all();
    });
    // Set while the lock is still held. drain needs that lock before its first measure, so the
    // destructor finds the id in place even when it runs on the worker.
    state.worker = worker.get_id();
    worker.detach();
}

void AssessmentReadings::drain(std::shared_ptr<State> shared, Measure measure) {
    // Full-size developments must not compete with the window.
    ThreadQuality::becomeUtility("tessarin.assessment-readings");
    State& state = *shared;
    std::unique_lock guard(state.lock);
    while (!state.queued.empty() && !state.closing && state.measuresInBackground && !workers().ending) {
        const qint64 id = state.queued.back();
        state.queued.pop_back();
        state.measuring = true;
        guard.unlock();
        const bool measured = measure(id);
        guard.lock();
        state.measuring = false;
        if (measured && !state.closing) {
            // Copied under the lock and called outside it, so the callback may use this class's
            // methods and setOnMeasured may replace it meanwhile.
            const Measured callback = state.onMeasured;
            guard.unlock();
            if (callback)
                callback(id);
            guard.lock();
        }
    }
    // What the measuring holds (the library, the model's parts) is let go before the owner, who
    // waits for this, goes on to tear the program down.
    guard.unlock();
    measure = nullptr;
    guard.lock();
    state.running = false;
    state.idle.notify_all();
}

} // namespace tessarin
