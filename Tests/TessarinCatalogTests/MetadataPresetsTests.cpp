/*
 * Checks the clean-up of field maps and the life of metadata presets, from saving and listing to
 * stamping and deletion. The first tests work on plain values; the later ones run against the
 * fixture's catalogue, where a folder stands ready before each test. Presets follow one path
 * there: save one, attach it to a folder or name the objects directly, apply it, then look at the
 * rows. Results are often read back with direct SQL, so a check does not depend on the functions
 * it is testing.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Collections/FieldMaps.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"

#include <QJsonObject>

using namespace tessarin;

TEST(FieldMaps, CleaningDropsEmptyKeysAndBlankOrNonTextValues) {
    // Values are trimmed but keys are not: "  Bowl \n" becomes "Bowl", while " key " keeps its
    // spaces. The number 3 and the JSON null are dropped rather than turned into text.
    const QJsonObject raw{{"", "x"},         {"title", "  Bowl \n"}, {"count", 3},
                          {"blank", "  \t"}, {"none", QJsonValue()}, {" key ", "kept"}};
    EXPECT_EQ(FieldMaps::cleanFields(raw), (FieldMap{{"title", "Bowl"}, {" key ", "kept"}}));
}

TEST(FieldMaps, ReadingTakesOnlyJsonObjects) {
    EXPECT_TRUE(FieldMaps::readFields(std::nullopt).empty());
    // An array is valid JSON but has no keys, so it reads as empty, just like text that does not
    // parse. Neither case throws.
    EXPECT_TRUE(FieldMaps::readFields(QString("[\"title\"]")).empty());
    EXPECT_TRUE(FieldMaps::readFields(QString("{not json")).empty());
    EXPECT_EQ(FieldMaps::readFields(QString("{\n \"title\" : \"Bowl\", \"n\": 2}")),
              (FieldMap{{"title", "Bowl"}}));
}

TEST(FieldMaps, WritingIsCompactWithSortedKeys) {
    // The two maps get the same pairs in opposite order. Equal text for both means the stored JSON
    // depends on the content and not on the order in which fields were filled in.
    FieldMap forward, backward;
    forward["a"] = "1";
    forward["b"] = "2/3";
    backward["b"] = "2/3";
    backward["a"] = "1";
    EXPECT_EQ(FieldMaps::fieldsJSON(forward), FieldMaps::fieldsJSON(backward));
    EXPECT_EQ(FieldMaps::fieldsJSON(forward), "{\"a\":\"1\",\"b\":\"2/3\"}");
    EXPECT_EQ(FieldMaps::fieldsJSON({}), "{}");
}

TEST(CollectionMetaFields, SevenFieldsInFormOrder) {
    const auto& fields = CollectionMeta::fields();
    // ASSERT stops the test on a wrong count, because the lines below index positions 2 and 6 and
    // would read past the end of a shorter list.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[2], (CollectionMeta::Field{"holder", "Holding institution", false}));
    EXPECT_TRUE(fields[6].multiline);
}

class MetadataPresetsTest : public ObjectCatalogTest {
protected:
    qint64 folder = 0;
    void SetUp() override { folder = createFolder(*catalog, "Pit 3", std::nullopt); }
    // Reads the stored value past the preset functions. A missing row and a row holding an empty
    // value both come back as "", so a test that must tell them apart has to count rows instead.
    QString record(qint64 id, const QString& field) {
        return value("SELECT value FROM metadata WHERE object_id = ? AND field = ?", {id, field}).toText();
    }
};

TEST_F(MetadataPresetsTest, CollectionMetadataIsStoredCleanAndWhole) {
    saveFolderMeta(*catalog, folder, {{"title", " Pit 3\n"}, {"site_code", "X1"}});
    EXPECT_EQ(folderMeta(*catalog, folder), (FieldMap{{"site_code", "X1"}, {"title", "Pit 3"}}));
    // A save replaces the whole map, so site_code goes too although it is not mentioned. With
    // nothing left after cleaning, the column becomes NULL and not "{}".
    saveFolderMeta(*catalog, folder, {{"title", "   "}});
    EXPECT_TRUE(value("SELECT meta_json FROM folders WHERE id = ?", {folder}).isNull());
    EXPECT_TRUE(folderMeta(*catalog, folder).empty());
    // Written by SQL because saveFolderMeta would have cleaned it. Reading has to clean as well:
    // the number under "n" is dropped and "title" survives.
    sql("UPDATE folders SET meta_json = '{\"title\": \"T\", \"n\": 4}' WHERE id = ?", {folder});
    EXPECT_EQ(folderMeta(*catalog, folder), (FieldMap{{"title", "T"}}));
    sql("UPDATE folders SET meta_json = 'nonsense' WHERE id = ?", {folder});
    EXPECT_TRUE(folderMeta(*catalog, folder).empty());
    EXPECT_TRUE(folderMeta(*catalog, 999).empty());
}

TEST_F(MetadataPresetsTest, SavingTrimsTheNameAndRefusesABlankOne) {
    // The name is trimmed before it is judged, so three spaces count as blank. The empty list on
    // the next line shows that the refusal comes before anything is stored.
    EXPECT_THROW(savePreset(*catalog, std::nullopt, "   ", {{"site", "A"}}), NameError);
    EXPECT_TRUE(presets(*catalog).empty());
    const qint64 id = savePreset(*catalog, std::nullopt, "  Roman  ", {{"site", " A "}, {"blank", " "}});
    ASSERT_EQ(presets(*catalog).size(), 1u);
    EXPECT_EQ(presets(*catalog)[0], (MetadataPreset{id, "Roman", {{"site", "A"}}, 0, std::nullopt}));
    // Passing an id updates that preset in place and returns the same id. The fields are replaced
    // as a whole, not merged.
    EXPECT_EQ(savePreset(*catalog, id, "Roman 2", {{"site", "B"}}), id);
    EXPECT_EQ(presets(*catalog)[0].fields, (FieldMap{{"site", "B"}}));
    EXPECT_EQ(savePreset(*catalog, 999, "Ghost", {}), 999); // a preset gone writes nothing
    EXPECT_EQ(presets(*catalog).size(), 1u);
}

TEST_F(MetadataPresetsTest, ListedByNameWithoutCaseThenId) {
    // "alpha" and "Alpha" tie when case is ignored, so the lower id goes first: a2 was saved
    // before a1. Comparing with case would put "Alpha" in front.
    const qint64 b = savePreset(*catalog, std::nullopt, "beta", {});
    const qint64 a2 = savePreset(*catalog, std::nullopt, "alpha", {});
    const qint64 a1 = savePreset(*catalog, std::nullopt, "Alpha", {});
    std::vector<qint64> order;
    for (const MetadataPreset& preset : presets(*catalog))
        order.push_back(preset.id);
    EXPECT_EQ(order, (std::vector<qint64>{a2, a1, b}));
}

TEST_F(MetadataPresetsTest, FillingACollectionStampsBlanksOnlyAndLiveMembersOnly) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg"), gone = addObject("gone.jpg");
    addToFolder(*catalog, folder, {a, b, gone});
    // Trashed after joining the folder, so the fill has to look at the state of each member and
    // not just at the list that was added.
    trash(gone);
    setMetadata(*catalog, a, "site", "Own site");
    // The empty value is inserted directly to get a row that exists but holds no text.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'period', '')", {b});
    const qint64 preset =
        savePreset(*catalog, std::nullopt, "Dig", {{"site", "Uppåkra"}, {"period", "Iron Age"}});
    EXPECT_EQ(applyPresetToFolder(*catalog, folder), (PresetFill{})); // not attached yet
    setFolderPreset(*catalog, preset, folder);
    EXPECT_EQ(presets(*catalog)[0].folders, 1);
    // Stops the test here if no preset came back, since the next line dereferences the optional.
    ASSERT_TRUE(presetForFolder(*catalog, folder));
    EXPECT_EQ(presetForFolder(*catalog, folder)->name, "Dig");
    // Object a lacks only period and b lacks only site, which makes two values on two objects. The
    // trashed member adds to neither count.
    EXPECT_EQ(applyPresetToFolder(*catalog, folder), (PresetFill{2, 2}));
    EXPECT_EQ(record(a, "site"), "Own site");
    EXPECT_EQ(record(a, "period"), "Iron Age");
    EXPECT_EQ(record(b, "period"), ""); // an empty value row counts as a value
    EXPECT_EQ(record(b, "site"), "Uppåkra");
    EXPECT_TRUE(value("SELECT count(*) FROM metadata WHERE object_id = ?", {gone}).toInt() == 0);
    // Both counts fall to zero although the folder still has two live members: they tell what was
    // stamped, not what was looked at.
    EXPECT_EQ(applyPresetToFolder(*catalog, folder), (PresetFill{0, 0}));
}

TEST_F(MetadataPresetsTest, ACollectionOfTrashedMembersOrAnEmptyPresetFillsNothing) {
    const qint64 a = addObject("a.jpg");
    addToFolder(*catalog, folder, {a});
    trash(a);
    setFolderPreset(*catalog, savePreset(*catalog, std::nullopt, "Dig", {{"site", "X"}}), folder);
    EXPECT_EQ(applyPresetToFolder(*catalog, folder), (PresetFill{0, 0}));
    const qint64 empty = createFolder(*catalog, "Empty", std::nullopt);
    setFolderPreset(*catalog, savePreset(*catalog, std::nullopt, "Nothing", {}), empty);
    EXPECT_EQ(applyPresetToFolder(*catalog, empty), (PresetFill{0, 0}));
    const qint64 noMembers = createFolder(*catalog, "No members", std::nullopt);
    setFolderPreset(*catalog, savePreset(*catalog, std::nullopt, "Some", {{"site", "X"}}), noMembers);
    EXPECT_EQ(applyPresetToFolder(*catalog, noMembers), (PresetFill{0, 0}));
}

TEST_F(MetadataPresetsTest, ApplyingToChosenObjectsCountsValuesAndFailsWholeOnAnUnknownObject) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg");
    const qint64 preset = savePreset(*catalog, std::nullopt, "Dig", {{"site", "X"}, {"period", "Y"}});
    // An unknown preset is not an error and neither is an empty list of objects; both write
    // nothing and return 0. An unknown object, tested next, does throw.
    EXPECT_EQ(applyPreset(*catalog, 999, {a}), 0);
    EXPECT_EQ(applyPreset(*catalog, preset, {}), 0);
    // Object a is valid, so a value left on it would show that only part of the write was undone.
    EXPECT_THROW(applyPreset(*catalog, preset, {a, 999}), SqliteError);
    EXPECT_EQ(record(a, "site"), ""); // nothing of the failed write stays
    // The result counts values, not objects: two objects times two fields make 4. A second run on
    // a finds no blanks and returns 0.
    EXPECT_EQ(applyPreset(*catalog, preset, {a, b}), 4);
    EXPECT_EQ(applyPreset(*catalog, preset, {a}), 0);
}

TEST_F(MetadataPresetsTest, DeletingAPresetDetachesItAndKeepsStampedValues) {
    const qint64 a = addObject("a.jpg");
    addToFolder(*catalog, folder, {a});
    const qint64 preset = savePreset(*catalog, std::nullopt, "Dig", {{"site", "X"}});
    setFolderPreset(*catalog, preset, folder);
    applyPresetToFolder(*catalog, folder);
    deletePreset(*catalog, preset);
    EXPECT_FALSE(presetForFolder(*catalog, folder));
    // The stamp is an ordinary metadata value on the object, so it outlives the preset it came
    // from.
    EXPECT_EQ(record(a, "site"), "X");
    EXPECT_TRUE(presets(*catalog).empty());
}

TEST_F(MetadataPresetsTest, APresetFromAnObjectLeavesOutWhatIsItsOwn) {
    const qint64 a = addObject("a.jpg");
    setMetadata(*catalog, {{a, "inventory_no", "INV-1"},
                           {a, "shelf", "B2"},
                           {a, "find_lat", "55.123456"},
                           {a, "find_lon", "13.123456"},
                           {a, "loan_reminder", "yes"},
                           {a, "title", "Bowl"},
                           {a, "context", "Hillside (55.12345, 13.12345); pit 3"}});
    // Five of the seven fields are dropped by their key. In context the bracketed coordinates go
    // together with the space before them, and the rest of the text stays.
    EXPECT_EQ(presetFields(*catalog, a), (FieldMap{{"context", "Hillside; pit 3"}, {"title", "Bowl"}}));
    // Here the coordinates are the whole text. Nothing remains once they are removed, so the field
    // is left out instead of being kept blank.
    setMetadata(*catalog, a, "context", "(55.12345, 13.12345)");
    EXPECT_EQ(presetFields(*catalog, a), (FieldMap{{"title", "Bowl"}}));
    EXPECT_THROW(savePreset(*catalog, a, " "), NameError);
    // Without a field map the second argument is the object to copy from. In the longer call it is
    // the id of the preset to update, so the two are easily mixed up.
    const qint64 id = savePreset(*catalog, a, "From bowl");
    ASSERT_EQ(presets(*catalog).size(), 1u);
    EXPECT_EQ(presets(*catalog)[0].id, id);
    EXPECT_EQ(presets(*catalog)[0].fields, (FieldMap{{"title", "Bowl"}}));
    EXPECT_TRUE(presets(*catalog)[0].schemaID.has_value());
}

TEST(OwnToOneObject, TwentyKeysThatIdentifyOrPlaceAnObject) {
    // The fixed size makes a key that is added or removed show up here, even when it is none of
    // those named below.
    EXPECT_EQ(ownToOneObject().size(), 20u);
    EXPECT_TRUE(ownToOneObject().count("kanalen_place_id"));
    EXPECT_TRUE(ownToOneObject().count("find_public"));
    EXPECT_FALSE(ownToOneObject().count("title"));
}
