/*
 * Exercises the comparison of two versions of a schema and the ordering of version strings. The
 * tests start from version1(), edit a second, independent copy, mostly through fieldOf(), and pass
 * both to MetadataSchemas::changes with the old one first. A pair that is accepted yields a
 * Changes value, whose lists and summary are compared; a pair that is refused throws
 * SchemaProblems, which refusals() turns into a list of messages. The last test needs no schema
 * and feeds pairs of strings to isNewer.
 */
#include "QStringPrinter.h"

#include "TessarinCore/Metadata/MetadataSchemas.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Metadata/SchemaProblems.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tessarin;
using MetadataSchemas::Changes;

namespace {

using Field = SchemaFile::Field;

// Returned by value, so a test can edit one copy as the old schema and another as the new one
// without the edits mixing.
SchemaFile version1() {
    SchemaFile schema("finds", "1.0.0", "Finds", {{"main", "Main"}, {"more", "More"}},
                      {Field("title", "main", "Title", "text"), Field("weight", "main", "Weight", "number"),
                       Field("kind", "main", "Kind", "vocab"), Field("note", "more", "Note", "text")});
    // Index 2 is “kind”. This line and one of the edits in the type change table find it by
    // position, so new fields belong after it.
    schema.fields[2].vocab = "kinds";
    schema.vocabularies =
        std::map<QString, SchemaFile::Vocabulary>{{"kinds", {std::nullopt, true, std::nullopt}}};
    return schema;
}

// Gives the first field with the key as a pointer into schema.fields, so look it up again after
// inserting or erasing fields. An unknown key records a failure and returns null; callers
// dereference the result directly, so the key has to exist.
Field* fieldOf(SchemaFile& schema, const char* key) {
    for (auto& field : schema.fields) {
        if (field.key == key)
            return &field;
    }
    ADD_FAILURE() << key;
    return nullptr;
}

// An empty list means the change was accepted. The Changes result is dropped here, and an
// exception of another type passes through and fails the test.
QStringList refusals(const SchemaFile& from, const SchemaFile& to) {
    try {
        MetadataSchemas::changes(from, to);
    } catch (const SchemaProblems& problems) {
        return problems.messages();
    }
    return {};
}

} // namespace

TEST(SchemaChanges, IdenticalSchemasChangeNothing) {
    const Changes changes = MetadataSchemas::changes(version1(), version1());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(changes.summary(), "no changes");
    EXPECT_EQ(changes, Changes{});
}

TEST(SchemaChanges, ListsAddedRenamedMovedRetiredAndRestoredFields) {
    SchemaFile from = version1();
    fieldOf(from, "note")->retired = true;
    SchemaFile to = version1();
    // Fields are added before the first fieldOf() call on this schema, because growing the list
    // can invalidate pointers into it. “site” goes to the front and “period” to the back, and the
    // expected added list follows that order.
    to.fields.insert(to.fields.begin(), Field("site", "main", "Site", "text"));
    to.fields.push_back(Field("period", "more", "Period", "text"));
    fieldOf(to, "title")->label = "Name";
    fieldOf(to, "weight")->label = "Mass";
    // “weight” gets a new label and a new section, so it has to appear under both renamed and
    // moved.
    fieldOf(to, "weight")->section = "more";
    fieldOf(to, "kind")->retired = true;
    fieldOf(to, "note")->retired = false;
    fieldOf(to, "title")->help = "Help may change freely.";
    // A store equal to the field's own key means the same place as no store at all, so this is not
    // refused as a move to another key. Neither this nor the help text shows up in the lists.
    fieldOf(to, "title")->store = "title";
    const Changes changes = MetadataSchemas::changes(from, to);
    EXPECT_EQ(changes.added, (std::vector<QString>{"site", "period"}));
    EXPECT_EQ(changes.renamed, (std::vector<QString>{"title", "weight"}));
    EXPECT_EQ(changes.moved, (std::vector<QString>{"weight"}));
    EXPECT_EQ(changes.retired, (std::vector<QString>{"kind"}));
    EXPECT_EQ(changes.restored, (std::vector<QString>{"note"}));
    EXPECT_EQ(changes.summary(), "2 new fields, 2 renamed, 1 moved, 1 retired, 1 restored");
}

// Counts of zero are left out of the summary, and the noun changes with the number: “1 new field”,
// then “3 new fields” once “a” and “b” join “site”.
TEST(SchemaChanges, SummaryCountsOneNewFieldInTheSingular) {
    SchemaFile to = version1();
    to.fields.push_back(Field("site", "main", "Site", "text"));
    fieldOf(to, "note")->label = "Notes";
    EXPECT_EQ(MetadataSchemas::changes(version1(), to).summary(), "1 new field, 1 renamed");
    to.fields.push_back(Field("a", "main", "A", "text"));
    to.fields.push_back(Field("b", "main", "B", "text"));
    EXPECT_EQ(MetadataSchemas::changes(version1(), to).summary(), "3 new fields, 1 renamed");
}

