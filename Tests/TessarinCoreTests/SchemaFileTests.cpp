/*
 * Tests reading a schema document from JSON bytes and writing it back. The decoding tests start
 * from one small valid document, change a single part and check either the resulting SchemaFile or
 * the kind, path and key of the DecodeError thrown. The encoding tests start from a filled-in
 * schema and check that nothing is lost and that equal schemas give equal bytes. Between them they
 * pin down three treatments of bad input: some malformed members read as absent, unknown keys are
 * dropped, and other faults stop the decoding.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/SchemaFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tessarin;
using Json::DecodeError;

namespace {

// A small valid document; tests change one part of it.
QJsonObject document() {
    // Fields b and c differ from a only in key and label, so a test can damage one by index and
    // still tell the three apart.
    return QJsonObject{
        {"schema", "tessarinschema-1.0"},
        {"id", "finds"},
        {"version", "1.0.0"},
        {"name", "Finds"},
        {"sections", QJsonArray{QJsonObject{{"id", "main"}, {"label", "Main"}}}},
        {"fields",
         QJsonArray{QJsonObject{{"key", "a"}, {"section", "main"}, {"label", "A"}, {"type", "text"}},
                    QJsonObject{{"key", "b"}, {"section", "main"}, {"label", "B"}, {"type", "text"}},
                    QJsonObject{{"key", "c"}, {"section", "main"}, {"label", "C"}, {"type", "text"}}}},
    };
}

QByteArray bytes(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

// Returns a changed copy; the index must be that of an existing field.
QJsonObject withField(QJsonObject doc, int index, const QString& key, const QJsonValue& value) {
    QJsonArray fields = doc["fields"].toArray();
    QJsonObject field = fields[index].toObject();
    field[key] = value;
    // toArray and toObject hand out copies, so the field has to be stored back into the array and
    // the array into the document, or the change would be lost.
    fields[index] = field;
    doc["fields"] = fields;
    return doc;
}

// Runs a decode that is expected to throw and hands back the error for inspection.
DecodeError decodeFailure(const QByteArray& json) {
    try {
        SchemaFile::decode(json);
    } catch (const DecodeError& error) {
        return error;
    }
    // ADD_FAILURE records the failure without returning, which a function with a return value
    // needs; the fatal assertions only work in functions returning void. The error returned next
    // merely lets the caller go on, and the test fails even where that caller expects the
    // unreadable kind.
    ADD_FAILURE() << "decoded";
    return DecodeError(DecodeError::Kind::unreadable, {});
}

// A schema with every member present, some of them false or empty.
SchemaFile fullSchema() {
    // Values such as false and an empty list are set on purpose: they differ from an unset
    // optional, and the encoding tests check that the difference survives.
    SchemaFile::Field field("weight", "main", "Weight", "select");
    field.vocab = "v";
    field.required = false;
    field.multiple = true;
    field.searchable = false;
    field.showWhen = SchemaFile::ShowWhen{"other", std::vector<QString>{"x", "y"}, QString("z"), false};
    field.exports = std::map<QString, QString>{{"xmp", "dwc:weight"}, {"csv", "weight"}};
    field.retired = false;
    field.visibility = "internal";
    field.help = "See https://example.org/a/b";
    field.options = std::vector<QString>{};
    field.pairWith = "other";
    field.store = "custom:weight";
    SchemaFile schema("full", "2.0", "Full", {{"main", "Main"}},
                      {field, SchemaFile::Field("other", "main", "O", "text")});
    // The non-ASCII letter takes the text through UTF-8 in both directions.
    schema.description = "Ä description";
    schema.language = "sv";
    schema.vocabularies = std::map<QString, SchemaFile::Vocabulary>{
        {"v", {QString("catalog:v"), false, std::vector<QString>{"t1"}}}, {"w", {}}};
    schema.archive = SchemaFile::Archive{QString("https://archive.example/x"), false};
    schema.crosswalk = SchemaFile::Crosswalk{"elsewhere", {}};
    schema.collectionManagement =
        SchemaFile::CollectionManagementSpec{std::vector<QString>{"entry"}, std::nullopt};
    return schema;
}

} // namespace

TEST(SchemaFileDecode, ReadsTheSmallDocument) {
    const SchemaFile schema = SchemaFile::decode(bytes(document()));
    EXPECT_EQ(schema.schema, "tessarinschema-1.0");
    EXPECT_EQ(schema.id, "finds");
    ASSERT_EQ(schema.fields.size(), 3u);
    EXPECT_EQ(schema.fields[2].key, "c");
    EXPECT_FALSE(schema.description);
    EXPECT_FALSE(schema.vocabularies);
    EXPECT_FALSE(schema.fields[0].isRequired());
    EXPECT_FALSE(schema.fields[0].isRetired());
}

TEST(SchemaFileDecode, MalformedShowWhenOrExportReadsAsAbsent) {
    // One bad element discards the whole member: contains with "x" and 3 does not keep the "x",
    // and an export with one numeric target loses its valid csv entry too. The rest of the field
    // still decodes.
    const struct {
        const char* member;
        QJsonValue value;
    } cases[] = {
        {"showWhen", "a string"},
        {"showWhen", QJsonObject{{"equals", "x"}}},
        {"showWhen", QJsonObject{{"field", "a"}, {"caseInsensitive", "yes"}}},
        {"showWhen", QJsonObject{{"field", "a"}, {"contains", QJsonArray{"x", 3}}}},
        {"export", QJsonObject{{"csv", "c"}, {"xmp", 3}}},
        {"export", QJsonArray{"dc"}},
        {"export", QJsonValue::Null},
    };
    for (const auto& c : cases) {
        const SchemaFile schema = SchemaFile::decode(bytes(withField(document(), 1, c.member, c.value)));
        // Field b has neither member to begin with, so both checks can run for every case,
        // whichever member was damaged.
        EXPECT_FALSE(schema.fields[1].showWhen) << c.member;
        EXPECT_FALSE(schema.fields[1].exports) << c.member;
    }
}

TEST(SchemaFileDecode, StopsAtTheFirstProblemWithItsKindAndPath) {
    QJsonObject noLabel = document();
    noLabel["sections"] = QJsonArray{QJsonObject{{"id", "main"}}};
    QJsonObject noName = document();
    noName.remove("name");
    QJsonObject nullName = document();
    nullName["name"] = QJsonValue::Null;
    QJsonObject badVocabulary = document();
    badVocabulary["vocabularies"] = QJsonObject{{"v", QJsonObject{{"open", "true"}}}};
    QJsonObject badMap = document();
    badMap["crosswalk"] = QJsonObject{{"to", "x"}, {"map", QJsonObject{{"a", 1}}}};
    QJsonObject noMap = document();
    noMap["crosswalk"] = QJsonObject{{"to", "x"}};
    QJsonObject numberId = document();
    numberId["id"] = 7;
    // Field 0 has a bad option and field 1 lacks several required keys. The expected error is the
    // one in field 0, which shows that decoding goes in order and stops there.
    QJsonObject twoFaults = withField(document(), 0, "options", QJsonArray{"x", true});
    // The right-hand side is built from the old array before the assignment replaces it, so the
    // damaged first field is carried over.
    twoFaults["fields"] = QJsonArray{twoFaults["fields"][0], QJsonObject{{"key", "b"}}};

    // For a missing key the path names the enclosing object and key names what is absent, as in
    // "sections[0]" and "label". For the other kinds the path leads to the value itself and key is
    // empty. A null in a required place counts as unreadable, not as missing or of the wrong kind.
    const struct {
        QByteArray json;
        DecodeError::Kind kind;
        const char* path;
        const char* key;
    } cases[] = {
        {bytes(withField(document(), 2, "required", "true")), DecodeError::Kind::wrongKind,
         "fields[2].required", ""},
        {bytes(withField(document(), 0, "retired", 1)), DecodeError::Kind::wrongKind, "fields[0].retired",
         ""},
        {bytes(withField(document(), 0, "help", 1)), DecodeError::Kind::wrongKind, "fields[0].help", ""},
        {bytes(noLabel), DecodeError::Kind::missingKey, "sections[0]", "label"},
        {bytes(noName), DecodeError::Kind::missingKey, "", "name"},
        {bytes(nullName), DecodeError::Kind::unreadable, "name", ""},
        {bytes(badVocabulary), DecodeError::Kind::wrongKind, "vocabularies.v.open", ""},
        {bytes(badMap), DecodeError::Kind::wrongKind, "crosswalk.map.a", ""},
        {bytes(noMap), DecodeError::Kind::missingKey, "crosswalk", "map"},
        {bytes(numberId), DecodeError::Kind::wrongKind, "id", ""},
        {bytes(twoFaults), DecodeError::Kind::wrongKind, "fields[0].options[1]", ""},
        {"[]", DecodeError::Kind::wrongKind, "", ""},
        {"\"schema\"", DecodeError::Kind::wrongKind, "", ""},
        {"not json", DecodeError::Kind::unreadable, "", ""},
        {"null", DecodeError::Kind::unreadable, "", ""},
    };
    for (const auto& c : cases) {
        const auto error = decodeFailure(c.json);
        EXPECT_EQ(error.kind(), c.kind) << c.path;
        EXPECT_EQ(Json::pathText(error.path()), c.path);
        EXPECT_EQ(error.key(), c.key) << c.path;
    }
}

TEST(SchemaFileDecode, NullOptionalsAreAbsentAndUnknownKeysAreDropped) {
    QJsonObject doc = document();
    // Null is accepted for these optional members, unlike for the required name, where it is an
    // error.
    doc["description"] = QJsonValue::Null;
    doc["archive"] = QJsonValue::Null;
    doc["vocabularies"] = QJsonValue::Null;
    doc["futureThing"] = QJsonObject{{"x", 1}};
    doc = withField(doc, 0, "flavour", "sweet");
    doc = withField(doc, 0, "store", QJsonValue::Null);
    const SchemaFile schema = SchemaFile::decode(bytes(doc));
    EXPECT_FALSE(schema.description);
    EXPECT_FALSE(schema.archive);
    EXPECT_FALSE(schema.vocabularies);
    EXPECT_FALSE(schema.fields[0].store);
    const QByteArray written = schema.encoded();
    EXPECT_FALSE(written.contains("futureThing"));
    EXPECT_FALSE(written.contains("flavour"));
    // Absent members are left out of the output altogether instead of being written as null.
    EXPECT_FALSE(written.contains("null"));
}

TEST(SchemaFileEncode, RoundTripsEveryMemberAndKeepsFalseAndEmptyValues) {
    const SchemaFile schema = fullSchema();
    const QByteArray written = schema.encoded();
    EXPECT_EQ(SchemaFile::decode(written), schema);
    const QJsonObject field = QJsonDocument::fromJson(written)["fields"][0].toObject();
    // A key missing from a const QJsonObject reads as undefined, which is not equal to false, so
    // this also fails if the writer leaves out false values.
    EXPECT_EQ(field["retired"], QJsonValue(false));
    EXPECT_EQ(field["required"], QJsonValue(false));
    EXPECT_EQ(field["options"], QJsonValue(QJsonArray()));
    // The member is called exports in C++ but export in the JSON.
    EXPECT_TRUE(field.contains("export"));
    EXPECT_FALSE(field.contains("exports"));
    const QJsonObject other = QJsonDocument::fromJson(written)["fields"][1].toObject();
    // This field never had retired set, so unset and false stay distinguishable in the written
    // form.
    EXPECT_FALSE(other.contains("retired"));
}

TEST(SchemaFileEncode, WritesSortedPrettyJsonWithPlainSlashesAndSameBytesTwice) {
    const SchemaFile schema = fullSchema();
    const QByteArray first = schema.encoded();
    EXPECT_EQ(first, schema.encoded());
    // Decoding and encoding again must not change a byte, so saving an untouched schema leaves its
    // content identical.
    EXPECT_EQ(first, SchemaFile::decode(first).encoded());
    EXPECT_TRUE(first.contains("https://archive.example/x"));
    EXPECT_TRUE(first.contains("https://example.org/a/b"));
    EXPECT_FALSE(first.contains("\\/"));
    EXPECT_TRUE(first.contains('\n'));
    // Top-level keys appear in sorted order.
    const char* keys[] = {"\"archive\"",   "\"collectionManagement\"",
                          "\"crosswalk\"", "\"description\"",
                          "\"fields\"",    "\"id\"",
                          "\"language\"",  "\"name\"",
                          "\"schema\"",    "\"sections\"",
                          "\"version\"",   "\"vocabularies\""};
    // indexOf gives -1 for a missing key, which is never greater than last, so an absent key fails
    // as well as a misplaced one. Only the first match counts: "id" occurs again inside the
    // sections, but after the top-level one.
    qsizetype last = -1;
    for (const char* key : keys) {
        const qsizetype at = first.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST(SchemaFileLookup, FieldGivesTheFirstOfAKey) {
    // Repeated keys are accepted by the constructor, and so is a section "m" that the empty
    // section list does not hold.
    SchemaFile schema("s", "1", "S", {}, {{"a", "m", "First", "text"}, {"a", "m", "Second", "text"}});
    EXPECT_EQ(schema.field("a")->label, "First");
    EXPECT_FALSE(schema.field("b"));
    EXPECT_EQ(schema.schema, SchemaFile::format);
}
