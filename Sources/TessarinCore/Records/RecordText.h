#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

// Text helpers shared by the record writers.
namespace tessarin::Exporters {

// The public resolver that an ARK is appended to; ends in "/".
QString arkResolverBase();
// The system's own namespace, bound to the prefix "tessarin" in XMP and JSON-LD.
QString ownNamespaceUri();

// The number a whole text spells in the C locale (strtod), or none: leading white space, trailing
// characters and the empty text do not read. "inf" and "nan" read.
std::optional<double> strictNumber(const QString& text);

// Texts compared by their Unicode scalar values, in composed form: byte order for ASCII, so upper case
// sorts first.
bool textLess(const QString& a, const QString& b);
// The same without composing first.
bool codePointLess(const QString& a, const QString& b);

// The tail of an element name made of free text: ASCII letters and digits kept, anything else "_".
QString xmlName(const QString& text);
// One CSV cell: a formula-like text gets a leading apostrophe; quoted when it needs it.
QString csvCell(const QString& text);
// A compact JSON string literal; control characters as \uXXXX except \t, \n and \r.
QString jsonString(const QString& text);
// A compact JSON object of texts, keys in text order.
QString jsonObject(const std::map<QString, QString>& values);
// The find spot as a DCMI point ("north=…; east=…; name=…"), or none without valid coordinates.
std::optional<QString> spatialCoverage(const std::map<QString, QString>& values);
// The dating as an interval ("-0500/0050", "1200/..", "../1200"), else the period as stored.
std::optional<QString> temporalCoverage(const std::map<QString, QString>& values);
QString arkResolverUrl(const QString& ark);
// The first text that is present and not empty, untrimmed.
std::optional<QString> firstNonEmpty(const std::vector<std::optional<QString>>& texts);

// The value under a key, or none when the key is missing.
std::optional<QString> valueOf(const std::map<QString, QString>& values, const QString& key);

} // namespace tessarin::Exporters

namespace tessarin::FindCoordinate {

// The text trimmed of spaces and tabs, read strictly, finite and within ±90; else none.
std::optional<double> latitude(const std::optional<QString>& text);
// Likewise within ±180.
std::optional<double> longitude(const std::optional<QString>& text);

} // namespace tessarin::FindCoordinate
