/*
 * Checks the text that Exporters writes for a record as CSV, Dublin Core, XMP, JSON-LD and web
 * annotations. The tests start from test::bareRecord, which shows what is left out when a value is
 * absent, or from test::richRecord, which shows how filled values are mapped, apart from one that
 * passes an empty list. Where order and layout count, the whole text is compared; elsewhere it is
 * read back with parseCsv, Exiv2 or Qt's JSON reader and checked value by value. The tests of the
 * rich record also hand their text to test::writeSample.
 */
#include "EnvironmentStandIn.h"
#include "QStringPrinter.h"
#include "RecordFixtures.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// The columns that stand in each table, in their fixed order, whatever the records hold. Columns
// that depend on the records come after these, so a change of name or order here is a change of
// the CSV format itself.
const QString fixedHeader = QStringLiteral("uid,filename,sha256,width_px,height_px,length_mm,width_mm,height_"
                                           "mm,inventory_no,object_type,material,site,"
                                           "context,period,period_from,period_to,condition,excavation_year,"
                                           "holding,collection_location,loan_return,notes,"
                                           "camera,lens,measurements,certified,light_verified,exif_json,ark");

// Splits CSV text into rows of cells, honouring quotes.
std::vector<QStringList> parseCsv(const QString& text) {
    // One empty row stands ready from the start so that rows.back() is valid for the first cell.
    std::vector<QStringList> rows(1);
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and the extra ++i steps over its
            // second half: "a""b" reads as a"b. The size check keeps the look-ahead inside the
            // text when a quote is the last character.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                cell += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back() << cell, cell.clear();
        } else if (c == u'\n') {
            // A line break ends the cell and the row only outside quotes; a quoted one was taken
            // as cell text by the branch above.
            rows.back() << cell, cell.clear();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    // The final line break has opened a row that gets no cells, and this drops it: "a,b\n" leaves
    // one row of two cells. Text without a final line break would lose its last row here, which is
    // why the table test checks the ending first.
    rows.pop_back();
    return rows;
}

// Finds a cell by its column's header, so that a test need not count columns. Row 0 is the header
// and records start at row 1. The row is not checked against the table's size, so callers assert
// the number of rows beforehand. Occurrence counts from 0 among columns of the same name: for
// "condition" and 1, the first match raises seen to 1 and the second returns.
QString cell(const std::vector<QStringList>& rows, int row, const QString& header, int occurrence = 0) {
    int seen = 0;
    for (int i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == header && seen++ == occurrence)
            return rows[row][i];
    // Fails the test without ending it. The failure is needed because the empty text returned next
    // would otherwise satisfy a check that expects an empty cell.
    ADD_FAILURE() << "no column " << header.toStdString();
    return {};
}

// An empty list still gives a table with a header, and none of the columns that depend on records.
TEST(CsvRecord, NoRecordsGiveTheFixedHeaderAlone) {
    EXPECT_EQ(Exporters::toCsv({}), fixedHeader + "\n");
}

