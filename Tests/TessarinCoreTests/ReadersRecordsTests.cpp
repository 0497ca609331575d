// Every record format read back by the reader its community uses: xmllint with the published LIDO,
// EDM and Dublin Core schemas, Europeana's Schematron rules, jsonld with the published contexts and
// schema.org's vocabulary, the IIIF Presentation 3 JSON Schema, and the XMP packet's typed form.
#include "QStringPrinter.h"
#include "RecordFixtures.h"
#include "ReferenceReaders.h"
#include "TessarinCore/Records/EdmRecord.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/LidoRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

using namespace tessarin;

namespace {

// The name does more than label a failure: it is the stem of each written file, and later steps
// depend on the exact word "rich", one to reopen rich.jsonld and one to pick the sample whose
// expanded text is searched. Renaming it breaks both.
struct Sample {
    const char* name;
    ExportRecord record;
};

// The records to read back, written under build/test-output/records/read-back.
std::vector<Sample> samples() {
    // Called for its effect, with the path ignored. writeSample asks outputDir only for the
    // records folder, and QFile creates no folders, so the subfolder has to be requested before a
    // name such as read-back/rich.jsonld is opened.
    test::outputDir(QStringLiteral("records/read-back"));
    ExportRecord unlabelled = test::richRecord();
    // A fourth measurement with a value but no points, next to three that have some, so the
    // writers also meet a length that cannot be drawn on the image.
    unlabelled.measurements.push_back({QStringLiteral("linear"), 3, QStringLiteral("mm"), {}});
    return {{"bare", test::bareRecord()}, {"rich", test::richRecord()}, {"unlabelled", unlabelled}};
}

// The data provider's text is repeated inside the replace call of the Schematron test. Both have
// to stay the same, or that replacement finds nothing and the record keeps its provider.
EdmLinks europeanaLinks() {
    EdmLinks links;
    links.objectPage = QStringLiteral("https://archive.example/object/K1");
    links.image = QStringLiteral("https://archive.example/iiif/K1/full/max/0/default.jpg");
    links.imageMime = QStringLiteral("image/jpeg");
    links.dataProvider = QStringLiteral("Historiska museet");
    return links;
}

// An EDM record needs rights, a title and a classification; the bare sample gets them.
ExportRecord europeanaReady(ExportRecord record) {
    // emplace leaves a key that is already present, so the rich record keeps its own rights,
    // inventory number and parish while the bare one receives all three. The record is taken by
    // value, so the caller's sample is unchanged.
    record.metadata.emplace("dc:rights", "CC0");
    record.metadata.emplace("inventory_no", "Inv 7");
    record.metadata.emplace("parish", "Lund");
    return record;
}

// The simple Dublin Core record's root holds DCMI elements only, each as the published schemas of
// the element set and of the DCMI terms declare it.
QString dublinCoreSchema(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("dc-record.xsd"));
    QFile file(path);
    // An empty path tells the caller that the schema could not be written.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // With strict processing, a child passes only if one of the two imported schemas declares its
    // element and its content fits that declaration. The wildcard sets no order and allows an
    // empty root. The schema has no target namespace, so the root itself must be an unqualified
    // metadata element. Both paths go into one arg call, which fills the places in a single pass
    // and so never rereads a percent sign inside the first path.
    file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="http://purl.org/dc/elements/1.1/" schemaLocation="%1"/>
  <xs:import namespace="http://purl.org/dc/terms/" schemaLocation="%2"/>
  <xs:element name="metadata">
    <xs:complexType>
      <xs:sequence>
        <xs:any namespace="http://purl.org/dc/elements/1.1/ http://purl.org/dc/terms/"
                processContents="strict" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)")
                   .arg(test::schemaPath(QStringLiteral("edm/DC.xsd")),
                        test::schemaPath(QStringLiteral("edm/DCTERMS.xsd")))
                   .toUtf8());
    // The QFile closes as the function returns, so the whole schema is on disk before xmllint
    // opens it.
    return path;
}

