#pragma once

#include "TessarinCore/Error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// What the assistant's write tools share: their limits, their refusal, and the readers of their
// text arguments.
namespace tessarin::AIAdminArguments {

constexpr int callsAMinute = 60;
constexpr int objectsADay = 5000;
constexpr int objectsACall = 200;
constexpr qint64 codeLifetime = 600; // seconds

// A sentence for the assistant that says what to do next; answered as it stands.
class Refusal : public Error {
public:
    using Error::Error;
};

std::optional<QString> arg(const std::map<QString, QString>& args, const QString& key);
// Cut at commas, semicolons, spaces and brackets; pieces that are not whole numbers are skipped.
std::vector<qint64> idList(const std::optional<QString>& text);
// "3, 7, 12".
QString joined(const std::vector<qint64>& ids);
// A JSON value as a field's text: strings as they are, numbers in digits, true 1, false 0.
QString plainText(const QJsonValue& value);
// A JSON value as the text of the record field `key`: a text, a number or true/false as plainText
// gives it, cleaned of control characters, hidden marks and lone surrogates as an import's values
// are. Throws Refusal, naming the field and the kind it takes, for an object, a list or null.
QString fieldText(const QString& key, const QJsonValue& value);
// None unless the text is a JSON object.
std::optional<QJsonObject> jsonObject(const std::optional<QString>& text);
// Eight lower-case hexadecimal characters, new each time.
QString newCode();

} // namespace tessarin::AIAdminArguments
