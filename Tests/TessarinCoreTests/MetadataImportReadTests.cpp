/*
 * Checks the entry point that takes bytes and a file name, picks a reader and reports format,
 * encoding and records. An extension such as .json or .xml decides first; otherwise the bytes are
 * decoded to text and the content decides. The last tests follow the cleaning of names and values,
 * which removes control and hidden characters from CSV and JSON-LD input alike.
 */
#include "IconvFixture.h"
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// The file name matters as much as the bytes, since it can force a reader.
QString errorOf(const QByteArray& bytes, const QString& filename) {
    try {
        MetadataImport::read(bytes, filename);
    } catch (const MetadataImportError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(MetadataImportRead, ExtensionThenContentChoosesTheReader) {
    const QByteArray json = R"(  {"name": "Fibula"})";
    const QByteArray xml =
        R"(<r xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Fibula</dc:title></r>)";
    const QByteArray sheet = "name;site\nFibula;Åhus\n";
    struct Case {
        QByteArray bytes;
        const char* filename;
        MetadataImportFormat format;
        const char* encoding;
    };
    // The csv extension does not force a format, so a list in records.csv is still read as
    // JSON-LD. The folder.json/sheet case shows that a dot in a directory name is no extension. Å
    // tells the 8-bit encodings apart: it is byte C5 in Windows-1252, and in MacRoman byte 81,
    // which Windows-1252 leaves undefined.
    const std::vector<Case> cases{
        {json, "records.json", MetadataImportFormat::jsonLd, "as the file declares"},
        {json, "records.JSONLD", MetadataImportFormat::jsonLd, "as the file declares"},
        {json, "records.txt", MetadataImportFormat::jsonLd, "UTF-8"},
        {json, "records", MetadataImportFormat::jsonLd, "UTF-8"},
        {"\xEF\xBB\xBF\r\n [ ]", "records.csv", MetadataImportFormat::jsonLd, "UTF-8"},
        {xml, "dc.XML", MetadataImportFormat::dublinCore, "as the file declares"},
        {xml, "dc.rdf", MetadataImportFormat::dublinCore, "UTF-8"},
        {sheet, "sheet.csv", MetadataImportFormat::csv, "UTF-8"},
        {sheet, "folder.json/sheet", MetadataImportFormat::csv, "UTF-8"},
        {test::encodedWithIconv(QString::fromUtf8(sheet), "WINDOWS-1252"), "sheet.tsv",
         MetadataImportFormat::csv, "Windows-1252"},
        {test::encodedWithIconv(QString::fromUtf8(sheet), "MACINTOSH"), "sheet.txt",
         MetadataImportFormat::csv, "MacRoman"},
        {"\xFF\xFE" + test::encodedWithIconv(QString::fromUtf8(json), "UTF-16LE"), "records.txt",
         MetadataImportFormat::jsonLd, "UTF-16"},
    };
    for (const Case& c : cases) {
        const MetadataImport::Result result = MetadataImport::read(c.bytes, c.filename);
        EXPECT_EQ(result.format, c.format) << c.filename;
        EXPECT_EQ(result.encoding, c.encoding) << c.filename;
    }
    // The right encoding label does not prove the right text, so the decoded Å is checked too.
    const MetadataImport::Result macRoman =
        MetadataImport::read(test::encodedWithIconv(QString::fromUtf8(sheet), "MACINTOSH"), "sheet.txt");
    ASSERT_EQ(macRoman.records.size(), 1u);
    EXPECT_EQ(macRoman.records[0].value("site"), QString::fromUtf8("Åhus"));
}

TEST(MetadataImportRead, Failures) {
    EXPECT_EQ(errorOf("", "empty.csv"), "The sheet is empty.");
    // The length 8 is passed because the constructor would otherwise stop at the NUL byte.
    EXPECT_EQ(
        errorOf(QByteArray("a;b\n1\0;2", 8), "nul.csv"),
        "The file is not text in an encoding the app can read (UTF-8, UTF-16, Windows-1252 or MacRoman).");
    // The extension wins over the content.
    EXPECT_TRUE(errorOf(R"({"name": "x"})", "records.xml").startsWith("The XML could not be read: "));
    EXPECT_EQ(errorOf("name;site", "records.json"), "The file is not JSON the app can read.");
    // The txt extension forces nothing, and the leading < selects XML despite the spaces before
    // it.
    EXPECT_EQ(errorOf("  <r/>", "records.txt"), "The XML holds no Dublin Core elements.");
}

TEST(MetadataImportRead, FormatRawValues) {
    EXPECT_EQ(toString(MetadataImportFormat::jsonLd), "JSON-LD");
    EXPECT_EQ(toString(MetadataImportFormat::dublinCore), "Dublin Core");
    // The lookup is case-sensitive, so the lower-case form below is not recognised.
    EXPECT_EQ(metadataImportFormatFromString("CSV"), MetadataImportFormat::csv);
    EXPECT_FALSE(metadataImportFormatFromString("csv"));
}

TEST(MetadataImportRead, ControlCharactersNeverReachANameOrAValue) {
    // NUL, ESC, DEL and a C1 control in a quoted value, beside a tab and a line break that stay.
    const QString sheet = QString::fromUtf8("inventory_no,ti\x1btle\nA1,\"x") + QChar(0) +
                          QString::fromUtf8("y\x1bz\x7f\tw\nv") + QChar(0x85) + "\"\n";
    // A NUL makes the reader refuse 8-bit text, as the nul.csv case shows, so the UTF-8 variant
    // goes without it. The UTF-16 variants keep theirs.
    const QString sheetWithoutNul = QString(sheet).remove(QChar(0));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* filename;
        const char* name;
    };
    // The JSON-LD case writes its control characters as escapes, which turn into characters during
    // parsing; cleaning the raw text beforehand would miss them.
    const Case cases[] = {
        {"UTF-16LE", "\xFF\xFE" + test::encodedWithIconv(sheet, "UTF-16LE"), "sheet.csv", "title"},
        {"UTF-16BE", "\xFE\xFF" + test::encodedWithIconv(sheet, "UTF-16BE"), "sheet.csv", "title"},
        {"UTF-8", sheetWithoutNul.toUtf8(), "sheet.csv", "title"},
        {"JSON-LD", R"([{"identifier": "A1", "x\u001bnote": "x\u0000y\u001bz\u007f\tw\nv\u0085"}])",
         "records.jsonld", "xnote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const MetadataImport::Result result = MetadataImport::read(c.bytes, c.filename);
        ASSERT_EQ(result.records.size(), 1u);
        // Looks through names as well as values; tab and line feed are the permitted controls.
        for (const ImportedRecord::Field& field : result.records[0].fields)
            for (const QString& text : {field.name, field.value})
                for (const QChar character : text)
                    EXPECT_TRUE(character.category() != QChar::Other_Control || character == u'\t' ||
                                character == u'\n')
                        << text.toStdString();
        // NUL, ESC, DEL and U+0085 vanish without a replacement, so the letters around them close
        // up.
        EXPECT_EQ(result.records[0].value(c.name), QStringLiteral("xyz\tw\nv"));
    }
}

TEST(MetadataImportRead, NamesWithNothingVisibleAreDroppedAndHiddenMarksNeverReachAValue) {
    // These are the right-to-left override, zero-width space, zero-width joiner and left-to-right
    // isolate, given as code points because they cannot be seen in source text.
    const QString rlo = QChar(0x202E), zwsp = QChar(0x200B), zwj = QChar(0x200D), lri = QChar(0x2066);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* filename;
        std::vector<ImportedRecord::Field> expected;
    };
    // A column or key whose name is empty after cleaning is dropped together with its value, hence
    // no "lost" in the results. With the override in place, photo followed by gpj.exe would
    // display as photoexe.jpg; once it is removed, the real ending shows.
    const std::vector<Case> cases = {
        {"a header cell of controls only",
         QByteArray("inventory_no,\x01\x02\x03\nA1,lost\n"),
         "sheet.csv",
         {{"inventory_no", "A1"}}},
        {"a header cell of format characters only",
         (QString("inventory_no;") + rlo + zwsp + "\nA1;lost\n").toUtf8(),
         "sheet.csv",
         {{"inventory_no", "A1"}}},
        {"a zero-width space inside a name",
         (QString("inventory_no\tti") + zwsp + "tle\nA1\tJar\n").toUtf8(),
         "sheet.tsv",
         {{"inventory_no", "A1"}, {"title", "Jar"}}},
        {"an override and an isolate in a value",
         (QString("inventory_no,file\nA1,\"photo") + rlo + "gpj.exe" + lri + "\"\n").toUtf8(),
         "sheet.csv",
         {{"inventory_no", "A1"}, {"file", "photogpj.exe"}}},
        {"a joiner a script needs stays",
         (QString("inventory_no,title\nA1,a") + zwj + "b\n").toUtf8(),
         "sheet.csv",
         {{"inventory_no", "A1"}, {"title", QString("a") + zwj + "b"}}},
        {"a JSON-LD key of controls only",
         R"([{"identifier": "A1", "\u0001\u200b": "lost"}])",
         "records.jsonld",
         {{"identifier", "A1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataImport::Result result = MetadataImport::read(c.bytes, c.filename);
        ASSERT_EQ(result.records.size(), 1u);
        EXPECT_EQ(result.records[0].fields, c.expected);
    }
}
