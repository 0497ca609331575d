/*
 * Fixes which characters count as blank when text is trimmed or tested: tabs and Unicode space
 * separators do, line breaks do not.
 */
#include "TessarinCore/Text/TextTrim.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tessarin;

TEST(TextTrim, TrimsTabsAndSpaceSeparatorsButKeepsLineBreaks) {
    // Trimming stops at the first line break, so " \r\n " loses its outer spaces but keeps "\r\n".
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {"  a b\t", "a b"}, {QString::fromUtf8("\u00A0\u2003x\u3000"), "x"},
        {"\nx\n", "\nx\n"}, {" \r\n ", "\r\n"},
        {"", ""},           {"\t \u202F", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextTrim::trimBlanks(c.text), c.trimmed) << c.text.toStdString();
}

TEST(TextTrim, BlankMeansOnlyTabsAndSpaceSeparators) {
    EXPECT_TRUE(TextTrim::isBlank(""));
    EXPECT_TRUE(TextTrim::isBlank("   "));
    EXPECT_TRUE(TextTrim::isBlank(QString::fromUtf8("\t\u00A0\u2009")));
    EXPECT_FALSE(TextTrim::isBlank("\n"));
    // U+2028 is a line separator, not a space separator, so it counts as content.
    EXPECT_FALSE(TextTrim::isBlank(QString::fromUtf8("\u2028")));
    EXPECT_FALSE(TextTrim::isBlank(" x "));
}
