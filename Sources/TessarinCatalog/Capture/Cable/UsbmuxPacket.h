#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The USB multiplexing service's packets: a 16-byte little-endian header (length, version 1,
// message 8, tag) and an XML property list.
namespace tessarin::UsbmuxPacket {

inline constexpr qsizetype headerBytes = 16;
// No answer or notice of the service comes near this; a larger length is a broken stream.
inline constexpr quint32 largestPacket = 1024 * 1024;

using Entry = std::pair<QString, QVariant>;

// Integers become <integer> entries, everything else <string>; keys and texts are fixed words.
QByteArray encode(const std::vector<Entry>& entries, quint32 tag);
quint32 littleEndian(const QByteArray& bytes, qsizetype at);
// The text of the first <string> or <integer> element that follows the key, anywhere in the list.
std::optional<QString> value(const QString& plist, const QString& key);

// One packet cut off the front of a buffer.
enum class Cut { incomplete, packet, malformed };
// Cuts the first packet's body into `body` when it is whole; a length below the header or above
// `largestPacket` is malformed and leaves the buffer as it was.
Cut cut(QByteArray& buffer, QString& body);

} // namespace tessarin::UsbmuxPacket
