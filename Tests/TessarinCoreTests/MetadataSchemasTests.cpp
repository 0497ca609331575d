/*
 * Pins down which schemas MetadataSchemas::read and check accept and the exact messages they give
 * for the rest. The helpers catch SchemaProblems and return its messages, so an empty list stands
 * for acceptance and the tests compare wording and order together. The read tests start from JSON
 * bytes, while the check tests edit validSchema() in memory. A document that cannot be decoded
 * gives a single message; one that decodes has its broken rules collected and reported together.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Metadata/MetadataSchemas.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Metadata/SchemaProblems.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

using Field = SchemaFile::Field;

// The base that must pass check unchanged, since the tables below expect only the problems their
// own edit causes. The edits reach its one field as fields[0] and rely on the section being called
// “main”.
SchemaFile validSchema() {
    return SchemaFile("finds", "1.0.0", "Finds", {{"main", "Main"}},
                      {Field("title", "main", "Title", "text")});
}

// Exceptions other than SchemaProblems are not caught, so they fail the test instead of looking
// like an accepted schema.
QStringList problemsOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const SchemaProblems& problems) {
        return problems.messages();
    }
    return {};
}

// The default is the strict mode, in which keys of the core record are refused.
QStringList checkProblems(const SchemaFile& schema, bool trusted = false) {
    return problemsOf([&] { MetadataSchemas::check(schema, trusted); });
}

// Passes false as the second argument; under it the core record rules apply, as the “weight_g”
// message in the first test shows.
QStringList readProblems(const QByteArray& json) {
    return problemsOf([&] { MetadataSchemas::read(json, false); });
}

// Holds the members a field needs to decode and places it in “main”, so the surrounding document
// must have a section of that id or each such field gains another message.
QJsonObject field(const char* key, const char* type = "text") {
    return QJsonObject{{"key", key}, {"section", "main"}, {"label", "L"}, {"type", type}};
}

} // namespace

// One document breaks many rules at once to show that checking goes on after the first problem and
// in which order the messages come.
TEST(MetadataSchemasRead, FaultySchemaGivesEveryProblemInOrder) {
    // Three separate faults in one field: an empty list of choices, which counts as having none,
    // and two references to fields that do not exist.
    QJsonObject pick = field("pick", "select");
    pick["options"] = QJsonArray();
    pick["showWhen"] = QJsonObject{{"field", "ghost"}};
    pick["pairWith"] = "ghost2";
    // Written out in full because field() fixes the section and label. It gives four messages, one
    // of them for “Text”, as type names are case-sensitive.
    QJsonObject reserved{{"key", "weight_g"}, {"section", "nowhere"}, {"label", ""}, {"type", "Text"}};
    QJsonObject kind = field("kind", "vocab");
    kind["vocab"] = "missing";
    QJsonObject stored = field("stored");
    stored["store"] = "Dc:title";
    // “notes” is a key of the core record, so an ordinary field may not store its value there.
    QJsonObject core = field("core");
    core["store"] = "notes";
    // Repeats the key “kind”, which costs two messages: the key appears twice and, with no store
    // of its own, the value would land under the same key as the first one. The csv target is free
    // text and draws no complaint.
    QJsonObject again = field("kind");
    again["export"] = QJsonObject{{"xmp", "xmp:Rating"}, {"csv", "anything at all"}};
    again["visibility"] = "secret";
    // Here the key is new, but the store is the key under which “pick” already keeps its value.
    QJsonObject alias = field("alias");
    alias["store"] = "pick";
    // A name made of a tab and a no-break space counts as empty. “main” occurs three times and
    // gives two “appears twice” messages, one for each repeat. The empty “good” vocabulary, the
    // crosswalk's odd target name and its entry for “alias” are all accepted.
    const QJsonObject document{
        {"schema", "tessarinschema-2.0"},
        {"id", "Bad Id"},
        {"version", "   "},
        {"name", QString::fromUtf8("\t\u00A0")},
        {"sections",
         QJsonArray{QJsonObject{{"id", "1st"}, {"label", "Ok"}}, QJsonObject{{"id", "main"}, {"label", " "}},
                    QJsonObject{{"id", "main"}, {"label", "Main"}},
                    QJsonObject{{"id", "main"}, {"label", "Again"}}}},
        {"fields", QJsonArray{field("Bad-Key"), reserved, kind, pick, stored, core, again, alias}},
        {"vocabularies", QJsonObject{{"Bad", QJsonObject{{"source", "http://x"}}}, {"good", QJsonObject()}}},
        {"crosswalk",
         QJsonObject{{"to", "Whatever!"}, {"map", QJsonObject{{"a_ghost", "x"}, {"alias", "y"}}}}},
    };
    // The order is format, id, version and name, then sections, fields, vocabularies and
    // crosswalk. Fields come in document order, with all messages of one field together, so
    // reordering the checks changes this list.
    const QStringList expected{
        "The format must be “tessarinschema-1.0”, not “tessarinschema-2.0”.",
        "The id “Bad Id” must be lower case letters, digits, “.”, “-” and “_”.",
        "The schema needs a version.",
        "The schema needs a name.",
        "Section id “1st” must be lower case letters, digits and _.",
        "Section “main” needs a label.",
        "Section “main” appears twice.",
        "Section “main” appears twice.",
        "Field “Bad-Key”: the key must be lower case letters, digits and _.",
        "“weight_g” belongs to the core record and cannot be a field.",
        "Field “weight_g” needs a label.",
        "Field “weight_g” has an unknown type “Text”.",
        "Field “weight_g” is in a section that does not exist (“nowhere”).",
        "Field “kind” refers to a vocabulary that is not in the schema.",
        "Field “pick” is a list of choices with no choices.",
        "Field “pick” is shown by a field that does not exist (“ghost”).",
        "Field “pick” is paired with a field that does not exist.",
        "Field “stored” is kept under a key the app cannot use (“Dc:title”).",
        "Field “core” cannot be kept under the core record’s “notes”.",
        "Field “kind” appears twice.",
        "Field “kind” is kept under a key another field uses.",
        "Field “kind” is exported to XMP as “xmp:Rating”, which is not a dwc: or Iptc4xmpExt: property name.",
        "Field “kind”: visibility is “public” or “internal”.",
        "Field “alias” is kept under a key another field uses.",
        "Vocabulary id “Bad” must be lower case letters, digits and _.",
        "Vocabulary “Bad” names a source the app does not read (“http://x”).",
        "The crosswalk maps a field that is not in the schema (“a_ghost”).",
    };
    const QStringList problems = readProblems(QJsonDocument(document).toJson());
    EXPECT_EQ(problems, expected);
    // The comparison above already shows that read throws; this second call is there to reach the
    // exception itself. Its description joins the messages with line feeds and has none at the
    // end.
    try {
        MetadataSchemas::read(QJsonDocument(document).toJson(), false);
    } catch (const SchemaProblems& error) {
        EXPECT_EQ(error.description(), expected.join('\n'));
        EXPECT_FALSE(error.description().endsWith('\n'));
    }
}

// Decoding stops at the first failure, so each case gives one message. Positions count from zero,
// so the third field is fields[2], and a problem at the top level has no location.
TEST(MetadataSchemasRead, DecodingFailuresGiveOneMessageWithTheirLocation) {
    // Encoding the valid schema and parsing it back gives a JSON object from which each case can
    // change a single member.
    QJsonObject valid = QJsonDocument::fromJson(validSchema().encoded()).object();
    QJsonObject wrongRequired = valid;
    QJsonArray fields{field("a"), field("b"), field("c")};
    // toObject() returns a copy, so the changed field has to be written back into the array, and
    // the array into the document, for the wrong value to reach the JSON.
    QJsonObject third = fields[2].toObject();
    third["required"] = "yes";
    fields[2] = third;
    wrongRequired["fields"] = fields;
    QJsonObject noLabel = valid;
    noLabel["sections"] = QJsonArray{QJsonObject{{"id", "main"}}};
    QJsonObject noName = valid;
    noName.remove("name");
    // A null name is treated differently from a removed one: it gives the general message for an
    // unreadable file, not the one for a missing member.
    QJsonObject nullName = valid;
    nullName["name"] = QJsonValue::Null;
    const struct {
        QByteArray json;
        const char* message;
    } cases[] = {
        {QJsonDocument(wrongRequired).toJson(), "A value has the wrong kind at fields[2].required."},
        {QJsonDocument(noLabel).toJson(), "“label” is missing at sections[0]."},
        {QJsonDocument(noName).toJson(), "“name” is missing."},
        {QJsonDocument(nullName).toJson(), "The file is not a schema: it is not JSON the app can read."},
        {"[1, 2]", "A value has the wrong kind."},
        {"{\"schema\": ", "The file is not a schema: it is not JSON the app can read."},
        {"", "The file is not a schema: it is not JSON the app can read."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readProblems(c.json), QStringList{QString::fromUtf8(c.message)}) << c.message;
}

// Writing and reading must be exact inverses for this schema, since the comparison covers the
// whole object.
TEST(MetadataSchemasRead, ValidDocumentComesBackWhole) {
    const SchemaFile schema = validSchema();
    EXPECT_EQ(MetadataSchemas::read(schema.encoded(), false), schema);
}

TEST(MetadataSchemasCheck, EachRuleOnItsOwn) {
    // One letter and 119 more make 120 characters, the longest id accepted; the next case appends
    // “c” to reach 121 and is refused.
    const QString id120 = "a" + QString(119, 'b');
    const struct {
        const char* name;
        // Changes a fresh copy of the valid schema, so a case lists just the messages that its own
        // edit causes.
        std::function<void(SchemaFile&)> edit;
        QStringList problems;
    } cases[] = {
        {"valid", [](SchemaFile&) {}, {}},
        {"other format",
         [](SchemaFile& s) { s.schema = "tessarinschema-1.1"; },
         {"The format must be “tessarinschema-1.0”, not “tessarinschema-1.1”."}},
        {"id of 120", [&](SchemaFile& s) { s.id = id120; }, {}},
        {"id of 121",
         [&](SchemaFile& s) { s.id = id120 + "c"; },
         {"The id “" + id120 + "c” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"empty id",
         [](SchemaFile& s) { s.id = ""; },
         {"The id “” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"capital id",
         [](SchemaFile& s) { s.id = "Finds"; },
         {"The id “Finds” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"dot first",
         [](SchemaFile& s) { s.id = ".finds"; },
         {"The id “.finds” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"hyphen first",
         [](SchemaFile& s) { s.id = "-finds"; },
         {"The id “-finds” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"id with trailing line feed",
         [](SchemaFile& s) { s.id = "finds\n"; },
         {"The id “finds\n” must be lower case letters, digits, “.”, “-” and “_”."}},
        {"dotted id", [](SchemaFile& s) { s.id = "org.finds_v-2"; }, {}},
        {"line feed name", [](SchemaFile& s) { s.name = "\n"; }, {}},
        {"no fields", [](SchemaFile& s) { s.fields.clear(); }, {}},
        {"no sections",
         [](SchemaFile& s) {
             // The fields go too, because “title” would otherwise sit in a section that no longer
             // exists and add a second message.
             s.sections.clear();
             s.fields.clear();
         },
         {"The schema needs at least one section."}},
        {"select with options",
         [](SchemaFile& s) { s.fields[0].type = "select", s.fields[0].options = {{"x"}}; },
         {}},
        {"select without options",
         [](SchemaFile& s) { s.fields[0].type = "select"; },
         {"Field “title” is a list of choices with no choices."}},
        {"vocab without vocabularies",
         [](SchemaFile& s) { s.fields[0].type = "vocab", s.fields[0].vocab = "v"; },
         {"Field “title” refers to a vocabulary that is not in the schema."}},
        {"vocab with its vocabulary",
         [](SchemaFile& s) {
             // The vocabulary entry can be empty: it is enough that the name “v” is present in the
             // schema.
             s.fields[0].type = "vocab", s.fields[0].vocab = "v";
             s.vocabularies = std::map<QString, SchemaFile::Vocabulary>{{"v", {}}};
         },
         {}},
        {"store dc:title", [](SchemaFile& s) { s.fields[0].store = "dc:title"; }, {}},
        {"store with capitals inside", [](SchemaFile& s) { s.fields[0].store = "dc:dateCreated"; }, {}},
        {"store with capital second name",
         [](SchemaFile& s) { s.fields[0].store = "dc:Title"; },
         {"Field “title” is kept under a key the app cannot use (“dc:Title”)."}},
        {"store with capital first",
         [](SchemaFile& s) { s.fields[0].store = "Dc:title"; },
         {"Field “title” is kept under a key the app cannot use (“Dc:title”)."}},
        {"store equal to another key",
         [](SchemaFile& s) {
             // The new field has to be added first, as it is then reached as fields[1]. “title”
             // has no store and so occupies its own key, which is the one “other” claims.
             s.fields.push_back(Field("other", "main", "Other", "text"));
             s.fields[1].store = "title";
         },
         {"Field “other” is kept under a key another field uses."}},
        {"two fields of one key",
         [](SchemaFile& s) { s.fields.push_back(Field("title", "main", "Again", "text")); },
         {"Field “title” appears twice.", "Field “title” is kept under a key another field uses."}},
        {"xmp dc",
         [](SchemaFile& s) {
             // Names with the dc: prefix are accepted as well as the two prefixes named in the
             // refusal message.
             s.fields[0].exports = std::map<QString, QString>{{"xmp", "dc:title"}};
         },
         {}},
        {"xmp dwc",
         [](SchemaFile& s) {
             s.fields[0].exports = std::map<QString, QString>{{"xmp", "dwc:scientificName"}};
         },
         {}},
        {"xmp iptc",
         [](SchemaFile& s) {
             s.fields[0].exports = std::map<QString, QString>{{"xmp", "Iptc4xmpExt:Sublocation"}};
         },
         {}},
        {"xmp other namespace",
         [](SchemaFile& s) {
             // Having the form prefix:name is not enough; the prefix itself has to be an accepted
             // one.
             s.fields[0].exports = std::map<QString, QString>{{"xmp", "photoshop:City"}};
         },
         {"Field “title” is exported to XMP as “photoshop:City”, which is not a dwc: or Iptc4xmpExt: "
          "property "
          "name."}},
        {"no xmp entry",
         [](SchemaFile& s) {
             // Only the xmp target is held to a form. An export map without it passes, whatever
             // its csv text.
             s.fields[0].exports = std::map<QString, QString>{{"csv", "?? !"}};
         },
         {}},
        {"public", [](SchemaFile& s) { s.fields[0].visibility = "public"; }, {}},
        {"Public",
         [](SchemaFile& s) { s.fields[0].visibility = "Public"; },
         {"Field “title”: visibility is “public” or “internal”."}},
        {"vocabulary without source",
         [](SchemaFile& s) {
             s.vocabularies = std::map<QString, SchemaFile::Vocabulary>{{"v", {}}};
         },
         {}},
        {"bundled source",
         [](SchemaFile& s) {
             s.vocabularies =
                 std::map<QString, SchemaFile::Vocabulary>{{"v", {QString("bundled:x"), {}, {}}}};
         },
         {}},
        {"crosswalk of a retired field",
         [](SchemaFile& s) {
             // A retired field is still part of the schema, so the crosswalk may go on mapping it.
             s.fields[0].retired = true;
             s.crosswalk = SchemaFile::Crosswalk{"elsewhere", {{"title", "t"}}};
         },
         {}},
    };
    for (const auto& c : cases) {
        SchemaFile schema = validSchema();
        c.edit(schema);
        EXPECT_EQ(checkProblems(schema), c.problems) << c.name;
    }
}

// Going over a limit adds a message but does not end the checking, so a fault in the item beyond
// the limit is reported as well.
TEST(MetadataSchemasCheck, LimitsCountButEveryItemIsStillChecked) {
    SchemaFile schema = validSchema();
    schema.sections.clear();
    for (int i = 0; i < 40; ++i)
        schema.sections.push_back({QString("s%1").arg(i), "S"});
    // “main” was cleared away, so the field must move to a section that exists or it would add a
    // message of its own.
    schema.fields[0].section = "s0";
    EXPECT_EQ(checkProblems(schema), QStringList{});
    // Ids start at s0, so s40 is the 41st section: one over the limit, and with a blank label too.
    schema.sections.push_back({"s40", " "});
    EXPECT_EQ(checkProblems(schema),
              (QStringList{"A schema holds at most 40 sections.", "Section “s40” needs a label."}));

    SchemaFile many = validSchema();
    many.fields.clear();
    for (int i = 0; i < 300; ++i)
        many.fields.push_back(Field(QString("f%1").arg(i), "main", "F", "text"));
    EXPECT_EQ(checkProblems(many), QStringList{});
    // f300 is the 301st field; its unknown type shows that it is still examined.
    many.fields.push_back(Field("f300", "main", "F", "colour"));
    EXPECT_EQ(checkProblems(many), (QStringList{"A schema holds at most 300 fields.",
                                                "Field “f300” has an unknown type “colour”."}));
}

// Trust lifts the two rules about the core record: using one of its keys for a field and storing a
// value under one. The form of a store key is checked either way.
TEST(MetadataSchemasCheck, TrustChangesOnlyTheCoreKeyRules) {
    SchemaFile schema = validSchema();
    schema.fields.push_back(Field("weight_g", "main", "Weight", "number"));
    schema.fields.push_back(Field("kept", "main", "Kept", "text"));
    schema.fields.back().store = "fragment_status";
    EXPECT_EQ(checkProblems(schema, false),
              (QStringList{"“weight_g” belongs to the core record and cannot be a field.",
                           "Field “kept” cannot be kept under the core record’s “fragment_status”."}));
    EXPECT_EQ(checkProblems(schema, true), QStringList{});
    // Replaces the core key with a malformed one. “weight_g” is still in the schema and stays
    // accepted, so just one message remains.
    schema.fields.back().store = "Bad";
    EXPECT_EQ(checkProblems(schema, true),
              QStringList{"Field “kept” is kept under a key the app cannot use (“Bad”)."});
}

// Adding or removing a type or a reserved key means changing these counts as well. The last line
// checks that SchemaProblems compares by its messages, not by identity.
TEST(MetadataSchemasCheck, ConstantSetsHaveTheirSizes) {
    EXPECT_EQ(MetadataSchemas::types().size(), 12u);
    EXPECT_EQ(MetadataSchemas::reservedKeys().size(), 47u);
    EXPECT_EQ(SchemaProblems({"a", "b"}), SchemaProblems({"a", "b"}));
}
