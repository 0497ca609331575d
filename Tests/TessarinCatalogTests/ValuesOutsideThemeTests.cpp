/*
 * Checks how metadata values that an object's theme does not show are listed, and how they are
 * copied into its fields through crosswalks. The fixture installs two themes whose crosswalks
 * point at each other and makes "mine" the object's theme. Each test calls installPair first, then
 * writes metadata rows directly where it needs them, and then calls the functions under test.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/ValuesOutsideTheme.h"
#include "TessarinCore/Metadata/SchemaFile.h"

using namespace tessarin;

namespace {

class ValuesOutsideThemeTest : public ObjectCatalogTest {
protected:
    qint64 object = addObject("a.jpg");

    // "mine": species, retired old_name, height stored as "shared"; crosswalk to "theirs".
    // "theirs": taxon, shared, and a crosswalk back to "mine".
    void installPair() {
        SchemaFile::Field retired("old_name", "main", "Old name", "text");
        retired.retired = true;
        SchemaFile::Field height("height", "main", "Height", "text");
        // Height and tall share the storage key "shared", so one row serves both themes and
        // nothing has to be copied between them.
        height.store = QString("shared");
        SchemaFile mine("mine", "1", "Mine", {{"main", "Main"}},
                        {SchemaFile::Field("species", "main", "Species", "text"), retired, height,
                         SchemaFile::Field("number", "main", "Number", "text")});
        mine.crosswalk = SchemaFile::Crosswalk{"theirs", {{"number", "inventory_no"}, {"height", "tall"}}};
        SchemaFile::Field tall("tall", "main", "Tall", "text");
        tall.store = QString("shared");
        SchemaFile theirs("theirs", "1", "Theirs", {{"main", "Main"}},
                          {SchemaFile::Field("taxon", "main", "Taxon", "text"), tall});
        theirs.crosswalk = SchemaFile::Crosswalk{"mine", {{"taxon", "species"}}};
        installTheme(*catalog, mine.encoded());
        installTheme(*catalog, theirs.encoded());
        setTheme(*catalog, QStringLiteral("mine"), {object});
    }

    // Keys are storage keys, not labels, and the map rules out giving one key twice.
    void values(const std::map<QString, QString>& pairs) {
        for (const auto& [key, text] : pairs)
            sql("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)", {object, key, text});
    }
};

} // namespace

TEST_F(ValuesOutsideThemeTest, NothingStoredListsAndCopiesNothing) {
    installPair();
    EXPECT_TRUE(valuesOutsideTheme(*catalog, object).empty());
    EXPECT_EQ(moveValuesIntoTheme(*catalog, object), 0);
}

TEST_F(ValuesOutsideThemeTest, ListsValuesTheFormDoesNotShowByLabel) {
    installPair();
    values({{"species", "Ovis"},
            {"old_name", "Sheep"},
            {"taxon", "Capra"},
            {"zzz_unlabelled", "x"},
            {"custom:mint", "Lund"},
            {"inventory_no", "7"},
            {"dc:rights", "CC0"},
            {"empty", ""},
            {"blank", " "}});
    // The retired field keeps its label, taxon gets its label from the other theme, and an unknown
    // key is its own label. An empty string counts as no value, but a single space is listed.
    // inventory_no is left out although neither theme has a field of that name.
    EXPECT_EQ(valuesOutsideTheme(*catalog, object),
              (std::vector<OutsideValue>{{"blank", "blank", " "},
                                         {"old_name", "Old name", "Sheep"},
                                         {"taxon", "Taxon", "Capra"},
                                         {"zzz_unlabelled", "zzz_unlabelled", "x"}}));
}

TEST_F(ValuesOutsideThemeTest, CopiesAlongBothCrosswalksIntoEmptyFieldsOnly) {
    installPair();
    values({{"taxon", "Capra"}, {"inventory_no", "A-1"}, {"shared", "12"}});
    // taxon reaches species through the crosswalk of "theirs"; inventory_no reaches number through
    // the crosswalk of "mine" read backwards. That makes 2.
    EXPECT_EQ(moveValuesIntoTheme(*catalog, object), 2);
    const auto stored = metadataValues(*catalog, object);
    EXPECT_EQ(stored.at("species"), QStringLiteral("Capra"));
    EXPECT_EQ(stored.at("number"), QStringLiteral("A-1"));
    EXPECT_EQ(stored.at("taxon"), QStringLiteral("Capra")) << "nothing is deleted";
    // Only taxon remains: the copy did not remove its row, and the form still has no field for it.
    EXPECT_EQ(valuesOutsideTheme(*catalog, object).size(), 1u);

    sql("UPDATE metadata SET value = 'Bos' WHERE field = 'species'");
    sql("DELETE FROM metadata WHERE field = 'number'");
    // Species is already filled, so Bos stays; number lost its row and is filled again from
    // inventory_no, which makes 1.
    EXPECT_EQ(moveValuesIntoTheme(*catalog, object), 1);
    EXPECT_EQ(metadataValues(*catalog, object).at("species"), QStringLiteral("Bos"));
}

TEST_F(ValuesOutsideThemeTest, AnEmptyTargetIsFilled) {
    installPair();
    // Here species has a row, but its text is empty, so it must be filled like a missing one.
    values({{"taxon", "Capra"}, {"species", ""}});
    EXPECT_EQ(moveValuesIntoTheme(*catalog, object), 1);
    EXPECT_EQ(metadataValues(*catalog, object).at("species"), QStringLiteral("Capra"));
}
