/*
 * Exercises the JSON-LD reader at two levels: single objects turned into field lists, and whole
 * documents given as bytes. The object tests cover key mapping, value unwrapping, additional
 * properties and year ranges; the document tests cover which objects count as records, number
 * digits, encodings and errors. Keys are visited in sorted order, and this decides both the order
 * of the fields and which of two competing names wins.
 */
#include "IconvFixture.h"
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

Fields fieldsOf(const ImportedRecord& record) {
    Fields fields;
    for (const ImportedRecord::Field& field : record.fields)
        fields.emplace_back(field.name, field.value);
    return fields;
}

// Parses with Qt and calls jsonLdRecord, so jsonLd is not involved. A literal that does not parse
// gives an empty object, so a case expecting no fields needs valid JSON.
Fields recordOf(const char* json) {
    return fieldsOf(MetadataImport::jsonLdRecord(QJsonDocument::fromJson(json).object()));
}

QString errorOf(const QByteArray& bytes) {
    try {
        MetadataImport::jsonLd(bytes);
    } catch (const MetadataImportError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(MetadataImportJsonLd, OwnExportKeysAreMapped) {
    const Fields fields = recordOf(R"({
        "@context": "https://schema.org", "@type": "VisualArtwork", "@id": "x",
        "tessarin:uid": "U-1", "dc:identifier": "INV 12", "dc:type": "Fibula", "material": "Bronze",
        "contentLocation": {"@type": "Place", "name": "Åhus"}, "dc:temporal": "Vikingatid",
        "tessarin:condition": "Good", "dc:description": "Cast", "exif": {"Make": "X"}, "width": 4000,
        "height": 3000, "sha256": "ab", "url": "file:///x", "tessarin:notes": "private",
        "measurements": [], "tessarin:length": 12.5, "custom:weight": 12.5, "flag": true
    })");
    // The order follows the source keys and not the mapped names: contentLocation puts site first,
    // and dc:type puts object_type after period. Technical keys such as exif, width and sha256,
    // the notes and tessarin:length give no field, while unknown keys such as custom:weight keep
    // their own name.
    EXPECT_EQ(fields, (Fields{{"site", "Åhus"},
                              {"custom:weight", "12.5"},
                              {"description", "Cast"},
                              {"identifier", "INV 12"},
                              {"period", "Vikingatid"},
                              {"object_type", "Fibula"},
                              {"flag", "1"},
                              {"material", "Bronze"},
                              {"condition", "Good"},
                              {"uid", "U-1"}}));
}

TEST(MetadataImportJsonLd, KeysAreVisitedInCodePointOrder) {
    // U+1F600 is stored as surrogates D83D DE00, which sort before U+FF01 by UTF-16 units.
    const QByteArray json =
        QString::fromUtf8(R"({"😀": "emoji", "！": "fullwidth", "Z": "z", "a": "a"})").toUtf8();
    EXPECT_EQ(fieldsOf(MetadataImport::jsonLdRecord(QJsonDocument::fromJson(json).object())),
              (Fields{{"Z", "z"},
                      {"a", "a"},
                      {QString::fromUtf8("！"), "fullwidth"},
                      {QString::fromUtf8("😀"), "emoji"}}));
}

TEST(MetadataImportJsonLd, NamesAndValues) {
    // Both keys map to name, and the first to supply a value wins. dc:title sorts before name, so
    // it is preferred unless it is empty.
    EXPECT_EQ(recordOf(R"({"name": "Plain", "dc:title": "Titled"})"), (Fields{{"name", "Titled"}}));
    EXPECT_EQ(recordOf(R"({"name": "Plain", "dc:title": ""})"), (Fields{{"name", "Plain"}}));
    // Lists, null, empty strings and objects without a usable member are skipped; a number or
    // false is a value and stays.
    EXPECT_EQ(recordOf(R"({"a": [1], "b": null, "c": "", "d": 42, "e": false, "f": {"x": 1}})"),
              (Fields{{"d", "42"}, {"e", "0"}}));
    // @value is preferred to value, and unwrapping repeats for nested objects. In c the @value is
    // present but is a list, which ends the search instead of moving on to name.
    EXPECT_EQ(
        recordOf(
            R"({"a": {"@value": "v", "value": "w"}, "b": {"value": {"name": "n"}}, "c": {"@value": [1], "name": "n"}})"),
        (Fields{{"a", "v"}, {"b", "n"}}));
    EXPECT_EQ(recordOf(R"({"": "empty key"})"), (Fields{{"", "empty key"}}));
}

TEST(MetadataImportJsonLd, AdditionalProperties) {
    // Unlike a top-level key, an entry with an empty value stays as a field; one missing its name
    // or its value is dropped.
    EXPECT_EQ(recordOf(R"({"additionalProperty": [
                  {"name": "custom:weight", "value": 12}, {"name": "note", "value": ""},
                  {"name": "no value"}, {"value": "no name"},
                  {"name": {"@value": "nested"}, "value": true}]})"),
              (Fields{{"custom:weight", "12"}, {"note", ""}, {"nested", "1"}}));
    // One element that is no object discards the list as a whole, the valid entry included.
    EXPECT_EQ(recordOf(R"({"additionalProperty": [{"name": "a", "value": "b"}, "not an object"]})"),
              Fields{});
    EXPECT_EQ(recordOf(R"({"additionalProperty": {"name": "single", "value": "v"}})"),
              (Fields{{"single", "v"}}));
    EXPECT_EQ(recordOf(R"({"additionalProperty": "text"})"), Fields{});
    // The form this program's own records take: the list under its own namespace, the picture's
    // facts beside it skipped.
    EXPECT_EQ(recordOf(R"({"tessarin:additionalProperty": [{"@type": "PropertyValue", "name": "Colour",
                  "value": "green"}], "associatedMedia": {"@type": "ImageObject", "sha256": "ab"},
                  "tessarin:width": {"value": 3}, "tessarin:measurements": []})"),
              (Fields{{"Colour", "green"}}));
    // An additional "name" comes first by key order and keeps the title out.
    EXPECT_EQ(recordOf(R"({"additionalProperty": {"name": "name", "value": "A"}, "name": "B"})"),
              (Fields{{"name", "A"}}));
}