// Records with different fields must still fill one rectangular table. The second record clashes
// with the first on purpose: it has another label and a CSV name for custom:colour, a parish of
// white space alone, and a camera model that already contains the make.
TEST(CsvRecord, RichAndBareRecordsShareOneTable) {
    ExportRecord second = test::bareRecord();
    second.metadata = {{"parish", "   "}, {"custom:colour", "red"}, {"loan_status", "In storage"}};
    second.customLabels = {{"custom:colour", "Färg"}};
    second.fieldExports = {{"custom:colour", {{"csv", "colour_csv"}}}};
    second.exif = {{"Make", "Canon"}, {"Model", "Canon EOS R5"}};
    const QString text = Exporters::toCsv({test::richRecord(), second});
    test::writeSample(QStringLiteral("obj-0042.csv"), text);

    EXPECT_TRUE(text.endsWith(u'\n'));
    EXPECT_FALSE(text.contains(u'\r'));
    const std::vector<QStringList> rows = parseCsv(text);
    // Fatal, because cell() goes on to index rows 1 and 2 unchecked.
    ASSERT_EQ(rows.size(), 3u);
    // The comma after pinned_notes shows that it is a whole column name and that more columns
    // follow it.
    EXPECT_TRUE(rows[0].join(u',').startsWith(fixedHeader + ",pinned_notes,"));
    // Each record must have as many cells as the header, with empty ones for fields it lacks, or
    // later values would slide under the wrong column.
    EXPECT_EQ(rows[1].size(), rows[0].size());
    EXPECT_EQ(rows[2].size(), rows[0].size());

    EXPECT_EQ(cell(rows, 1, "length_mm"), "50.25");
    EXPECT_EQ(cell(rows, 1, "width_mm"), "30");
    EXPECT_EQ(cell(rows, 1, "height_mm"), "");
    EXPECT_EQ(cell(rows, 1, "holding"), "On loan");
    EXPECT_EQ(cell(rows, 1, "loan_status"), "On loan");
    EXPECT_EQ(cell(rows, 1, "camera"), "Canon EOS R5");
    EXPECT_EQ(cell(rows, 2, "camera"), "Canon Canon EOS R5") << "a model that repeats the make keeps both";
    EXPECT_EQ(cell(rows, 1, "lens"), "RF100mm F2.8 L MACRO");
    // Value and unit are written without a space and entries are parted by "; ", which keeps the
    // list in a single cell.
    EXPECT_EQ(cell(rows, 1, "measurements"), QStringLiteral("linear=42.5mm; area=104.04mm²; angle=45°"));
    EXPECT_EQ(cell(rows, 1, "light_verified"), "true");
    // A record whose light was not verified gets a word of its own here, not "false" or an empty
    // cell.
    EXPECT_EQ(cell(rows, 2, "light_verified"), "unverified");
    EXPECT_EQ(cell(rows, 1, "pinned_notes"), "Rust <b> here; Mend, old");
    EXPECT_EQ(cell(rows, 1, "period_from"), "-500") << "a negative year reads as a number and stays";
    // The CSV cell has https and no final slash, while the XMP and JSON-LD tests expect http and a
    // final slash for the same record.
    EXPECT_EQ(cell(rows, 1, "license"), "https://creativecommons.org/licenses/by/4.0");
    // Outer spaces survive in the CSV, whereas the XMP test of the same record expects the trimmed
    // name as creator.
    EXPECT_EQ(cell(rows, 1, "photographer"), "  Anna Berg  ");
    EXPECT_EQ(cell(rows, 2, "parish"), "   ") << "white space shows once another record fills the column";
    // The first record's label names the column unless a theme gives it a CSV name.
    EXPECT_EQ(cell(rows, 1, "colour_csv"), "green, \"patinated\"");
    EXPECT_EQ(cell(rows, 1, "scientific_name"), "Cervus elaphus");
    // Two columns share the name "condition": the fixed one and one that the record adds. Both
    // must stay, each with its own value.
    EXPECT_EQ(cell(rows, 1, "condition", 0), "Good");
    EXPECT_EQ(cell(rows, 1, "condition", 1), "Fair");
    EXPECT_EQ(cell(rows, 2, "on_loan_to"), "");
    EXPECT_EQ(cell(rows, 1, "shelf"), "B-12");
    // The JSON has been through CSV quoting and back, so it parses only if each of its quotes was
    // doubled and restored correctly.
    const QJsonObject exif = QJsonDocument::fromJson(cell(rows, 1, "exif_json").toUtf8()).object();
    EXPECT_EQ(exif.value("Make").toString(), "Canon");
}

// A spreadsheet may run a cell that starts with = or + as a formula, so the writer puts an
// apostrophe in front of such text. A plain negative number is left alone, because the apostrophe
// would turn the year -500 into text.
TEST(CsvRecord, NegativeNumbersStayAndFormulasAreDefused) {
    ExportRecord record = test::bareRecord();
    record.metadata = {{"period_from", "-500"}, {"notes", "=HYPERLINK(\"x\")"}, {"site", "+46 site"}};
    // Element 0 is the header and 1 the record. Splitting at line breaks works because none of the
    // values set here contains one. The raw line is examined, not parsed cells, so that the
    // quoting itself can be seen.
    const QString line = Exporters::toCsv({record}).split(u'\n')[1];
    EXPECT_TRUE(line.contains(",-500,"));
    // The apostrophe goes inside the quotes: =HYPERLINK("x") first becomes '=HYPERLINK("x"), then
    // the cell is quoted and its inner quotes are doubled.
    EXPECT_TRUE(line.contains(",\"'=HYPERLINK(\"\"x\"\")\","));
    // "+46 site" is no number as a whole, so it gets the apostrophe; it holds no comma or quote,
    // so it needs no quoting.
    EXPECT_TRUE(line.contains(",'+46 site,"));
}

