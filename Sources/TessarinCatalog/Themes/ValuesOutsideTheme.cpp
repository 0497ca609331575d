/*
 * Finds the values an object holds that its theme's form does not show, and copies values between
 * themes along their crosswalks. Both functions start from the object's theme, its stored values
 * and the installed themes, and both work with storage keys, not schema field keys. The first only
 * reads; the second writes through setMetadata().
 */
#include "TessarinCatalog/Themes/ValuesOutsideTheme.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// The storage key of the schema field a crosswalk names; the record's inventory number needs no field.
std::optional<QString> crosswalkKey(const RecordTheme& theme, const QString& fieldKey) {
    if (const auto field = theme.file.field(fieldKey))
        return RecordForm::storageKey(theme, *field);
    if (fieldKey == QLatin1String("inventory_no"))
        return fieldKey;
    return std::nullopt;
}

using Pair = std::pair<QString, QString>;

// A crosswalk entry counts only when both ends resolve to a storage key; otherwise it is dropped.
void addPair(std::vector<Pair>& pairs, const std::optional<QString>& from, const std::optional<QString>& to) {
    if (from && to)
        pairs.emplace_back(*from, *to);
}

// A missing key and an empty value look the same to the caller, so both count as an empty field.
QString valueOr(const std::map<QString, QString>& values, const QString& key) {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
}

} // namespace

std::vector<OutsideValue> valuesOutsideTheme(const Catalog& catalog, qint64 of) {
    const RecordTheme own = theme(catalog, of);
    std::set<QString> themeKeys;
    for (const MetadataField& field : RecordForm::fields(own))
        themeKeys.insert(field.key);
    const std::map<QString, QString> values = metadataValues(catalog, of);
    const std::vector<RecordTheme> themes = installedThemes(catalog);

    std::map<QString, QString> labels;
    // emplace() keeps the label already there, so walking backwards lets the last installed theme
    // win: with themes A and B both labelling "site", B comes first and A's label is ignored.
    for (auto theme = themes.rbegin(); theme != themes.rend(); ++theme)
        for (const auto& [key, label] : RecordForm::labels(*theme))
            labels.emplace(key, label);
    // Assignment, unlike emplace(), replaces, which puts the object's own theme ahead of the
    // others.
    for (const auto& [key, label] : RecordForm::labels(own))
        labels[key] = label;

    std::vector<OutsideValue> outside;
    for (const auto& [key, value] : values) {
        if (themeKeys.count(key) || key.startsWith(Metadata::customPrefix()) || recordsOwnKeys().count(key) ||
            value.isEmpty())
            continue;
        const auto label = labels.find(key);
        outside.push_back({key, label == labels.end() ? key : label->second, value});
    }
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Values arrive in key order, and the stable sort keeps that order among equal labels.
    std::stable_sort(outside.begin(), outside.end(), [&](const OutsideValue& a, const OutsideValue& b) {
        return collator.compare(a.label, b.label) < 0;
    });
    return outside;
}

int moveValuesIntoTheme(const Catalog& catalog, qint64 of) {
    const RecordTheme target = theme(catalog, of);
    // The copy loop tests against this snapshot, not the live record, so a value copied from a to
    // b is not carried on from b to c in the same run.
    const std::map<QString, QString> snapshot = metadataValues(catalog, of);
    const std::vector<RecordTheme> themes = installedThemes(catalog);

    std::vector<Pair> pairs;
    for (const RecordTheme& other : themes) {
        if (other.id() == target.id())
            continue;
        if (other.file.crosswalk && other.file.crosswalk->to == target.id())
            for (const auto& [k, v] : other.file.crosswalk->map)
                addPair(pairs, crosswalkKey(other, k), crosswalkKey(target, v));
        // The target's own crosswalk is walked backwards: an entry k to v means the other theme's
        // v fills the target's k.
        if (target.file.crosswalk && target.file.crosswalk->to == other.id())
            for (const auto& [k, v] : target.file.crosswalk->map)
                addPair(pairs, crosswalkKey(other, v), crosswalkKey(target, k));
    }

    int copied = 0;
    for (const auto& [from, to] : pairs) {
        const QString value = valueOr(snapshot, from);
        // Skips a pair that would copy a key onto itself, one with nothing to copy, and one whose
        // target already had a value.
        if (from == to || value.isEmpty() || !valueOr(snapshot, to).isEmpty())
            continue;
        setMetadata(catalog, of, to, value);
        ++copied;
    }
    return copied;
}

} // namespace tessarin