TEST(MetadataImportJsonLd, TemporalCoverage) {
    struct Case {
        const char* value;
        Fields fields;
    };
    // The text must have exactly one slash, and each side is read by itself as a whole number:
    // -800/+0050 gives -800 and 50. A side with other characters, even a leading space, or with a
    // number too large for the integer type is left out, and the other side still counts.
    for (const Case& c : std::vector<Case>{
             {R"("-800/+0050")", {{"period_from", "-800"}, {"period_to", "50"}}},
             {R"("1200")", {}},
             {R"("1200/")", {{"period_from", "1200"}}},
             {R"("/1300")", {{"period_to", "1300"}}},
             {R"("1/2/3")", {}},
             {R"("c. 1200/1300")", {{"period_to", "1300"}}},
             {R"(" 1200/1300")", {{"period_to", "1300"}}},
             {R"("99999999999999999999/1")", {{"period_to", "1"}}},
             {R"({"@value": "100/200"})", {{"period_from", "100"}, {"period_to", "200"}}},
             {"12", {}},
             {"null", {}},
         }) {
        // The case holds raw JSON, so strings bring their own quotes while 12 and null go in bare.
        const QByteArray json = QByteArray(R"({"temporalCoverage": )") + c.value + "}";
        EXPECT_EQ(recordOf(json.constData()), c.fields) << c.value;
    }
}

TEST(MetadataImportJsonLd, RecordsOfTheDocument) {
    // An empty object still counts as a record, and an empty list is a valid document with none.
    EXPECT_EQ(MetadataImport::jsonLd(R"([{"name": "a"}, {}, {"name": "c"}])").size(), 3u);
    EXPECT_TRUE(MetadataImport::jsonLd("[]").empty());
    const std::vector<ImportedRecord> graph =
        MetadataImport::jsonLd(R"({"@context": {}, "@graph": [{"name": "a"}, {"name": "b"}]})");
    ASSERT_EQ(graph.size(), 2u);
    EXPECT_EQ(graph[1].value("name"), "b");
    // A single object under "@graph" is no list: the outer object is the one record, without fields.
    const std::vector<ImportedRecord> single = MetadataImport::jsonLd(R"({"@graph": {"name": "a"}})");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].fields.empty());
    // One element that is no object disqualifies the list, and the outer object becomes the
    // record.
    EXPECT_EQ(MetadataImport::jsonLd(R"({"@graph": [{"name": "a"}, 1], "name": "outer"})")[0].value("name"),
              "outer");
}

