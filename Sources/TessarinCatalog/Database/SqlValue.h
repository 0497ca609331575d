#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>

namespace tessarin {

// One SQLite value: NULL, a 64-bit integer, a double, a text or a blob. Converts implicitly from the
// C++ types queries bind, so arguments can be written as a braced list: `{id, name, std::nullopt}`.
class SqlValue {
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : value_(qint64(v)) {}
    SqlValue(long v) : value_(qint64(v)) {}
    SqlValue(long long v) : value_(qint64(v)) {}
    SqlValue(bool v) : value_(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : value_(v) {}
    SqlValue(QString v) : value_(std::move(v)) {}
    SqlValue(const char* v) : value_(QString::fromUtf8(v)) {}
    SqlValue(QByteArray v) : value_(std::move(v)) {}
    template <typename T> SqlValue(const std::optional<T>& v) {
        if (v)
            *this = SqlValue(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isInteger() const { return std::holds_alternative<qint64>(value_); }
    bool isReal() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<QString>(value_); }
    bool isBlob() const { return std::holds_alternative<QByteArray>(value_); }

    // Conversions follow SQLite's own: NULL reads as 0 or empty, numbers and texts convert.
    qint64 toInt() const;
    double toDouble() const;
    bool toBool() const { return toInt() != 0; }
    QString toText() const;
    QByteArray toBlob() const;

    // NULL reads as absent.
    std::optional<qint64> optInt() const;
    std::optional<double> optDouble() const;
    std::optional<QString> optText() const;

    const Storage& storage() const { return value_; }
    bool operator==(const SqlValue&) const = default;

private:
    Storage value_;
};

} // namespace tessarin
