/*
 * Checks the schemas built into the library: their ids, sections, fields, exports, vocabularies
 * and display conditions, the rules they pass and their way through encoding and back. Most
 * expectations are exact counts or whole lists, so adding, dropping or reordering a field in a
 * schema usually means changing the numbers here too. The tests share no state and can run in any
 * order. A small helper turns the exception thrown by the schema check into a list, which lets
 * passing and failing schemas be compared in the same way. The last test also leaves the encoded
 * schemas on disk.
 */
#include "QStringPrinter.h"

#include "TessarinCore/Archive/ArchiveHost.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Metadata/MetadataSchemas.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Metadata/SchemaProblems.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

QStringList keysOf(const SchemaFile& schema) {
    QStringList keys;
    for (const auto& field : schema.fields)
        keys << field.key;
    return keys;
}

// The check reports by throwing, so an empty list means the schema passed. Only SchemaProblems is
// caught; any other exception escapes and fails the test that called this.
QStringList checkProblems(const SchemaFile& schema, bool trusted) {
    try {
        MetadataSchemas::check(schema, trusted);
    } catch (const SchemaProblems& problems) {
        return problems.messages();
    }
    return {};
}

} // namespace

// A run of spaces and signs becomes one underscore, so " & " gives "investigation_acquisition" and
// not three underscores. Runs at either end are dropped, accented letters lose their marks (å to
// a, Ö to o), and a title without letters or digits gives an empty id.
TEST(BundledSchemas, SectionIdsAreFoldedSlugsOfTheTitles) {
    const struct {
        const char* title;
        const char* id;
    } cases[] = {
        {"Investigation & acquisition", "investigation_acquisition"},
        {"Lighting & setup", "lighting_setup"},
        {"Fynd från Öland", "fynd_fran_oland"},
        {" — Loan status! ", "loan_status"},
        {"Año 2024", "ano_2024"},
        {"&&", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BundledSchemas::sectionId(QString::fromUtf8(c.title)), QString::fromUtf8(c.id)) << c.title;
}

TEST(BundledSchemas, ArchaeologyIsGeneratedFromTheBuiltInModel) {
    const SchemaFile& schema = BundledSchemas::archaeology();
    EXPECT_EQ(schema.id, BundledSchemas::archaeologyID());
    EXPECT_EQ(schema.name, QString::fromUtf8("TESSARIN · Archaeology"));
    EXPECT_EQ(schema.version, "1.0.0");
    EXPECT_EQ(schema.language, "en");
    QStringList sectionIds;
    for (const auto& section : schema.sections)
        sectionIds << section.id;
    // The order counts as well as the names. "Investigation & acquisition" and "Lighting & setup"
    // from the test above appear here as their slugs.
    EXPECT_EQ(sectionIds, (QStringList{"identification", "measurements", "geography", "dating",
                                       "investigation_acquisition", "lighting_setup", "description",
                                       "museum_collection", "fragment", "loan_status", "other"}));
    // Stops the test on a wrong count, since front() below must not be called on an empty list.
    ASSERT_EQ(schema.fields.size(), 42u);
    // Not a field here, although the Dublin Core crosswalk maps its "identifier" to this very key.
    EXPECT_FALSE(keysOf(schema).contains("inventory_no"));
    EXPECT_EQ(schema.fields.front().key, "title");
    EXPECT_EQ(schema.fields.front().section, "identification");

    QStringList exported;
    for (const auto& field : schema.fields) {
        // The store is tested for being set, not for its text: even an empty string would fail.
        EXPECT_FALSE(field.required || field.multiple || field.retired || field.visibility || field.store);
        if (field.exports)
            exported << field.key;
    }
    // Collected in field order, so moving one of these seven fields past another fails here as
    // well.
    EXPECT_EQ(exported, (QStringList{"object_type", "material", "condition", "parish", "site", "period",
                                     "investigation_case"}));
    EXPECT_EQ(
        schema.field("material")->exports,
        (std::map<QString, QString>{
            {"dc", "format"}, {"lido", "materialsTech/term"}, {"jsonld", "material"}, {"csv", "material"}}));
    EXPECT_EQ(schema.field("technique")->vocab, "technique");
    // A vocabulary does not bring exports with it: this field has the first and not the second.
    EXPECT_FALSE(schema.field("technique")->exports);
    EXPECT_EQ(schema.field("period_from")->pairWith, "period_to");
    EXPECT_EQ(schema.field("period_from")->type, "year");
    EXPECT_EQ(schema.field("condition")->options->size(), 5u);
    EXPECT_EQ(schema.field("find_id")->help,
              QString::fromUtf8("The number the object had in the field — e.g. F45:2, context 112."));

    ASSERT_TRUE(schema.vocabularies);
    EXPECT_EQ(schema.vocabularies->size(), 4u);
    // Together with the size above, these four lookups leave no room for a fifth vocabulary. Each
    // source is "catalog:" followed by the vocabulary's own id.
    for (const char* id : {"object_type", "material", "technique", "period"})
        EXPECT_EQ(schema.vocabularies->at(id),
                  (SchemaFile::Vocabulary{QString("catalog:") + id, true, std::nullopt}));
    EXPECT_EQ(schema.archive, (SchemaFile::Archive{QString::fromLatin1(ArchiveHost::name), true}));
    EXPECT_FALSE(schema.crosswalk);
    EXPECT_FALSE(schema.collectionManagement);
}

TEST(BundledSchemas, ArchaeologyDisplayConditions) {
    const SchemaFile& schema = BundledSchemas::archaeology();
    // A condition holds either a list of values, with the last member true, or one single value,
    // with the list and the last member unset. Here both "mynt" and "coin" are in the list.
    EXPECT_EQ(
        schema.field("denomination")->showWhen,
        (SchemaFile::ShowWhen{"object_type", std::vector<QString>{"mynt", "coin"}, std::nullopt, true}));
    EXPECT_EQ(
        schema.field("report_url")->showWhen,
        (SchemaFile::ShowWhen{"acquisition_method", std::vector<QString>{"Excavation", "Surface survey"},
                              std::nullopt, true}));
    EXPECT_EQ(schema.field("loan_to")->showWhen,
              (SchemaFile::ShowWhen{"loan_status", std::vector<QString>{"On loan", "On display"},
                                    std::nullopt, true}));
    EXPECT_EQ(schema.field("loan_start")->showWhen,
              (SchemaFile::ShowWhen{"loan_status", std::nullopt, QString("On loan"), std::nullopt}));
    EXPECT_EQ(schema.field("internal_notes")->showWhen,
              (SchemaFile::ShowWhen{"loan_status", std::nullopt, QString("In storage"), std::nullopt}));
    // Five conditions are spelled out above; the total catches one added to or lost from some
    // other field.
    int conditional = 0;
    for (const auto& field : schema.fields)
        conditional += field.showWhen ? 1 : 0;
    EXPECT_EQ(conditional, 10);
}

TEST(BundledSchemas, DublinCoreHasFifteenElementsAndACrosswalk) {
    const SchemaFile& schema = BundledSchemas::dublinCore();
    EXPECT_EQ(schema.id, BundledSchemas::dublinCoreID());
    ASSERT_EQ(schema.fields.size(), 15u);
    int required = 0;
    for (const auto& field : schema.fields) {
        required += field.isRequired() ? 1 : 0;
        EXPECT_EQ(field.section, "dublin_core");
        // Everything in this loop is derived from the key: "format" is stored as "dc:format", and
        // exported as "format" to dc, "dc:format" to xmp and jsonld, and "dc_format" to csv.
        EXPECT_EQ(field.store, "dc:" + field.key);
        EXPECT_EQ(field.exports, (std::map<QString, QString>{{"dc", field.key},
                                                             {"xmp", "dc:" + field.key},
                                                             {"csv", "dc_" + field.key},
                                                             {"jsonld", "dc:" + field.key}}));
    }
    EXPECT_EQ(required, 5);
    EXPECT_EQ(schema.field("description")->type, "multiline");
    EXPECT_EQ(schema.field("date")->type, "date");
    EXPECT_EQ(schema.field("format")->type, "vocab");
    EXPECT_EQ(schema.field("format")->vocab, "format");
    EXPECT_EQ(schema.field("relation")->type, "text");
    EXPECT_EQ(schema.vocabularies->at("type").source, "catalog:dc_type");
    ASSERT_TRUE(schema.crosswalk);
    EXPECT_EQ(schema.crosswalk->to, BundledSchemas::archaeologyID());
    EXPECT_EQ(schema.crosswalk->map.size(), 8u);
    EXPECT_EQ(schema.crosswalk->map.at("identifier"), "inventory_no");
    EXPECT_EQ(schema.archive->target, QString::fromLatin1(ArchiveHost::name));
}

TEST(BundledSchemas, ExamplesFollowTheirRules) {
    const SchemaFile& nature = BundledSchemas::naturalHistory();
    ASSERT_EQ(nature.fields.size(), 12u);
    EXPECT_EQ(nature.field("recorded_by")->type, "person");
    EXPECT_EQ(nature.field("recorded_by")->section, "collecting");
    EXPECT_EQ(nature.field("identified_by")->type, "person");
    EXPECT_EQ(nature.field("identified_by")->section, "taxon");
    EXPECT_EQ(nature.field("event_date")->type, "date");
    EXPECT_EQ(nature.field("life_stage")->exports,
              (std::map<QString, QString>{
                  {"xmp", "dwc:lifeStage"}, {"csv", "lifeStage"}, {"jsonld", "additionalProperty"}}));
    EXPECT_EQ(nature.field("scientific_name")->searchable, true);
    EXPECT_FALSE(nature.field("family")->searchable);

    const SchemaFile& auction = BundledSchemas::auction();
    ASSERT_EQ(auction.fields.size(), 12u);
    EXPECT_EQ(auction.field("provenance_chain")->type, "multiline");
    EXPECT_EQ(auction.field("estimate_low")->section, "lot");
    EXPECT_EQ(auction.field("currency")->exports,
              (std::map<QString, QString>{{"csv", "currency"}, {"jsonld", "additionalProperty"}}));

    // Written out, an example's archive says it is not pushable and names no target.
    const QJsonObject archive = QJsonDocument::fromJson(nature.encoded())["archive"].toObject();
    // The whole object is compared, so a target written as null or as an empty string would fail
    // too.
    EXPECT_EQ(archive, (QJsonObject{{"pushable", false}}));
}

TEST(BundledSchemas, ListsHoldTheSchemasInOrder) {
    // The sizes are asserted first because the indexing below does no bounds check of its own.
    ASSERT_EQ(BundledSchemas::installed().size(), 2u);
    EXPECT_EQ(BundledSchemas::installed()[0], BundledSchemas::archaeology());
    EXPECT_EQ(BundledSchemas::installed()[1], BundledSchemas::dublinCore());
    ASSERT_EQ(BundledSchemas::examples().size(), 2u);
    EXPECT_EQ(BundledSchemas::examples()[0].id, "natural-history");
    EXPECT_EQ(BundledSchemas::examples()[1].id, "auction");
}

TEST(BundledSchemas, PassTheChecksThatApplyToThem) {
    // The built-in schemas use core record keys on purpose, so only the trusted check applies.
    for (const SchemaFile& schema : BundledSchemas::installed())
        EXPECT_EQ(checkProblems(schema, true), QStringList{}) << schema.id.toStdString();
    // The full list is compared, wording and order included, so changing the message text or the
    // order of these three fields fails here.
    EXPECT_EQ(checkProblems(BundledSchemas::archaeology(), false),
              (QStringList{"“weight_g” belongs to the core record and cannot be a field.",
                           "“fragment_status” belongs to the core record and cannot be a field.",
                           "“notes” belongs to the core record and cannot be a field."}));
    // Examples are handed to users as files, which are read untrusted.
    for (const SchemaFile& schema : BundledSchemas::examples())
        EXPECT_EQ(checkProblems(schema, false), QStringList{}) << schema.id.toStdString();
    EXPECT_EQ(checkProblems(BundledSchemas::dublinCore(), false), QStringList{});
}

TEST(BundledSchemas, WriteAndReadBackUnchanged) {
    const QString folder = test::outputDir("schemas");
    // Pointers let the loop walk both lists without copying them, as a braced list cannot hold
    // references.
    for (const auto* list : {&BundledSchemas::installed(), &BundledSchemas::examples()}) {
        for (const SchemaFile& schema : *list) {
            const QByteArray written = schema.encoded();
            EXPECT_EQ(SchemaFile::decode(written), schema) << schema.id.toStdString();
            // Read as trusted because the list includes the archaeology schema, whose core record
            // keys are refused otherwise.
            EXPECT_EQ(MetadataSchemas::read(written, true), schema);
            // The id is the file name, so two schemas with the same id would overwrite each other.
            // The file is closed when it goes out of scope at the end of each round.
            QFile file(folder + "/" + schema.id + SchemaFile::fileExtension);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(written);
        }
    }
}
