/*
 * Filters the items of a stored canvas layout by the objects they refer to. keepLiveItems parses
 * the text, asks keeps about each item in turn and writes new JSON only when an item was dropped.
 */
#include "TessarinCatalog/Import/V05Layouts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tessarin::V05Importer {
namespace {

// The id a JSON number names (its whole part), when a 64-bit id can hold it.
std::optional<qint64> idOf(double number) {
    // Both bounds lie just inside the 64-bit range of about 9.22e18, because converting a double
    // beyond it, or a NaN, to qint64 is undefined.
    if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return qint64(number);
}

bool keeps(const QJsonObject& item, const std::set<qint64>& liveIDs) {
    const QJsonValue id = item.value("objectId");
    // An item without a numeric objectId names no object, so it stays whatever liveIDs holds.
    if (item.isEmpty() || id.isUndefined() || !id.isDouble())
        return true;
    const std::optional<qint64> objectId = idOf(id.toDouble());
    return objectId && liveIDs.count(*objectId);
}

} // namespace

std::pair<std::optional<QString>, int> keepLiveItems(const QString& layout, const std::set<qint64>& liveIDs) {
    const QJsonDocument document = QJsonDocument::fromJson(layout.toUtf8());
    if (!document.isObject() || !document.object().value("items").isArray())
        return {std::nullopt, 0};
    QJsonObject top = document.object();
    QJsonArray kept;
    int dropped = 0;
    for (const QJsonValue& item : top.value("items").toArray()) {
        if (!item.isObject())
            return {std::nullopt, 0};
        if (keeps(item.toObject(), liveIDs))
            kept.append(item);
        else
            ++dropped;
    }
    // Handing back the input itself keeps its spacing and key order, which a round trip through
    // QJsonObject would change.
    if (dropped == 0)
        return {layout, 0};
    top.insert("items", kept);
    return {QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact)), dropped};
}

} // namespace tessarin::V05Importer
