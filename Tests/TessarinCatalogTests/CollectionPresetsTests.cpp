/*
 * Checks two readers of a collection's pictures: stamping a folder's preset values onto objects as
 * metadata rows, and proposing groups of near-identical views. The fixture stores the preset's
 * JSON as given, so tests can feed in broken text, and the stamping call then reads it back
 * through the folder's preset_id. Results are judged by the returned number of rows written and by
 * direct queries on the metadata table.
 */
#include "CatalogTestSupport.h"
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Pictures/CollectionPresets.h"
#include "TessarinCore/Similarity/AngleGroups.h"

using namespace tessarin;

namespace {

class CollectionPresets : public test::PhotoLibrary {
protected:
    // Returns the id of a new top-level folder linked to a new preset. The JSON goes in unchecked,
    // and a test may call this repeatedly, which repeats both names.
    qint64 folderWithPreset(const QString& fieldsJson) {
        const qint64 folder = library->newCollection(QStringLiteral("Trench 3"), std::nullopt);
        execute("INSERT INTO metadata_presets (name, fields_json) VALUES ('preset', ?)", {fieldsJson});
        // last_insert_rowid() gives the row of the latest insert on the connection, so no other
        // insert may come between these two statements.
        execute("UPDATE folders SET preset_id = last_insert_rowid() WHERE id = ?", {folder});
        return folder;
    }
    qint64 object(const QString& name) { return test::insertObject(catalog, name, name); }
};

} // namespace

TEST_F(CollectionPresets, TextValuesAreStampedWithoutReplacingARecord) {
    const qint64 folder = folderWithPreset(R"({"site": "Knossos", "count": 3, "period": "LM I", "x": null})");
    const qint64 a = object("a"), b = object("b");
    execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Phaistos')", {a});
    // Object a already has a site and gains only period, while b gains period and site: 1 + 2 = 3
    // rows.
    EXPECT_EQ(stampFolderPreset(catalog, {a, b}, folder), 3);
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = ? AND field = 'site'", {a}),
              QStringLiteral("Phaistos"));
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = ? AND field = 'period'", {b}),
              QStringLiteral("LM I"));
    // The number 3 and the null are skipped, not turned into text.
    EXPECT_EQ(value("SELECT count(*) FROM metadata WHERE field IN ('count', 'x')"), 0);
    // Written in key order.
    EXPECT_EQ(
        text("SELECT group_concat(field) FROM (SELECT field FROM metadata WHERE object_id = ? ORDER BY id)",
             {b}),
        QStringLiteral("period,site"));
    // A second stamping finds both fields filled on both objects, so repeating the call adds
    // nothing.
    EXPECT_EQ(stampFolderPreset(catalog, {a, b}, folder), 0);
}

TEST_F(CollectionPresets, NoPresetOrABrokenOneWritesNothing) {
    const qint64 a = object("a");
    const qint64 plain = library->newCollection(QStringLiteral("Plain"), std::nullopt);
    EXPECT_EQ(stampFolderPreset(catalog, {a}, plain), 0);
    // Valid JSON that is an array instead of an object counts as no preset, as does text that
    // fails to parse.
    EXPECT_EQ(stampFolderPreset(catalog, {a}, folderWithPreset("[\"site\"]")), 0);
    EXPECT_EQ(stampFolderPreset(catalog, {a}, folderWithPreset("{not json")), 0);
    EXPECT_EQ(value("SELECT count(*) FROM metadata"), 0);
}

TEST_F(CollectionPresets, AngleSuggestionsReadFactsAndColorsFromTheCatalogue) {
    std::vector<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        const qint64 id = object(QStringLiteral("v%1").arg(i));
        // The capture times run 10:10, 10:11 and 10:12 with equal camera and size, so the third
        // object differs from its neighbours mainly in having no colours.
        execute("UPDATE objects SET camera = 'D850', width = 600, height = 400, captured_at = ? WHERE id = ?",
                {QStringLiteral("2024-05-01T10:1%1:00.000Z").arg(i), id});
        ids.push_back(id);
    }
    // Tinges are read after the bulk colours; the third object has none at all.
    for (qint64 id : {ids[0], ids[1]}) {
        execute("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, 'tinge', 0, 20, "
                "160, 40, 0.1)",
                {id});
        execute("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, 'bulk', 0, 140, "
                "90, 60, 0.9)",
                {id});
    }
    const std::vector<AngleGroup> groups = angleSuggestions(catalog, ids);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].ids, (std::vector<std::int64_t>{ids[0], ids[1]}));
    EXPECT_EQ(groups[0].from, QStringLiteral("2024-05-01T10:10:00.000Z"));
    EXPECT_EQ(groups[0].to, QStringLiteral("2024-05-01T10:11:00.000Z"));
    EXPECT_TRUE(angleSuggestions(catalog, {}).empty());
}
