/*
 * Runs small sheets through the CSV reader and compares the name and value pairs it returns, or
 * the message of the error it throws. Two helpers turn these outcomes into plain values, so that
 * one table can cover separators, quoting, trimming and dropped rows. The header row supplies the
 * field names, and each later row that is kept becomes one record.
 */
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// Flattens records to pairs but keeps field order and repeated names, both of which the
// comparisons depend on.
std::vector<Fields> read(const QString& text) {
    std::vector<Fields> records;
    for (const ImportedRecord& record : MetadataImport::csv(text)) {
        Fields fields;
        for (const ImportedRecord::Field& field : record.fields)
            fields.emplace_back(field.name, field.value);
        records.push_back(fields);
    }
    return records;
}

// Returns an empty string when nothing is thrown, which then fails against the expected message.
QString errorOf(const QString& text) {
    try {
        MetadataImport::csv(text);
    } catch (const MetadataImportError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(MetadataImportCsv, SeparatorsAndQuoting) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Fields> records;
    };
    // The separator is the candidate most frequent in the first line, with ties going to the
    // semicolon: two tabs beat one semicolon, but one comma does not. A quote opens a quoted cell
    // only as the cell's first character, so a leading space leaves "x;y" to be split at its
    // semicolon. Short rows give fewer fields, and surplus cells are dropped.
    const std::vector<Case> cases{
        {"semicolon", "a;b\n1;2", {{{"a", "1"}, {"b", "2"}}}},
        {"comma", "a,b\n1,2", {{{"a", "1"}, {"b", "2"}}}},
        {"tab", "a\tb\n1\t2", {{{"a", "1"}, {"b", "2"}}}},
        {"one comma and one semicolon keep the semicolon", "a,b;c\n1,2;3", {{{"a,b", "1,2"}, {"c", "3"}}}},
        {"more tabs than semicolons", "a\tb\tc;d\n1\t2\t3;4", {{{"a", "1"}, {"b", "2"}, {"c;d", "3;4"}}}},
        {"no candidate gives the semicolon", "name\nx;y", {{{"name", "x"}}}},
        {"only the first line counts", "a,b\n1;2,3", {{{"a", "1;2"}, {"b", "3"}}}},
        {"CRLF line ends", "a;b\r\n1;2\r\n3;4\r\n", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"CR line ends", "a;b\r1;2\r3;4", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"doubled quote", "a;b\n\"say \"\"hi\"\"\";2", {{{"a", "say \"hi\""}, {"b", "2"}}}},
        {"separator and line end inside quotes", "a;b\n\"x;y\nz\";2", {{{"a", "x;y\nz"}, {"b", "2"}}}},
        {"quote inside an unquoted cell stays", "a;b\nab\"c;2", {{{"a", "ab\"c"}, {"b", "2"}}}},
        {"space before a quote makes it plain", "a;b\n \"x;y\";2", {{{"a", "\"x"}, {"b", "y\""}}}},
        {"text after a closing quote joins the cell", "a;b\n\"x\"yz;2", {{{"a", "xyz"}, {"b", "2"}}}},
        {"quoted empty cell", "a;b\n\"\";2", {{{"a", ""}, {"b", "2"}}}},
        {"values trimmed, quoted line ends inside kept",
         "a;b\n\" x\ny \n\" ;\t2 ",
         {{{"a", "x\ny"}, {"b", "2"}}}},
        {"header trimmed of spaces and tabs", " a\t; b \n1;2", {{{"a", "1"}, {"b", "2"}}}},
        {"short row", "a;b;c\n1;2", {{{"a", "1"}, {"b", "2"}}}},
        {"long row", "a;b\n1;2;3;4", {{{"a", "1"}, {"b", "2"}}}},
        {"empty header skipped", "a;;c\n1;2;3", {{{"a", "1"}, {"c", "3"}}}},
        {"blank and separator-only lines dropped", "a;b\n\n;;\n1;2\n\n", {{{"a", "1"}, {"b", "2"}}}},
        {"a line of spaces is a record", "a;b\n   \n", {{{"a", ""}}}},
        {"empty values give fields", "a;b\n;x", {{{"a", ""}, {"b", "x"}}}},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "a;b\n1;2",
         {{{"a", "1"}, {"b", "2"}}}},
        {"header only", "a;b\n", {}},
        {"header and blank lines", "a;b\n\n\r\n;\n", {}},
        {"repeated names stay", "a;a\n1;2", {{{"a", "1"}, {"a", "2"}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(QString::fromUtf8(c.text)), c.records) << c.what;
}

TEST(MetadataImportCsv, Failures) {
    EXPECT_EQ(errorOf(""), "The sheet is empty.");
    // Rows that are blank or hold separators alone do not count as a header.
    EXPECT_EQ(errorOf("\n\r\n;;\n"), "The sheet is empty.");
    EXPECT_EQ(errorOf(QString::fromUtf8("\xEF\xBB\xBF")), "The sheet is empty.");
    EXPECT_EQ(errorOf("a;b\n\"open;2\n"), "The sheet ends inside a quoted cell.");
    EXPECT_EQ(errorOf("\"a"), "The sheet ends inside a quoted cell.");
}

TEST(MetadataImportCsv, ValueSkipsEarlierEmptyValues) {
    // Both name columns stay in the record as fields; the lookup passes over the empty first one.
    const std::vector<ImportedRecord> records = MetadataImport::csv("name;name;other\n;second;x");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value("name"), "second");
    EXPECT_EQ(records[0].value("other"), "x");
    // Lookup is case-sensitive, and a name that is not found reads as false.
    EXPECT_FALSE(records[0].value("Name"));
    EXPECT_FALSE(records[0].value("missing"));
}