TEST(ReadersRecords, XmlRecordsPassTheirPublishedSchemas) {
    TESSARIN_REQUIRE_SCHEMA(QStringLiteral("lido/lido-v1.0.xsd"));
    TESSARIN_REQUIRE_SCHEMA(QStringLiteral("edm/EDM.xsd"));
    TESSARIN_SKIP_UNLESS_READY(test::missingTool(QStringLiteral("xmllint")));
    // Has to outlive the loops below: its destructor deletes the folder that holds the Dublin Core
    // schema.
    QTemporaryDir dir;
    const QString dublinCore = dublinCoreSchema(dir);
    const QString lido = test::schemaPath(QStringLiteral("lido/lido-v1.0.xsd"));
    const QString edm = test::schemaPath(QStringLiteral("edm/EDM.xsd"));
    // Pairs a writer with the schema its output must meet. The std::function gives writers with
    // different parameters one signature.
    struct Format {
        const char* suffix;
        QString schema;
        std::function<QString(const ExportRecord&)> write;
    };
    // Suffixes must differ even where the schema is shared, since they name the files: the rich
    // sample gives rich.short.lido.xml and rich.lido.xml, and equal suffixes would overwrite one
    // with the other.
    const Format formats[] = {
        {"dc.xml", dublinCore, [](const ExportRecord& r) { return Exporters::toDublinCore(r); }},
        {"short.lido.xml", lido, [](const ExportRecord& r) { return Exporters::toLido(r); }},
        {"lido.xml", lido, [](const ExportRecord& r) { return Exporters::toLidoRecord(r, {}, true); }},
        {"edm.xml", edm,
         [](const ExportRecord& r) { return Exporters::toEdm(europeanaReady(r), europeanaLinks()); }},
    };
    for (const Sample& sample : samples())
        for (const Format& format : formats) {
            const QString file =
                test::writeSample(QStringLiteral("read-back/%1.%2").arg(sample.name, format.suffix),
                                  format.write(sample.record));
            // An empty string means the schema had no complaint. EXPECT rather than ASSERT lets
            // the remaining pairs of sample and format run after a failure.
            EXPECT_EQ(test::schemaComplaints(format.schema, file), "") << sample.name << " " << format.suffix;
        }
}

TEST(ReadersRecords, EdmRecordsPassEuropeanasRules) {
    TESSARIN_REQUIRE_SCHEMA(QStringLiteral("edm/schematron/schematron.xsl"));
    TESSARIN_SKIP_UNLESS_READY(test::missingSaxon());
    const QString rules = test::schemaPath(QStringLiteral("edm/schematron/schematron.xsl"));
    for (const Sample& sample : samples()) {
        // The extra "rules" in the name keeps this file apart from the edm.xml that the schema
        // test writes to the same folder.
        const QString file =
            test::writeSample(QStringLiteral("read-back/%1.rules.edm.xml").arg(sample.name),
                              Exporters::toEdm(europeanaReady(sample.record), europeanaLinks()));
        EXPECT_EQ(test::schematronFailures(rules, file), QStringList()) << sample.name;
    }
    // The rules do catch a record with no data provider, which the writer now refuses to make.
    const QString anonymous = test::writeSample(
        QStringLiteral("read-back/anonymous.edm.xml"),
        Exporters::toEdm(europeanaReady(test::bareRecord()), europeanaLinks())
            .replace(QStringLiteral("<edm:dataProvider>Historiska museet</edm:dataProvider>"),
                     QStringLiteral("<edm:dataProvider></edm:dataProvider>")));
    // Comparing the whole list shows that emptying the provider breaks this one rule and no other.
    // It also shows that the empty lists expected above come from rules that do report.
    EXPECT_EQ(test::schematronFailures(rules, anonymous),
              QStringList{"An ore:Aggregation must have a non empty edm:dataProvider"});
}

// Every value of the record survives expansion to RDF, under terms schema.org defines for the node's
// class or under the program's own namespace.
TEST(ReadersRecords, JsonLdKeepsEveryValueThroughExpansion) {
    TESSARIN_REQUIRE_SCHEMA(QStringLiteral("jsonld/schemaorg-schema.ttl"));
    TESSARIN_SKIP_UNLESS_READY(test::missingNodeReaders());
    for (const Sample& sample : samples()) {
        const QString file = test::writeSample(QStringLiteral("read-back/%1.jsonld").arg(sample.name),
                                               Exporters::toJsonLd(sample.record));
        const QJsonObject found = test::nodeRead(QStringLiteral("jsonld"), file);
        EXPECT_EQ(test::problemsOf(found), QStringList()) << sample.name;
    }
    // Reads the file the loop has just written, so the loop must come first and its name pattern
    // must give rich.jsonld.
    const QJsonObject rich = test::nodeRead(
        QStringLiteral("jsonld"), test::outputDir(QStringLiteral("records/read-back")) + "/rich.jsonld");
    // The expansion is turned back into JSON text to be searched as a string, so quotes inside a
    // value are sought in escaped form. A needle with its own quotes matches a complete string; a
    // bare term also matches a longer one that starts the same way.
    const QString expanded = QString::fromUtf8(QJsonDocument(rich.value("expanded").toArray()).toJson());
    const QString own = Exporters::ownNamespaceUri();
    for (const QString& kept :
         {QStringLiteral("\"16-bit\""), QStringLiteral("\"Bit depth\""),
          QStringLiteral("\"RF100mm F2.8 L MACRO\""), QStringLiteral("http://schema.org/sha256"),
          QStringLiteral("\"green, \\\"patinated\\\"\""), own + "additionalProperty", own + "measurements",
          own + "length", own + "width", QStringLiteral("\"Rust <b> here\""), own + "x"})
        EXPECT_TRUE(expanded.contains(kept)) << kept.toStdString();
}

