/*
 * Installs, updates, assigns and removes record themes, which are stored as rows of the schemas
 * table beside two bundled ones that need no row. Most tests encode a small SchemaFile from
 * schemaOf(), install the bytes and read the result back. theme() is overloaded: given a string it
 * looks up a theme by id, given an object it returns the theme that object follows. That is the
 * object's own theme if it can be read, otherwise the library's default, and archaeology where no
 * default was chosen. Refusals arrive as ThemeError and are caught by refusal(); faults in a
 * file's content arrive as other exceptions.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCatalog/Themes/ThemeError.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Metadata/SchemaProblems.h"

using namespace tessarin;

namespace {

// Without fields the schema gets one text field, object_note. Two such schemas with the same id
// therefore differ in version or name alone, and an update between them loses no field. The one
// section is "main"; a field that names another is invalid.
SchemaFile schemaOf(const QString& id, const QString& version, const QString& name,
                    std::vector<SchemaFile::Field> fields = {}) {
    if (fields.empty())
        fields.emplace_back("object_note", "main", "Note", "text");
    return SchemaFile(id, version, name, {{"main", "Main"}}, std::move(fields));
}

class InstalledThemesTest : public ObjectCatalogTest {
protected:
    // Keeps the listing order: the bundled themes first, then the stored ones by name.
    std::vector<QString> ids() {
        std::vector<QString> list;
        for (const RecordTheme& theme : installedThemes(*catalog))
            list.push_back(theme.id());
        return list;
    }

    // Runs the action and returns the ThemeError it throws, so that a test can compare kind and
    // message. Exceptions of other types pass through and fail the test. If nothing is thrown the
    // failure is recorded at once; the notInstalled value returned then just satisfies the return
    // type, and a comparison that happens to match it cannot rescue the test.
    template <typename F> ThemeError refusal(F action) {
        try {
            action();
        } catch (const ThemeError& error) {
            return error;
        }
        ADD_FAILURE() << "no ThemeError";
        return ThemeError::notInstalled("-");
    }
};

} // namespace

TEST_F(InstalledThemesTest, ANewLibraryHasTheBundledThemesAndFollowsArchaeology) {
    const qint64 object = addObject("a.jpg");
    EXPECT_EQ(ids(), (std::vector<QString>{BundledSchemas::archaeologyID(), BundledSchemas::dublinCoreID()}));
    EXPECT_EQ(defaultTheme(*catalog), RecordTheme::archaeology());
    EXPECT_EQ(theme(*catalog, object), RecordTheme::archaeology());
    // This asks whether a default was chosen, not whether one applies: defaultTheme() gives
    // archaeology either way.
    EXPECT_FALSE(hasDefaultTheme(*catalog));
    addObject("b.jpg");
    // Objects that follow a theme through the default count as its users too, so both new objects
    // are included.
    EXPECT_EQ(themeUse(*catalog, BundledSchemas::archaeologyID()), 2);
}

TEST_F(InstalledThemesTest, InstallsStoresCanonicallyAndRefusesTheSameVersionAgain) {
    const QByteArray bytes = schemaOf("finds", "1.9", "Finds").encoded();
    // A first installation has nothing to compare with and returns nullopt; an update returns the
    // changes between the two versions.
    EXPECT_FALSE(installTheme(*catalog, bytes).has_value());
    ASSERT_TRUE(theme(*catalog, QStringLiteral("finds")).has_value());
    EXPECT_EQ(theme(*catalog, QStringLiteral("finds"))->source, RecordTheme::Source::file);
    EXPECT_EQ(value("SELECT json FROM schemas WHERE id = 'finds'").toText().toUtf8(), bytes);

    const ThemeError again = refusal([&] { installTheme(*catalog, bytes); });
    EXPECT_EQ(again.kind(), ThemeError::Case::notNewer);
    EXPECT_EQ(again.message(), QStringLiteral("“finds” 1.9 is already installed; 1.9 is not newer."));

    // Versions are compared number by number, so 1.10 is newer than 1.9 although it sorts before
    // it as text.
    SchemaFile newer = schemaOf("finds", "1.10", "Finds");
    newer.fields.emplace_back("weight_note", "main", "Weight note", "text");
    const auto changes = installTheme(*catalog, newer.encoded());
    ASSERT_TRUE(changes.has_value());
    EXPECT_EQ(changes->added, std::vector<QString>{"weight_note"});
    // A missing part counts as zero: 1.10.0 equals 1.10 and so is not newer.
    EXPECT_EQ(refusal([&] { installTheme(*catalog, schemaOf("finds", "1.10.0", "Finds").encoded()); }).kind(),
              ThemeError::Case::notNewer);
}

TEST_F(InstalledThemesTest, ABundledIdIsRefusedEvenInAnInvalidFile) {
    // The number 3 is no list of fields, yet the error is about the bundled id. The id is
    // therefore checked before the rest, and the message takes the name from the refused file.
    const ThemeError error = refusal(
        [&] { installTheme(*catalog, R"({"id": "tessarin-archaeology", "name": "Mine", "fields": 3})"); });
    EXPECT_EQ(error, ThemeError::bundled("Mine"));
    EXPECT_EQ(error.message(),
              QStringLiteral("“Mine” comes with the app and cannot be replaced or removed."));
    EXPECT_EQ(value("SELECT COUNT(*) FROM schemas").toInt(), 0);
}

TEST_F(InstalledThemesTest, AFileThatFailsTheChecksInstallsNothingAndOverwritesNothing) {
    installTheme(*catalog, schemaOf("finds", "1", "Finds").encoded());
    // The field is placed in section "nowhere", while schemaOf() declares "main" alone.
    SchemaFile bad = schemaOf("other", "1", "Other", {SchemaFile::Field("x", "nowhere", "", "colour")});
    EXPECT_THROW(installTheme(*catalog, bad.encoded()), SchemaProblems);
    EXPECT_THROW(installTheme(*catalog, "not json"), std::exception);
    // The two bundled themes and "finds"; neither refused file left a row.
    EXPECT_EQ(ids().size(), 3u);
    EXPECT_EQ(theme(*catalog, QStringLiteral("finds"))->name(), QStringLiteral("Finds"));
}

TEST_F(InstalledThemesTest, ANewerVersionThatWouldLoseValuesIsRefusedAndTheOldOneStays) {
    installTheme(*catalog, schemaOf("finds", "1", "Finds").encoded());
    // Version 2 lacks object_note, so values stored under it would lose their field. The library
    // has no objects here: the refusal comes from comparing the two schemas, not from looking for
    // values.
    const SchemaFile dropped =
        schemaOf("finds", "2", "Finds", {SchemaFile::Field("other", "main", "Other", "text")});
    EXPECT_THROW(installTheme(*catalog, dropped.encoded()), SchemaProblems);
    EXPECT_EQ(theme(*catalog, QStringLiteral("finds"))->version(), QStringLiteral("1"));
}

TEST_F(InstalledThemesTest, AStoredRowThatNoLongerReadsIsLeftOutAndItsObjectsFollowTheDefault) {
    const qint64 object = addObject("a.jpg");
    // Written directly, since installTheme() would not store text that it cannot read. The second
    // row is complete JSON and is left out all the same, so reading a stored theme takes more than
    // parsing it.
    sql("INSERT INTO schemas (id, version, name, source, json) VALUES ('broken', '1', 'Broken', 'file', "
        "'{')");
    sql("INSERT INTO schemas (id, version, name, source, json) VALUES ('core', '1', 'Core', 'file', ?)",
        {QString::fromUtf8(
            schemaOf("core", "1", "Core", {SchemaFile::Field("note", "main", "N", "text")}).encoded())});
    // The object keeps "broken" as its schema_id but is treated as following the default, in
    // theme(), in the count of themeUse() and in its labels alike.
    setColumn(object, "schema_id", QStringLiteral("broken"));
    EXPECT_EQ(ids().size(), 2u);
    EXPECT_EQ(theme(*catalog, object), RecordTheme::archaeology());
    EXPECT_EQ(themeUse(*catalog, BundledSchemas::archaeologyID()), 1);
    EXPECT_TRUE(themeLabels(*catalog, object).count(QStringLiteral("title")));
}

TEST_F(InstalledThemesTest, StoredThemesAreListedByNameRegardlessOfCase) {
    installTheme(*catalog, schemaOf("z", "1", "beta").encoded());
    installTheme(*catalog, schemaOf("a", "1", "Gamma").encoded());
    installTheme(*catalog, schemaOf("m", "1", "Alpha").encoded());
    // The names in order are Alpha, beta, Gamma. A case-sensitive sort would put Gamma before
    // beta, and a sort by id would give a, m, z.
    EXPECT_EQ(ids(), (std::vector<QString>{BundledSchemas::archaeologyID(), BundledSchemas::dublinCoreID(),
                                           "m", "z", "a"}));
}

TEST_F(InstalledThemesTest, ObjectsTakeAThemeOfTheirOwnAndFollowTheDefaultAgain) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    installTheme(*catalog, schemaOf("finds", "1", "Finds").encoded());
    EXPECT_EQ(refusal([&] { setTheme(*catalog, QStringLiteral("nope"), {a}); }),
              ThemeError::notInstalled("nope"));
    // The unknown theme was refused before anything was written, so the object still has none of
    // its own.
    EXPECT_FALSE(ownThemeID(*catalog, a).has_value());

    // No object has the id 999; it is passed over without an error, and the count below stays at
    // 2.
    setTheme(*catalog, QStringLiteral("finds"), {a, b, 999});
    EXPECT_EQ(theme(*catalog, a).id(), QStringLiteral("finds"));
    EXPECT_EQ(themeUse(*catalog, QStringLiteral("finds")), 2);
    EXPECT_EQ(themeLabels(*catalog, a), (std::map<QString, QString>{{"object_note", "Note"}}));

    setTheme(*catalog, std::nullopt, {a});
    EXPECT_FALSE(ownThemeID(*catalog, a).has_value());
    EXPECT_EQ(theme(*catalog, a), RecordTheme::archaeology());

    setDefaultTheme(*catalog, QStringLiteral("finds"));
    EXPECT_TRUE(hasDefaultTheme(*catalog));
    EXPECT_EQ(theme(*catalog, a).id(), QStringLiteral("finds"));
    // b uses "finds" as its own theme and a follows it as the default, which makes 2.
    EXPECT_EQ(themeUse(*catalog, QStringLiteral("finds")), 2);
    EXPECT_EQ(refusal([&] { setDefaultTheme(*catalog, QStringLiteral("gone")); }).kind(),
              ThemeError::Case::notInstalled);
}

TEST_F(InstalledThemesTest, RemovalIsRefusedInOrderThenDeletesOnlyTheRow) {
    installTheme(*catalog, schemaOf("finds", "1", "Finds").encoded());
    installTheme(*catalog, schemaOf("coins", "1", "Coins").encoded());
    // The checks run from the theme to its users: not installed, bundled, the library's default,
    // then still in use by objects.
    EXPECT_EQ(refusal([&] { removeTheme(*catalog, QStringLiteral("nope")); }),
              ThemeError::notInstalled("nope"));
    EXPECT_EQ(refusal([&] { removeTheme(*catalog, BundledSchemas::dublinCoreID()); }).kind(),
              ThemeError::Case::bundled);
    setDefaultTheme(*catalog, QStringLiteral("coins"));
    EXPECT_EQ(refusal([&] { removeTheme(*catalog, QStringLiteral("coins")); }).message(),
              QStringLiteral("“Coins” is the library’s default theme; choose another default first."));

    const qint64 a = addObject("a.jpg");
    setTheme(*catalog, QStringLiteral("finds"), {a});
    EXPECT_EQ(refusal([&] { removeTheme(*catalog, QStringLiteral("finds")); }).message(),
              QStringLiteral("“Finds” is the theme of 1 object; give them another first."));
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    setTheme(*catalog, QStringLiteral("finds"), {b, c});
    // A trashed object still counts as a user, since it could be restored: a, b and c make 3.
    trash(c);
    EXPECT_EQ(refusal([&] { removeTheme(*catalog, QStringLiteral("finds")); }).message(),
              QStringLiteral("“Finds” is the theme of 3 objects; give them another first."));

    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'object_note', 'kept')", {a});
    // All three have to give up the theme before it can be removed, the trashed c included.
    // Removal then leaves the recorded value alone, though its field is no longer described by
    // "finds".
    setTheme(*catalog, std::nullopt, {a, b, c});
    removeTheme(*catalog, QStringLiteral("finds"));
    EXPECT_FALSE(theme(*catalog, QStringLiteral("finds")).has_value());
    EXPECT_EQ(value("SELECT value FROM metadata WHERE field = 'object_note'").toText(),
              QStringLiteral("kept"));
}

TEST_F(InstalledThemesTest, ArchiveInstallTakesOverCollectionManagementAndBecomesTheDefault) {
    // The lists hold one unknown procedure, "nonsense", and one blank level. Both are dropped as
    // the settings are taken over, and the rest keeps its order.
    SchemaFile schema = schemaOf("org", "1", "Organisation");
    schema.collectionManagement =
        SchemaFile::CollectionManagementSpec{std::vector<QString>{"location", "nonsense", "condition"},
                                             std::vector<QString>{"Building", " ", "Room"}};
    EXPECT_FALSE(installArchiveTheme(*catalog, schema.encoded(), "org-1", 4).has_value());
    EXPECT_EQ(settingList(*catalog, "cm.org_procedures"), (std::vector<QString>{"location", "condition"}));
    EXPECT_EQ(storageLevels(*catalog), StorageLevels({"Building", "Room"}));
    // The theme becomes the default because none was chosen before; a later test shows that a
    // chosen default is kept.
    EXPECT_EQ(defaultThemeID(*catalog), QStringLiteral("org"));
    const auto installed = theme(*catalog, QStringLiteral("org"));
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(installed->organisationID, QStringLiteral("org-1"));
    EXPECT_EQ(installed->archiveVersion, 4);
    EXPECT_TRUE(installed->fetchedAt.has_value());

    // Set far back so that a new fetch time is certain to differ, even when both installations
    // fall within the same second.
    sql("UPDATE schemas SET fetched_at = '2000-01-01 00:00:00'");
    // The same archive version is accepted again, where installTheme() would refuse the same file
    // version. The result is an empty set of changes, not nullopt, and the fetch time is renewed.
    const auto same = installArchiveTheme(*catalog, schema.encoded(), "org-1", 4);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->isEmpty());
    EXPECT_NE(value("SELECT fetched_at FROM schemas").toText(), QStringLiteral("2000-01-01 00:00:00"));

    // A schema without this part clears the setting. Archive version 3 is older than the installed
    // 4, so the theme is refused, but the setting has changed by then: a ThemeError from this call
    // does not mean that nothing was written.
    schema.collectionManagement.reset();
    EXPECT_EQ(refusal([&] { installArchiveTheme(*catalog, schema.encoded(), "org-1", 3); }).kind(),
              ThemeError::Case::notNewer);
    // The organisation's choice is taken over before the refusal.
    EXPECT_FALSE(settingList(*catalog, "cm.org_procedures").has_value());
}

TEST_F(InstalledThemesTest, ArchiveInstallOverAFileThemeAndIntoALibraryWithADefault) {
    installTheme(*catalog, schemaOf("finds", "2", "Finds").encoded());
    setDefaultTheme(*catalog, BundledSchemas::dublinCoreID());
    // The schema version goes down from 2 to 1 and is accepted, so the version of a theme from a
    // file does not hold back one from the archive. A row existed, hence changes are returned.
    ASSERT_TRUE(
        installArchiveTheme(*catalog, schemaOf("finds", "1", "Finds").encoded(), "org", 0).has_value());
    EXPECT_EQ(theme(*catalog, QStringLiteral("finds"))->source, RecordTheme::Source::archive);
    EXPECT_EQ(defaultThemeID(*catalog), BundledSchemas::dublinCoreID());

    // A file installed over an archive theme clears what came from the archive.
    installTheme(*catalog, schemaOf("finds", "3", "Finds").encoded());
    const auto file = theme(*catalog, QStringLiteral("finds"));
    EXPECT_EQ(file->source, RecordTheme::Source::file);
    EXPECT_FALSE(file->organisationID || file->archiveVersion || file->fetchedAt);
}

TEST(RecordThemes, EqualityIgnoresOrganisationAndFetchTime) {
    RecordTheme a{RecordTheme::archaeology().file, RecordTheme::Source::archive, "one", 2,
                  "2024-01-01 00:00:00"};
    RecordTheme b = a;
    // The organisation and fetch time say where and when a copy was obtained. The archive version
    // does take part in equality, as the last comparison shows.
    b.organisationID = "two";
    b.fetchedAt.reset();
    EXPECT_EQ(a, b);
    b.archiveVersion = 3;
    EXPECT_NE(a, b);
    EXPECT_EQ(RecordTheme::bundled().size(), 2u);
    EXPECT_FALSE(RecordTheme{}.pushable());
    // The sizes are fixed here, so a key added to or dropped from either list has to be matched in
    // this test.
    EXPECT_EQ(ArchiveKeys::columns().size(), 56u);
    EXPECT_EQ(ArchiveKeys::local().size(), 18u);
}

TEST(RecordThemes, LabelsKeepRetiredFieldsAndSchemaFieldFindsByStorageKey) {
    SchemaFile::Field retired("old", "main", "Old label", "text");
    retired.retired = true;
    SchemaFile::Field stored("thick", "main", "Thickness", "number");
    // The field's key is "thick", but its values are stored under "thickness_mm". Labels and
    // schemaField() go by the storage key, as metadata rows do, so looking up "thick" finds
    // nothing.
    stored.store = QString("thickness_mm");
    const RecordTheme theme{SchemaFile("t", "1", "T", {{"main", "Main"}}, {retired, stored}),
                            RecordTheme::Source::file};
    EXPECT_EQ(RecordForm::labels(theme),
              (std::map<QString, QString>{{"old", "Old label"}, {"thickness_mm", "Thickness"}}));
    ASSERT_EQ(RecordForm::retiredFields(theme).size(), 1u);
    EXPECT_EQ(RecordForm::retiredFields(theme)[0].key, QStringLiteral("old"));
    EXPECT_EQ(RecordForm::schemaField(theme, "thickness_mm")->key, QStringLiteral("thick"));
    EXPECT_FALSE(RecordForm::schemaField(theme, "thick").has_value());
    // Of the two fields the retired one is left out of the form, though its label above remains
    // for values recorded earlier.
    EXPECT_EQ(RecordForm::fields(theme).size(), 1u);
}
