/*
 * Checks the LIDO XML that Exporters writes from a record: the full form, several records in one
 * wrap, the short form, and single events from procedure entries. The full form takes the record,
 * its picture resources and a flag that lets collection management values in. Most tests look for
 * fragments of the text, then write it out as a sample and validate that against the LIDO schema,
 * so wording and structure are both covered. The event tests at the end change one metadata value
 * or entry at a time and check fragments only.
 */
#include "QStringPrinter.h"
#include "RecordFixtures.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/LidoRecord.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

const QString lidoSchema = QStringLiteral("lido/lido-v1.0.xsd");

// The ampersand in the second name must be escaped on output, or the sample would not parse as
// XML. Two entries also explain the counts of 2 in the rich record test.
const std::vector<Exporters::LidoResource> twoPictures = {
    {QStringLiteral("obj-0042/obj-0042.tif"), QStringLiteral("image/tiff"), 4000, 3000},
    {QStringLiteral("obj-0042/obj-0042 & co.jpg"), QStringLiteral("image/jpeg"), 2000, 1500}};

// Compared as a whole, so a change in element order, indentation or default terms shows here. With
// no resources and no events to tell of, the empty wraps are left out altogether.
TEST(LidoRecord, BareRecordWritesTheRequiredElementsOnly) {
    const QString text = Exporters::toLidoRecord(test::bareRecord(), {}, false);
    EXPECT_EQ(
        text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<lido:lido xmlns:lido=\"http://www.lido-schema.org\" xmlns:gml=\"http://www.opengis.net/gml\">\n"
        "  <lido:lidoRecID lido:type=\"local\">obj-0007</lido:lidoRecID>\n"
        "  <lido:descriptiveMetadata xml:lang=\"en\">\n"
        "    <lido:objectClassificationWrap>\n"
        "      "
        "<lido:objectWorkTypeWrap><lido:objectWorkType><lido:term>object</lido:term></lido:objectWorkType></"
        "lido:objectWorkTypeWrap>\n"
        "    </lido:objectClassificationWrap>\n"
        "    <lido:objectIdentificationWrap>\n"
        "      <lido:titleWrap><lido:titleSet lido:type=\"preferred\"><lido:appellationValue "
        "lido:pref=\"preferred\">IMG_0007.CR3</lido:appellationValue></lido:titleSet></lido:titleWrap>\n"
        "    </lido:objectIdentificationWrap>\n"
        "  </lido:descriptiveMetadata>\n"
        "  <lido:administrativeMetadata xml:lang=\"en\">\n"
        "    <lido:recordWrap>\n"
        "      <lido:recordID lido:type=\"local\">obj-0007</lido:recordID>\n"
        "      <lido:recordType><lido:term>item</lido:term></lido:recordType>\n"
        "      "
        "<lido:recordSource><lido:legalBodyName><lido:appellationValue>TESSARIN</lido:appellationValue></"
        "lido:legalBodyName></lido:recordSource>\n"
        "    </lido:recordWrap>\n"
        "  </lido:administrativeMetadata>\n"
        "</lido:lido>\n");
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, test::writeSample("obj-0007.lido.xml", text));
}

