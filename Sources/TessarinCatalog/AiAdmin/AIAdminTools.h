#pragma once

#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>

namespace tessarin {

class Catalog;

namespace AIAdminChannel {
struct Request;
struct Response;
} // namespace AIAdminChannel

// The assistant's read-only tools, answered straight from the catalogue; stateless, so any number may
// run at once on any thread.
namespace AIAdminTools {

// Never throws: every refusal and every failed read becomes a failure answer.
AIAdminChannel::Response answer(const AIAdminChannel::Request& request, const Catalog& catalog);

// The answers' JSON text: compact, keys sorted, "/" escaped, other text as UTF-8.
QString json(const QJsonValue& value);
// A whole number: trimmed of spaces and tabs, optional sign, within 64 bits; else none.
std::optional<qint64> wholeNumber(const std::optional<QString>& text);
std::optional<QString> argument(const std::map<QString, QString>& args, const QString& key);

} // namespace AIAdminTools

} // namespace tessarin
