/*
 * Pins how JSON bytes become typed values and how a failed read is reported. Json::parse turns the
 * bytes into a value, a Json::Reader wraps it, and its members and elements lead on to nested
 * reads. A read that fails throws a DecodeError with a kind, a path and, for a missing member, its
 * key, which the tests catch through one helper and compare. Path texts and whole numbers are
 * checked without a reader.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

using namespace tessarin;
using Json::DecodeError;

namespace {

// Hands back the caught error so that a test can compare its parts. If the body throws nothing,
// the test is marked as failed but runs on with an error of kind unreadable; exceptions of other
// types pass through.
template <typename Body> DecodeError failure(Body body) {
    try {
        body();
    } catch (const DecodeError& error) {
        return error;
    }
    ADD_FAILURE() << "no DecodeError";
    return DecodeError(DecodeError::Kind::unreadable, {});
}

QByteArray encode(const QString& text, QStringConverter::Encoding encoding, bool bom) {
    QStringEncoder encoder(encoding,
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(JsonReader, PathTextNamesMembersAndElements) {
    using Json::PathStep;
    EXPECT_EQ(Json::pathText({}), "");
    EXPECT_EQ(Json::location({}), "");
    // A dot stands only before a member that follows another step, so an element joins without
    // one, and a path that starts with an element starts with its bracket.
    const Json::Path path{PathStep::member("fields"), PathStep::element(2), PathStep::member("required")};
    EXPECT_EQ(Json::pathText(path), "fields[2].required");
    EXPECT_EQ(Json::location(path), " at fields[2].required");
    EXPECT_EQ(Json::pathText({PathStep::element(0), PathStep::member("a")}), "[0].a");
}

TEST(JsonReader, ReadsEveryUnicodeEncoding) {
    const QString text = QString::fromUtf8(R"({"name": "Ölandsbrosch €"})");
    // Four of these carry neither a byte order mark nor UTF-8 text, so the parser has to tell
    // width and byte order from the bytes alone.
    const QByteArray documents[] = {
        text.toUtf8(),
        "\xEF\xBB\xBF" + text.toUtf8(),
        encode(text, QStringConverter::Utf16LE, false),
        encode(text, QStringConverter::Utf16BE, false),
        encode(text, QStringConverter::Utf16LE, true),
        encode(text, QStringConverter::Utf16BE, true),
        encode(text, QStringConverter::Utf32LE, false),
        encode(text, QStringConverter::Utf32BE, false),
        encode(text, QStringConverter::Utf32LE, true),
        encode(text, QStringConverter::Utf32BE, true),
    };
    for (const QByteArray& bytes : documents) {
        const Json::Reader reader(Json::parse(bytes));
        EXPECT_EQ(reader.string("name"), QString::fromUtf8("Ölandsbrosch €")) << bytes.toHex().toStdString();
    }
}

TEST(JsonReader, ReadsALoneValueAndRefusesWhatIsNotJson) {
    EXPECT_EQ(Json::parse("\"abc\"").toString(), "abc");
    EXPECT_EQ(Json::parse(" 12 ").toDouble(), 12.0);
    EXPECT_TRUE(Json::parse("null").isNull());
    // The text "1,2" would be valid between brackets, but as a document it is two values.
    // QByteArray stops at the first zero byte, so the last entry arrives as FF FE, a UTF-16 mark
    // with no text after it.
    for (const char* bad : {"", "{", "1,2", "[1] [2]", "1],[2", "{\"a\":}", "nul", "\xFF\xFE\x00"}) {
        const auto error = failure([&] { Json::parse(QByteArray(bad)); });
        EXPECT_EQ(error.kind(), DecodeError::Kind::unreadable) << bad;
    }
}

TEST(JsonReader, ReportsKindAndPlaceOfEachProblem) {
    const Json::Reader top(Json::parse(R"({"list": [1, {"flag": "yes"}], "gone": null, "text": "t"})"));
    // A missing member is reported with the path of the object that lacks it and the name in key;
    // other kinds put the whole place in the path and leave key empty. A null read as a required
    // string is unreadable, not wrongKind.
    const struct {
        std::function<void()> read;
        DecodeError::Kind kind;
        const char* where;
        const char* key;
    } cases[] = {
        {[&] { top.member("list").elements()[1].optionalBool("flag"); }, DecodeError::Kind::wrongKind,
         "list[1].flag", ""},
        {[&] { top.member("list").elements()[0].toString(); }, DecodeError::Kind::wrongKind, "list[0]", ""},
        {[&] { top.member("list").elements()[1].member("other"); }, DecodeError::Kind::missingKey, "list[1]",
         "other"},
        {[&] { top.member("absent"); }, DecodeError::Kind::missingKey, "", "absent"},
        {[&] { top.string("gone"); }, DecodeError::Kind::unreadable, "gone", ""},
        {[&] { top.member("text").elements(); }, DecodeError::Kind::wrongKind, "text", ""},
        {[&] { top.member("text").member("x"); }, DecodeError::Kind::wrongKind, "text", ""},
    };
    for (const auto& c : cases) {
        const auto error = failure(c.read);
        EXPECT_EQ(error.kind(), c.kind) << c.where;
        EXPECT_EQ(Json::pathText(error.path()), c.where);
        EXPECT_EQ(error.key(), c.key);
    }
}

TEST(JsonReader, NullOrAbsentOptionalMembersAreNothing) {
    const Json::Reader top(Json::parse(R"({"a": null, "b": true, "c": ["x", "y"], "m": {"k": "v"}})"));
    EXPECT_FALSE(top.optionalString("a"));
    EXPECT_FALSE(top.optionalString("z"));
    EXPECT_EQ(top.optionalBool("b"), true);
    EXPECT_EQ(top.optionalStringList("c"), (std::vector<QString>{"x", "y"}));
    EXPECT_EQ(top.member("m").toStringMap(), (std::map<QString, QString>{{"k", "v"}}));
    // Optional forgives null and absence only: a value of another type still throws.
    EXPECT_EQ(failure([&] { top.optionalString("b"); }).kind(), DecodeError::Kind::wrongKind);
}

TEST(JsonReader, ErrorSentenceSaysWhere) {
    EXPECT_STREQ(DecodeError(DecodeError::Kind::missingKey, {Json::PathStep::member("a")}, "b").what(),
                 "“b” is missing at a.");
    EXPECT_STREQ(DecodeError(DecodeError::Kind::wrongKind, {}).what(), "A value has the wrong kind.");
}

TEST(JsonReader, WholeNumbersStayInsideTheSixtyFourBitRange) {
    struct Case {
        const char* json;
        std::optional<qint64> expected;
    };
    // The upper limit is 2^63, which no qint64 can hold. Doubles just below it are 1024 apart;
    // 9.2e18 is one of them and converts exactly. Fractions, strings and null give nothing instead
    // of being rounded or converted.
    const std::vector<Case> cases = {
        {"[17]", 17},
        {"[-4]", -4},
        {"[9.2e18]", qint64(9'200'000'000'000'000'000)},
        {"[9223372036854775807]", std::nullopt}, // rounds to 2^63 as a double
        {"[1e54]", std::nullopt},
        {"[-1e54]", std::nullopt},
        {"[2.5]", std::nullopt},
        {"[\"3\"]", std::nullopt},
        {"[null]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Json::wholeNumber(Json::parse(c.json).toArray().at(0)), c.expected);
    }
}