// With no ARK and no inventory number, the uid serves as identifier and the file name as title.
// Absent values write no element at all, not an empty one.
TEST(DublinCoreRecord, BareRecordWritesIdentityOnly) {
    EXPECT_EQ(Exporters::toDublinCore(test::bareRecord()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
              "          xmlns:dcterms=\"http://purl.org/dc/terms/\">\n"
              "  <dc:identifier>obj-0007</dc:identifier>\n"
              "  <dc:title>IMG_0007.CR3</dc:title>\n"
              "</metadata>\n");
}

// Pins the order of elements as well as their text. The ARK takes the place of the uid and the
// inventory number that of the file name. Years are padded to four digits after the sign, so the
// -500 of the CSV becomes -0500. Each pinned note gets a description of its own, and markup in
// texts is escaped.
TEST(DublinCoreRecord, RichRecordWritesEveryElementInOrder) {
    const QString text = Exporters::toDublinCore(test::richRecord());
    test::writeSample(QStringLiteral("obj-0042.dc.xml"), text);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                    "          xmlns:dcterms=\"http://purl.org/dc/terms/\">\n"
                    "  <dc:identifier>ark:/12345/x5abc</dc:identifier>\n"
                    "  <dc:title>LUHM 31 045</dc:title>\n"
                    "  <dc:type>brooch</dc:type>\n"
                    "  <dc:format>bronze</dc:format>\n"
                    "  <dc:coverage>Uppåkra</dc:coverage>\n"
                    "  <dc:coverage>north=55.60450; east=13.00020; name=Sandby</dc:coverage>\n"
                    "  <dcterms:temporal>-0500/1050</dcterms:temporal>\n"
                    "  <dc:date>1998</dc:date>\n"
                    "  <dc:description>Found with &lt;b&gt;two&lt;/b&gt; beads &amp; a pin</dc:description>\n"
                    "  <dc:description>Rust &lt;b&gt; here</dc:description>\n"
                    "  <dc:description>Mend, old</dc:description>\n"
                    "</metadata>\n");
}

