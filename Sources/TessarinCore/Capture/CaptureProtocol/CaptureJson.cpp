/*
 * Reads checked numbers, lists and optional fields out of phone-link payloads and turns finished
 * messages back into compact bytes. Reading starts at object(), whose reader the field helpers
 * look keys up in; the integer and number helpers end in toInteger() and toNumber(), which throw
 * with the value's path when the kind is wrong. Writing gathers values in a QJsonObject, which
 * bytes() checks with writable() before laying the members out in wire order.
 */
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace tessarin::CaptureJson {

namespace {

[[noreturn]] void wrongKind(const Json::Reader& value) {
    throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, value.path());
}

qint64 toInteger(const Json::Reader& value) {
    const QJsonValue& json = value.value();
    if (!json.isDouble())
        wrongKind(value);
    // A number that is no whole 64-bit value gives back whichever default it is handed.
    const qint64 low = std::numeric_limits<qint64>::min();
    const qint64 high = std::numeric_limits<qint64>::max();
    // A failed conversion shows itself just by returning the default, so the value is asked for
    // with two different ones. For 2.5 the calls give low and then high, so it is refused; a
    // genuine minimum gives low both times and is accepted.
    const qint64 whole = json.toInteger(low);
    if (whole == low && json.toInteger(high) == high)
        wrongKind(value);
    return whole;
}

double toNumber(const Json::Reader& value) {
    if (!value.value().isDouble())
        wrongKind(value);
    return value.value().toDouble();
}

// The members of the desktop's own messages in their wire order; any other message leads with
// "type", and members not listed follow in key order.
const QStringList& memberOrder(const QString& type) {
    // Both tables are static because the function returns a reference into them.
    static const std::map<QString, QStringList> orders{
        {QStringLiteral("paired"), {"type", "host", "features", "protocol"}},
        {QStringLiteral("rejected"), {"type", "reason"}},
        {QStringLiteral("config"), {"type", "format", "aspect", "destination", "folderId", "preview"}},
        {QStringLiteral("receipt"), {"type", "filename", "ok", "reason"}},
        {QStringLiteral("libraryUnchanged"), {"type", "revision"}},
        {QStringLiteral("libraryImage"), {"type", "kind", "id", "bytes", "missing"}},
        {QStringLiteral("libraryDetail"), {"type", "id", "detail"}},
    };
    static const QStringList typeFirst{QStringLiteral("type")};
    const auto found = orders.find(type);
    return found == orders.end() ? typeFirst : found->second;
}

QByteArray compact(const QJsonValue& value) {
    // QJsonDocument takes an object or an array at its top, so the value is wrapped in a
    // one-element array and the two brackets are cut off again: [2.8] becomes 2.8. Quotes and
    // escapes of a text stay in place.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

bool writable(const QJsonValue& value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(),
                           [](const QJsonValue& element) { return writable(element); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(),
                           [](const QJsonValue& member) { return writable(member); });
    }
    return true;
}

QJsonValue finite(double value, const QString& key) {
    // There is no reader behind a plain double, so the path stays empty and the key alone tells
    // where the error is.
    if (!std::isfinite(value))
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {}, key);
    return value;
}

Json::Reader object(const QByteArray& payload) {
    Json::Reader reader(Json::parse(payload));
    if (!reader.value().isObject())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {});
    return reader;
}

QByteArray bytes(const QJsonObject& message) {
    if (!writable(message))
        return QByteArrayLiteral("{}");
    QStringList keys;
    // Listed keys the message lacks are skipped, so an absent optional leaves no gap: a receipt
    // holding filename, ok and type comes out as type, filename, ok.
    for (const QString& key : memberOrder(message.value(QStringLiteral("type")).toString()))
        if (message.contains(key))
            keys << key;
    for (const QString& key : message.keys())
        if (!keys.contains(key))
            keys << key;
    QByteArray text("{");
    for (const QString& key : keys) {
        // Length 1 means just the opening brace is there, so the first member gets no comma.
        if (text.size() > 1)
            text += ',';
        text += compact(key) + ':' + compact(message.value(key));
    }
    return text + '}';
}

qint64 integer(const Json::Reader& object, const QString& key) {
    return toInteger(object.member(key));
}

std::optional<qint64> optionalInteger(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    return toInteger(*member);
}

double number(const Json::Reader& object, const QString& key) {
    return toNumber(object.member(key));
}

std::optional<double> optionalNumber(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    return toNumber(*member);
}

std::optional<float> optionalFloat(const Json::Reader& object, const QString& key) {
    const auto value = optionalNumber(object, key);
    if (!value)
        return std::nullopt;
    // A number no float can hold is as unreadable as one of the wrong kind.
    if (std::abs(*value) > double(std::numeric_limits<float>::max()))
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, object.member(key).path());
    // The range check must come first, since converting a double beyond float's range is undefined
    // behaviour: 1e39 is refused above, while 0.1 is merely rounded here.
    return static_cast<float>(*value);
}

bool boolean(const Json::Reader& object, const QString& key) {
    return object.member(key).toBool();
}

std::vector<qint64> integerList(const Json::Reader& object, const QString& key) {
    std::vector<qint64> values;
    // One element that is not a whole number makes the entire list throw.
    for (const Json::Reader& element : object.member(key).elements())
        values.push_back(toInteger(element));
    return values;
}

QJsonValue floatValue(float value) {
    // Both conversions ignore the program's locale.
    char digits[64];
    // to_chars gives the shortest digits that read back as the same float, and these are parsed
    // again as a double, so 2.8f travels as 2.8. The text has no terminating zero; written.ptr
    // marks its end.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double widened = value;
    std::from_chars(digits, written.ptr, widened);
    return widened;
}

QJsonArray integers(const std::vector<qint64>& values) {
    QJsonArray array;
    for (const qint64 value : values)
        array.append(value);
    return array;
}

QJsonArray texts(const std::vector<QString>& values) {
    QJsonArray array;
    for (const QString& value : values)
        array.append(value);
    return array;
}

// As a non-template, this overload wins over the generic put() for an optional float, so the value
// passes through floatValue() instead of being widened directly.
void put(QJsonObject& object, const QString& key, const std::optional<float>& value) {
    if (value)
        object.insert(key, floatValue(*value));
}

} // namespace tessarin::CaptureJson
