#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin::StoredJson {

// Strict readers of the JSON the catalogue stores: a required key that is missing or of the wrong
// kind makes the whole value unreadable, as does an optional key of the wrong kind (null counts as
// absent).
std::optional<QJsonObject> object(const std::optional<QString>& text);
std::optional<double> number(const QJsonObject& json, const QString& key);
// Absent → ok with none; present but not a number → not ok.
bool optionalNumber(const QJsonObject& json, const QString& key, std::optional<double>& out);
std::optional<std::vector<Point>> points(const QJsonValue& value);
// A JSON array of points stored as text.
std::optional<std::vector<Point>> pointList(const std::optional<QString>& text);
std::optional<std::vector<double>> numbers(const QJsonValue& value);

} // namespace tessarin::StoredJson
