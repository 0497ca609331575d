#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

struct ArchiveClient;
struct PlaceImport;

// One place of the organisation's store map as the archive hands it down.
struct SharedPlace {
    QString uid;
    QString name;
    std::optional<qint64> number;
    std::optional<QString> parentUid;
    bool operator==(const SharedPlace&) const = default;
};

// The organisation's store map: whether it is shared, its places in the archive's order, and when
// it last changed (ISO 8601 text).
struct SharedPlaceMap {
    bool shared = false;
    std::vector<SharedPlace> places;
    std::optional<QString> changedAt;
    bool operator==(const SharedPlaceMap&) const = default;
};

// What the archive said after taking a map.
struct PlaceMapPushed {
    qint64 written = 0;
    std::vector<QString> numbered;
    bool operator==(const PlaceMapPushed&) const = default;
};

// Why the archive did not take (or give) the map; what() is the sentence the user reads.
class PlaceMapRefused : public Error {
public:
    enum class Case { notShared, parentMissing, numberInUse, cycle, noName, other, sendAgain };

    static PlaceMapRefused notShared(const QString& hint);
    static PlaceMapRefused parentMissing(std::vector<QString> parents);
    static PlaceMapRefused numberInUse(std::vector<qint64> numbers);
    static PlaceMapRefused cycle(const QString& uid);
    static PlaceMapRefused noName(const QString& uid);
    static PlaceMapRefused other(int status, const QString& message);
    static PlaceMapRefused sendAgain();

    Case kind() const noexcept { return kind_; }
    // 0 unless `other` came with an HTTP answer.
    int status() const noexcept { return status_; }
    // The hint, the uid or the message, as the case carries.
    const QString& text() const noexcept { return text_; }
    const std::vector<QString>& parents() const noexcept { return parents_; }
    const std::vector<qint64>& numbers() const noexcept { return numbers_; }
    bool operator==(const PlaceMapRefused& other) const;

private:
    PlaceMapRefused(Case kind, const QString& sentence) : Error(sentence), kind_(kind) {}
    Case kind_;
    int status_ = 0;
    QString text_;
    std::vector<QString> parents_;
    std::vector<qint64> numbers_;
};

namespace StoreMapWire {

// GET api/desktop/places: the organisation's map; a 403 is a map that is not shared, a 404 is
// nothing (the archive has no route for it). Other answers throw PlaceMapRefused::other; transport
// and reading failures pass through.
std::optional<SharedPlaceMap> placeMap(const ArchiveClient& client);
// POST api/desktop/places/push with the places in the order given; a refused answer throws the
// PlaceMapRefused it means.
PlaceMapPushed pushPlaces(const ArchiveClient& client, const std::vector<PlaceImport>& places);

// The body of a push: {"places": [...]}, a top-level place without "parent_uid".
QByteArray pushBody(const std::vector<PlaceImport>& places);
// Reads a fetch answer (snake_case or camelCase keys); throws Json::DecodeError.
SharedPlaceMap readPlaceMap(const QByteArray& body);
// What a push answer that is not 2xx means (status 0: no HTTP answer).
PlaceMapRefused refusal(int status, const QByteArray& body);

} // namespace StoreMapWire

} // namespace tessarin