TEST(LidoRecord, RichRecordWithCollectionManagementValidates) {
    const QString text = Exporters::toLidoRecord(test::richRecord(), twoPictures, true);
    const QString path = test::writeSample(QStringLiteral("obj-0042.lido.xml"), text);

    // Quotes and the ampersand are escaped in element text, and the alternate title follows the
    // preferred one directly in the same wrap.
    EXPECT_TRUE(
        text.contains("<lido:appellationValue lido:pref=\"preferred\">Brooch &quot;Ormen&quot; &amp; co"
                      "</lido:appellationValue></lido:titleSet><lido:titleSet lido:type=\"alternate\">"));
    EXPECT_TRUE(text.contains("<lido:workID lido:type=\"accession number\">ACC-2001-3</lido:workID>"));
    EXPECT_TRUE(text.contains(
        "<lido:repositoryLocation><lido:namePlaceSet><lido:appellationValue>Room Store 2 · Shelf B"));
    EXPECT_TRUE(
        text.contains("lido:type=\"description\"><lido:descriptiveNoteValue>Oval brooch with animal"));
    // The closing tag matters: without it the longer note checked just above would satisfy this
    // line too.
    EXPECT_TRUE(text.contains(
        "lido:type=\"description\"><lido:descriptiveNoteValue>Oval brooch</lido:descriptiveNoteValue>"));
    EXPECT_TRUE(
        text.contains("lido:type=\"Colour\"><lido:descriptiveNoteValue>green, &quot;patinated&quot;"));
    EXPECT_TRUE(text.contains("lido:type=\"zone\"><lido:descriptiveNoteValue>Z2<"));
    EXPECT_TRUE(text.contains("lido:type=\"embargo until\"><lido:descriptiveNoteValue>2030-01-01<"));
    EXPECT_TRUE(text.contains("<lido:measurementType>length</lido:measurementType><lido:measurementUnit>mm"
                              "</lido:measurementUnit><lido:measurementValue>50.25</lido:measurementValue>"));
    // A decimal comma is passed on as entered, not turned into a point.
    EXPECT_TRUE(text.contains("<lido:measurementValue>7,5</lido:measurementValue>"));
    // The display date is the period's name, while the bounds are plain years, with a minus sign
    // and no padding for years before the common era.
    EXPECT_TRUE(
        text.contains("<lido:displayDate>Viking Age</lido:displayDate><lido:date><lido:earliestDate>-500"
                      "</lido:earliestDate><lido:latestDate>1050</lido:latestDate>"));
    // Latitude comes first, then longitude, with one space between them.
    EXPECT_TRUE(text.contains("<gml:pos>55.6045 13.0002</gml:pos>"));
    EXPECT_TRUE(text.contains(
        "<lido:placeID lido:type=\"arkeologikanalen\">L1988:1234</lido:placeID><lido:namePlaceSet>"));
    // An acquisition entry replaces the acquisition drawn from the record values.
    EXPECT_EQ(text.count("<lido:term>Acquisition</lido:term>"), 1);
    EXPECT_TRUE(text.contains("<lido:eventMethod><lido:term>Excavation</lido:term></lido:eventMethod>"));
    EXPECT_FALSE(text.contains("funding")) << "a blank value is no value";
    // A known start and end are joined by an en dash. The due date stays out of this range and
    // becomes a note of its own, as the next line checks.
    EXPECT_TRUE(text.contains("<lido:displayDate>2024-06-01 – 2024-12-20</lido:displayDate>"));
    EXPECT_TRUE(text.contains("lido:type=\"due back\"><lido:descriptiveNoteValue>2025-01-31<"));
    EXPECT_FALSE(text.contains("ignored")) << "a procedure without a form writes nothing";
    EXPECT_TRUE(
        text.contains("<lido:subjectConcept><lido:term>animal style</lido:term></lido:subjectConcept>"));
    EXPECT_EQ(text.count("<lido:subjectConcept>"), 3);
    EXPECT_TRUE(text.contains("<lido:resourceID lido:type=\"local\">obj-0042-2</lido:resourceID>"));
    // The light settings and the date taken are repeated in each resource, hence one hit per
    // picture.
    EXPECT_EQ(text.count("light: LED; light angle: 45°; background: black"), 2);
    EXPECT_EQ(text.count("<lido:displayDate>2024-05-17</lido:displayDate></lido:resourceDateTaken>"), 2);
    // The concept ID and the term differ on purpose of form: the ID has the http scheme and a
    // final slash, the term has https and no slash.
    EXPECT_TRUE(
        text.contains("<lido:conceptID lido:type=\"URI\">http://creativecommons.org/licenses/by/4.0/"
                      "</lido:conceptID><lido:term>https://creativecommons.org/licenses/by/4.0</lido:term>"));
    // Surrounding spaces in the credit line survive; values are not trimmed on output here.
    EXPECT_TRUE(text.contains("<lido:creditLine>  Anna Berg  </lido:creditLine>"));
    // XML 1.0 forbids this control character even as a character reference, so it has to be
    // dropped, not escaped.
    EXPECT_FALSE(text.contains("\x01"));
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, path);
}

