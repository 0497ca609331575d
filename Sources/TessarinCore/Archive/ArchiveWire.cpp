/*
 * Writes and reads the archive's JSON. On the way out, body refuses an object holding a value that
 * isSendable rejects, then serialises it. On the way in, camelKeys rebuilds a parsed value with
 * its keys renamed through camelKey, and message pulls the error text out of an answer body.
 * listingKey is a separate spelling rule that camelKeys does not use. The functions keep no state
 * between calls.
 */
#include "TessarinCore/Archive/ArchiveWire.h"

#include "TessarinCore/Archive/ArchiveError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>

namespace tessarin::ArchiveWire {

bool isSendable(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& element : value.toArray())
            if (!isSendable(element))
                return false;
        return true;
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!isSendable(it.value()))
                return false;
        return true;
    }
    // Undefined marks an absent value and has no JSON form, while null, booleans and strings fall
    // to the default and pass.
    case QJsonValue::Undefined:
        return false;
    default:
        return true;
    }
}

QByteArray body(const QJsonObject& object) {
    if (!isSendable(object))
        throw ArchiveError::unsendable();
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString camelKey(const QString& key) {
    if (!key.contains(QLatin1Char('_')))
        return key;
    // Empty pieces are skipped, so "_file__URL" gives "fileURL": outer and doubled underscores go,
    // and the rest of each word keeps its case. A key of underscores alone becomes empty.
    const QStringList words = key.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QString result;
    for (const QString& word : words) {
        if (result.isEmpty())
            result = word;
        else
            result += word.left(1).toUpper() + word.mid(1);
    }
    return result;
}

QString listingKey(const QString& key) {
    if (!key.contains(QLatin1Char('_')))
        return key;
    qsizetype first = 0;
    while (first < key.size() && key[first] == QLatin1Char('_'))
        ++first;
    qsizetype last = key.size();
    while (last > first && key[last - 1] == QLatin1Char('_'))
        --last;
    const QStringList pieces = key.mid(first, last - first).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QString joined;
    for (const QString& piece : pieces) {
        if (joined.isEmpty())
            joined = piece.toLower();
        else
            joined += piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    // "_file_URL_" gives "_" + "fileUrl" + "_". For a key of underscores alone, first and last
    // both end at its size, so the key comes back unchanged.
    return key.left(first) + joined + key.mid(last);
}

QJsonValue camelKeys(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(camelKeys(element));
        return array;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject converted;
        // Keys that become the same, such as "a_b" and "aB", leave one entry, since insert
        // replaces the earlier value.
        for (auto it = object.begin(); it != object.end(); ++it)
            converted.insert(camelKey(it.key()), camelKeys(it.value()));
        return converted;
    }
    return value;
}

std::optional<QString> message(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue text = document.object().value(QStringLiteral("error"));
    if (!text.isString())
        return std::nullopt;
    return text.toString();
}

} // namespace tessarin::ArchiveWire
