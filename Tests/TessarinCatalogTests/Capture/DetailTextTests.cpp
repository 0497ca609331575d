/*
 * Runs a table of inputs through the DetailText formatters and compares the text they return. Text
 * that holds no usable number comes back unchanged from shutterWords and trimmed, while period
 * leaves out a year it cannot read.
 */
#include "TessarinCatalog/Capture/PhoneLibrary/DetailText.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessarin::test {

TEST(DetailText, CameraFiguresAndRecordValuesAreWrittenForPeople) {
    // Exposures below a second are written by their reciprocal: 1 / 0.008 = 125 gives 1/125 s. For
    // 1e-300 the reciprocal stays in exponent form. In periods a negative year is BCE, so -1700
    // reads 1700 BCE.
    const struct {
        const char* name;
        // A callable lets one table mix formatters that take one argument with period, which takes
        // three.
        std::function<QString()> written;
        QString expected;
    } cases[] = {
        {"short exposure", [] { return DetailText::shutterWords("0.008"); }, "1/125 s"},
        {"long exposure", [] { return DetailText::shutterWords("2"); }, "2 s"},
        {"exposure as a fraction", [] { return DetailText::shutterWords("1/60"); }, "1/60"},
        {"no exposure", [] { return DetailText::shutterWords("0"); }, "0"},
        {"unthinkably short exposure", [] { return DetailText::shutterWords("1e-300"); }, "1/1e+300 s"},
        {"aperture in brackets", [] { return DetailText::trimmed("[2.8]"); }, "2.8"},
        {"whole focal length", [] { return DetailText::trimmed("50.0"); }, "50"},
        {"first of a list", [] { return DetailText::trimmed("100, 200"); }, "100"},
        {"no number", [] { return DetailText::trimmed("n/a"); }, "n/a"},
        {"beyond whole numbers", [] { return DetailText::trimmed("1e30"); }, "1e+30"},
        {"named period with range", [] { return DetailText::period("Bronze Age", "-1700", "-500"); },
         "Bronze Age (1700 BCE – 500 BCE)"},
        {"start alone", [] { return DetailText::period("", "1200", ""); }, "from 1200 CE"},
        {"end alone", [] { return DetailText::period("", "x", "300"); }, "to 300 CE"},
        {"name alone", [] { return DetailText::period("Iron Age", "soon", ""); }, "Iron Age"},
        {"no period", [] { return DetailText::period("", "", ""); }, ""},
        {"link without scheme", [] { return DetailText::webLink("example.org/a"); }, "https://example.org/a"},
        {"link in capitals", [] { return DetailText::webLink("HTTP://example.org"); }, "HTTP://example.org"},
    };
    // EXPECT_EQ lets the later rows run after a mismatch, and the name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.written(), c.expected) << c.name;
}

} // namespace tessarin::test
