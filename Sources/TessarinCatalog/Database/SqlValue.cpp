/*
 * Converts a stored value to the type a caller asks for by testing the variant's alternatives in
 * turn, ending with 0 or empty for NULL. The optional forms test for NULL first and then rely on
 * the same conversions.
 */
#include "TessarinCatalog/Database/SqlValue.h"

namespace tessarin {

qint64 SqlValue::toInt() const {
    if (auto i = std::get_if<qint64>(&value_))
        return *i;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto d = std::get_if<double>(&value_))
        return qint64(*d);
    if (auto t = std::get_if<QString>(&value_))
        return t->trimmed().toLongLong();
    if (auto b = std::get_if<QByteArray>(&value_))
        return b->trimmed().toLongLong();
    return 0;
}

double SqlValue::toDouble() const {
    if (auto i = std::get_if<qint64>(&value_))
        return double(*i);
    if (auto d = std::get_if<double>(&value_))
        return *d;
    if (auto t = std::get_if<QString>(&value_))
        return t->trimmed().toDouble();
    if (auto b = std::get_if<QByteArray>(&value_))
        return b->trimmed().toDouble();
    return 0.0;
}

QString SqlValue::toText() const {
    if (auto i = std::get_if<qint64>(&value_))
        return QString::number(*i);
    // Seventeen significant digits are enough for a double to be read back unchanged.
    if (auto d = std::get_if<double>(&value_))
        return QString::number(*d, 'g', 17);
    if (auto t = std::get_if<QString>(&value_))
        return *t;
    if (auto b = std::get_if<QByteArray>(&value_))
        return QString::fromUtf8(*b);
    return {};
}

QByteArray SqlValue::toBlob() const {
    if (auto b = std::get_if<QByteArray>(&value_))
        return *b;
    if (isNull())
        return {};
    // A number becomes the bytes of its decimal text: 42 gives the two bytes "42".
    return toText().toUtf8();
}

std::optional<qint64> SqlValue::optInt() const {
    // toInt() would return 0 for NULL, which a caller could not tell from a stored 0.
    if (isNull())
        return std::nullopt;
    return toInt();
}

std::optional<double> SqlValue::optDouble() const {
    if (isNull())
        return std::nullopt;
    return toDouble();
}

std::optional<QString> SqlValue::optText() const {
    if (isNull())
        return std::nullopt;
    return toText();
}

} // namespace tessarin
