/*
 * Feeds XML documents to the Dublin Core reader and checks the records, the decoding of declared
 * encodings and the refusal of unusable or entity-declaring input. A record gathers the Dublin
 * Core elements that share a parent, and repeated names are joined into one field. Two helpers
 * reduce a result to name and value pairs, or to the message of the thrown error. The encoding
 * tests depend on an iconv helper for their bytes.
 */
#include "IconvFixture.h"
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

std::vector<Fields> read(const QByteArray& xml) {
    std::vector<Fields> records;
    for (const ImportedRecord& record : MetadataImport::dublinCore(xml)) {
        Fields fields;
        for (const ImportedRecord::Field& field : record.fields)
            fields.emplace_back(field.name, field.value);
        records.push_back(fields);
    }
    return records;
}

// Returns an empty string if the reader does not throw, so a test has to look for expected text
// and not just for the absence of something.
QString errorOf(const QByteArray& xml) {
    try {
        MetadataImport::dublinCore(xml);
    } catch (const MetadataImportError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(MetadataImportDublinCore, OneRecordPerParentElement) {
    // Elements are matched by namespace, not by prefix: the elements and terms namespaces both
    // come out as dc:, whether bound to t, elements or the default. The second subject joins the
    // first with a semicolon, in the first one's position, and the empty creator gives no field.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
         xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:t="http://purl.org/dc/terms/">
  <rdf:Description rdf:about="a">
    <dc:title>  Fibula
    </dc:title>
    <dc:subject>bronze</dc:subject>
    <t:spatial>Åhus</t:spatial>
    <dc:subject>jewellery</dc:subject>
    <dc:creator></dc:creator>
  </rdf:Description>
  <rdf:Description rdf:about="b">
    <elements:title xmlns:elements="http://purl.org/dc/elements/1.1/">Sherd</elements:title>
    <title xmlns="http://purl.org/dc/terms/">Rim sherd</title>
    <dc:description>Red <![CDATA[& <glazed>]]> ware</dc:description>
  </rdf:Description>
  <other xmlns="http://purl.org/dc/elements/1.1"><dc:title>in a wrapper</dc:title></other>
</rdf:RDF>)";
    EXPECT_EQ(read(xml),
              (std::vector<Fields>{
                  {{"dc:title", "Fibula"}, {"dc:subject", "bronze; jewellery"}, {"dc:spatial", "Åhus"}},
                  {{"dc:title", "Sherd; Rim sherd"}, {"dc:description", "Red & <glazed> ware"}},
                  {{"dc:title", "in a wrapper"}},
              }));
}

TEST(MetadataImportDublinCore, TextIsGatheredSinceTheLastEvent) {
    // A Dublin Core element with children keeps only the text after the last of them.
    const QByteArray xml = R"(<r xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:x="urn:x">
        <dc:description>before <x:b>bold</x:b> after</dc:description><dc:title>T</dc:title></r>)";
    // The start of x:b discards "before", but its end tag does not clear the text, so "bold" stays
    // in front of "after".
    EXPECT_EQ(read(xml), (std::vector<Fields>{{{"dc:description", "bold after"}, {"dc:title", "T"}}}));
    // Here the inner element is itself Dublin Core, and its text is gone from the outer value,
    // which leaves "tail". The identifier has the relation as its parent and so forms a record of
    // its own.
    const QByteArray nested = R"(<r xmlns:dc="http://purl.org/dc/elements/1.1/">
        <dc:relation>outer <dc:identifier>inner</dc:identifier> tail</dc:relation></r>)";
    // Records come in the order they are begun: the relation's own children close first.
    EXPECT_EQ(read(nested), (std::vector<Fields>{{{"dc:identifier", "inner"}}, {{"dc:relation", "tail"}}}));
}

TEST(MetadataImportDublinCore, DeclaredEncodings) {
    // The dash and Œ exist in Windows-1252 but not in ISO-8859-1, so that encoding is tried below
    // with a simpler word.
    const QString title = QString::fromUtf8("Skärva – «röd» Œuvre");
    for (const auto& [declared, iconvName] : std::vector<std::pair<QString, QString>>{
             {"windows-1252", "WINDOWS-1252"}, {"UTF-16", "UTF-16"}, {"UTF-8", "UTF-8"}}) {
        const QString text = "<?xml version=\"1.0\" encoding=\"" + declared +
                             "\"?>\n<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" + title +
                             "</dc:title></r>";
        // The bytes must really be in the declared encoding; a plain toUtf8() would contradict two
        // of the three declarations.
        const QByteArray bytes = test::encodedWithIconv(text, iconvName);
        ASSERT_FALSE(bytes.isEmpty()) << iconvName.toStdString();
        EXPECT_EQ(read(bytes), (std::vector<Fields>{{{"dc:title", title}}})) << declared.toStdString();
    }
    const QString latin = QString::fromUtf8("Åhus");
    const QByteArray bytes =
        test::encodedWithIconv("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r "
                               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:coverage>" +
                                   latin + "</dc:coverage></r>",
                               "ISO-8859-1");
    EXPECT_EQ(read(bytes), (std::vector<Fields>{{{"dc:coverage", latin}}}));
}

