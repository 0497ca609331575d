/*
 * Checks the EDM text that Exporters::toEdm makes from an export record and a set of links, and
 * the cases in which it refuses. Accepted records are compared piece by piece, then written to a
 * sample file and validated against the schema, since matching fragments alone do not prove a
 * valid document. Refused records go through refusal, which turns the thrown EdmError into a value
 * to compare. The last test covers the content tiers, which depend on picture size and rights.
 */
#include "QStringPrinter.h"
#include "RecordFixtures.h"
#include "TessarinCore/Records/EdmRecord.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

const QString edmSchema = QStringLiteral("edm/EDM.xsd");

// A complete set of links; tests copy it and clear what they want absent. The ampersand in the
// first link is there to show that it gets escaped in the XML.
EdmLinks links() {
    return {QStringLiteral("https://archive.example/object/K1?a=1&b=2"),
            QStringLiteral("https://archive.example/iiif/K1/full/max/0/default.jpg"),
            QStringLiteral("image/jpeg"),
            4000,
            3000,
            QStringLiteral("https://archive.example/iiif/K1"),
            QStringLiteral("http://iiif.io/api/image/3/level1.json"),
            QStringLiteral("Historiska museet"),
            QStringLiteral("TESSARIN")};
}

// Gives nullopt when the record is accepted. Only EdmError is caught, so any other exception still
// fails the test.
std::optional<EdmError::Case> refusal(const ExportRecord& record, const EdmLinks& given = links()) {
    try {
        Exporters::toEdm(record, given);
    } catch (const EdmError& error) {
        return error.kind();
    }
    return std::nullopt;
}

TEST(EdmRecord, RichRecordValidatesAgainstTheEdmSchema) {
    const QString text = Exporters::toEdm(test::richRecord(), links());
    const QString path = test::writeSample(QStringLiteral("obj-0042.edm.xml"), text);
    // The rich record has an ARK, so the object is identified by its resolver address and not by
    // the page in links.
    const QString object = Exporters::arkResolverBase() + "ark:/12345/x5abc";
    EXPECT_TRUE(text.contains("  <edm:ProvidedCHO rdf:about=\"" + object + "\">\n"));
    EXPECT_TRUE(text.contains("  <ore:Aggregation rdf:about=\"" + object + "#aggregation\">\n"));
    EXPECT_TRUE(
        text.contains("    <dc:title xml:lang=\"en\">Brooch &quot;Ormen&quot; &amp; co</dc:title>\n"));
    EXPECT_TRUE(text.contains(
        "    <dcterms:extent xml:lang=\"en\">length 50.2 mm, width 30.0 mm</dcterms:extent>\n"));
    EXPECT_TRUE(text.contains("    <dc:creator>Anna Berg</dc:creator>\n"));
    EXPECT_TRUE(text.contains(
        "    <edm:isShownAt rdf:resource=\"https://archive.example/object/K1?a=1&amp;b=2\"/>\n"));
    EXPECT_TRUE(
        text.contains("    <doap:implements rdf:resource=\"http://iiif.io/api/image/3/level1.json\"/>\n"));
    EXPECT_TRUE(text.contains(
        "<ebucore:width rdf:datatype=\"http://www.w3.org/2001/XMLSchema#long\">4000</ebucore:width>"));
    TESSARIN_EXPECT_VALID_AGAINST(edmSchema, path);
}

