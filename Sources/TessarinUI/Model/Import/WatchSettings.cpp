/*
 * Turns the watch settings into compact JSON and back. Writing leaves out the key of an empty
 * optional, and reading takes a missing key as empty, so the two must change together. Reading is
 * all or nothing: one value of the wrong type rejects the whole object, and no half-filled
 * settings come out.
 */
#include "TessarinUI/Model/Import/WatchSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

QByteArray WatchSettings::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("enabled"), enabled);
    if (path)
        object.insert(QStringLiteral("path"), *path);
    if (targetFolderID)
        object.insert(QStringLiteral("targetFolderID"), *targetFolderID);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WatchSettings> WatchSettings::fromJson(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue enabled = object.value(QStringLiteral("enabled"));
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue target = object.value(QStringLiteral("targetFolderID"));
    // The collection is a 64-bit integer: a number with a fraction, or beyond that range, names none.
    const auto wholeNumber = [](const QJsonValue& value) {
        // toInteger returns its argument when the number is no exact 64-bit integer, so 2.5 gives
        // 0 and 1, which differ and fail the test, while 7 gives 7 both times.
        return value.isDouble() && value.toInteger(0) == value.toInteger(1);
    };
    if (!enabled.isBool() || !(path.isUndefined() || path.isNull() || path.isString()) ||
        !(target.isUndefined() || target.isNull() || wholeNumber(target)))
        return std::nullopt;
    WatchSettings settings;
    settings.enabled = enabled.toBool();
    if (path.isString())
        settings.path = path.toString();
    if (target.isDouble())
        settings.targetFolderID = target.toInteger();
    return settings;
}

} // namespace tessarin