// Text may become multiline and a number may become text. A vocabulary field may become text while
// its old vocabulary is explicitly open; closed, unset or absent, it is refused.
TEST(SchemaChanges, TypeChangesThatKeepValuesAreAllowed) {
    const struct {
        const char* key;
        const char* newType;
        // Applied to the old schema only; nullptr makes an empty function, which the loop skips.
        std::function<void(SchemaFile&)> editOld;
        bool allowed;
    } cases[] = {
        {"title", "multiline", nullptr, true},
        {"weight", "text", nullptr, true},
        {"kind", "text", nullptr, true},
        {"kind", "text", [](SchemaFile& s) { s.vocabularies->at("kinds").open = false; }, false},
        {"kind", "text", [](SchemaFile& s) { s.vocabularies->at("kinds").open.reset(); }, false},
        {"kind", "text", [](SchemaFile& s) { s.vocabularies.reset(); }, false},
        {"kind", "text", [](SchemaFile& s) { s.fields[2].vocab.reset(); }, false},
        {"kind", "multiline", nullptr, false},
        {"title", "number", nullptr, false},
        {"weight", "multiline", nullptr, false},
        {"note", "date", nullptr, false},
    };
    for (const auto& c : cases) {
        SchemaFile from = version1();
        if (c.editOld)
            c.editOld(from);
        // The new schema keeps its open vocabulary in every case, so the refusals after editOld
        // show that an open vocabulary in the new version is not enough.
        SchemaFile to = version1();
        fieldOf(to, c.key)->type = c.newType;
        const QString oldType = fieldOf(from, c.key)->type;
        const QString label = fieldOf(from, c.key)->label;
        // The message uses the old label and old type: “title” to number gives “Title” cannot
        // change from text to number.
        const QStringList expected = c.allowed ? QStringList{}
                                               : QStringList{"“" + label + "” cannot change from " + oldType +
                                                             " to " + c.newType + " without losing values."};
        EXPECT_EQ(refusals(from, to), expected) << c.key << " → " << c.newType;
    }
}

TEST(SchemaChanges, MultilineBackToTextIsRefused) {
    SchemaFile from = version1();
    fieldOf(from, "note")->type = "multiline";
    EXPECT_EQ(refusals(from, version1()),
              QStringList{"“Note” cannot change from multiline to text without losing values."});
}

// Messages follow the field order of the old schema, with the type complaint before the storage
// one, so “weight” gives two in a row.
TEST(SchemaChanges, EveryRefusalOfEveryFieldIsReportedTogether) {
    SchemaFile to = version1();
    to.fields.erase(to.fields.begin()); // "title" dropped instead of retired
    fieldOf(to, "weight")->type = "date";
    fieldOf(to, "weight")->store = "mass";
    fieldOf(to, "note")->store = "custom:note";
    EXPECT_EQ(refusals(version1(), to),
              (QStringList{"“Title” was removed instead of retired; its values would be lost.",
                           "“Weight” cannot change from number to date without losing values.",
                           "“Weight” moved to another key.", "“Note” moved to another key."}));
}

TEST(SchemaChanges, RetiringInsteadOfRemovingIsAccepted) {
    SchemaFile to = version1();
    fieldOf(to, "title")->retired = true;
    EXPECT_EQ(MetadataSchemas::changes(version1(), to).retired, std::vector<QString>{"title"});
}

// The second “title” has another label, section and type. If it were the one compared, the change
// from text to number would throw.
TEST(SchemaChanges, TheFirstNewFieldOfAKeyCounts) {
    SchemaFile to = version1();
    to.fields.push_back(Field("title", "more", "Other title", "number"));
    const Changes changes = MetadataSchemas::changes(version1(), to);
    EXPECT_TRUE(changes.renamed.empty());
    EXPECT_TRUE(changes.moved.empty());
}

// The comparison is strict, so equal versions give false both ways. Missing pieces count as 0,
// which makes “1.0” equal to “1”. Empty pieces are dropped: “1..2” reads as 1, 2 and beats 1, 0, 2
// at the second piece. A piece that is not a plain number, such as “0-beta”, “ 2” or one in
// non-ASCII digits, counts as 0, while a leading sign is accepted.
TEST(SchemaVersions, IsNewerComparesNumbersPieceByPiece) {
    const struct {
        const char* a;
        const char* b;
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.0", "1", false},
        {"1", "1.0", false},
        {"1.0.1", "1", true},
        {"2.0-beta", "2.0", false},
        {"2.0", "2.0-beta", false},
        {"1..2", "1.0.2", true},
        {"1.0.0", "1.0.0", false},
        {"2", "10", false},
        {"+2", "1", true},
        {"-1", "0", false},
        {"1. 2", "1.1", false},
        {" 12", "1", false},
        {"1.99999999999999999999", "1.1", true},
        {"", "0", false},
        {".1", "0.9", true},
        {"0.1", "", true},
        {"1.2.3.4", "1.2.3", true},
        {"1.0.0.0", "1", false},
        {"١.٢", "0.1", false},
        // Pieces past 64 bits still compare as numbers, sign and leading zeros included.
        {"99999999999999999999999.1", "1.0", true},
        {"1.0", "99999999999999999999999.1", false},
        {"1.100000000000000000000", "1.99999999999999999999", true},
        {"1.0099999999999999999999", "1.99999999999999999999", false},
        {"-99999999999999999999999", "-99999999999999999999998", false},
        {"-99999999999999999999998", "-99999999999999999999999", true},
        {"-0", "0", false},
        {"0", "-0", false},
        {"-1", "-00000000000000000000001", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetadataSchemas::isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer)
            << c.a << " vs " << c.b;
}
