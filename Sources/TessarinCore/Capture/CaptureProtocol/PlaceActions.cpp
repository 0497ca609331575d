/*
 * Turns place requests and their receipts into JSON and back. Each toJson writes the plain fields
 * in one initializer and hands the optional ones to put; each fromJson reads the same keys, builds
 * the value with the full constructor and then sets the type it received. The two functions for
 * the kind hold the words used on the wire and have to agree with each other.
 */
#include "TessarinCore/Capture/CaptureProtocol/PlaceActions.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

namespace tessarin {

using namespace CaptureJson;

QString toString(PlaceActionMessage::Kind kind) {
    // Whatever is not move is written as "collection", so a new kind needs its own case here and
    // in the function below.
    return kind == PlaceActionMessage::Kind::move ? QStringLiteral("move") : QStringLiteral("collection");
}

std::optional<PlaceActionMessage::Kind> placeActionKindFromString(const QString& raw) {
    // The match is exact and case-sensitive: "Move" gives nothing.
    if (raw == QLatin1String("move"))
        return PlaceActionMessage::Kind::move;
    if (raw == QLatin1String("collection"))
        return PlaceActionMessage::Kind::collection;
    return std::nullopt;
}

PlaceActionMessage::PlaceActionMessage(QString id, Kind kind, std::vector<qint64> objects,
                                       std::optional<qint64> toPlace,
                                       std::optional<std::map<QString, qint64>> expecting,
                                       std::optional<QString> name, std::optional<QString> by, QString date,
                                       std::optional<QString> library)
    : id(std::move(id)), kind(kind), objects(std::move(objects)), toPlace(toPlace),
      expecting(std::move(expecting)), name(std::move(name)), by(std::move(by)), date(std::move(date)),
      library(std::move(library)) {}

QJsonObject PlaceActionMessage::toJson() const {
    QJsonObject json{
        {"type", type}, {"id", id}, {"kind", toString(kind)}, {"objects", integers(objects)}, {"date", date}};
    put(json, "toPlace", toPlace);
    // An absent map leaves the key out, while an empty map writes an empty object, so the two stay
    // distinct for the reader.
    if (expecting) {
        QJsonObject places;
        for (const auto& [object, place] : *expecting)
            places.insert(object, place);
        json.insert("expecting", places);
    }
    put(json, "name", name);
    put(json, "by", by);
    put(json, "library", library);
    return json;
}

PlaceActionMessage PlaceActionMessage::fromJson(const Json::Reader& object) {
    std::optional<std::map<QString, qint64>> expecting;
    if (const auto member = object.optionalMember("expecting")) {
        // Set before the loop so that an empty object reads back as an empty map and not as an
        // absent one.
        expecting.emplace();
        for (const auto& [key, value] : member->members())
            expecting->emplace(key, integer(*member, key));
    }
    PlaceActionMessage message(
        object.string("id"), requiredCase<Kind>(object, "kind", placeActionKindFromString),
        integerList(object, "objects"), optionalInteger(object, "toPlace"), std::move(expecting),
        object.optionalString("name"), object.optionalString("by"), object.string("date"),
        object.optionalString("library"));
    // The constructor takes no type, so without this line the message would keep the default
    // "placeAction" whatever was received, and the comparison of two messages includes the type.
    message.type = object.string("type");
    return message;
}

PlaceActionReceipt::PlaceActionReceipt(QString id, bool ok, std::vector<qint64> moved,
                                       std::vector<qint64> conflicts, std::optional<QString> reason)
    : id(std::move(id)), ok(ok), moved(std::move(moved)), conflicts(std::move(conflicts)),
      reason(std::move(reason)) {}

QJsonObject PlaceActionReceipt::toJson() const {
    QJsonObject json{{"type", type},
                     {"id", id},
                     {"ok", ok},
                     {"moved", integers(moved)},
                     {"conflicts", integers(conflicts)}};
    put(json, "reason", reason);
    return json;
}

PlaceActionReceipt PlaceActionReceipt::fromJson(const Json::Reader& object) {
    PlaceActionReceipt receipt(object.string("id"), boolean(object, "ok"), integerList(object, "moved"),
                               integerList(object, "conflicts"), object.optionalString("reason"));
    receipt.type = object.string("type");
    return receipt;
}

} // namespace tessarin
