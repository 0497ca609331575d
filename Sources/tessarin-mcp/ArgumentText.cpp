/*
 * Turns JSON tool arguments into plain text. The map builder runs the value converter over an
 * argument object's members; the converter calls itself for array elements and leaves numbers to a
 * helper. No state is kept between calls, so pool threads can convert side by side.
 */
#include "tessarin-mcp/ArgumentText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <cmath>

namespace tessarin::ArgumentText {

namespace {

// Whole numbers become integers only while they fit a signed 64-bit integer (below 2^63 in
// magnitude); larger ones, such as 1e20, keep their shortest decimal text instead of overflowing.
QString numberText(const QJsonValue& value) {
    // Integers are read as integers first: 9007199254740993 taken through a double would come out
    // as 9007199254740992.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return QString::number(number.toLongLong());
    const double real = value.toDouble();
    constexpr double integerLimit = 9223372036854775808.0; // 2^63
    if (std::trunc(real) == real && std::fabs(real) < integerLimit)
        return QString::number(static_cast<qint64>(real));
    // 2.5 ends here as "2.5", and 1e20 as "1e+20".
    return QString::number(real, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QString> text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        // [1,[2,3],null] becomes "1,2,3": inner arrays flatten, a null leaves no gap, and an empty
        // array gives an empty text rather than none.
        QStringList parts;
        for (const QJsonValue& element : value.toArray())
            if (const auto part = text(element))
                parts.append(*part);
        return parts.join(',');
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

std::map<QString, QString> textArguments(const QJsonObject& arguments) {
    std::map<QString, QString> texts;
    // A null argument is left out, while false, 0 and "" stay: the test is whether a text exists,
    // not what it says.
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        if (auto argument = text(it.value()))
            texts.emplace(it.key(), std::move(*argument));
    return texts;
}

} // namespace tessarin::ArgumentText
