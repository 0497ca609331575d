#pragma once

#include "TessarinUI/Model/ModelPart.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace tessarin {

class PlaceImportError;
struct SharedPlace;

// Whether this library's store map is shared with the organisation.
struct PlaceSharing {
    enum class State { unknown, personal, off, notYetAvailable, on };
    State state = State::unknown;
    // When the organisation's map last changed, as the archive gave it (only while on).
    std::optional<QString> changedAt;

    bool isOn() const { return state == State::on; }
    bool operator==(const PlaceSharing&) const = default;
};

// Keeps the tree of places in step with the organisation's store map through the web archive: a
// pass sends the local map when its fingerprint changed, then takes the organisation's map down,
// imports it and takes away here what it no longer has. Passes run when the archive account is
// refreshed, when the application becomes active, every 90 seconds and two seconds after an edit of
// the tree, one at a time. Main thread only; the archive calls run off it.
class PlaceSharingModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { placeSharing, placeMapSending };
    Q_ENUM(Field)

    static constexpr int placeMapEveryMs = 90'000;
    static constexpr int pushDelayMs = 2'000;
    static constexpr int backOffSeconds = 300;

    explicit PlaceSharingModel(AppModel& model);
    ~PlaceSharingModel() override;

    const PlaceSharing& placeSharing() const { return sharing_; }
    bool placeMapSending() const { return sending_; }
    QString placeSharingWords() const;
    // The four sentences of what the shared map carries.
    static QStringList placeSharingTruth();
    // "4 Mar 09:15" in the user's locale and zone for an internet date and time; none otherwise.
    static std::optional<QString> shortDate(const QString& text);
    // How a refused take-in reads after "The organisation's map was not taken down: ".
    static QString words(const PlaceImportError& error);

    // One pass; a pass asked for while one runs is run once more after it. `then` runs when this
    // call is done.
    void syncPlaceMap(bool quietly, std::function<void()> then = {});
    // Starts the 90-second watch and the activation observer, once.
    void watchPlaceMap();
    // A pass two seconds after the last of a burst of edits, while sharing is on.
    void schedulePlacePush();
    // Fetches the organisation's map and, when the local tree did not change meanwhile, takes it in.
    void refreshPlaceMap(bool quietly, bool mirroring, std::function<void()> then = {});
    // Sends the map when its fingerprint changed since the last automatic send; `then` learns
    // whether nothing stands in the way of fetching.
    void pushPlaceMapIfChanged(bool quietly, std::function<void(bool)> then);
    // Imports the organisation's numbered places, mirrors when asked, and tells what changed.
    void mergePlaceMap(const std::vector<SharedPlace>& map, bool quietly, bool mirroring);
    // The sharing window's explicit send.
    void sendPlaceMap(std::function<void()> then = {});
    // Shows the place sharing window over the main window.
    void openPlaceSharing();

    // For tests: the pauses of the watch and of a scheduled push.
    void setIntervals(int watchMs, int pushDelayMs);
    bool isWatching() const { return watch_ != nullptr; }

signals:
    void changed(tessarin::PlaceSharingModel::Field field);

private:
    void setSharing(PlaceSharing sharing);
    void setSending(bool sending);
    std::optional<QString> storedToken() const;
    std::optional<QString> fingerprint() const;
    void backOff();
    void fail(const QString& text);
    void tell(const QString& text);

    PlaceSharing sharing_;
    bool sending_ = false;
    std::optional<QString> lastPushed_;
    std::optional<QString> seenAt_;
    std::optional<QDateTime> backOffUntil_;
    bool syncing_ = false;
    bool syncAgain_ = false;
    QTimer* pushWork_ = nullptr;
    QTimer* watch_ = nullptr;
    int watchMs_ = placeMapEveryMs;
};

} // namespace tessarin