TEST(MetadataImportDublinCore, ExternalEntitiesAreNotResolved) {
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET-CONTENT");
    secret.close();
    // The title refers to an entity that points at the file just written, and the subject to an
    // internal one. The document is refused as a whole, so neither yields a field.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY leak SYSTEM \"file://" +
                           QFile::encodeName(secret.fileName()) +
                           "\">\n<!ENTITY inner \"internal\">\n]>\n"
                           "<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>a &leak; b</dc:title>"
                           "<dc:subject>&inner;</dc:subject></r>";
    const QString error = errorOf(xml);
    EXPECT_TRUE(error.startsWith("The XML could not be read: the document type declares entities"))
        << error.toStdString();
    // The error text is another way for the file's content to get out, so it is checked as well.
    EXPECT_FALSE(error.contains("SECRET")) << error.toStdString();
}

TEST(MetadataImportDublinCore, DeclaredEntitiesAreRefusedBeforeAnyExpansion) {
    // One 4,000-character entity referenced 100,000 times would make a 400-million-character value.
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY big \"" + QByteArray(4000, 'x') +
                           "\">]>\n<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                           QByteArray("&big;").repeated(100000) + "</dc:title></r>";
    const QString error = errorOf(xml);
    // Cuts off the position, which depends on the input, before comparing the fixed wording. If "
    // (line" is absent, indexOf gives -1 and left returns the whole message.
    EXPECT_EQ(error.left(error.indexOf(" (line")),
              "The XML could not be read: the document type declares entities, which a Dublin Core record "
              "does not use");
    EXPECT_TRUE(error.endsWith(").")) << error.toStdString();

    // Parameter entities are declarations too; a document type without any is read as before.
    EXPECT_TRUE(errorOf("<!DOCTYPE r [<!ENTITY % p \"x\">]><r xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                        "<dc:title>t</dc:title></r>")
                    .startsWith("The XML could not be read: the document type declares entities"));
    EXPECT_EQ(read("<!DOCTYPE r [<!ELEMENT r ANY>]><r xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                   "<dc:title>t</dc:title></r>"),
              (std::vector<Fields>{{{"dc:title", "t"}}}));
}

TEST(MetadataImportDublinCore, EntityExpansionIsBounded) {
    // Each later entity repeats the previous one three times, so the text grows threefold per
    // step: e0 is 10 characters, e1 is 30 and e9 is 10 × 3^9 = 196,830.
    QByteArray doctype = "<!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 10; ++i)
        doctype += QByteArray("<!ENTITY e") + QByteArray::number(i) + " \"" + QByteArray("&e") +
                   QByteArray::number(i - 1) + ";" + QByteArray("&e") + QByteArray::number(i - 1) + ";" +
                   QByteArray("&e") + QByteArray::number(i - 1) + ";\">";
    doctype += "]>";
    const QByteArray xml =
        doctype + "<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>&e9;</dc:title></r>";
    // Just the common prefix is compared, so the test does not depend on which reason is given.
    EXPECT_TRUE(errorOf(xml).startsWith("The XML could not be read: "));
}

TEST(MetadataImportDublinCore, Failures) {
    // The title is the root and has no parent element, so it belongs to no record.
    EXPECT_EQ(errorOf(R"(<dc:title xmlns:dc="http://purl.org/dc/elements/1.1/">Only the root</dc:title>)"),
              "The XML holds no Dublin Core elements.");
    EXPECT_EQ(errorOf(R"(<r><title>No namespace</title></r>)"), "The XML holds no Dublin Core elements.");
    // A value that is blank after trimming counts as no element.
    EXPECT_EQ(errorOf(R"(<r xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>  </dc:title></r>)"),
              "The XML holds no Dublin Core elements.");
    const QString broken = errorOf(R"(<r xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>x</r>)");
    EXPECT_TRUE(broken.startsWith("The XML could not be read: ")) << broken.toStdString();
    // The message closes with exactly one full stop, so a reason that brings its own must not gain
    // a second.
    EXPECT_TRUE(broken.endsWith(".")) << broken.toStdString();
    EXPECT_FALSE(broken.endsWith("..")) << broken.toStdString();
    EXPECT_TRUE(errorOf("").startsWith("The XML could not be read: "));
}
