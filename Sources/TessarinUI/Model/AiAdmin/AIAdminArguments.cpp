/*
 * Turns the text arguments of a tool call into ids, JSON objects and field texts, and ids back
 * into text. The functions keep no state between calls. Unreadable input yields fewer ids or none
 * at all; fieldText alone throws, because a wrong kind of value must not reach a record.
 */
#include "TessarinUI/Model/AiAdmin/AIAdminArguments.h"

#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCore/MetadataImport/ImportedText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <cmath>

namespace tessarin::AIAdminArguments {

std::optional<QString> arg(const std::map<QString, QString>& args, const QString& key) {
    return AIAdminTools::argument(args, key);
}

std::vector<qint64> idList(const std::optional<QString>& text) {
    static const QRegularExpression separators(QStringLiteral("[,; \\[\\]]"));
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    std::vector<qint64> ids;
    if (!text)
        return ids;
    for (const QString& piece : text->split(separators, Qt::SkipEmptyParts)) {
        // The sign is removed before parsing, so "1+2" would read as 12; the pattern then rejects
        // it, while "+7" passes as 7. A number beyond 64 bits leaves fits false and is dropped.
        // Order, duplicates and negative ids are kept.
        bool fits = false;
        const qint64 id = QString(piece).remove(QLatin1Char('+')).toLongLong(&fits, 10);
        if (whole.match(piece).hasMatch() && fits)
            ids.push_back(id);
    }
    return ids;
}

QString joined(const std::vector<qint64>& ids) {
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(", ");
}

QString plainText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) {
        // Whole numbers in their digits (only within the 64-bit range, where the cast is defined), others in
        // the shortest digits that read back as the same number: 0.1 stays 0.1, not 0.10000000000000001.
        const double number = value.toDouble();
        // 3.0 becomes "3" and 2.50 becomes "2.5"; 1e19 is whole but too large for the cast, so it
        // takes the shortest form below.
        if (std::abs(number) < 9.0e18 && number == std::trunc(number))
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    if (value.isNull())
        return QString();
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QString fieldText(const QString& key, const QJsonValue& value) {
    // Stays null for the kinds that plainText can turn into a field's text.
    const char* refused = value.isObject()  ? "an object"
                          : value.isArray() ? "a list"
                          : value.isNull()  ? "null"
                                            : nullptr;
    if (refused)
        throw Refusal(key + " takes a text (or a number), not " + QLatin1String(refused) + ".");
    return ImportedText::value(plainText(value));
}

std::optional<QJsonObject> jsonObject(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that does not parse gives a null document, so broken JSON, a list and an empty text end
    // here alike.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QString newCode() {
    // Without braces the first eight characters are the UUID's first group, which ends before the
    // first hyphen.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

} // namespace tessarin::AIAdminArguments