TEST(XmpRecord, BareRecordDeclaresOnlyItsOwnNamespaces) {
    const QString text = Exporters::toXmp(test::bareRecord());
    // The begin attribute holds the character U+FEFF itself, which is invisible in most editors
    // and is therefore spelled as an escape here.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n")));
    EXPECT_TRUE(text.endsWith("<?xpacket end=\"w\"?>\n"));
    // The closing bracket is part of the expected text, so this also shows that the program's own
    // namespace is declared last.
    EXPECT_TRUE(text.contains("xmlns:tessarin=\"" + Exporters::ownNamespaceUri() + "\">\n"));
    // A prefix is declared only when something in the packet uses it, and an empty sha256 writes
    // no property.
    for (const char* absent : {"xmlns:xmpRights", "xmlns:ism", "xmlns:dwc", "tessarin:sha256", "dc:rights"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(text.contains("      <dc:identifier>obj-0007</dc:identifier>\n"));
    EXPECT_TRUE(text.contains("      <dc:title>\n        <rdf:Alt>\n          <rdf:li xml:lang=\"x-default\">"
                              "IMG_0007.CR3</rdf:li>\n        </rdf:Alt>\n      </dc:title>\n"));
}

// One record is used three times with a new dc:rights value each time. White space counts as no
// rights at all, free text is kept as plain dc:rights, and only a recognised statement brings in
// the xmpRights properties. PDM gives Marked False, whereas the CC BY of the rich record gives
// True.
TEST(XmpRecord, RightsTextsThatNameNoStatementStayPlain) {
    ExportRecord record = test::bareRecord();
    record.metadata["dc:rights"] = "  ";
    EXPECT_FALSE(Exporters::toXmp(record).contains("rights"));
    record.metadata["dc:rights"] = "All rights reserved";
    const QString text = Exporters::toXmp(record);
    EXPECT_TRUE(text.contains("<rdf:li xml:lang=\"x-default\">All rights reserved</rdf:li>"));
    EXPECT_FALSE(text.contains("xmpRights"));
    record.metadata["dc:rights"] = "PDM";
    EXPECT_TRUE(Exporters::toXmp(record).contains("<xmpRights:Marked>False</xmpRights:Marked>"));
}

// Reads the packet back with Exiv2, an XMP reader independent of ours.
Exiv2::XmpData readBack(const QString& packet) {
    // Exiv2 keeps namespaces in a registry shared by the whole process, and making an XmpKey with
    // an unknown prefix throws. These two prefixes must therefore be registered before xmpValue is
    // called; dc, xmpRights and dwc are known to Exiv2 already.
    Exiv2::XmpProperties::registerNs(Exporters::ownNamespaceUri().toStdString(), "tessarin");
    Exiv2::XmpProperties::registerNs(ImageScaleMetadata::namespaceUri().toStdString(), "ism");
    Exiv2::XmpData data;
    // Decode returns 0 on success. The check does not end the test, so after a failed parse the
    // lookups that follow fail too.
    EXPECT_EQ(Exiv2::XmpParser::decode(data, packet.toStdString()), 0);
    return data;
}

QString xmpValue(const Exiv2::XmpData& data, const char* key) {
    const auto found = data.findKey(Exiv2::XmpKey(key));
    // A visible marker for an absent key keeps it apart from a property that is present but empty;
    // the check of internal fields at the end of the next test relies on this.
    return found == data.end() ? QStringLiteral("<missing>") : QString::fromStdString(found->toString());
}

TEST(XmpRecord, RichPacketReadsBackThroughExiv2WithTheSameValues) {
    ImageScaleMetadata ism;
    ism.scale = 0.0254;
    ism.referenceWidth = 4000;
    ism.referenceHeight = 3000;
    ism.method = ImageScaleMetadata::Method::target;
    ism.objectBox = std::vector<qint64>{10, 20, 300, 400};
    const ExportRecord record = test::richRecord();
    // The scale data is an optional second argument, passed by address; without it, as in the bare
    // test, no ism namespace is declared.
    const QString text = Exporters::toXmp(record, &ism);
    test::writeSample(QStringLiteral("obj-0042.xmp"), text);

    const Exiv2::XmpData data = readBack(text);
    EXPECT_EQ(xmpValue(data, "Xmp.dc.identifier"), "ark:/12345/x5abc");
    // Exiv2 reads dc:title as a language alternative whatever form it is written in.
    EXPECT_TRUE(xmpValue(data, "Xmp.dc.title").endsWith("LUHM 31 045"));
    EXPECT_EQ(xmpValue(data, "Xmp.dc.creator"), "Anna Berg");
    // For a language alternative Exiv2 puts the language in front of the text, so the prefix comes
    // from the reader and not from the stored value.
    EXPECT_EQ(xmpValue(data, "Xmp.dc.rights"), "lang=\"x-default\" CC BY 4.0");
    EXPECT_EQ(xmpValue(data, "Xmp.xmpRights.WebStatement"), "http://creativecommons.org/licenses/by/4.0/");
    EXPECT_EQ(xmpValue(data, "Xmp.xmpRights.Marked"), "True");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.arkResolver"), Exporters::arkResolverBase() + "ark:/12345/x5abc");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.sha256"), record.sha256);
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.lengthMm"), "50.25");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.widthMm"), "30");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.captureBitDepth"), "14");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.lightVerified"), "true");
    // Exiv2 has undone the XML escaping, so the text must equal the original again.
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.notes"), "Found with <b>two</b> beads & a pin");
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.inventory_no"), "LUHM 31 045");
    // The EXIF field is named "Bit depth", as the JSON-LD test shows. A space cannot stand in an
    // XML name, so it becomes an underscore.
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.exif_Bit_depth"), "16-bit");
    EXPECT_EQ(xmpValue(data, "Xmp.dwc.scientificName"), "Cervus elaphus");
    EXPECT_EQ(xmpValue(data, "Xmp.ism.scale"), "0.0254");
    EXPECT_EQ(xmpValue(data, "Xmp.ism.objectBox"), "10, 20, 300, 400");
    // The second note is "Mend, old" with a comma of its own, so this joined text alone does not
    // show where one note ends.
    EXPECT_EQ(xmpValue(data, "Xmp.tessarin.pinnedNotes"), "Rust <b> here, Mend, old");
    // Descriptive is a single property whose text is a JSON object. It takes the fields that have
    // no usable XMP name of their own, under their label or, failing that, their key.
    const QJsonObject descriptive =
        QJsonDocument::fromJson(xmpValue(data, "Xmp.tessarin.Descriptive").toUtf8()).object();
    EXPECT_EQ(descriptive.value("Colour").toString(), "green, \"patinated\"");
    EXPECT_EQ(descriptive.value("keyword").toString(), "deer") << "a dc: target does not match the pattern";
    EXPECT_EQ(descriptive.value("custom:zone").toString(), "Z2");
    // Fields for internal use stay out of the packet, although the CSV does carry them: the shelf
    // is B-12 there.
    for (const char* internal :
         {"Xmp.tessarin.shelf", "Xmp.tessarin.accession_no", "Xmp.tessarin.internal_notes"})
        EXPECT_EQ(xmpValue(data, internal), "<missing>") << internal;
}

