#pragma once

#include <QDateTime>
#include <optional>

class QString;

// The dates of the library mirror: the catalogue's "2025-03-01 09:30:12" (read as UTC), and ISO 8601
// with a zone, with or without fractional seconds.
namespace tessarin::LibraryDate {

// None for an absent or empty text and for any text none of the three forms takes.
std::optional<QDateTime> parse(const std::optional<QString>& text);

} // namespace tessarin::LibraryDate