TEST(ReadersRecords, WebAnnotationPagesPassTheIiifSchemaAndExpand) {
    TESSARIN_REQUIRE_SCHEMA(QStringLiteral("jsonld/iiif_3_0.schema.json"));
    TESSARIN_SKIP_UNLESS_READY(test::missingNodeReaders());
    for (const Sample& sample : samples()) {
        const QString file =
            test::writeSample(QStringLiteral("read-back/%1.annotations.json").arg(sample.name),
                              Exporters::toWebAnnotation(sample.record));
        const QJsonObject found = test::nodeRead(QStringLiteral("iiif"), file);
        EXPECT_EQ(test::problemsOf(found), QStringList()) << sample.name;
        // Only the rich record has the measurements and annotations looked for below. The polyline
        // comes from its first measurement, whose points (10, 20) and (110.5, 20) become "10,20
        // 110.5,20". Wrapping the names compares their text, not their pointers.
        if (QLatin1String(sample.name) != QLatin1String("rich"))
            continue;
        const QString expanded = QString::fromUtf8(QJsonDocument(found.value("expanded").toArray()).toJson());
        for (const QString& kept :
             {QStringLiteral("http://www.w3.org/ns/oa#describing"),
              Exporters::ownNamespaceUri() + "measuring",
              QStringLiteral("http://www.w3.org/ns/oa#SpecificResource"),
              QStringLiteral(
                  "<svg xmlns=\\\"http://www.w3.org/2000/svg\\\"><polyline points=\\\"10,20 110.5,20\\\"/>")})
            EXPECT_TRUE(expanded.contains(kept)) << kept.toStdString();
    }
}

// The XMP standard types dc:title and dc:rights as language alternatives: an rdf:Alt whose items carry
// xml:lang, "x-default" first. Exiv2 accepts a plain value too, so the packet's form is read here.
TEST(ReadersRecords, XmpTitleAndRightsAreLanguageAlternatives) {
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    for (const Sample& sample : samples()) {
        ExportRecord record = sample.record;
        // The rich record already has a licence link under this key, and emplace keeps it. The
        // expected text is still "CC BY 4.0" for each sample, so the writer has to give that link
        // as its short name.
        record.metadata.emplace("dc:rights", "CC BY 4.0");
        QXmlStreamReader xml(Exporters::toXmp(record));
        std::map<QString, QString> alternatives;
        // atEnd is also true after a parse error, so malformed XML ends the loop and is reported
        // by the hasError check that follows.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.namespaceUri() != dc)
                continue;
            const QString property = xml.name().toString();
            if (property != QLatin1String("title") && property != QLatin1String("rights"))
                continue;
            QString form = QStringLiteral("plain");
            // Each readNextStartElement goes one level down, and the chain stops at the first
            // mismatch. A title holding bare text has no child element, so the first call returns
            // false and the form stays "plain". Only the first item of the rdf:Alt is read, which
            // is what makes the order of languages count.
            if (xml.readNextStartElement() && xml.namespaceUri() == rdf &&
                xml.name() == QLatin1String("Alt") && xml.readNextStartElement() &&
                xml.name() == QLatin1String("li")) {
                // The attributes are read before the text, because readElementText moves the
                // reader on to the closing tag, which has none.
                form = xml.attributes().value(QStringLiteral("xml:lang")).toString();
                form += u' ' + xml.readElementText();
            }
            alternatives[property] = form;
        }
        EXPECT_FALSE(xml.hasError()) << sample.name << " " << xml.errorString().toStdString();
        // The inventory number is expected ahead of the rich record's title and dc:title. The bare
        // record has no such number and falls back to its file name, IMG_0007.CR3.
        const QString title = sample.record.metadata.count("inventory_no") ? QStringLiteral("LUHM 31 045")
                                                                           : sample.record.filename;
        EXPECT_EQ(alternatives, (std::map<QString, QString>{{"rights", "x-default CC BY 4.0"},
                                                            {"title", "x-default " + title}}))
            << sample.name;
    }
}

} // namespace