TEST(LidoRecord, WithoutCollectionManagementInternalValuesStayHome) {
    const QString text = Exporters::toLidoRecord(test::richRecord(), {}, false);
    // All but one of the tests for these values would pass with the flag set to true; here each
    // must be gone from the whole text, whichever element would have held it.
    for (const char* hidden :
         {"ACC-2001-3", "B-12", "do not publish", "Moesgaard", "On loan", "2030-01-01", "Room Store"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden;
    // The acquisition itself stays public with its date, although its accession number is hidden.
    EXPECT_TRUE(text.contains("<lido:term>Acquisition</lido:term></lido:eventType>\n"
                              "        <lido:eventDate><lido:displayDate>2001-02-03</lido:displayDate>"));
    EXPECT_FALSE(text.contains("<lido:resourceWrap>"));
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, test::writeSample("obj-0042.public.lido.xml", text));
}

TEST(LidoRecord, WrapHoldsEachRecordIndentedAndValidates) {
    const QString first = Exporters::toLidoRecord(test::richRecord(), twoPictures, true);
    const QString second = Exporters::toLidoRecord(test::bareRecord(), {}, false);
    // Each record comes as a document of its own. The wrap keeps a single XML declaration and
    // moves the records two spaces in, so the lido element sits at two spaces and its children at
    // four.
    const QString text = Exporters::toLidoWrap({first, second});
    EXPECT_EQ(text.count("<?xml"), 1);
    EXPECT_TRUE(text.contains("\n  <lido:lido xmlns:lido=\"http://www.lido-schema.org\""));
    EXPECT_TRUE(text.contains("\n    <lido:lidoRecID lido:type=\"local\">obj-0007</lido:lidoRecID>\n"));
    EXPECT_TRUE(text.endsWith("  </lido:lido>\n</lido:lidoWrap>\n"));
    // An empty list still gives a complete root element with both namespaces.
    EXPECT_EQ(Exporters::toLidoWrap({}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lido:lidoWrap "
                                         "xmlns:lido=\"http://www.lido-schema.org\" "
                                         "xmlns:gml=\"http://www.opengis.net/gml\">\n</lido:lidoWrap>\n");
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, test::writeSample("tessarin-lido.xml", text));
}

TEST(LidoRecord, ShortFormHoldsIdentityAndPublicNotes) {
    const QString text = Exporters::toLido(test::richRecord());
    // The short form titles the object by another value than the full form does, and writes its
    // title set without type or preference.
    EXPECT_TRUE(text.contains("<lido:titleWrap><lido:titleSet><lido:appellationValue>LUHM 31 045<"));
    EXPECT_TRUE(text.contains(
        "          <lido:descriptiveNoteValue>Rust &lt;b&gt; here</lido:descriptiveNoteValue>\n"));
    EXPECT_FALSE(text.contains("resourceWrap"));
    // No notes means an empty string, and so no description wrap in the short form below.
    EXPECT_EQ(Exporters::lidoNotes(test::bareRecord()), "");
    const QString bare = Exporters::toLido(test::bareRecord());
    EXPECT_FALSE(bare.contains("objectDescriptionWrap"));
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, test::writeSample("obj-0007.short.lido.xml", bare));
    TESSARIN_EXPECT_VALID_AGAINST(lidoSchema, test::writeSample("obj-0042.short.lido.xml", text));
}

TEST(LidoEvents, FindingNeedsAnAcceptedLatitudeOrAnotherValue) {
    ExportRecord record = test::bareRecord();
    // 95 is beyond the 90 degrees a latitude can have, so it is refused, and a longitude alone
    // does not make a finding.
    record.metadata = {{"find_lat", "95"}, {"find_lon", "13.2"}};
    EXPECT_FALSE(Exporters::toLidoRecord(record, {}, false).contains("eventWrap"));
    // Spaces do not stop the latitude from being accepted, but the value is written as entered: "
    // 55.7 ", the separating space and "13.2" give the two spaces in the middle.
    record.metadata = {{"find_lat", " 55.7 "}, {"find_lon", "13.2"}};
    EXPECT_TRUE(Exporters::toLidoRecord(record, {}, false).contains("<gml:pos> 55.7  13.2</gml:pos>"));
    // A latitude alone is enough for the event but not for a place, which needs both coordinates.
    record.metadata = {{"find_lat", "55.7"}};
    const QString latitudeOnly = Exporters::toLidoRecord(record, {}, false);
    EXPECT_TRUE(latitudeOnly.contains("<lido:term>Finding</lido:term>"));
    EXPECT_FALSE(latitudeOnly.contains("eventPlace"));
    // A place identifier on its own does not create an event either.
    record.metadata = {{"kanalen_place_id", "L1"}};
    EXPECT_FALSE(Exporters::toLidoRecord(record, {}, false).contains("eventWrap"));
}