TEST(MetadataImportJsonLd, NumbersKeepTheirDigitsAndOnlyAnOutOfRangeOneIsLost) {
    // 2^53 is 9007199254740992, so past53 would lose its last digit as a double, and past64
    // exceeds 64-bit integers. 1e400 overflows and -1e-400 underflows a double, and both fields
    // disappear, whereas 0e400 is exactly zero and stays. The look-alikes inside the string, also
    // after an escaped quote, must come through unchanged.
    const std::vector<ImportedRecord> records = MetadataImport::jsonLd(R"([{
        "past53": 9007199254740993, "past64": -123456789012345678901234567890,
        "small": 42, "fraction": 0.25, "exponent": 1.5e3, "zeroExponent": 0e400,
        "huge": 1e400, "tiny": -1e-400, "inText": "1e400 and 9007199254740993 \" 1e400",
        "additionalProperty": {"name": "count", "value": 12345678901234567890}
    }])");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(fieldsOf(records[0]), (Fields{{"count", "12345678901234567890"},
                                            {"exponent", "1500"},
                                            {"fraction", "0.25"},
                                            {"inText", "1e400 and 9007199254740993 \" 1e400"},
                                            {"past53", "9007199254740993"},
                                            {"past64", "-123456789012345678901234567890"},
                                            {"small", "42"},
                                            {"zeroExponent", "0"}}));
    // Malformed numbers stay malformed (the parser itself lets "1." pass).
    for (const char* bad : {R"({"a": 01234567890123456789})", R"({"a": 1e})", R"({"a": -})"})
        EXPECT_EQ(errorOf(bad), "The file is not JSON the app can read.") << bad;
}

TEST(MetadataImportJsonLd, Failures) {
    // One element that is not an object fails the document, even beside a valid record.
    EXPECT_EQ(errorOf("[{}, 1]"), "The JSON holds no record.");
    EXPECT_EQ(errorOf("[[]]"), "The JSON holds no record.");
    EXPECT_EQ(errorOf("{"), "The file is not JSON the app can read.");
    // This is valid JSON, but neither an object nor a list.
    EXPECT_EQ(errorOf("\"text\""), "The file is not JSON the app can read.");
    EXPECT_EQ(errorOf(""), "The file is not JSON the app can read.");
    EXPECT_EQ(errorOf("{\"a\": \"\xFF\"}"), "The file is not JSON the app can read.");
}

TEST(MetadataImportJsonLd, EveryUnicodeEncodingForm) {
    // The leading spaces keep the bracket off the first position, and 𐌰 lies beyond U+FFFF and
    // takes a surrogate pair in UTF-16. iconv writes the LE and BE forms without a byte-order
    // mark, so those must be told from the bytes themselves.
    const QString json = QString::fromUtf8(R"(  [{"name": "Skärva 𐌰", "material": "järn"}])");
    for (const char* encoding :
         {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-16", "UTF-32LE", "UTF-32BE", "UTF-32"}) {
        const QByteArray bytes = test::encodedWithIconv(json, encoding);
        ASSERT_FALSE(bytes.isEmpty()) << encoding;
        const std::vector<ImportedRecord> records = MetadataImport::jsonLd(bytes);
        ASSERT_EQ(records.size(), 1u) << encoding;
        EXPECT_EQ(records[0].value("name"), QString::fromUtf8("Skärva 𐌰")) << encoding;
        EXPECT_EQ(records[0].value("material"), QString::fromUtf8("järn")) << encoding;
    }
    EXPECT_EQ(MetadataImport::jsonLd("\xEF\xBB\xBF{\"name\": \"x\"}")[0].value("name"), "x");
}
