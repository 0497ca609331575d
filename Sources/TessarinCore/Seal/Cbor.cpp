/*
 * Builds CBOR values as a tree and turns the tree into bytes. The static makers set a kind and
 * fill the one member that kind uses, and fromJson calls them recursively for nested arrays and
 * objects. encoded() starts with an empty buffer, and encodeInto appends each value to it depth
 * first, with head writing the opening bytes of the kinds that have a length, count, number or
 * tag. Nothing is sorted or checked for duplicate keys along the way, so the order given to map is
 * the order in the output.
 */
#include "TessarinCore/Seal/Cbor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace tessarin {

namespace {

// Puts the major type in the top three bits and the value, or a code for how many bytes follow, in
// the low five. Taking the first range that fits gives the shortest form: an array of 500 elements
// starts 0x99 0x01 0xF4, that is 0x80 | 25 and then 500 with its high byte first.
void head(QByteArray& out, int major, quint64 value) {
    const char type = char(major << 5);
    if (value < 24) {
        out.append(char(type | char(value)));
    } else if (value <= 0xFF) {
        out.append(char(type | 24));
        out.append(char(value));
    } else if (value <= 0xFFFF) {
        out.append(char(type | 25));
        for (int shift = 8; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    } else if (value <= 0xFFFFFFFFull) {
        out.append(char(type | 26));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    } else {
        out.append(char(type | 27));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    }
}

} // namespace

CborValue CborValue::integer(qint64 value) {
    CborValue v;
    v.kind_ = Kind::integer;
    v.integer_ = value;
    return v;
}
CborValue CborValue::bytes(QByteArray value) {
    CborValue v;
    v.kind_ = Kind::bytes;
    v.bytes_ = std::move(value);
    return v;
}
CborValue CborValue::text(const QString& value) {
    CborValue v;
    v.kind_ = Kind::text;
    // Kept as UTF-8 because the length written before a text counts bytes, not characters: "é" is
    // written as 0x62 0xC3 0xA9.
    v.bytes_ = value.toUtf8();
    return v;
}
CborValue CborValue::array(std::vector<CborValue> elements) {
    CborValue v;
    v.kind_ = Kind::array;
    v.elements_ = std::move(elements);
    return v;
}
CborValue CborValue::map(std::vector<std::pair<CborValue, CborValue>> entries) {
    CborValue v;
    v.kind_ = Kind::map;
    v.entries_ = std::move(entries);
    return v;
}
CborValue CborValue::boolean(bool value) {
    CborValue v;
    v.kind_ = Kind::boolean;
    v.integer_ = value ? 1 : 0;
    return v;
}
CborValue CborValue::null() {
    return {};
}
CborValue CborValue::floating(double value) {
    CborValue v;
    v.kind_ = Kind::floating;
    v.floating_ = value;
    return v;
}
CborValue CborValue::tagged(quint64 tag, CborValue value) {
    CborValue v;
    v.kind_ = Kind::tagged;
    // The cast is undone in encodeInto, so a tag above the signed range still comes out unchanged.
    v.integer_ = qint64(tag);
    v.elements_ = {std::move(value)};
    return v;
}

CborValue CborValue::fromJson(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return boolean(json.toBool());
    case QJsonValue::Double: {
        const double number = json.toDouble();
        // Below 2^53 a double holds each whole number exactly, so the cast loses nothing: 3.0
        // becomes the integer 3, while 3.5 and 2^53 itself stay doubles.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
            return integer(qint64(number));
        return floating(number);
    }
    case QJsonValue::String:
        return text(json.toString());
    case QJsonValue::Array: {
        std::vector<CborValue> elements;
        for (const QJsonValue& element : json.toArray())
            elements.push_back(fromJson(element));
        return array(std::move(elements));
    }
    case QJsonValue::Object: {
        std::vector<std::pair<CborValue, CborValue>> entries;
        const QJsonObject object = json.toObject();
        // QJsonObject iterates by sorted key, so the map follows that order and not the order of
        // the JSON text.
        for (auto it = object.begin(); it != object.end(); ++it)
            entries.emplace_back(text(it.key()), fromJson(it.value()));
        return map(std::move(entries));
    }
    // Takes both JSON null and an undefined value.
    default:
        return null();
    }
}

QByteArray CborValue::encoded() const {
    QByteArray out;
    encodeInto(out);
    return out;
}

void CborValue::encodeInto(QByteArray& out) const {
    switch (kind_) {
    case Kind::integer:
        // A negative n is written as -1 - n under major type 1, so -500 is stored as 499. This
        // form cannot overflow, even for the smallest qint64, where negating would.
        if (integer_ >= 0)
            head(out, 0, quint64(integer_));
        else
            head(out, 1, quint64(-1 - integer_));
        return;
    case Kind::bytes:
        head(out, 2, quint64(bytes_.size()));
        out.append(bytes_);
        return;
    case Kind::text:
        head(out, 3, quint64(bytes_.size()));
        out.append(bytes_);
        return;
    case Kind::array:
        head(out, 4, elements_.size());
        for (const CborValue& element : elements_)
            element.encodeInto(out);
        return;
    case Kind::map:
        head(out, 5, entries_.size());
        for (const auto& [key, value] : entries_) {
            key.encodeInto(out);
            value.encodeInto(out);
        }
        return;
    case Kind::boolean:
        out.append(char(integer_ ? 0xF5 : 0xF4));
        return;
    case Kind::null:
        out.append(char(0xF6));
        return;
    case Kind::floating: {
        out.append(char(0xFB));
        quint64 bits = 0;
        // Copies the bit pattern; the shifts then write it high byte first on any host, so 1.5
        // gives 0xFB 0x3F 0xF8 and six zero bytes.
        std::memcpy(&bits, &floating_, sizeof bits);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((bits >> shift) & 0xFF));
        return;
    }
    case Kind::tagged:
        head(out, 6, quint64(integer_));
        // Relies on tagged() having stored exactly one element.
        elements_.front().encodeInto(out);
        return;
    }
}

} // namespace tessarin
