#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

class QJsonValue;

namespace tessarin {

// A CBOR value in the deterministic form the Content Credentials claims use: map entries keep the
// order they were given in, lengths are the shortest that hold them.
class CborValue {
public:
    enum class Kind { integer, bytes, text, array, map, boolean, null, floating, tagged };

    static CborValue integer(qint64 value);
    static CborValue bytes(QByteArray value);
    static CborValue text(const QString& value);
    static CborValue array(std::vector<CborValue> elements);
    static CborValue map(std::vector<std::pair<CborValue, CborValue>> entries);
    static CborValue boolean(bool value);
    static CborValue null();
    static CborValue floating(double value);
    static CborValue tagged(quint64 tag, CborValue value);
    // JSON as CBOR: whole numbers as integers, other numbers as doubles, objects as text-keyed maps.
    static CborValue fromJson(const QJsonValue& json);

    Kind kind() const { return kind_; }
    QByteArray encoded() const;

private:
    void encodeInto(QByteArray& out) const;

    Kind kind_ = Kind::null;
    qint64 integer_ = 0;
    double floating_ = 0;
    QByteArray bytes_;
    std::vector<CborValue> elements_;
    std::vector<std::pair<CborValue, CborValue>> entries_;
};

} // namespace tessarin
