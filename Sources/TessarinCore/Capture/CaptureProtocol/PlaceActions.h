#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The phone's request to move objects to a place or gather them in a new collection, and the
// desktop's answer.
namespace tessarin {

namespace Json {
class Reader;
}

struct PlaceActionMessage {
    enum class Kind { move, collection };

    QString type = QStringLiteral("placeAction");
    QString id;
    Kind kind = Kind::move;
    std::vector<qint64> objects;
    std::optional<qint64> toPlace;
    // Where the phone believes each object lies: object id as decimal text → place id.
    std::optional<std::map<QString, qint64>> expecting;
    std::optional<QString> name;
    std::optional<QString> by;
    QString date;
    std::optional<QString> library;

    PlaceActionMessage() = default;
    PlaceActionMessage(QString id, Kind kind, std::vector<qint64> objects, std::optional<qint64> toPlace,
                       std::optional<std::map<QString, qint64>> expecting, std::optional<QString> name,
                       std::optional<QString> by, QString date, std::optional<QString> library);
    bool operator==(const PlaceActionMessage&) const = default;
    QJsonObject toJson() const;
    static PlaceActionMessage fromJson(const Json::Reader& object);
};

QString toString(PlaceActionMessage::Kind kind);
std::optional<PlaceActionMessage::Kind> placeActionKindFromString(const QString& raw);

struct PlaceActionReceipt {
    QString type = QStringLiteral("placeActionReceipt");
    QString id;
    bool ok = false;
    std::vector<qint64> moved;
    std::vector<qint64> conflicts;
    std::optional<QString> reason;

    PlaceActionReceipt() = default;
    PlaceActionReceipt(QString id, bool ok, std::vector<qint64> moved, std::vector<qint64> conflicts,
                       std::optional<QString> reason);
    bool operator==(const PlaceActionReceipt&) const = default;
    QJsonObject toJson() const;
    static PlaceActionReceipt fromJson(const Json::Reader& object);
};

} // namespace tessarin