TEST(LidoEvents, ProductionFromMaterialAloneOrAnOpenInterval) {
    ExportRecord record = test::bareRecord();
    record.metadata = {{"material", "bronze"}};
    QString text = Exporters::toLidoRecord(record, {}, false);
    EXPECT_FALSE(text.contains("eventDate"));
    EXPECT_TRUE(
        text.contains("<lido:termMaterialsTech lido:type=\"material\"><lido:term>bronze</lido:term>"));
    // With only a start, the display date pads the year to four digits and leaves the end open as
    // "..", while the latest date repeats the earliest, so both bounds are filled.
    record.metadata = {{"period_from", "-500"}};
    text = Exporters::toLidoRecord(record, {}, false);
    EXPECT_TRUE(
        text.contains("<lido:eventDate><lido:displayDate>-0500/..</lido:displayDate><lido:date>"
                      "<lido:earliestDate>-500</lido:earliestDate><lido:latestDate>-500</lido:latestDate>"));
}

// One entry with fragments its event must hold and fragments that must not appear anywhere in it.
struct EventCase {
    Exporters::ExportProcedureEntry entry;
    std::vector<QString> contains;
    std::vector<QString> lacks;
};

TEST(LidoEvents, EntriesBecomeEventsByTheirForms) {
    using E = Exporters::ExportProcedureEntry;
    // The blank return date in the loan counts as none, so only the start is shown and the due
    // date becomes a note. The intake has no date among its values and falls back on the entry's
    // own. Terms are matched by case: "Stolen" gives Loss, "stolen" the non-specified event. A
    // deaccession's method serves as both event type and method.
    const std::vector<EventCase> cases = {
        {E{"loanOut",
           "2024-01-01",
           {{"from", "2024-02-01"}, {"to", "2024-09-30"}, {"returned", " "}, {"borrower", "B"}}},
         {"<lido:displayDate>2024-02-01</lido:displayDate>",
          "lido:type=\"due back\"><lido:descriptiveNoteValue>2024-09-30", "<lido:term>borrower</lido:term>"},
         {"returned"}},
        {E{"intake", "2023-05-05", {{"reason", "Gift"}}},
         {"<lido:displayDate>2023-05-05</lido:displayDate><lido:date><lido:earliestDate>2023-05-05",
          "<lido:eventMethod><lido:term>Gift</lido:term>"},
         {"–", "eventActor"}},
        {E{"damage", "2022-01-01", {{"what", "Stolen"}}}, {"<lido:term>Loss</lido:term>"}, {}},
        {E{"damage", "2022-01-01", {{"what", "stolen"}}},
         {"<lido:term>Event (non-specified)</lido:term>"},
         {}},
        {E{"deaccession", "2022-01-01", {{"method", "Destruction"}}},
         {"<lido:eventType><lido:term>Destruction</lido:term>",
          "<lido:eventMethod><lido:term>Destruction</lido:term>"},
         {}},
        {E{"location", "2022-01-01", {{"to", "Room A · Shelf 3"}, {"by", "K & L"}}},
         {"<lido:eventPlace lido:type=\"storage\"><lido:displayPlace>Room A · Shelf 3<", "K &amp; L"},
         {}},
    };
    for (const EventCase& c : cases) {
        const QString text = Exporters::lidoEvent(c.entry);
        for (const QString& part : c.contains)
            EXPECT_TRUE(text.contains(part))
                << c.entry.procedure.toStdString() << ": " << part.toStdString() << "\n"
                << text.toStdString();
        for (const QString& part : c.lacks)
            EXPECT_FALSE(text.contains(part))
                << c.entry.procedure.toStdString() << ": " << part.toStdString();
    }
    // Nothing to write gives an empty string, not an empty element.
    EXPECT_EQ(Exporters::lidoEvent({"exhibition", "2022-01-01", {}}), "");
    // Procedure names are matched by case as well: "intake" produced an event above, "Intake" has
    // no form.
    EXPECT_FALSE(Exporters::lidoEventForm({"Intake", "", {}}));
}

} // namespace
