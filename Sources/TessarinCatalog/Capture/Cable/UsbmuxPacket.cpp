#include "TessarinCatalog/Capture/Cable/UsbmuxPacket.h"

#include <QRegularExpression>
#include <QtEndian>

namespace tessarin::UsbmuxPacket {

namespace {

QByteArray plist(const std::vector<Entry>& entries) {
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
        "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries) {
        text += "<key>" + key.toUtf8() + "</key>";
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
            value.typeId() == QMetaType::UInt)
            text += "<integer>" + QByteArray::number(value.toLongLong()) + "</integer>";
        else
            text += "<string>" + value.toString().toUtf8() + "</string>";
    }
    return text + "</dict></plist>";
}

void appendLittleEndian(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

QByteArray encode(const std::vector<Entry>& entries, quint32 tag) {
    const QByteArray body = plist(entries);
    QByteArray packet;
    packet.reserve(headerBytes + body.size());
    appendLittleEndian(packet, quint32(body.size() + headerBytes));
    appendLittleEndian(packet, 1);
    appendLittleEndian(packet, 8);
    appendLittleEndian(packet, tag);
    return packet + body;
}

quint32 littleEndian(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

std::optional<QString> value(const QString& plist, const QString& key) {
    const QRegularExpression pattern("<key>" + QRegularExpression::escape(key) +
                                     R"(</key>\s*<(string|integer)>([^<]*)</\1>)");
    const QRegularExpressionMatch match = pattern.match(plist);
    return match.hasMatch() ? std::optional(match.captured(2)) : std::nullopt;
}

Cut cut(QByteArray& buffer, QString& body) {
    if (buffer.size() < headerBytes)
        return Cut::incomplete;
    const quint32 length = littleEndian(buffer, 0);
    if (length < headerBytes || length > largestPacket)
        return Cut::malformed;
    if (buffer.size() < qsizetype(length))
        return Cut::incomplete;
    body = QString::fromUtf8(buffer.mid(headerBytes, length - headerBytes));
    buffer.remove(0, length);
    return Cut::packet;
}

} // namespace tessarin::UsbmuxPacket
