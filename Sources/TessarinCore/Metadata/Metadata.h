#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// The kind of value a built-in or custom record field holds; custom fields store the raw text.
enum class FieldType { text, number, date, vocab, select, year };

QString toString(FieldType type);
// Exactly the six raw texts, case-sensitive; anything else gives nothing.
std::optional<FieldType> fieldTypeFromString(const QString& text);

// One field of a record form.
struct MetadataField {
    // Shown only when the record's value under `key` is exactly `equals`.
    struct ShowIf {
        QString key;
        QString equals;
        bool operator==(const ShowIf&) const = default;
    };
    // Shown only when the record's value under `key` contains one of `words`, ignoring case.
    struct ShowIfContains {
        QString key;
        std::vector<QString> words;
        bool operator==(const ShowIfContains&) const = default;
    };

    QString key;
    QString label;
    FieldType type = FieldType::text;
    bool required = false;
    std::optional<QString> vocab;
    std::optional<std::vector<QString>> options;
    std::optional<QString> pairWith;
    std::optional<ShowIf> showIf;
    std::optional<ShowIfContains> showIfContains;
    std::optional<QString> help;

    bool operator==(const MetadataField&) const = default;
};

// A record: text values by field key. An absent key counts as the empty text.
using MetadataValues = std::map<QString, QString>;

// The built-in archaeological record: its fields, sections, choice lists and value rules.
// Every list is built once on first use and never changes.
namespace Metadata {

struct Section {
    QString title;
    std::vector<QString> keys;
    bool operator==(const Section&) const = default;
};

struct Completeness {
    int total = 0;
    int filled = 0;
    bool operator==(const Completeness&) const = default;
};

const std::vector<MetadataField>& schema();
const std::vector<Section>& sections();
const std::vector<MetadataField>& dublinCore();

const std::vector<QString>& conditionOptions();
const std::vector<QString>& acquisitionOptions();
// The acquisition methods that come with a report.
const std::vector<QString>& reportedAcquisitions();
const std::vector<QString>& fragmentOptions();
const std::vector<QString>& loanOptions();
// Words in an object type that make it a coin.
const std::vector<QString>& coinWords();
// The holding store's own fields; never taken from a preset file.
const std::vector<QString>& internalKeys();

// The fixed columns of the inventory CSV, in column order.
const std::vector<QString>& csvFixedKeys();
// Column name to the record key that fills it, where the two differ.
const std::map<QString, QString>& csvSource();
// The record keys that follow the fixed columns of the inventory CSV.
const std::vector<QString>& laterKeys();

QString loanInStorage();
QString loanOnLoan();
QString loanOnDisplay();
// The key under which an object keeps the wish to be reminded when its loan ends.
QString loanReminderKey();
// Every key of a library's own custom field begins with it.
QString customPrefix();

// The year range the record form's year span offers; validation does not apply it.
inline constexpr int yearMin = -10000;
// The current Gregorian year, read from the clock on every call.
int yearMax();

// The first field of schema() with exactly this key.
std::optional<MetadataField> field(const QString& key);
// The complaint about a value, beginning with the field's label, or nothing when acceptable.
std::optional<QString> validate(const MetadataField& field, const QString& value);
// Complaints by key, for every field of schema() that complains about the record.
std::map<QString, QString> validateAll(const MetadataValues& values);
// How many of the given fields are required, and how many of those hold a value.
Completeness completeness(const std::vector<MetadataField>& fields, const MetadataValues& values);
// Whether the field's display condition holds for the record.
bool shows(const MetadataField& field, const MetadataValues& values);
// A year for people: "500 BCE", "1650 CE"; the empty text for no year.
QString formatYear(double year);

} // namespace Metadata
} // namespace tessarin
