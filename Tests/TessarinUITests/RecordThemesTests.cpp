/*
 * Installs, assigns, saves and removes record themes through RecordThemes and reads the outcome
 * from NoticeModel, where a success arrives as the notice and a refusal as the failure. Schemas
 * are built in memory by schemaOf, encoded, and put on disk by the fixture's write, because
 * installTheme takes a path. Messages and tick counters live in the one model that SetUp makes, so
 * they carry over between the steps of a test. A check on a message therefore has to follow the
 * call it belongs to before another call replaces it.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/ThemeError.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"

#include <QDir>
#include <QFile>

using namespace tessarin;

namespace {

// An empty field list becomes one text field, so a test that cares only about id and version still
// gets a schema with content. The only section is "main", so a field that names another section is
// wrong on purpose.
SchemaFile schemaOf(const QString& id, const QString& version, const QString& name,
                    std::vector<SchemaFile::Field> fields = {}) {
    if (fields.empty())
        fields.emplace_back("object_note", "main", "Note", "text");
    return SchemaFile(id, version, name, {{"main", "Main"}}, std::move(fields));
}

} // namespace

class RecordThemesTest : public ModelTest {
protected:
    void SetUp() override { makeModel(); }
    RecordThemes& themes() { return model->part<RecordThemes>(); }
    NoticeModel& notices() { return model->part<NoticeModel>(); }
    // The local QFile closes on return, so the bytes are on disk before the path is handed to a
    // reader.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::vector<QString> ids() {
        std::vector<QString> list;
        for (const RecordTheme& theme : themes().themes())
            list.push_back(theme.id());
        return list;
    }
};

TEST_F(RecordThemesTest, InstallingAFileNamesItAndANewerVersionSaysWhatChanged) {
    // The library already lists the themes that come with the app, so the test measures growth
    // from this count instead of expecting a fixed number.
    const std::size_t bundled = themes().themes().size();
    const int ticked = themes().themesTick();
    themes().installTheme(write("finds.tessarinschema.json", schemaOf("finds", "1", "Finds").encoded()));
    EXPECT_EQ(notices().notice(), "Schema installed: finds.tessarinschema.json");
    EXPECT_EQ(themes().themes().size(), bundled + 1);
    EXPECT_GT(themes().themesTick(), ticked);

    // The second file has another name but the same id "finds", now at version 2 and with the
    // extra field "site". The id decides that this is an update, and the message changes from
    // "installed" to "updated".
    auto fields = std::vector<SchemaFile::Field>{{"object_note", "main", "Note", "text"},
                                                 {"site", "main", "Site", "text"}};
    themes().installTheme(write("finds2.json", schemaOf("finds", "2", "Finds", fields).encoded()));
    ASSERT_TRUE(notices().notice().has_value());
    EXPECT_TRUE(notices().notice()->startsWith("Schema updated: ")) << notices().notice()->toStdString();
    EXPECT_TRUE(notices().notice()->endsWith("."));
}

TEST_F(RecordThemesTest, AFileThatFailsItsChecksListsEveryProblemOnItsOwnLine) {
    // The schema's one section is "main", while these fields name "nowhere" and "gone". That gives
    // at least two problems, which with the heading make the three lines expected below.
    SchemaFile bad = schemaOf(
        "other", "1", "Other",
        {SchemaFile::Field("x", "nowhere", "", "colour"), SchemaFile::Field("y", "gone", "", "text")});
    const std::size_t before = themes().themes().size();
    themes().installTheme(write("bad.json", bad.encoded()));
    ASSERT_TRUE(notices().failure().has_value());
    const QStringList lines = notices().failure()->split('\n');
    EXPECT_EQ(lines.front(), "The schema was not installed:");
    EXPECT_GE(lines.size(), 3);
    EXPECT_EQ(themes().themes().size(), before);
    // A file that can't be opened gives its reason on the same line, after a colon and a space.
    // The list above has a line break after its colon, so a failure left over from it could not
    // pass this check.
    themes().installTheme(folder.path() + "/missing.json");
    EXPECT_TRUE(notices().failure()->startsWith("The schema was not installed: "));
}

TEST_F(RecordThemesTest, GivingObjectsAThemeTicksTheRecordsAndTheDefaultCanBeChanged) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg");
    themes().installTheme(write("finds.json", schemaOf("finds", "1", "Finds").encoded()));
    // Both counters are read after the install, since installing raises the themes tick by itself.
    const qint64 records = model->part<EditModel>().edit().recordTick;
    const int ticked = themes().themesTick();
    themes().setTheme(QStringLiteral("finds"), {a, b});
    EXPECT_EQ(themes().theme(a).id(), "finds");
    EXPECT_GT(model->part<EditModel>().edit().recordTick, records);
    // One call for two objects raises the tick once, not once per object.
    EXPECT_EQ(themes().themesTick(), ticked + 1);
    // Without a theme of its own an object falls back to the library's default, so b now answers
    // with that id.
    themes().setTheme(std::nullopt, {b});
    EXPECT_EQ(themes().theme(b).id(), themes().libraryTheme().id());

    // An unknown id is refused before anything changes, so a keeps the theme it was given above.
    themes().setTheme(QStringLiteral("nowhere"), {a});
    ASSERT_TRUE(notices().failure().has_value());
    EXPECT_TRUE(notices().failure()->startsWith("The theme was not changed: "));
    EXPECT_EQ(themes().theme(a).id(), "finds");

    themes().setDefaultTheme(QStringLiteral("finds"));
    EXPECT_EQ(themes().libraryTheme().id(), "finds");
    // The default theme can't be removed, and the failure is the error's own text with no prefix
    // in front.
    themes().removeTheme(themes().libraryTheme());
    ThemeError refusal = ThemeError::isDefault(QStringLiteral("Finds"));
    EXPECT_EQ(notices().failure(), QString::fromUtf8(refusal.what())) << "the refusal's own sentence alone";
}

TEST_F(RecordThemesTest, SavingAndRemovingATheme) {
    themes().installTheme(write("finds.json", schemaOf("finds", "1", "Finds").encoded()));
    const auto installed = theme(catalog(), QStringLiteral("finds"));
    ASSERT_TRUE(installed.has_value());
    const RecordTheme finds = *installed;
    const QString saved = folder.path() + "/out/finds.tessarinschema.json";
    // The target folder is made first because exportTheme does not create one, as the failing save
    // further down shows.
    QDir().mkpath(folder.path() + "/out");
    themes().exportTheme(finds, saved);
    EXPECT_EQ(notices().notice(), "Schema saved → " + saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), finds.file.encoded());
    themes().exportTheme(finds, folder.path() + "/no/such/folder/x.json");
    EXPECT_TRUE(notices().failure()->startsWith("The schema was not saved: "));

    themes().removeTheme(finds);
    EXPECT_EQ(notices().notice(), "“Finds” removed.");
    const std::vector<QString> left = ids();
    EXPECT_EQ(std::count(left.begin(), left.end(), QStringLiteral("finds")), 0);
}

TEST_F(RecordThemesTest, TheExamplesAreWrittenOnceAndAnEditedOneIsKept) {
    ASSERT_TRUE(themes().writeExampleSchemas());
    const QDir examples(themes().examplesFolder());
    EXPECT_TRUE(examples.absolutePath().endsWith("Schemas/Examples"));
    EXPECT_EQ(examples.entryList(QDir::Files).size(), qsizetype(BundledSchemas::examples().size()));
    const QString first = examples.filePath(BundledSchemas::examples().front().id + ".tessarinschema.json");
    {
        // The block closes the file, so "mine" is on disk before the examples are written a second
        // time. Opening with WriteOnly also empties the file, leaving just those four bytes.
        QFile edited(first);
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        edited.write("mine");
    }
    ASSERT_TRUE(themes().writeExampleSchemas());
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
}

TEST_F(RecordThemesTest, AnImportThatMatchesNothingIsAFailureAndStillRunsTheFollowUp) {
    addObject("a.jpg");
    // The sheet's only row names nobody.jpg while the catalog holds a.jpg, so no row finds an
    // object.
    const QString sheet = write("sheet.csv", "filename,title\nnobody.jpg,Jar\n");
    bool followed = false;
    // The import goes on after the call returns: the "Reading" notice is there at once, the
    // follow-up comes later. The callback holds a reference to the local flag, so the test must
    // wait for it before leaving.
    themes().importMetadata({sheet}, [&] { followed = true; });
    EXPECT_EQ(notices().notice(), "Reading metadata from sheet.csv…");
    ASSERT_TRUE(eventually([&] { return followed; }));
    ASSERT_TRUE(notices().failure().has_value());
    EXPECT_TRUE(notices().failure()->startsWith("No metadata was imported. "));

    const QString matching = write("match.csv", "filename,title\na.jpg,Jar\n");
    followed = false;
    // One file is announced by name, several by their count. A sheet without a match does not keep
    // the other from being imported.
    themes().importMetadata({matching, sheet}, [&] { followed = true; });
    EXPECT_EQ(notices().notice(), "Reading metadata from 2 files…");
    ASSERT_TRUE(eventually([&] { return followed; }));
    EXPECT_EQ(value("SELECT value FROM metadata WHERE field = 'title'").toText(), "Jar");
}
