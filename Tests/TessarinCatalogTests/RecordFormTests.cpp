/*
 * Pins down how a theme's schema becomes an entry form: the key a value is stored under, the type
 * and choices of an input, and the sections that remain. Each test builds a small theme with
 * themeOf and field, asks RecordForm for storage keys, fields or sections, and compares the
 * result. The theme's source matters throughout, because an archive theme maps some keys to
 * shorter ones and is topped up with a core section, while a file theme is taken as written.
 */
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Both sections are declared here, but field() puts its fields in "main", so "empty" stays without
// fields and shows whether such sections are dropped. The two vocabularies hold the same terms and
// differ in the flag alone, so a difference between them in a test comes from open against closed.
RecordTheme themeOf(std::vector<SchemaFile::Field> fields, RecordTheme::Source source) {
    SchemaFile file("t", "1", "Test", {{"main", "Main"}, {"empty", "Empty"}}, std::move(fields));
    file.vocabularies = std::map<QString, SchemaFile::Vocabulary>{
        {"closed", {std::nullopt, false, std::vector<QString>{"a", "b"}}},
        {"open", {std::nullopt, true, std::vector<QString>{"a", "b"}}},
    };
    return {file, source};
}

// The label is the key in capitals, so a label that reaches the form can be told from the key:
// "free" must come out as "FREE".
SchemaFile::Field field(const QString& key, const QString& type) {
    return SchemaFile::Field(key, "main", key.toUpper(), type);
}

} // namespace

TEST(RecordForm, StorageKeysFollowStoreThenArchiveKeysThenTheKey) {
    SchemaFile::Field stored = field("object_thickness_mm", "number");
    // An explicit store key outranks the rest. Without one, an archive theme turns
    // object_thickness_mm into thickness_mm, and a file theme keeps the key unchanged.
    stored.store = QString("own_key");
    const RecordTheme archive = themeOf({}, RecordTheme::Source::archive);
    const RecordTheme file = themeOf({}, RecordTheme::Source::file);
    EXPECT_EQ(RecordForm::storageKey(archive, field("object_thickness_mm", "number")), "thickness_mm");
    EXPECT_EQ(RecordForm::storageKey(file, field("object_thickness_mm", "number")), "object_thickness_mm");
    EXPECT_EQ(RecordForm::storageKey(file, stored), "own_key");
}

TEST(RecordForm, TypesAndChoicesFromTheSchemaOrTheBuiltInField) {
    SchemaFile::Field vocab = field("v1", "vocab");
    vocab.vocab = QString("closed");
    SchemaFile::Field openVocab = field("v2", "vocab");
    openVocab.vocab = QString("open");
    const RecordTheme theme = themeOf({field("flag", "bool"), vocab, openVocab, field("thickness_mm", "text"),
                                       field("weight_g", "date"), field("free", "multiline")},
                                      RecordTheme::Source::file);
    const std::vector<MetadataField> fields = RecordForm::fields(theme);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0].type, FieldType::select);
    // A yes/no field has no input type of its own: it becomes a select with two fixed choices.
    EXPECT_EQ(fields[0].options, (std::vector<QString>{"Yes", "No"}));
    EXPECT_EQ(fields[1].type, FieldType::select);
    EXPECT_EQ(fields[1].options, (std::vector<QString>{"a", "b"}));
    // A closed vocabulary is copied into the options and its name dropped, since no term can be
    // added. An open one keeps its name, so the form can go on looking terms up.
    EXPECT_FALSE(fields[1].vocab);
    EXPECT_EQ(fields[2].type, FieldType::vocab);
    EXPECT_EQ(fields[2].vocab, "open");
    EXPECT_EQ(fields[3].type, FieldType::number); // "text" keeps the built-in number
    EXPECT_EQ(fields[4].type, FieldType::date);   // "date" is not compatible with a number
    EXPECT_EQ(fields[5].type, FieldType::text);
    EXPECT_EQ(fields[5].label, "FREE");
}

TEST(RecordForm, RetiredFieldsAndPairingsWithThemAreLeftOut) {
    SchemaFile::Field from = field("period_from", "year");
    SchemaFile::Field to = field("period_to", "year");
    // Retiring one half of a pair must also undo the pairing on the other half, or period_from
    // would point at a field that the form does not show.
    to.retired = true;
    const auto sections = RecordForm::sections(themeOf({from, to}, RecordTheme::Source::file));
    ASSERT_EQ(sections.size(), 1u); // the section without fields is left out
    ASSERT_EQ(sections[0].fields.size(), 1u);
    EXPECT_EQ(sections[0].fields[0].key, "period_from");
    EXPECT_FALSE(sections[0].fields[0].pairWith);
    const auto paired =
        RecordForm::fields(themeOf({from, field("period_to", "year")}, RecordTheme::Source::file));
    EXPECT_EQ(paired[0].pairWith, "period_to");
}

TEST(RecordForm, AnArchiveThemeGetsTheCoreFieldsItLacks) {
    // The one field of the theme is retired, so its section disappears and the core section stands
    // alone. The retired title does not come back through it.
    SchemaFile::Field retired = field("title", "text");
    retired.retired = true;
    const auto onlyCore = RecordForm::sections(themeOf({retired}, RecordTheme::Source::archive));
    ASSERT_EQ(onlyCore.size(), 1u);
    EXPECT_EQ(onlyCore[0].title, "Core record");
    std::vector<QString> keys;
    for (const MetadataField& f : onlyCore[0].fields)
        keys.push_back(f.key);
    EXPECT_EQ(keys,
              (std::vector<QString>{"thickness_mm", "weight_g", "fragment_status", "loan_status", "notes"}));
    // The theme's field is stored as thickness_mm, which is already a core key, so the core
    // section adds the other four and the thickness is not asked for twice.
    const auto withThickness =
        RecordForm::sections(themeOf({field("object_thickness_mm", "number")}, RecordTheme::Source::archive));
    ASSERT_EQ(withThickness.size(), 2u);
    EXPECT_EQ(withThickness[1].fields.size(), 4u);
    // A file theme gets no core section, so with its single field retired nothing is left to show.
    EXPECT_TRUE(RecordForm::sections(themeOf({retired}, RecordTheme::Source::file)).empty());
}
