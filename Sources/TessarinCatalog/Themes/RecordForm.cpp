/*
 * A theme's schema is turned into the fields and sections of a record form. Each schema field is
 * first mapped to the key its value is stored under, and conditions, pairings and lookups then
 * work on those storage keys. A built-in field with the same key lends its type if the schema's
 * type agrees with it; otherwise the schema's type is translated. Retired fields stay out of the
 * sections but can still be looked up, listed and labelled.
 */
#include "TessarinCatalog/Themes/RecordForm.h"

#include "TessarinCatalog/Themes/RecordTheme.h"

#include <map>

namespace tessarin {

namespace {

// The schema type texts a built-in field of each type accepts without losing its own type.
bool compatible(FieldType builtIn, const QString& schemaType) {
    // Needs a row for every FieldType, since at() throws for a missing one. A built-in number
    // accepts a schema "text" and stays a number, but a schema "date" is refused and the schema's
    // type is used.
    static const std::map<FieldType, std::set<QString>> table = {
        {FieldType::text, {"text", "multiline", "url", "person", "place"}},
        {FieldType::number, {"number", "text"}},
        {FieldType::date, {"date", "text"}},
        {FieldType::vocab, {"vocab", "select", "text"}},
        {FieldType::select, {"vocab", "select", "text"}},
        {FieldType::year, {"year", "number", "text"}},
    };
    return table.at(builtIn).count(schemaType) > 0;
}

// Overwrites type, options and vocabulary on the form field. A type text not named here, such as
// "multiline" or "url", becomes plain text.
void takeSchemaType(const SchemaFile& schema, const SchemaFile::Field& field, MetadataField& form) {
    const QString& type = field.type;
    form.options = field.options;
    form.vocab.reset();
    if (type == QLatin1String("number"))
        form.type = FieldType::number;
    else if (type == QLatin1String("date"))
        form.type = FieldType::date;
    else if (type == QLatin1String("year"))
        form.type = FieldType::year;
    else if (type == QLatin1String("select"))
        form.type = FieldType::select;
    else if (type == QLatin1String("bool")) {
        form.type = FieldType::select;
        // Replaces whatever options the schema field carried.
        form.options = std::vector<QString>{QStringLiteral("Yes"), QStringLiteral("No")};
    } else if (type == QLatin1String("vocab")) {
        const SchemaFile::Vocabulary* vocabulary = nullptr;
        if (field.vocab && schema.vocabularies) {
            const auto found = schema.vocabularies->find(*field.vocab);
            if (found != schema.vocabularies->end())
                vocabulary = &found->second;
        }
        // A vocabulary with terms that isn't marked open becomes a fixed choice; leaving the mark
        // out counts as not open. An open, empty or unknown one stays a vocabulary field that
        // carries only the name.
        if (vocabulary && vocabulary->terms && !vocabulary->terms->empty() &&
            !vocabulary->open.value_or(false)) {
            form.type = FieldType::select;
            form.options = vocabulary->terms;
        } else {
            form.type = FieldType::vocab;
            form.vocab = field.vocab;
        }
    } else
        form.type = FieldType::text;
}

} // namespace

// An explicit store key wins, then, for archive themes alone, the local name of the archive's key,
// and last the key itself.
QString RecordForm::storageKey(const RecordTheme& theme, const SchemaFile::Field& field) {
    if (field.store)
        return *field.store;
    if (theme.source == RecordTheme::Source::archive) {
        const auto found = ArchiveKeys::local().find(field.key);
        if (found != ArchiveKeys::local().end())
            return found->second;
    }
    return field.key;
}

MetadataField RecordForm::recordField(const RecordTheme& theme, const SchemaFile::Field& field,
                                      const std::set<QString>& live) {
    const SchemaFile& schema = theme.file;
    MetadataField form;
    form.key = storageKey(theme, field);
    form.label = field.label;
    form.required = field.isRequired();
    if (field.showWhen) {
        // A condition on a field the schema doesn't have is dropped, so the field shows
        // unconditionally. If both tests are given, contains wins over equals.
        if (const auto named = schema.field(field.showWhen->field)) {
            const QString key = storageKey(theme, *named);
            if (field.showWhen->contains)
                form.showIfContains = MetadataField::ShowIfContains{key, *field.showWhen->contains};
            else if (field.showWhen->equals)
                form.showIf = MetadataField::ShowIf{key, *field.showWhen->equals};
        }
    }
    const std::optional<MetadataField> builtIn = Metadata::field(form.key);
    // The schema's own pairing comes first, and the built-in one steps in when it is absent or
    // names an unknown field.
    std::optional<QString> pairing;
    if (field.pairWith && schema.field(*field.pairWith))
        pairing = storageKey(theme, *schema.field(*field.pairWith));
    else if (builtIn)
        pairing = builtIn->pairWith;
    // A partner that is retired or not in the schema is left out, so no field is paired with one
    // the schema's form lacks.
    if (pairing && live.count(*pairing))
        form.pairWith = pairing;
    // The built-in's options and vocabulary replace the schema's here, while label and required,
    // set above, remain the schema's. Help is taken from the built-in only when the schema has
    // none.
    if (builtIn && compatible(builtIn->type, field.type)) {
        form.type = builtIn->type;
        form.vocab = builtIn->vocab;
        form.options = builtIn->options;
        form.help = field.help ? field.help : builtIn->help;
    } else {
        takeSchemaType(schema, field, form);
        form.help = field.help;
    }
    return form;
}

namespace {

// Holds storage keys, not schema keys, because pairings and core fields are checked against it in
// that form.
std::set<QString> liveKeys(const RecordTheme& theme) {
    std::set<QString> live;
    for (const SchemaFile::Field& field : theme.file.fields)
        if (!field.isRetired())
            live.insert(RecordForm::storageKey(theme, field));
    return live;
}

} // namespace

std::vector<FormSection> RecordForm::sections(const RecordTheme& theme) {
    const std::set<QString> live = liveKeys(theme);
    std::vector<FormSection> form;
    for (const SchemaFile::Section& section : theme.file.sections) {
        FormSection entry{section.label, {}};
        // Fields keep the schema's order within a section. One whose section id matches no section
        // appears nowhere in the form.
        for (const SchemaFile::Field& field : theme.file.fields)
            if (!field.isRetired() && field.section == section.id)
                entry.fields.push_back(recordField(theme, field, live));
        if (!entry.fields.empty())
            form.push_back(std::move(entry));
    }
    // An archive schema may leave out fields the record still needs, so the missing ones are
    // appended as built-ins. If the schema has "notes" live, it isn't repeated; if "notes" is
    // retired there, it comes back here.
    if (theme.source == RecordTheme::Source::archive) {
        FormSection core{QStringLiteral("Core record"), {}};
        for (const QString& key : ArchiveKeys::coreFields())
            if (!live.count(key))
                if (const auto builtIn = Metadata::field(key))
                    core.fields.push_back(*builtIn);
        if (!core.fields.empty())
            form.push_back(std::move(core));
    }
    return form;
}

std::vector<MetadataField> RecordForm::fields(const RecordTheme& theme) {
    std::vector<MetadataField> all;
    for (const FormSection& section : sections(theme))
        all.insert(all.end(), section.fields.begin(), section.fields.end());
    return all;
}

// Searches retired fields too, and the first in schema order wins if two share a storage key.
std::optional<SchemaFile::Field> RecordForm::schemaField(const RecordTheme& theme, const QString& stored) {
    for (const SchemaFile::Field& field : theme.file.fields)
        if (storageKey(theme, field) == stored)
            return field;
    return std::nullopt;
}

std::vector<MetadataField> RecordForm::retiredFields(const RecordTheme& theme) {
    const std::set<QString> live = liveKeys(theme);
    std::vector<MetadataField> retired;
    // Retired fields are built against the live keys as well, so they can be paired with a live
    // field but not with another field that is solely retired.
    for (const SchemaFile::Field& field : theme.file.fields)
        if (field.isRetired())
            retired.push_back(recordField(theme, field, live));
    return retired;
}

std::map<QString, QString> RecordForm::labels(const RecordTheme& theme) {
    std::map<QString, QString> labels;
    // If two fields share a storage key, the label of the later one is kept.
    for (const SchemaFile::Field& field : theme.file.fields)
        labels[storageKey(theme, field)] = field.label;
    return labels;
}

const std::vector<QString>& ArchiveKeys::coreFields() {
    // The order here is the order in which the core section lists them.
    static const std::vector<QString> keys = {"thickness_mm", "weight_g", "fragment_status", "loan_status",
                                              "notes"};
    return keys;
}

} // namespace tessarin
