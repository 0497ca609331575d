/*
 * Checks the built-in field list and the rules Metadata applies to a record, which is a map from
 * field key to text. The tests take a definition through builtIn(), or build one by hand where the
 * built-in list has no example, and pass it on with values to validate, shows or completeness. Two
 * parameterised suites run tables of single cases for validation and display; the plain tests
 * cover the lists, combined rules and year formatting.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace tessarin;

namespace {

// An unknown key records a failure and yields an empty field, so the test carries on without
// reading an empty optional.
MetadataField builtIn(const char* key) {
    auto field = Metadata::field(QString::fromUtf8(key));
    EXPECT_TRUE(field.has_value()) << key;
    return field.value_or(MetadataField{});
}

// Built by hand because no field of the built-in schema is required. The complaints are worded
// with the label, so the key can be any placeholder.
MetadataField required(const char* label, FieldType type) {
    MetadataField field;
    field.key = QStringLiteral("k");
    field.label = QString::fromUtf8(label);
    field.type = type;
    field.required = true;
    return field;
}

} // namespace

TEST(MetadataModel, SchemaHasFortyThreeUniqueFieldsNoneRequired) {
    const auto& schema = Metadata::schema();
    // Stops the test on a wrong size, since front() and back() below must not be called on an
    // empty list.
    ASSERT_EQ(schema.size(), 43u);
    EXPECT_EQ(schema.front().key, "inventory_no");
    EXPECT_EQ(schema.back().key, "notes");
    std::set<QString> keys;
    for (const auto& field : schema) {
        EXPECT_FALSE(field.required) << field.key.toStdString();
        // insert() reports false in second when the key is already there, which is how duplicates
        // are found.
        EXPECT_TRUE(keys.insert(field.key).second) << field.key.toStdString();
        if (field.type == FieldType::vocab)
            EXPECT_EQ(field.vocab, field.key);
        else
            EXPECT_FALSE(field.vocab.has_value());
        // “period_from” is the one field that names a partner; “period_to” does not point back.
        EXPECT_EQ(field.pairWith.has_value(), field.key == "period_from");
    }
    EXPECT_EQ(builtIn("period_from").pairWith, "period_to");
}

// A key listed in two sections fails at the insert. The 42 keys covered and “inventory_no”
// together make up the 43 fields of the schema.
TEST(MetadataModel, SectionsCoverEveryFieldButInventoryNumber) {
    std::set<QString> covered;
    for (const auto& section : Metadata::sections()) {
        for (const auto& key : section.keys) {
            EXPECT_TRUE(Metadata::field(key).has_value()) << key.toStdString();
            EXPECT_TRUE(covered.insert(key).second) << key.toStdString();
        }
    }
    EXPECT_EQ(Metadata::sections().size(), 11u);
    EXPECT_EQ(covered.size(), 42u);
    EXPECT_EQ(covered.count("inventory_no"), 0u);
}

// The lookup is case-sensitive and covers the built-in schema alone, so Dublin Core and custom
// keys find nothing.
TEST(MetadataModel, FieldLookupIsExact) {
    EXPECT_EQ(Metadata::field("inventory_no"), Metadata::schema().front());
    EXPECT_FALSE(Metadata::field("dc:title"));
    EXPECT_FALSE(Metadata::field("custom:colour"));
    EXPECT_FALSE(Metadata::field("Title"));
}

TEST(MetadataModel, DublinCoreListHasTwelveElementsFiveRequired) {
    const auto& dc = Metadata::dublinCore();
    // The size is asserted first because an element is read by index further down.
    ASSERT_EQ(dc.size(), 12u);
    int requiredCount = 0;
    for (const auto& field : dc) {
        EXPECT_TRUE(field.key.startsWith("dc:"));
        requiredCount += field.required ? 1 : 0;
    }
    EXPECT_EQ(requiredCount, 5);
    EXPECT_EQ(dc[3].type, FieldType::date);
}

// The names are matched exactly. “multiline”, which the schema change tests use as a type, has no
// FieldType, so parsing it gives nothing.
TEST(MetadataModel, FieldTypeRawValuesRoundTrip) {
    for (auto type : {FieldType::text, FieldType::number, FieldType::date, FieldType::vocab,
                      FieldType::select, FieldType::year})
        EXPECT_EQ(fieldTypeFromString(toString(type)), type);
    EXPECT_FALSE(fieldTypeFromString("Text"));
    EXPECT_FALSE(fieldTypeFromString("multiline"));
    EXPECT_FALSE(fieldTypeFromString(""));
}

TEST(MetadataModel, YearBoundsAndCsvRules) {
    EXPECT_EQ(Metadata::yearMin, -10000);
    // Has to exist before yearMax() is called: the upper bound follows the current year of the
    // clock, while yearMin is a constant.
    const test::TestClock clock(test::noonOn(2031, 12, 31));
    EXPECT_EQ(Metadata::yearMax(), 2031) << "the clock's year";
    EXPECT_EQ(Metadata::csvFixedKeys().size(), 14u);
    EXPECT_EQ(Metadata::laterKeys().size(), 32u);
    // Some names in the CSV differ from the field keys; at() throws if one of these entries
    // disappears.
    EXPECT_EQ(Metadata::csvSource().at("holding"), "loan_status");
    EXPECT_EQ(Metadata::csvSource().at("loan_return"), "loan_end");
}

struct ValidateCase {
    const char* key;
    const char* value;
    const char* complaint; // nullptr: accepted
};

class MetadataValidate : public testing::TestWithParam<ValidateCase> {};

TEST_P(MetadataValidate, GivesTheExpectedComplaint) {
    const auto& c = GetParam();
    // validate returns an empty optional for an accepted value. The texts go through fromUtf8
    // because some values and complaints contain characters outside ASCII.
    const auto complaint = Metadata::validate(builtIn(c.key), QString::fromUtf8(c.value));
    if (c.complaint)
        EXPECT_EQ(complaint, QString::fromUtf8(c.complaint));
    else
        EXPECT_FALSE(complaint.has_value()) << complaint->toStdString();
}

// Values are trimmed first, and a blank one passes because none of these fields is required.
// Numbers need digits on both sides of a point and allow a minus but no plus, comma or exponent.
// Dates are matched by shape only, so “2024-13-45” passes and “2024-5-1” does not. Years take up
// to five digits, so “-99999” passes although it lies below yearMin, and zero is refused in any
// spelling. Choices must match in case, while “object_type” takes any text.
INSTANTIATE_TEST_SUITE_P(
    Values, MetadataValidate,
    testing::Values(
        ValidateCase{"weight_g", "12", nullptr}, ValidateCase{"weight_g", "-3", nullptr},
        ValidateCase{"weight_g", "0.25", nullptr}, ValidateCase{"weight_g", " 7.5 \n", nullptr},
        ValidateCase{"weight_g", " \n\t ", nullptr},
        ValidateCase{"weight_g", "12.", "Weight (g) must be a number"},
        ValidateCase{"weight_g", ".5", "Weight (g) must be a number"},
        ValidateCase{"weight_g", "+3", "Weight (g) must be a number"},
        ValidateCase{"weight_g", "1,5", "Weight (g) must be a number"},
        ValidateCase{"weight_g", "1e3", "Weight (g) must be a number"},
        ValidateCase{"weight_g", "١٢", "Weight (g) must be a number"},
        ValidateCase{"acquisition_date", "2024", nullptr},
        ValidateCase{"acquisition_date", "2024-05", nullptr},
        ValidateCase{"acquisition_date", "2024-05-17", nullptr},
        ValidateCase{"acquisition_date", "2024-13-45", nullptr},
        ValidateCase{"acquisition_date", "2024-5-1", "Acquisition date must be a date (YYYY-MM-DD)"},
        ValidateCase{"acquisition_date", "24-05-17", "Acquisition date must be a date (YYYY-MM-DD)"},
        ValidateCase{"acquisition_date", "2024/05/17", "Acquisition date must be a date (YYYY-MM-DD)"},
        ValidateCase{"period_from", "850", nullptr}, ValidateCase{"period_from", "-500", nullptr},
        ValidateCase{"period_from", "-99999", nullptr},
        ValidateCase{"period_from", "123456", "Dated from must be a year, e.g. -500 or 1650"},
        ValidateCase{"period_from", "850 CE", "Dated from must be a year, e.g. -500 or 1650"},
        ValidateCase{"period_from", "0", "Dated from: there is no year 0 — use -1 or 1"},
        ValidateCase{"period_from", "-0", "Dated from: there is no year 0 — use -1 or 1"},
        ValidateCase{"period_from", "000", "Dated from: there is no year 0 — use -1 or 1"},
        ValidateCase{"period_to", "-010", nullptr}, ValidateCase{"condition", "Intact", nullptr},
        ValidateCase{"condition", " Fair ", nullptr},
        ValidateCase{"condition", "intact",
                     "Condition must be one of: Intact, Good, Fair, Poor, Fragmentary"},
        ValidateCase{"object_type", "anything at all", nullptr},
        ValidateCase{"notes", "1e3 / 2024-5-1", nullptr}));

TEST(MetadataValidateRules, PatternsDoNotAcceptATrailingLineFeedInside) {
    // A line feed inside the trimmed value must not slip through a "$" anchor.
    EXPECT_TRUE(Metadata::validate(builtIn("weight_g"), "12\nx").has_value());
    EXPECT_TRUE(Metadata::validate(builtIn("acquisition_date"), "2024\n5").has_value());
}

// Emptiness is decided after trimming and before the type check, so blanks give the “required”
// message and not the one about numbers.
TEST(MetadataValidateRules, RequiredFieldsComplainWhenEmptyOnly) {
    const auto number = required("Weight", FieldType::number);
    EXPECT_EQ(Metadata::validate(number, " \n "), "Weight is required");
    EXPECT_EQ(Metadata::validate(number, ""), "Weight is required");
    EXPECT_EQ(Metadata::validate(number, "x"), "Weight must be a number");
    EXPECT_FALSE(Metadata::validate(number, "4"));
}

TEST(MetadataValidateRules, SelectWithoutChoicesAcceptsAnything) {
    auto select = required("Pick", FieldType::select);
    EXPECT_FALSE(Metadata::validate(select, "whatever"));
    // An empty list of choices behaves like an unset one: there is nothing to compare with, so the
    // value is accepted.
    select.options = std::vector<QString>{};
    EXPECT_FALSE(Metadata::validate(select, "whatever"));
}

// Accepted values leave no entry in the result, so “condition” is absent. “custom:x” is not a
// built-in field and gets no complaint, and fields missing from the record are not reported
// either.
TEST(MetadataValidateRules, ValidateAllReportsEveryComplainingFieldByKey) {
    const MetadataValues values{{"weight_g", "heavy"},
                                {"period_from", "0"},
                                {"condition", "Good"},
                                {"custom:x", "1e3"},
                                {"acquisition_date", "soon"}};
    const std::map<QString, QString> expected{
        {"weight_g", "Weight (g) must be a number"},
        {"period_from", "Dated from: there is no year 0 — use -1 or 1"},
        {"acquisition_date", "Acquisition date must be a date (YYYY-MM-DD)"},
    };
    EXPECT_EQ(Metadata::validateAll(values), expected);
    EXPECT_TRUE(Metadata::validateAll({}).empty());
}

TEST(MetadataCompleteness, CountsRequiredFieldsAndFilledOnes) {
    // Holds four dc: keys, of which two count as filled required elements, so being present in the
    // record is not enough. “title” and “weight_g” cannot count, as the keys in the Dublin Core
    // list start with “dc:”.
    const MetadataValues full{{"title", "Brooch"}, {"weight_g", "3"},   {"dc:title", "Brooch"},
                              {"dc:date", "1650"}, {"dc:type", "Find"}, {"dc:creator", " \n"}};
    // The pair is the number of required fields, then the filled ones; a list that requires
    // nothing gives 0 and 0. The outer parentheses keep the macro from splitting its arguments at
    // the comma inside the braces.
    EXPECT_EQ(Metadata::completeness(Metadata::schema(), full), (Metadata::Completeness{0, 0}));
    EXPECT_EQ(Metadata::completeness(Metadata::dublinCore(), full), (Metadata::Completeness{5, 2}));
    EXPECT_EQ(Metadata::completeness(Metadata::dublinCore(), {}), (Metadata::Completeness{5, 0}));
    EXPECT_EQ(Metadata::completeness({}, full), (Metadata::Completeness{0, 0}));
}

struct ShowsCase {
    const char* key;
    const char* decidingKey; // nullptr: the record is empty
    const char* value;
    bool shown;
};

class MetadataShows : public testing::TestWithParam<ShowsCase> {};

TEST_P(MetadataShows, FollowsTheDisplayCondition) {
    const auto& c = GetParam();
    // The record holds at most the one deciding value. Without a deciding key it stays empty,
    // which tests how a condition treats a missing value.
    MetadataValues values;
    if (c.decidingKey)
        values[QString::fromUtf8(c.decidingKey)] = QString::fromUtf8(c.value);
    EXPECT_EQ(Metadata::shows(builtIn(c.key), values), c.shown);
}

// Two kinds of condition appear here. “denomination” looks for a word inside the value and ignores
// case, so “Roman COIN” shows it. The loan fields compare the whole value exactly, so “on loan”
// and “On loan ” with a trailing space both hide “loan_start”. A condition can accept several
// values, as “loan_to” does. A missing deciding value hides the field, while a field without a
// condition, such as “title”, is shown.
INSTANTIATE_TEST_SUITE_P(Records, MetadataShows,
                         testing::Values(ShowsCase{"denomination", "object_type", "Mynt, silver", true},
                                         ShowsCase{"denomination", "object_type", "Roman COIN", true},
                                         ShowsCase{"denomination", "object_type", "Ring", false},
                                         ShowsCase{"denomination", nullptr, "", false},
                                         ShowsCase{"loan_start", "loan_status", "On loan", true},
                                         ShowsCase{"loan_start", "loan_status", "on loan", false},
                                         ShowsCase{"loan_start", "loan_status", "On loan ", false},
                                         ShowsCase{"loan_start", nullptr, "", false},
                                         ShowsCase{"loan_to", "loan_status", "On loan", true},
                                         ShowsCase{"loan_to", "loan_status", "On display", true},
                                         ShowsCase{"loan_to", "loan_status", "In storage", false},
                                         ShowsCase{"shelf", "loan_status", "In storage", true},
                                         ShowsCase{"report_url", "acquisition_method", "Excavation", true},
                                         ShowsCase{"report_url", "acquisition_method", "Surface survey",
                                                   true},
                                         ShowsCase{"report_url", "acquisition_method", "Purchase", false},
                                         ShowsCase{"title", nullptr, "", true}));

TEST(MetadataShowsRules, EmptyWordListHidesAndBothConditionsMustHold) {
    MetadataField field;
    // With no words to look for nothing can match, so the field is hidden whatever the value.
    field.showIfContains = MetadataField::ShowIfContains{"a", {}};
    EXPECT_FALSE(Metadata::shows(field, {{"a", "anything"}}));
    field.showIfContains = MetadataField::ShowIfContains{"a", {"X"}};
    // Both conditions are now set and must hold together. “xx” contains “X” when case is ignored,
    // so the first case passes; the next two each break one condition.
    field.showIf = MetadataField::ShowIf{"b", "yes"};
    EXPECT_TRUE(Metadata::shows(field, {{"a", "xx"}, {"b", "yes"}}));
    EXPECT_FALSE(Metadata::shows(field, {{"a", "xx"}, {"b", "no"}}));
    EXPECT_FALSE(Metadata::shows(field, {{"a", "yy"}, {"b", "yes"}}));
}

TEST(MetadataFormatYear, WritesEraAndTreatsUnrepresentableValuesAsNoYear) {
    const struct {
        double year;
        const char* text;
    } cases[] = {
        {-500, "500 BCE"},
        {-0.5, "0 CE"},
        {0, "0 CE"},
        {1650.9, "1650 CE"},
        {-1.9, "1 BCE"},
        {123456789, "123456789 CE"},
        {9007199254740991.0, "9007199254740991 CE"},
        {-9007199254740991.0, "9007199254740991 BCE"},
        {9007199254740992.0, ""},
        {-1e300, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {std::nan(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Metadata::formatYear(c.year), QString::fromUtf8(c.text)) << c.year;
}
