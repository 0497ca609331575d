/*
 * Checks the preset file format and the rules a preset must pass before a library takes it.
 * Writing and reading are tested on text alone, without a catalogue. The problem checks need one,
 * since custom fields come from its tables. Reading is lenient with members and strict about kind
 * and name; whether a field is known or its value fits is left to the second step, which answers
 * with a list of messages, empty when nothing is wrong.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Collections/PresetFiles.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCore/Metadata/Metadata.h"

using namespace tessarin;

TEST(PresetFile, WrittenFilesReadBackWithSortedMembersAndOneLineEnd) {
    const FieldMap fields{{"title", "Bowl"}, {"material", "Clay / fired"}};
    const QString text = PresetFile::text("Roman pottery", fields);
    EXPECT_TRUE(text.endsWith("}\n"));
    EXPECT_FALSE(text.endsWith("\n\n"));
    // Members stand in alphabetical order on both levels: fields, kind, name, version outside, and
    // material before title inside.
    EXPECT_LT(text.indexOf("\"fields\""), text.indexOf("\"kind\""));
    EXPECT_LT(text.indexOf("\"material\""), text.indexOf("\"title\""));
    EXPECT_LT(text.indexOf("\"name\""), text.indexOf("\"version\": 1"));
    EXPECT_EQ(PresetFile::read(text), std::make_optional(std::make_pair(QString("Roman pottery"), fields)));
    EXPECT_EQ(PresetFile::kind, "tessarin-metadata-preset");
    EXPECT_EQ(PresetFile::fileExtension, "tessarin-preset.json");
}

TEST(PresetFile, FilesThatAreNoPresetReadAsNone) {
    // Besides text that is no JSON object, a file is refused when its kind is missing, is no
    // string or differs in letter case, and when its name is blank or no string.
    const std::vector<QString> refused = {
        "[1, 2]",
        "not json",
        R"({"kind": "Tessarin-Metadata-Preset", "name": "A"})",
        R"({"kind": 7, "name": "A"})",
        R"({"name": "A"})",
        R"({"kind": "tessarin-metadata-preset", "name": "   "})",
        R"({"kind": "tessarin-metadata-preset", "name": 12})",
    };
    for (const QString& text : refused)
        EXPECT_FALSE(PresetFile::read(text)) << text.toStdString();
}

TEST(PresetFile, LooseFilesReadWithWhatTheyHold) {
    // Of four fields one is left. The number, the empty key and the blank value are dropped
    // without refusing the file, "Bowl" and "Dig" are trimmed, and neither the version 7 nor the
    // extra member matters.
    const auto read = PresetFile::read(
        R"({"version": 7, "extra": true, "kind": "tessarin-metadata-preset", "name": " Dig ",
            "fields": {"title": " Bowl ", "count": 3, "": "x", "blank": " "}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, "Dig");
    EXPECT_EQ(read->second, (FieldMap{{"title", "Bowl"}}));
    // A list where an object of fields belongs counts as no fields, not as a broken file.
    const auto bare =
        PresetFile::read(R"({"kind": "tessarin-metadata-preset", "name": "Bare", "fields": []})");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->second.empty());
}

class PresetProblemsTest : public ObjectCatalogTest {
protected:
    // Takes the label from the schema, so the expected message follows a change of wording there.
    // An unknown key gives an empty label.
    QString label(const QString& key) {
        for (const MetadataField& field : Metadata::schema())
            if (field.key == key)
                return field.label;
        return {};
    }
};

TEST_F(PresetProblemsTest, UnknownKeysAreNamedAndBlankValuesPass) {
    // The last argument tells whether the preset comes from a file; it matters for the store's own
    // fields, tested below.
    EXPECT_TRUE(presetProblems(*catalog, {{"title", "  "}}, true).empty());
    EXPECT_EQ(presetProblems(*catalog, {{"zzz_unknown", "x"}}, false),
              std::vector<QString>{"zzz_unknown: not a field this library knows"});
}

TEST_F(PresetProblemsTest, CoordinatesMustLieInRange) {
    const auto latitude = presetProblems(*catalog, {{"find_lat", "91"}}, false);
    // The limits themselves are allowed, so -90 and 90 pass and 91 does not. Text that is no
    // number gets the same message as a number out of range, as "east" shows.
    EXPECT_EQ(latitude, std::vector<QString>{"Latitude must be a number from -90 to 90"});
    EXPECT_TRUE(presetProblems(*catalog, {{"find_lat", "-90"}}, false).empty());
    EXPECT_TRUE(presetProblems(*catalog, {{"find_lat", "90"}}, false).empty());
    const auto longitude = presetProblems(*catalog, {{"find_lon", "east"}}, false);
    EXPECT_EQ(longitude, std::vector<QString>{"Longitude must be a number from -180 to 180"});
}

TEST_F(PresetProblemsTest, RightsMustNameAStatementAndThenPassEveryOtherCheck) {
    EXPECT_TRUE(presetProblems(*catalog, {{"dc:rights", "CC BY 4.0"}}, false).empty());
    // Two faults in one preset give two messages, so checking goes on after the first. The message
    // quotes the value trimmed.
    const auto problems = presetProblems(*catalog, {{"dc:rights", " my own "}, {"find_lat", "200"}}, false);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(problems[0].endsWith(": my own \u2014 not one of the rights statements"))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].endsWith("-90 to 90")); // key order: dc:rights before find_lat
}

TEST_F(PresetProblemsTest, TheStoresOwnFieldsAreNotTakenFromAFile) {
    const auto fromFile = presetProblems(*catalog, {{"shelf", "B2"}}, true);
    EXPECT_EQ(fromFile,
              std::vector<QString>{label("shelf") + ": the store's own field, not taken from a file"});
    // The same field and value pass when the preset does not come from a file.
    EXPECT_TRUE(presetProblems(*catalog, {{"shelf", "B2"}}, false).empty());
}

TEST_F(PresetProblemsTest, CustomFieldsAreKnownWithTheirOwnChecks) {
    // The third field has an unknown type and options that are no list. It is still read, as a
    // text field without options, so one odd row does not hide the others.
    sql("INSERT INTO custom_fields (key, label, type, options_json, ord) VALUES "
        "('custom:kiln', 'Kiln', 'number', NULL, 1), ('custom:glaze', 'Glaze', 'select', "
        "'[\"green\",\"brown\"]', 2), "
        "('custom:odd', 'Odd', 'weird', '{\"no\": 1}', 3)");
    const auto fields = customFields(*catalog);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].options, (std::vector<QString>{"green", "brown"}));
    EXPECT_EQ(fields[2].type, FieldType::text);
    EXPECT_FALSE(fields[2].options);
    // "green" is among the glaze options and passes. The message names the field by its label, not
    // its key, and custom fields are accepted from a file.
    EXPECT_EQ(presetProblems(*catalog, {{"custom:kiln", "hot"}, {"custom:glaze", "green"}}, true),
              std::vector<QString>{"Kiln must be a number"});
}
