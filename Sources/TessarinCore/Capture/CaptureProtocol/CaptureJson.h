#pragma once

#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <vector>

// Reading and writing the numbers, lists and optional fields of the phone link's JSON messages.
// Readers throw Json::DecodeError: a required key missing or of the wrong kind makes the whole
// message unreadable; a missing or null optional key reads as absent.
namespace tessarin::CaptureJson {

// The payload as a JSON object; throws when it is not one.
Json::Reader object(const QByteArray& payload);
// Compact JSON; the desktop's own messages keep their members in their wire order, "type" first. A
// message holding a number that is not finite cannot be written and gives "{}".
QByteArray bytes(const QJsonObject& message);
// Whether every number in the value is finite: Qt would write another as null, so such a message
// cannot be written at all.
bool writable(const QJsonValue& value);
// The number as a JSON value; a number that is not finite cannot be written, and the record that
// holds it is refused with a DecodeError naming the key.
QJsonValue finite(double value, const QString& key);

qint64 integer(const Json::Reader& object, const QString& key);
std::optional<qint64> optionalInteger(const Json::Reader& object, const QString& key);
double number(const Json::Reader& object, const QString& key);
std::optional<double> optionalNumber(const Json::Reader& object, const QString& key);
std::optional<float> optionalFloat(const Json::Reader& object, const QString& key);
bool boolean(const Json::Reader& object, const QString& key);
std::vector<qint64> integerList(const Json::Reader& object, const QString& key);

// A text that must name a case: `fromString` gives none for a text that names none.
template <typename Enum, typename FromString>
std::optional<Enum> optionalCase(const Json::Reader& object, const QString& key, FromString fromString) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    const auto value = fromString(member->toString());
    if (!value)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return value;
}

template <typename Enum, typename FromString>
Enum requiredCase(const Json::Reader& object, const QString& key, FromString fromString) {
    const Json::Reader member = object.member(key);
    const auto value = fromString(member.toString());
    if (!value)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member.path());
    return *value;
}

// A 32-bit float written with its own shortest digits (2.8, not 2.799999952316284).
QJsonValue floatValue(float value);
QJsonArray integers(const std::vector<qint64>& values);
QJsonArray texts(const std::vector<QString>& values);

// Optional fields are left out when absent, never written as null.
template <typename T> void put(QJsonObject& object, const QString& key, const std::optional<T>& value) {
    if (value)
        object.insert(key, *value);
}
void put(QJsonObject& object, const QString& key, const std::optional<float>& value);

} // namespace tessarin::CaptureJson