// Fields a and d both map to dwc, which must be listed once. "Iptc4xmpExt" comes first because
// capitals sort before small letters. The target of c has a local name starting with a digit,
// which XML does not allow.
TEST(XmpRecord, UsedNamespacesAreSortedDistinctPrefixes) {
    ExportRecord record = test::bareRecord();
    record.metadata = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
    record.customLabels = {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}};
    record.fieldExports = {{"a", {{"xmp", "dwc:genus"}}},
                           {"b", {{"xmp", "Iptc4xmpExt:LocationShown"}}},
                           {"c", {{"xmp", "dwc:1bad"}}},
                           {"d", {{"xmp", "dwc:family"}}}};
    EXPECT_EQ(Exporters::usedNamespaces(record), (std::vector<QString>{"Iptc4xmpExt", "dwc"}));
}

TEST(JsonLdRecord, BareRecordHasTheMinimumMembersInOrder) {
    const QJsonDocument document = QJsonDocument::fromJson(Exporters::toJsonLd(test::bareRecord()).toUtf8());
    ASSERT_TRUE(document.isObject());
    // The text is compared as a whole because a parsed QJsonObject sorts its keys and so cannot
    // show the order written. The empty sha256 and the empty list of measurements are kept, while
    // other absent values leave no member.
    EXPECT_EQ(Exporters::toJsonLd(test::bareRecord()), "{\n"
                                                       "  \"@context\": {\n"
                                                       "    \"@vocab\": \"http://schema.org/\",\n"
                                                       "    \"dc\": \"http://purl.org/dc/terms/\",\n"
                                                       "    \"tessarin\": \"" +
                                                           Exporters::ownNamespaceUri() +
                                                           "\"\n"
                                                           "  },\n"
                                                           "  \"@type\": \"CreativeWork\",\n"
                                                           "  \"identifier\": \"obj-0007\",\n"
                                                           "  \"dc:identifier\": \"obj-0007\",\n"
                                                           "  \"tessarin:uid\": \"obj-0007\",\n"
                                                           "  \"name\": \"IMG_0007.CR3\",\n"
                                                           "  \"dc:title\": \"IMG_0007.CR3\",\n"
                                                           "  \"associatedMedia\": {\n"
                                                           "    \"@type\": \"ImageObject\",\n"
                                                           "    \"sha256\": \"\"\n"
                                                           "  },\n"
                                                           "  \"tessarin:measurements\": []\n"
                                                           "}");
}

