#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// The web archive's JSON conventions: bodies written compactly, answers read with their
// snake_case keys turned into camelCase.
namespace tessarin::ArchiveWire {

// Whether every number inside is finite (JSON cannot carry NaN or infinity).
bool isSendable(const QJsonValue& value);
// The body as compact JSON; throws ArchiveError::unsendable for a value JSON cannot carry.
QByteArray body(const QJsonObject& object);

// "used_bytes" → "usedBytes": underscores dropped, each later word capitalised.
QString camelKey(const QString& key);
// The listing's spelling: pieces lower-cased but for the first letter of later ones; underscores at
// the very start or end stay.
QString listingKey(const QString& key);
// The value with camelKey applied to the keys of every object inside it.
QJsonValue camelKeys(const QJsonValue& value);

// The "error" text of an answer body when it is a non-empty JSON object whose "error" is text.
std::optional<QString> message(const QByteArray& body);

} // namespace tessarin::ArchiveWire
