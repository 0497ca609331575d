#pragma once

#include <QString>
#include <map>
#include <optional>

class QJsonObject;
class QJsonValue;

// The relay hands the application every tool argument as text.
namespace tessarin::ArgumentText {

// The text form of one argument value: numbers in decimal, arrays as their elements' texts joined
// with ",", objects as compact JSON; null has none.
std::optional<QString> text(const QJsonValue& value);

// Every argument that has a text form, under its own name.
std::map<QString, QString> textArguments(const QJsonObject& arguments);

} // namespace tessarin::ArgumentText
