/*
 * Brings metadata from sheets, JSON-LD and Dublin Core files into the catalogue and checks both
 * the stored values and the report. Column names are normalised and turned into field keys, each
 * record is matched to an object by its identity, and values go into fields that are still empty.
 * The first tests call the matching functions directly; later ones write files to a temporary
 * folder, import them and read everything back. The fixture's starting rows matter to the failure
 * tests, which compare the row count with them.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/MetadataImporting/ImportMatching.h"
#include "TessarinCatalog/MetadataImporting/MetadataImporting.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/MetadataImport/ImportedRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

ImportedRecord recordOf(std::vector<ImportedRecord::Field> fields) {
    return ImportedRecord{std::move(fields)};
}

class MetadataImportingTest : public ObjectCatalogTest {
protected:
    QTemporaryDir dir;
    // uid "uid-one.jpg", inventory number "A 1".
    qint64 one = addObject("one.jpg");
    // ARK "ark:/99999/two".
    qint64 two = addObject("two.jpg");
    // Two objects sharing the inventory number "DUP".
    qint64 dupA = addObject("dup-a.jpg");
    qint64 dupB = addObject("dup-b.jpg");
    // Goes into the trash in SetUp, so that its uid can be shown to match nothing.
    qint64 trashed = addObject("gone.jpg");

    // Leaves exactly three metadata rows, the three inventory numbers. The failure tests count on
    // that number, so another setMetadata here would change what they expect.
    void SetUp() override {
        setMetadata(*catalog, one, "inventory_no", "A 1");
        setColumn(two, "ark", QStringLiteral("ark:/99999/two"));
        setMetadata(*catalog, dupA, "inventory_no", "DUP");
        setMetadata(*catalog, dupB, "inventory_no", "DUP");
        trash(trashed);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is
    // flushed and closed when out goes out of scope, before the caller imports it.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    MetadataImportReport import(const std::vector<QString>& paths) { return importMetadata(*catalog, paths); }

    // An absent key gives a null string, which Qt compares as equal to an empty one, so this
    // cannot tell a missing value from an empty one.
    QString valueOf(qint64 object, const QString& key) {
        const auto values = metadataValues(*catalog, object);
        const auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    }

    // Counts over all objects, so a stray value on the wrong object would show as well.
    qint64 rows() { return value("SELECT COUNT(*) FROM metadata").toInt(); }
};

} // namespace

TEST(ImportMatchingNames, NormalisedNamesAndColumnKeys) {
    // Case, spaces, underscores, colons and brackets all drop out, so a label and a key written
    // differently can meet in one form.
    EXPECT_EQ(ImportMatching::norm("Inventory number"), QStringLiteral("inventorynumber"));
    EXPECT_EQ(ImportMatching::norm("inventory_number"), QStringLiteral("inventorynumber"));
    EXPECT_EQ(ImportMatching::norm("dc:identifier"), QStringLiteral("dcidentifier"));
    // The accent goes because ä decomposes into a and a combining mark.
    EXPECT_EQ(ImportMatching::norm(QString::fromUtf8("Benämning")), QStringLiteral("benamning"));
    EXPECT_EQ(ImportMatching::norm("Width (mm)"), QStringLiteral("widthmm"));
    // Letters beyond the Basic Multilingual Plane stay whole; compatibility forms are not folded.
    EXPECT_EQ(ImportMatching::norm(QString::fromUtf8("𠀀名")), QString::fromUtf8("𠀀名"));
    EXPECT_EQ(ImportMatching::norm(QString::fromUtf8("Area (m²)")), QString::fromUtf8("aream²"));
    EXPECT_NE(ImportMatching::norm(QString::fromUtf8("Area (m²)")), ImportMatching::norm("Area (m2)"));
    // Ø has no canonical decomposition and the ligature only a compatibility one, so both survive;
    // just the case, comma and space change.
    EXPECT_EQ(ImportMatching::norm(QString::fromUtf8("Øre, ﬁnd")), QString::fromUtf8("øreﬁnd"));
    EXPECT_TRUE(ImportMatching::skippedColumns().count("widthmm"));
    // Pins the size of the alias table, so adding or removing an alias means changing this number.
    EXPECT_EQ(ImportMatching::aliases().size(), 14u);
}

TEST_F(MetadataImportingTest, ColumnsFindTheirKeys) {
    addCustomField(*catalog, "Find context", FieldType::text, {});
    const ImportMatching::FieldNames names = ImportMatching::fieldNames(*catalog);
    // Columns may name a field by alias, label or key, in any of the spellings below. The custom
    // field's key is its label in lower case with an underscore, behind "custom:".
    const std::vector<std::pair<const char*, const char*>> cases = {{"Benämning", "object_type"},
                                                                    {"Licence", "dc:rights"},
                                                                    {"Latitude", "find_lat"},
                                                                    {" TITLE\t", "title"},
                                                                    {"holding", "loan_status"},
                                                                    {"find context", "custom:find_context"},
                                                                    {"FIND-CONTEXT", "custom:find_context"},
                                                                    {"Weight (g)", "weight_g"},
                                                                    {"dc:title", "dc:title"},
                                                                    {"internal_shelf", "shelf"}};
    for (const auto& [column, key] : cases)
        EXPECT_EQ(names.key(QString::fromUtf8(column)), QString::fromUtf8(key)) << column;
    // Both columns lack a key for different reasons: widthmm is on the skipped list, while the
    // other is simply unknown. An import reports the first kind as skipped and makes a new field
    // for the second, as with Mint below.
    EXPECT_FALSE(names.key("Width (mm)").has_value());
    EXPECT_FALSE(names.key("Something else").has_value());
}

TEST_F(MetadataImportingTest, RecordsMatchByUidArkInventoryOrFileName) {
    // A snapshot of the identities; changes made afterwards need a new read, as at the end of this
    // test.
    const auto lookup = ImportMatching::IdentityLookup::read(*catalog);
    using M = ImportMatching::Match;
    // A match carries the object and the name to report it by. Spaces around the value are
    // trimmed.
    EXPECT_EQ(ImportMatching::object(recordOf({{"UID", "  uid-one.jpg "}}), lookup), (M{one, "uid-one.jpg"}));
    // The uid decides the object although no object has the inventory number, yet that number
    // becomes the reported name.
    EXPECT_EQ(ImportMatching::object(recordOf({{"uid", "uid-one.jpg"}, {"inventory_no", "Z 9"}}), lookup),
              (M{one, "Z 9"}));
    EXPECT_EQ(ImportMatching::object(recordOf({{"dc:identifier", "ark:/99999/two"}}), lookup),
              (M{two, "ark:/99999/two"}));
    EXPECT_EQ(ImportMatching::object(recordOf({{"identifier", "A 1"}}), lookup), (M{one, "A 1"}));
    // Two objects share this number, so the record matches neither instead of picking one.
    EXPECT_EQ(ImportMatching::object(recordOf({{"Inventory number", "DUP"}}), lookup), std::nullopt);
    // An ambiguous inventory number does not end the search: the file name still settles it.
    EXPECT_EQ(ImportMatching::object(recordOf({{"inventarienr", "DUP"}, {"filename", "dup-b.jpg"}}), lookup),
              (M{dupB, "dup-b.jpg"}));
    EXPECT_EQ(ImportMatching::object(recordOf({{"uid", "uid-gone.jpg"}}), lookup), std::nullopt);
    // Column names ignore case, but identity values do not.
    EXPECT_EQ(ImportMatching::object(recordOf({{"uid", "UID-ONE.JPG"}}), lookup), std::nullopt);

    // Now two objects have this file name, which makes it as ambiguous as the shared inventory
    // number.
    setColumn(dupB, "filename", QStringLiteral("dup-a.jpg"));
    const auto again = ImportMatching::IdentityLookup::read(*catalog);
    EXPECT_EQ(ImportMatching::object(recordOf({{"filename", "dup-a.jpg"}}), again), std::nullopt);
}

TEST_F(MetadataImportingTest, UnmatchedRecordsAreNamedByTheirFirstIdentity) {
    EXPECT_EQ(ImportMatching::identity(recordOf({{"title", "x"}})),
              QStringLiteral("a record with no uid, inventory number or filename"));
    // First by rank, not by position: the inventory number wins although the file name comes
    // earlier in the record. The value is quoted untrimmed.
    EXPECT_EQ(ImportMatching::identity(recordOf({{"filename", "f.jpg"}, {"Inventory number", "B 2 "}})),
              QStringLiteral("B 2 "));
}

TEST_F(MetadataImportingTest, ImportsCsvJsonLdAndDublinCoreAndReadsTheValuesBack) {
    // The quotes keep "12,5" in one cell; its decimal comma is stored as a point. The second row
    // names no object and supplies the unmatched entry.
    const QString csv =
        file("sheet.csv", QString::fromUtf8("uid,Benämning,Weight (g),Latitude,Width (mm),Mint\n"
                                            "uid-one.jpg,Fibula,\"12,5\",55.6,40,Lund\n"
                                            "nobody,Sherd,1,1,1,Sigtuna\n")
                              .toUtf8());
    const QString jsonLd =
        file("records.jsonld", R"([{"dc:identifier": "ark:/99999/two", "material": "Bronze",
        "dc:description": "Cast"}])");
    // Identifies its object by inventory number, so this record reaches the same object as the
    // first row of the sheet.
    const QString xml = file("dc.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <rdf:Description><dc:identifier>A 1</dc:identifier><dc:title>Brooch</dc:title>
    <dc:rights>https://creativecommons.org/publicdomain/zero/1.0</dc:rights></rdf:Description>
</rdf:RDF>)");

    const MetadataImportReport report = import({csv, jsonLd, xml});
    EXPECT_EQ(report.files, 3);
    // Two rows from the sheet and one record from each of the other files.
    EXPECT_EQ(report.records, 4);
    // Counts records, not objects: the first object is matched twice, by the sheet and by the XML.
    EXPECT_EQ(report.matched, 3);
    EXPECT_EQ(valueOf(one, "object_type"), QStringLiteral("Fibula"));
    EXPECT_EQ(valueOf(one, "weight_g"), QStringLiteral("12.5"));
    EXPECT_EQ(valueOf(one, "find_lat"), QStringLiteral("55.6"));
    EXPECT_EQ(valueOf(one, "custom:mint"), QStringLiteral("Lund"));
    EXPECT_EQ(valueOf(one, "dc:title"), QStringLiteral("Brooch"));
    EXPECT_FALSE(valueOf(one, "dc:rights").isEmpty());
    // The rights address is accepted but stored in a different form from the one in the file.
    EXPECT_NE(valueOf(one, "dc:rights"), QStringLiteral("https://creativecommons.org/publicdomain/zero/1.0"));
    EXPECT_EQ(valueOf(two, "material"), QStringLiteral("Bronze"));
    EXPECT_EQ(valueOf(two, "description"), QStringLiteral("Cast"));
    // Four values from the sheet (type, weight, latitude, mint), two from the JSON-LD and two from
    // the XML.
    EXPECT_EQ(report.filled, 8);
    EXPECT_EQ(report.unmatched, std::vector<QString>{"nobody"});
    EXPECT_EQ(report.newFields, std::vector<QString>{"Mint"});
    EXPECT_EQ(report.skipped, std::vector<QString>{"Width (mm)"});
    EXPECT_EQ(customFields(*catalog).size(), 1u);
    EXPECT_EQ(report.summary(),
              QStringLiteral("8 values filled in on 3 of 4 records. 1 found no object (nobody). "
                             "new fields of the library’s own: Mint."));
}

TEST_F(MetadataImportingTest, AFileThatCannotBeReadChangesNothing) {
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    const QByteArray unreadable("\xff\xfe\x00\xd8", 4);
    const MetadataImportReport report = import(
        {file("bad.csv", unreadable), file("empty.csv", ""), QDir(dir.path()).filePath("missing.csv")});
    EXPECT_EQ(report.records, 0);
    // One problem for each path, in the order given: unreadable bytes, an empty file and a file
    // that does not exist. None of them throws.
    ASSERT_EQ(report.problems.size(), 3u);
    EXPECT_EQ(report.problems[1], QStringLiteral("empty.csv: The sheet is empty."));
    EXPECT_TRUE(report.summary().startsWith(QStringLiteral("0 values filled in on 0 of 0 records. ")));
    EXPECT_EQ(rows(), 3);
}

TEST_F(MetadataImportingTest, AFailurePartWayLeavesTheCatalogueAsItWas) {
    // Makes the database itself refuse one particular value, so that the import fails while it is
    // writing.
    sql("CREATE TEMP TRIGGER refuse BEFORE INSERT ON metadata WHEN NEW.value = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The refused value stands in the last column, behind an ordinary title and a column that
    // calls for a new field.
    const QString csv = file("sheet.csv", "uid,title,Mint,material\nuid-one.jpg,Brooch,Lund,boom\n");
    EXPECT_ANY_THROW(import({csv}));
    // Still the fixture's three rows: neither the title nor the mint may remain. The definition of
    // the new field has to be undone with them.
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(customFields(*catalog).empty());
}

TEST_F(MetadataImportingTest, FillsOnlyWhatIsEmptyAndReportsTheRest) {
    setMetadata(*catalog, one, "title", "Old");
    // The file brings the same value, so material counts neither as filled nor as kept.
    setMetadata(*catalog, one, "material", "Iron");
    // Of these columns only notes is filled. The title is occupied, the material is equal, and 0,
    // 181 and Mine are refused in column order.
    const QString first = file("a.csv", "uid,title,material,period_from,find_lon,license,notes\n"
                                        "uid-one.jpg,New,Iron,0,181,Mine,first\n");
    const QString second = file("b.csv", "uid,notes\nuid-one.jpg,second\n");
    const MetadataImportReport report = import({first, second});
    EXPECT_EQ(report.kept, std::vector<QString>{QString::fromUtf8("uid-one.jpg · Title: Old (file: New)")});
    EXPECT_EQ(report.refused.size(), 3u);
    EXPECT_EQ(report.refused[1],
              QString::fromUtf8("uid-one.jpg · Longitude must be a number from -180 to 180"));
    EXPECT_EQ(report.refused[2],
              QString::fromUtf8(
                  "uid-one.jpg · Rights: Mine — not one of the fourteen statements Europeana accepts"));
    // The earlier file in the list wins. The later note neither replaces it nor appears among the
    // kept values, which hold just the title.
    EXPECT_EQ(valueOf(one, "notes"), QStringLiteral("first"));
    EXPECT_EQ(report.filled, 1);
}

TEST_F(MetadataImportingTest, ANameColumnIsPassedOverWhenItOnlyNamesTheObject) {
    // "A 1" is the inventory number of the first object, so that cell only repeats an identity.
    // "Sword" identifies nothing and becomes a title.
    const QString named = file("names.csv", "filename,name\none.jpg,A 1\ntwo.jpg,Sword\n");
    const MetadataImportReport report = import({named});
    EXPECT_EQ(valueOf(one, "title"), QString());
    EXPECT_EQ(valueOf(two, "title"), QStringLiteral("Sword"));
    EXPECT_EQ(report.filled, 1);
}

TEST_F(MetadataImportingTest, ColumnsDifferingOnlyInCaseShareOneNewField) {
    // Both columns lead to custom:mint. In the first row Lund comes first and x is passed over; in
    // the second the empty cell leaves room for Sigtuna. That row also shows an ARK accepted in
    // the uid column.
    const QString sheet = file("c.csv", "uid,Mint,MINT\nuid-one.jpg,Lund,x\nark:/99999/two,,Sigtuna\n");
    const MetadataImportReport report = import({sheet});
    EXPECT_EQ(customFields(*catalog).size(), 1u);
    EXPECT_EQ(valueOf(one, "custom:mint"), QStringLiteral("Lund"));
    EXPECT_EQ(valueOf(two, "custom:mint"), QStringLiteral("Sigtuna"));
    // The report lists both spellings although a single field was made.
    EXPECT_EQ(report.newFields, (std::vector<QString>{"Mint", "MINT"}));
}

TEST(MetadataImportSummary, ListsAtMostThreeEntries) {
    MetadataImportReport report;
    report.records = 5;
    // The count covers all five, while three names are shown and an ellipsis stands for the rest.
    report.unmatched = {"a", "b", "c", "d", "e"};
    // Just the Windows-1252 entry reaches the summary; UTF-8 and an encoding declared by the file
    // go unmentioned.
    report.encodings = {"x.csv: Windows-1252", "y.csv: UTF-8", "z.xml: as the file declares"};
    EXPECT_EQ(report.summary(),
              QString::fromUtf8("0 values filled in on 0 of 5 records. 5 found no object (a; b; c …). "
                                "read as x.csv: Windows-1252."));
    MetadataImportReport one;
    // A count of one takes the singular for both value and record, and sentences with nothing to
    // report are left out.
    one.filled = one.matched = one.records = 1;
    EXPECT_EQ(one.summary(), QStringLiteral("1 value filled in on 1 of 1 record."));
}
