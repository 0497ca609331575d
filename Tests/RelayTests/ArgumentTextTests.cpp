/*
 * Checks how JSON argument values become the text that is sent on to the application, first for
 * single values and then for a whole argument object.
 */
#include "tessarin-mcp/ArgumentText.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

namespace {

// The brackets allow a bare value such as 12 or null to be parsed, as the sample becomes the only
// element of an array.
QJsonValue parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

} // namespace

TEST(ArgumentText, TurnsEveryValueIntoText) {
    struct Case {
        const char* json;
        std::optional<QString> text;
    };
    // Nested lists flatten into one comma-separated text and null elements drop out, so [1, null,
    // 2] gives 1,2. Strings inside a list are joined without quotes.
    const Case cases[] = {
        {"true", "true"},
        {"false", "false"},
        {"12", "12"},
        {"-7", "-7"},
        {"12.0", "12"},
        {"56.0", "56"},
        {"56.5401", "56.5401"},
        {"-0.25", "-0.25"},
        {"9223372036854775807", "9223372036854775807"},
        {"9.2e18", "9200000000000000000"},
        {"-9.2e18", "-9200000000000000000"},
        // 2^63 and beyond do not fit a 64-bit integer: they keep their decimal text.
        {"9223372036854775808", "9223372036854776000"},
        {"1e20", "1e+20"},
        {"-1e20", "-1e+20"},
        {"\"Sandby borg, \xC3\x96land\"", QString::fromUtf8("Sandby borg, \xC3\x96land")},
        {"\"\"", ""},
        {"[3, 1, 2]", "3,1,2"},
        {"[[1, 2], [3]]", "1,2,3"},
        {"[1, null, 2]", "1,2"},
        {"[\"a,b\", true]", "a,b,true"},
        {"[]", ""},
        {R"({"material": "Bronze"})", R"({"material":"Bronze"})"},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ArgumentText::text(parse(c.json)), c.text);
    }
}

TEST(ArgumentText, LeavesOutArgumentsWithoutText) {
    // The null place has no text and loses its key, while the empty object under fields still has
    // one, {}.
    const QJsonObject arguments =
        QJsonDocument::fromJson(R"({"ids": [12, 40, 7], "clear": true, "place": null, "fields": {}})")
            .object();
    const std::map<QString, QString> expected{{"ids", "12,40,7"}, {"clear", "true"}, {"fields", "{}"}};
    EXPECT_EQ(ArgumentText::textArguments(arguments), expected);
}
