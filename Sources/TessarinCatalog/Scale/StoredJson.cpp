/*
 * Turns stored JSON text and values into plain C++ types, answering none instead of a partial or
 * defaulted result. The text readers parse first and hand on only the expected top-level kind;
 * pointList then leaves the items to points, which reads each coordinate through number.
 */
#include "TessarinCatalog/Scale/StoredJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessarin::StoredJson {

std::optional<QJsonObject> object(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    // Text that does not parse gives a null document, so the isObject() test turns away both
    // malformed JSON and a top-level array.
    const QJsonDocument json = QJsonDocument::fromJson(text->toUtf8());
    if (!json.isObject())
        return std::nullopt;
    return json.object();
}

std::optional<double> number(const QJsonObject& json, const QString& key) {
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

bool optionalNumber(const QJsonObject& json, const QString& key, std::optional<double>& out) {
    const QJsonValue value = json.value(key);
    // Cleared before the checks, so a caller that reuses `out` never keeps an earlier value, even
    // when the answer is false.
    out.reset();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

// One bad item discards the whole list: [{"x":1,"y":2},{"x":3}] gives none, not one point. An
// empty array is readable and gives an empty list.
std::optional<std::vector<Point>> points(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<Point> list;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject point = item.toObject();
        const auto x = number(point, QStringLiteral("x"));
        const auto y = number(point, QStringLiteral("y"));
        if (!item.isObject() || !x || !y)
            return std::nullopt;
        list.push_back({*x, *y});
    }
    return list;
}

std::optional<std::vector<Point>> pointList(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(text->toUtf8());
    if (!json.isArray())
        return std::nullopt;
    return points(json.array());
}

std::optional<std::vector<double>> numbers(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<double> list;
    for (const QJsonValue& item : value.toArray()) {
        // Strict like points: a number written as a string, such as "2.5", makes the list
        // unreadable.
        if (!item.isDouble())
            return std::nullopt;
        list.push_back(item.toDouble());
    }
    return list;
}

} // namespace tessarin::StoredJson