TEST(EdmRecord, MinimalRecordWithoutArkOrServiceValidates) {
    ExportRecord record = test::bareRecord();
    // There is no title here, so the inventory number takes its place, trimmed to "Inv 1". The
    // parish meets the demand for a type, subject, period or place.
    record.metadata = {{"dc:rights", "CC0"}, {"inventory_no", " Inv 1\n"}, {"parish", "Lund"}};
    EdmLinks minimal = links();
    minimal.iiifService.reset();
    // Width without height is not written either, so ebucore:width has to be absent below although
    // imageWidth is still 4000.
    minimal.imageHeight.reset();
    // A blank provider counts as missing, and the data provider's name is written in its place.
    minimal.provider = QStringLiteral(" ");
    const QString text = Exporters::toEdm(record, minimal);
    EXPECT_TRUE(text.contains("    <dc:title>Inv 1</dc:title>\n"));
    // Without an ARK the object page's link identifies the object.
    EXPECT_TRUE(
        text.contains("<edm:ProvidedCHO rdf:about=\"https://archive.example/object/K1?a=1&amp;b=2\">"));
    EXPECT_TRUE(text.contains("    <edm:dataProvider>Historiska museet</edm:dataProvider>\n"));
    EXPECT_TRUE(text.contains("    <edm:provider>Historiska museet</edm:provider>\n"));
    for (const char* absent : {"svcs:Service", "has_service", "ebucore:width", "dcterms:extent"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    TESSARIN_EXPECT_VALID_AGAINST(edmSchema, test::writeSample("obj-0007.edm.xml", text));
}

TEST(EdmRecord, RefusesRecordsEuropeanaCannotTake) {
    ExportRecord record = test::richRecord();
    // The rest of the record stays valid, so the rights text alone causes the refusal.
    record.metadata["dc:rights"] = "All rights reserved";
    EXPECT_EQ(refusal(record), EdmError::Case::noRights);

    record = test::bareRecord();
    // A title of white space counts as none. The site satisfies the classification rule, and
    // adding a description is enough for the record to pass.
    record.metadata = {{"dc:rights", "CC BY"}, {"title", " \n"}, {"site", "Lund"}};
    EXPECT_EQ(refusal(record), EdmError::Case::noTitle);
    record.metadata["description"] = "A bowl";
    EXPECT_EQ(refusal(record), std::nullopt);

    // Replacing the whole map also drops the site, which leaves nothing to classify the object by.
    record.metadata = {{"dc:rights", "CC BY"}, {"title", "Bowl"}};
    EXPECT_EQ(refusal(record), EdmError::Case::noClassification);
    // Europeana's rules want a non-empty data provider on every aggregation.
    EdmLinks anonymous = links();
    for (const char* provider : {"", " \n"}) {
        anonymous.dataProvider = QLatin1String(provider);
        EXPECT_EQ(refusal(test::richRecord(), anonymous), EdmError::Case::noDataProvider) << provider;
    }
    EXPECT_EQ(EdmError(EdmError::Case::noClassification).message(),
              QStringLiteral("no type, subject, period or place — Europeana needs at least one"));
}

TEST(EuropeanaTiers, FollowPictureSizeAndRights) {
    // Rights cap the tier. At the same 1000 by 950 pixels, InC stops at 2, CC BY-NC at 3, and PDM
    // reaches 4.
    const RightsOption ccBy = *Rights::option("CC BY-NC");
    const RightsOption inc = *Rights::option("InC");
    const RightsOption pdm = *Rights::option("PDM");
    // The pixel count decides: 316 * 316 = 99,856 gives tier 0, while 317 * 317 = 100,489 gives
    // tier 1.
    EXPECT_EQ(Europeana::contentTier(316, 316, pdm), 0);
    EXPECT_EQ(Europeana::contentTier(317, 317, pdm), 1);
    EXPECT_EQ(Europeana::contentTier(1000, 420, pdm), 2);
    EXPECT_EQ(Europeana::contentTier(1000, 950, ccBy), 3);
    EXPECT_EQ(Europeana::contentTier(1000, 950, inc), 2);
    EXPECT_EQ(Europeana::contentTier(1000, 950, pdm), 4);
    // An unknown height or a zero width gives tier 0, whatever the other side measures.
    EXPECT_EQ(Europeana::contentTier(1000, std::nullopt, pdm), 0);
    EXPECT_EQ(Europeana::contentTier(0, 5000, pdm), 0);
    EXPECT_EQ(Europeana::tierName(4), "free reuse platform");
    // A number outside the known tiers still gets a name.
    EXPECT_EQ(Europeana::tierName(9), "not shown");
}

} // namespace
