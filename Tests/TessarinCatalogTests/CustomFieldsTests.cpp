/*
 * Tests user-defined metadata fields from creation to removal. A label is trimmed and checked,
 * then turned into a key that stays the same for the life of the field, and metadata rows refer to
 * that key. Renaming therefore touches the label alone, and removing a field deletes the values
 * stored under its key. The tests read definitions back through customFields or straight from the
 * table, where damaged rows must still load.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/CustomFields/CustomFieldError.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCore/Metadata/Metadata.h"

using namespace tessarin;

namespace {

class CustomFieldsTest : public ObjectCatalogTest {
protected:
    QString add(const QString& label, FieldType type = FieldType::text, std::vector<QString> options = {}) {
        return addCustomField(*catalog, label, type, options);
    }

    // Runs the action and hands back the refusal so that a test can compare its kind and message.
    // Exceptions of other types pass through and fail the test.
    template <typename F> CustomFieldError refusal(F action) {
        try {
            action();
        } catch (const CustomFieldError& error) {
            return error;
        }
        // ADD_FAILURE records the failure without leaving the function, so a value must still be
        // returned.
        ADD_FAILURE() << "no CustomFieldError";
        return CustomFieldError::noName();
    }
};

} // namespace

TEST_F(CustomFieldsTest, KeysAreMadeFromLabels) {
    // Letters are lowered, and a run of other characters becomes one underscore, with none left at
    // the end: "Weight (g)" gives weight_g.
    EXPECT_EQ(add("Weight (g)"), QStringLiteral("custom:weight_g"));
    EXPECT_EQ(add("Mint"), QStringLiteral("custom:mint"));
    EXPECT_EQ(add(QString::fromUtf8("Fyndår")), QStringLiteral("custom:fyndar"));
    // Accents are dropped, so this label meets the key already taken by "Fyndår" and gets the
    // suffix _2.
    EXPECT_EQ(add("Fyndar"), QStringLiteral("custom:fyndar_2"));
    // Nothing usable is left of the label, so the key falls back to "field"; "--" below does the
    // same and is numbered.
    EXPECT_EQ(add("?!"), QStringLiteral("custom:field"));
    // This character takes two UTF-16 units in a QString, and both must be kept together for the
    // key to be valid.
    EXPECT_EQ(add(QString::fromUtf8("𠀀")), QString::fromUtf8("custom:𠀀"));
    EXPECT_EQ(add(QString::fromUtf8("𠀀 box")), QString::fromUtf8("custom:𠀀_box"));
    EXPECT_EQ(add(QString::fromUtf8("Area m²")), QString::fromUtf8("custom:area_m²"));
    EXPECT_EQ(add("--"), QStringLiteral("custom:field_2"));
    EXPECT_EQ(add(QString::fromUtf8("Дата находки")), QString::fromUtf8("custom:дата_находки"));
}

TEST_F(CustomFieldsTest, LabelsAreTrimmedAndUniqueIgnoringCaseOfAToZ) {
    add(" \nMint\t");
    EXPECT_EQ(value("SELECT label FROM custom_fields").toText(), QStringLiteral("Mint"));
    const CustomFieldError taken = refusal([&] { add("  mint "); });
    // The error carries the new label as typed, after trimming, not the stored "Mint".
    EXPECT_EQ(taken, CustomFieldError::exists("mint"));
    EXPECT_EQ(taken.message(), QStringLiteral("There is already a field called “mint”."));
    add(QString::fromUtf8("Ärende"));
    // Case is ignored for A to Z only, so Ä and ä count as different labels and both fields exist.
    EXPECT_NO_THROW(add(QString::fromUtf8("ärende")));
    EXPECT_EQ(refusal([&] { add(" \n "); }).message(), QStringLiteral("A field needs a name."));
    EXPECT_EQ(customFields(*catalog).size(), 3u);
}

TEST_F(CustomFieldsTest, ChoicesAreKeptForSelectFieldsOnly) {
    const QString text = add("Notes", FieldType::text, {"a", "b"});
    const QString blank = add("Blank", FieldType::select, {" ", "\n"});
    const QString select = add("Grade", FieldType::select, {" A ", "", "B", "A"});
    // Choices given for a text field are dropped and stored as NULL, whereas a select field whose
    // choices are all blank stores an empty list.
    EXPECT_TRUE(value("SELECT options_json FROM custom_fields WHERE key = ?", {text}).isNull());
    EXPECT_EQ(value("SELECT options_json FROM custom_fields WHERE key = ?", {blank}).toText(),
              QStringLiteral("[]"));
    const auto fields = customFields(*catalog);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2].key, select);
    // Choices are trimmed and blank ones removed, but a repeated choice stays.
    EXPECT_EQ(fields[2].options, (std::vector<QString>{"A", "B", "A"}));
    EXPECT_EQ(fields[2].type, FieldType::select);
    EXPECT_EQ(customTypes(), (std::vector<FieldType>{FieldType::text, FieldType::number, FieldType::date,
                                                     FieldType::select}));
}

TEST_F(CustomFieldsTest, OrderFollowsTheLargestPlace) {
    add("One");
    const QString two = add("Two");
    EXPECT_EQ(value("SELECT ord FROM custom_fields WHERE key = 'custom:one'").toInt(), 1);
    removeCustomField(*catalog, two);
    add("Three");
    // With Two gone the largest place left is 1, so Three gets 2, the place Two had.
    EXPECT_EQ(value("SELECT ord FROM custom_fields WHERE key = 'custom:three'").toInt(), 2);
}

TEST_F(CustomFieldsTest, RenamingKeepsTheKeyAndChecksOnlyForABlankName) {
    const QString mint = add("Mint");
    add("Hoard");
    // Another field is already called Hoard. Adding a second one would be refused, but renaming
    // allows it.
    renameCustomField(*catalog, mint, " Hoard ");
    EXPECT_EQ(customFields(*catalog)[0].label, QStringLiteral("Hoard"));
    EXPECT_EQ(customFields(*catalog)[0].key, mint);
    EXPECT_EQ(refusal([&] { renameCustomField(*catalog, mint, "  "); }), CustomFieldError::noName());
    // An unknown key is ignored without an error.
    EXPECT_NO_THROW(renameCustomField(*catalog, "custom:none", "X"));
}

TEST_F(CustomFieldsTest, RemovingTakesEveryValueWithIt) {
    const QString mint = add("Mint");
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, 'Lund'), (?, ?, 'Sigtuna'), (?, ?, '')",
        {a, mint, b, mint, c, mint});
    // Use counts only the two values with text; removal reports all three deleted rows, including
    // the empty one.
    EXPECT_EQ(customFieldUse(*catalog, mint), 2);
    EXPECT_EQ(removeCustomField(*catalog, mint), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM metadata").toInt(), 0);
    EXPECT_TRUE(customFields(*catalog).empty());
}

TEST_F(CustomFieldsTest, DamagedStoredRowsReadLeniently) {
    sql("INSERT INTO custom_fields (key, label, type, options_json) VALUES ('custom:x', 'X', 'colour', "
        "'{\"a\":1}')");
    const auto fields = customFields(*catalog);
    ASSERT_EQ(fields.size(), 1u);
    // A type that is not known reads as text, and choices stored as a JSON object instead of an
    // array read as none, so one bad row does not block the list.
    EXPECT_EQ(fields[0].type, FieldType::text);
    EXPECT_FALSE(fields[0].options.has_value());
}
