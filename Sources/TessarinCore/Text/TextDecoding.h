#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Strict decoders for the text encodings that files handed to the program come in. Each gives
// nothing when the bytes are not valid in that encoding, rather than replacement characters.
namespace tessarin::TextDecoding {

std::optional<QString> utf8(const QByteArray& bytes);
std::optional<QString> utf16(const QByteArray& bytes, bool bigEndian);
std::optional<QString> utf32(const QByteArray& bytes, bool bigEndian);
// Through iconv; the five bytes Windows-1252 leaves unassigned make it fail.
std::optional<QString> windows1252(const QByteArray& bytes);
std::optional<QString> macRoman(const QByteArray& bytes);

// JSON in any Unicode encoding form (UTF-8, UTF-16 or UTF-32 of either byte order, told by a
// byte-order mark or by the zero bytes of the first characters) as UTF-8 without a byte-order mark.
std::optional<QByteArray> jsonAsUtf8(const QByteArray& bytes);

} // namespace tessarin::TextDecoding
