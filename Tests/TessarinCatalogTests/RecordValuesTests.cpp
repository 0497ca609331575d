/*
 * Checks the text values kept per object, the vocabulary terms, and the identity and camera facts
 * read beside them, against a catalogue that the fixture supplies. Tests write through setMetadata
 * or addVocabTerm and read back through the lookups; raw SQL is used where the writers could not
 * produce the state needed, such as a NULL value. Id 4242 belongs to no object and shows what each
 * lookup does with an unknown id.
 */
#include "ObjectCatalogFixture.h"

#include "Pictures/PictureFixtures.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/RecordValues.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

class RecordValuesTest : public ObjectCatalogTest {};

TEST_F(RecordValuesTest, ValuesAreTrimmedAndBlankValuesRemoveTheField) {
    const qint64 one = addObject("one.jpg");
    setMetadata(*catalog, one, "title", "  Bronze fibula \n");
    // The row id is remembered to prove that a second write updates the row and does not delete
    // and insert it. The query needs no object id because a single object has a title here.
    const qint64 rowId = value("SELECT id FROM metadata WHERE field = 'title'").toInt();
    setMetadata(*catalog, one, "title", "Bronze brooch");
    EXPECT_EQ(value("SELECT id FROM metadata WHERE field = 'title'").toInt(), rowId) << "updated in place";
    setMetadata(*catalog, one, "custom:kiln", "East");
    EXPECT_EQ(metadataValues(*catalog, one),
              (std::map<QString, QString>{{"title", "Bronze brooch"}, {"custom:kiln", "East"}}));
    // Trimming comes first, so a value of spaces and newlines counts as blank and removes the row.
    // Blanking a field that was never set, as on the next line, is accepted and adds nothing.
    setMetadata(*catalog, one, "custom:kiln", " \n");
    setMetadata(*catalog, one, "never", "");
    EXPECT_EQ(metadataValues(*catalog, one), (std::map<QString, QString>{{"title", "Bronze brooch"}}));
}

TEST_F(RecordValuesTest, BatchIsAllOrNothing) {
    const qint64 one = addObject("one.jpg");
    const qint64 changes = catalog->changeCount();
    setMetadata(*catalog, std::vector<MetadataEntry>{});
    EXPECT_EQ(catalog->changeCount(), changes) << "an empty batch opens no transaction";

    // The first entry is valid and the second names an object that does not exist. The whole batch
    // runs in one transaction, so the failure also takes back the title already written for the
    // first.
    EXPECT_THROW(setMetadata(*catalog, {{one, "title", "kept?"}, {4242, "title", "nobody"}}), SqliteError);
    EXPECT_TRUE(metadataValues(*catalog, one).empty());

    // Entries are applied in order, so when a field occurs twice for one object the later value
    // wins: "second" replaces "first".
    setMetadata(*catalog, {{one, "title", "first"}, {one, "site", "Uppåkra"}, {one, "title", "second"}});
    EXPECT_EQ(metadataValues(*catalog, one),
              (std::map<QString, QString>{{"title", "second"}, {"site", "Uppåkra"}}));
}

TEST_F(RecordValuesTest, OneFieldForManyObjectsBindsOneList) {
    const qint64 one = addObject("one.jpg");
    const qint64 two = addObject("two.jpg");
    setMetadata(*catalog, one, "title", "Axe");
    // Written with SQL because setMetadata removes the row for a blank value and so leaves no NULL
    // behind.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', NULL)", {two});
    // Every id asked for gets an entry, and a NULL value, a missing row and an unknown object all
    // read as an empty string. Callers can look up any id they passed in.
    EXPECT_EQ(metadataValue(*catalog, "title", {one, two, 4242}),
              (std::map<qint64, QString>{{one, "Axe"}, {two, ""}, {4242, ""}}));
    EXPECT_TRUE(metadataValue(*catalog, "title", {}).empty());
    EXPECT_TRUE(metadataValues(*catalog, two).empty()) << "a NULL value is left out";
}

TEST_F(RecordValuesTest, VocabularyTermsInCodePointOrder) {
    addVocabTerm(*catalog, "material", "  amber ");
    addVocabTerm(*catalog, "material", "Bronze");
    addVocabTerm(*catalog, "material", "Bronze");
    addVocabTerm(*catalog, "material", "bronze");
    addVocabTerm(*catalog, "material", "   ");
    addVocabTerm(*catalog, "period", "Iron Age");
    // Terms are trimmed, blanks dropped and exact repeats kept once, while case makes a different
    // term. Code point order puts capitals first: B is 66, a is 97 and b is 98, hence Bronze,
    // amber, bronze.
    EXPECT_EQ(vocabTerms(*catalog, "material"), std::vector<QString>({"Bronze", "amber", "bronze"}));
    EXPECT_TRUE(vocabTerms(*catalog, "Material").empty());
}

TEST_F(RecordValuesTest, IdentityArkAndStoredExif) {
    const qint64 one = addObject("one.jpg");
    // Covers the four kinds of stored entry: text is kept, the number 50 becomes "50", and a key
    // with a leading underscore and a null value are both left out.
    setColumn(one, "exif_json", R"({"Make":"Nikon","FocalLength":50,"_space":"srgb","LensModel":null})");
    EXPECT_EQ(objectUID(*catalog, one), QString("uid-one.jpg"));
    EXPECT_EQ(originalSHA256(*catalog, one), QString("sha-one.jpg"));
    EXPECT_EQ(objectUID(*catalog, 4242), std::nullopt);
    EXPECT_EQ(ark(*catalog, one), std::nullopt);
    setColumn(one, "ark", "ark:/12345/x1");
    EXPECT_EQ(ark(*catalog, one), QString("ark:/12345/x1"));
    EXPECT_EQ(originalExif(*catalog, one),
              (std::map<QString, QString>{{"Make", "Nikon"}, {"FocalLength", "50"}}));
    EXPECT_TRUE(originalExif(*catalog, 4242).empty());

    // The original on disk is read; the stored facts stand in only while it is missing.
    QTemporaryDir folder;
    const QString original = folder.filePath("one.jpg");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::filledPicture({8, 6}, Qt::gray, "JPEG"));
    file.close();
    // The file differs from the stored facts on purpose: Canon against Nikon shows which source
    // was read, and 28/10 must be shown as the decimal 2.8.
    test::setExif(original, {{"Exif.Image.Make", "Canon"}, {"Exif.Photo.FNumber", "28/10"}});
    setColumn(one, "original_path", original);
    const std::map<QString, QString> read = originalExif(*catalog, one);
    EXPECT_EQ(read.at("Make"), "Canon");
    EXPECT_EQ(read.at("FNumber"), "2.8");
    EXPECT_EQ(read.at("File"), "one.jpg");
    EXPECT_FALSE(read.count("FocalLength")) << "the stored facts are not mixed in";
    QFile::remove(original);
    EXPECT_EQ(originalExif(*catalog, one).at("Make"), "Nikon");
    // An unknown id is left out of this map, unlike metadataValue, which answers it with an empty
    // string.
    EXPECT_EQ(filenames(*catalog, {one, 4242}), (std::map<qint64, QString>{{one, "one.jpg"}}));
    // Valid JSON is not enough: an array yields nothing, because callers look values up by key.
    EXPECT_EQ(object(QVariant(QString("[1]"))), std::nullopt);
    EXPECT_EQ(object(QVariant(QString(R"({"a":1})")))->value("a").toInt(), 1);
}
