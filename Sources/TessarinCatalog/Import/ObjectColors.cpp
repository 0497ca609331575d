/*
 * Parses the JSON text of an object's colours into bulk and tinge lists, all or nothing: one bad
 * value makes the whole result absent. `fromJson` takes four arrays from the top object, and
 * `entries` joins them in pairs, colour i with share i, using `hexValue` for the colour. The bulk
 * arrays must be there, while the tinge ones may be missing or null.
 */
#include "TessarinCatalog/Import/ObjectColors.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {
namespace {

std::optional<int> hexValue(QString text) {
    if (text.startsWith('#'))
        text.remove(0, 1);
    if (text.size() != 6)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // QChar::isDigit also accepts digits of other scripts, so the bound of 128 keeps only 0 to
        // 9; -1 marks a character that is no hex digit.
        const int digit = c.isDigit() && c.unicode() < 128             ? c.unicode() - '0'
                          : (c.toLower() >= 'a' && c.toLower() <= 'f') ? c.toLower().unicode() - 'a' + 10
                                                                       : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// A required array, or for an optional one a missing or null value as empty.
std::optional<QJsonArray> arrayAt(const QJsonObject& object, const QString& key, bool required) {
    const QJsonValue value = object.value(key);
    if (value.isArray())
        return value.toArray();
    if (!required && (value.isUndefined() || value.isNull()))
        return QJsonArray();
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ObjectColors::Entry>> ObjectColors::entries(const QJsonArray& colors,
                                                                      const QJsonArray& shares) {
    if (colors.size() != shares.size())
        return std::nullopt;
    std::vector<Entry> list;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        if (!colors[i].isString() || !shares[i].isDouble())
            return std::nullopt;
        const double share = shares[i].toDouble();
        // The negated test also refuses NaN, for which both comparisons are false; 0 and 1
        // themselves pass.
        if (!(share >= 0 && share <= 1))
            return std::nullopt;
        const std::optional<int> v = hexValue(colors[i].toString());
        if (!v)
            return std::nullopt;
        // "#FF8000" arrives as 0xFF8000 and splits into 255, 128 and 0.
        list.push_back({(*v >> 16) & 255, (*v >> 8) & 255, *v & 255, share});
    }
    return list;
}

std::optional<ObjectColors> ObjectColors::fromJson(const QString& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Text that does not parse gives a null document, which is no object either.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto colors = arrayAt(object, "colors", true);
    const auto shares = arrayAt(object, "shares", true);
    const auto tinge = arrayAt(object, "tinge", false);
    const auto tingeShares = arrayAt(object, "tingeShares", false);
    if (!colors || !shares || !tinge || !tingeShares)
        return std::nullopt;
    auto bulkEntries = entries(*colors, *shares);
    // Two missing arrays give an empty tinge; one colour without shares has sizes 1 and 0 and
    // fails.
    auto tingeEntries = entries(*tinge, *tingeShares);
    if (!bulkEntries || !tingeEntries)
        return std::nullopt;
    return ObjectColors{std::move(*bulkEntries), std::move(*tingeEntries)};
}

} // namespace tessarin