TEST(JsonLdRecord, RichRecordParsesWithTheExpectedMembers) {
    ExportRecord record = test::richRecord();
    // JSON has no way to write NaN. The measurement must stay in the list as the fourth entry with
    // a null value, and the document must still parse.
    record.measurements.push_back({QStringLiteral("linear"), NAN, QStringLiteral("mm"), {}});
    const QString text = Exporters::toJsonLd(record);
    test::writeSample(QStringLiteral("obj-0042.jsonld"), text);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    // Fatal, because a failed parse yields an empty object and each check below would then fail
    // for the wrong reason.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(object.value("identifier").toString(), "ark:/12345/x5abc");
    EXPECT_EQ(object.value("url").toString(), Exporters::arkResolverBase() + "ark:/12345/x5abc");
    EXPECT_EQ(object.value("name").toString(), "LUHM 31 045");
    EXPECT_EQ(object.value("temporalCoverage").toString(), "-0500/1050");
    EXPECT_EQ(object.value("license").toString(), "http://creativecommons.org/licenses/by/4.0/");
    EXPECT_EQ(object.value("tessarin:length").toObject().value("value").toDouble(), 50.25);
    EXPECT_FALSE(object.contains("tessarin:height"));
    const QJsonArray measurements = object.value("tessarin:measurements").toArray();
    // Three measurements come from the fixture and one was added above; the fixed indexes below
    // depend on this count and on the order being kept.
    ASSERT_EQ(measurements.size(), 4);
    EXPECT_EQ(measurements[1].toObject().value("unitText").toString(), QStringLiteral("mm²"));
    EXPECT_TRUE(measurements[3].toObject().value("value").isNull());
    const QJsonObject picture = object.value("associatedMedia").toObject();
    EXPECT_EQ(picture.value("sha256").toString(), record.sha256);
    EXPECT_EQ(picture.value("exifData").toArray().first().toObject().value("name").toString(), "Bit depth");
    const QJsonArray additional = object.value("tessarin:additionalProperty").toArray();
    ASSERT_EQ(additional.size(), 4);
    EXPECT_EQ(additional[0].toObject().value("name").toString(), "Colour");
    EXPECT_EQ(object.value("tessarin:notes").toArray().size(), 2);
    // Compares positions in the raw text, since the parsed object no longer knows the order of its
    // members.
    EXPECT_TRUE(text.indexOf("\"sha256\"") < text.indexOf("\"tessarin:length\""));
    EXPECT_EQ(object.value("tessarin:notes").toArray().first().toObject().value("@type").toString(),
              "Comment");
}

// Text that names no known statement has no address to give as licence. A period with an end but
// no start is written with two dots for the open side, and 800 is padded to 0800.
TEST(JsonLdRecord, FreeRightsTextWritesNoLicence) {
    ExportRecord record = test::bareRecord();
    record.metadata["dc:rights"] = "All rights reserved";
    record.metadata["period_to"] = "800";
    const QJsonObject object = QJsonDocument::fromJson(Exporters::toJsonLd(record).toUtf8()).object();
    EXPECT_FALSE(object.contains("license"));
    EXPECT_EQ(object.value("temporalCoverage").toString(), "../0800");
}

// Annotations are named on the web archive, whose address the tests point at a museum's own one.
class WebAnnotationRecord : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the setting is in place before the test
    // body calls an exporter. Tests of these addresses need TEST_F; a plain TEST would not have
    // it.
    test::EnvironmentStandIn archive{"TESSARIN_ARCHIVE_URL", "https://museum.tessarin.app/archive"};
};

TEST_F(WebAnnotationRecord, EmptyRecordGivesAnEmptyPage) {
    EXPECT_EQ(Exporters::webAnnotationBase(test::bareRecord()),
              "https://museum.tessarin.app/archive/iiif/obj-0007");
    ExportRecord spaced = test::bareRecord();
    spaced.uid = QStringLiteral("obj 7ä");
    // The uid is percent-encoded as UTF-8: the space becomes %20, and ä, two bytes in UTF-8,
    // becomes %C3%A4.
    EXPECT_EQ(Exporters::webAnnotationBase(spaced), "https://museum.tessarin.app/archive/iiif/obj%207%C3%A4");
    EXPECT_EQ(Exporters::toWebAnnotation(test::bareRecord()),
              "{\n"
              "  \"@context\": \"http://iiif.io/api/presentation/3/context.json\",\n"
              "  \"id\": \"https://museum.tessarin.app/archive/iiif/obj-0007/annotations\",\n"
              "  \"type\": \"AnnotationPage\",\n"
              "  \"items\": []\n"
              "}");
}

TEST_F(WebAnnotationRecord, RichRecordAnnotatesMeasurementsDrawingsAndPublicNotes) {
    const QString text = Exporters::toWebAnnotation(test::richRecord());
    test::writeSample(QStringLiteral("obj-0042.annotations.json"), text);
    const QJsonArray items = QJsonDocument::fromJson(text.toUtf8()).object().value("items").toArray();
    // Measurements come first, then drawings, then notes: item 0 is a measurement, 4 a drawing
    // without a label and 5 the first note. The indexes below rely on this order.
    ASSERT_EQ(items.size(), 7);
    // Qt gives an undefined value for a missing member and an empty string at the end of the
    // chain, so this cannot tell a missing body from an empty one; the unlabelled drawing is
    // therefore checked with contains.
    const auto body = [&](int i) {
        return items[i].toObject().value("body").toObject().value("value").toString();
    };
    const auto svg = [&](int i) {
        return items[i]
            .toObject()
            .value("target")
            .toObject()
            .value("selector")
            .toObject()
            .value("value")
            .toString();
    };
    const QString svgHead = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    // A measurement has two motivations in an array, a drawing a single string, hence toArray here
    // and toString below.
    EXPECT_EQ(items[0].toObject().value("motivation").toArray(),
              (QJsonArray{"describing", Exporters::ownNamespaceUri() + "measuring"}));
    EXPECT_EQ(items[4].toObject().value("motivation").toString(), "commenting");
    EXPECT_EQ(body(0), "linear: 42.5 mm");
    EXPECT_EQ(svg(0), svgHead + "<polyline points=\"10,20 110.5,20\"/></svg>");
    EXPECT_EQ(svg(2), svgHead + "<circle cx=\"2\" cy=\"3\" r=\"3\"/></svg>");
    const QJsonObject unlabelled = items[4].toObject();
    EXPECT_FALSE(unlabelled.contains("body")) << "a drawing without a label has no body";
    // The whole target is compared to show that it has no selector.
    EXPECT_EQ(unlabelled.value("target").toObject(),
              (QJsonObject{{"type", "SpecificResource"},
                           {"source", "https://museum.tessarin.app/archive/iiif/obj-0042/canvas"}}))
        << "a drawing without points marks the whole picture";
    EXPECT_EQ(items[5].toObject().value("id").toString(),
              "https://museum.tessarin.app/archive/iiif/obj-0042/note/0");
    EXPECT_EQ(body(5), "Rust <b> here");
    // Notes are placed by fractions of the picture; where its size is known, as here, they are
    // written in pixels.
    EXPECT_EQ(svg(5), svgHead + "<circle cx=\"1000\" cy=\"1500\" r=\"3\"/></svg>");
}

TEST_F(WebAnnotationRecord, NotesWithoutPictureSizeKeepTheirFractions) {
    ExportRecord record = test::bareRecord();
    record.notes = {{"n", 0.25, 0.5, true}};
    // The SVG sits inside a JSON string, so its quotes appear with a backslash in the raw text.
    // With no picture size to multiply by, 0.25 and 0.5 are written as they are.
    EXPECT_TRUE(Exporters::toWebAnnotation(record).contains("cx=\\\"0.25\\\" cy=\\\"0.5\\\""));
    // A very small number keeps its exponent, which SVG accepts; fixed decimals could round it to
    // 0. An empty list of points gives empty text, not an empty svg element.
    EXPECT_EQ(Exporters::pointsToSvg({{1e-7, 3}, {4, 5}}),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><polyline points=\"1e-7,3 4,5\"/></svg>");
    EXPECT_EQ(Exporters::pointsToSvg({}), "");
}

} // namespace
