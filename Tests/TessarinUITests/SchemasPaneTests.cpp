/*
 * Checks the list of schemas in the settings: the detail line of a theme, its menu, the badge on
 * the default one, the button that asks the archive, and rows that survive a change of default or
 * colours. SchemasPaneTest puts a SchemasSection on a bare model, while SchemasWindowTest goes
 * through the real settings window. Changes travel from a menu or a model call to RecordThemes and
 * reach the pane later, so the tests wait for them. Widgets are found by object name, with a row
 * named "schema-" plus the theme's id.
 */
#include "KeptWorkThemeSwitch.h"
#include "ModelFixture.h"
#include "ShownWindowTestSupport.h"

#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Settings/SchemasPane.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace tessarin;

namespace {

TEST(SchemasDetail, OriginFieldsAndUse) {
    RecordTheme theme = RecordTheme::dublinCore();
    // Retired fields stay in the file but are left out of the number shown, so the expected count
    // is made the same way.
    const auto live = std::count_if(theme.file.fields.begin(), theme.file.fields.end(),
                                    [](const auto& f) { return !f.isRetired(); });
    EXPECT_EQ(SchemasSection::detail(theme, 0),
              QString::fromUtf8("Comes with the app · %1 fields · no objects").arg(live));
    theme.source = RecordTheme::Source::file;
    EXPECT_TRUE(SchemasSection::detail(theme, 1).startsWith("From a file · "));
    EXPECT_TRUE(SchemasSection::detail(theme, 1).endsWith(" · 1 object"));
    EXPECT_TRUE(SchemasSection::detail(theme, 12).endsWith(" · 12 objects"));
    theme.source = RecordTheme::Source::archive;
    EXPECT_TRUE(SchemasSection::detail(theme, 0).startsWith(
        QString::fromUtf8("Your organisation’s, from the archive · ")));
    // The version appears only once it is set. Until then the archive's wording goes straight on
    // to the fields.
    theme.archiveVersion = 7;
    EXPECT_TRUE(SchemasSection::detail(theme, 0).startsWith(
        QString::fromUtf8("Your organisation’s, from the archive — version 7 · ")));
    // With all fields retired the detail says 0 fields, although the file still holds every one of
    // them.
    for (auto& field : theme.file.fields)
        field.retired = true;
    EXPECT_TRUE(SchemasSection::detail(theme, 0).contains(QString::fromUtf8(" · 0 fields · ")));
}

class SchemasPaneTest : public ModelTest {
protected:
    void SetUp() override { makeModel(); }

    // Gives null when the theme has no row, so a caller can tell a missing row from a wrong menu.
    QMenu* menuOf(SchemasSection& pane, const QString& id) {
        QWidget* row = pane.findChild<QWidget*>("schema-" + id);
        return row ? row->findChild<QToolButton*>("schemaMenu")->menu() : nullptr;
    }
};

TEST_F(SchemasPaneTest, BuiltInThemesListedWithTheDefaultMarked) {
    SchemasSection pane(*model, Theme::light());
    const RecordThemes& themes = model->part<RecordThemes>();
    ASSERT_FALSE(themes.themes().empty());
    const QString defaultID = themes.libraryTheme().id();
    QMenu* defaultMenu = menuOf(pane, defaultID);
    ASSERT_TRUE(defaultMenu);
    // The first entry makes a theme the default, so it is switched off for the one that already
    // is.
    EXPECT_FALSE(defaultMenu->actions().front()->isEnabled()) << "already the default";
    EXPECT_FALSE(
        pane.findChild<QWidget*>("schema-" + defaultID)->findChild<QLabel*>("defaultBadge")->isHidden());
    for (const RecordTheme& theme : themes.themes())
        if (theme.source == RecordTheme::Source::bundled) {
            EXPECT_EQ(menuOf(pane, theme.id())->actions().size(), 2) << "no Remove for a built-in theme";
        }

    // Picks a built-in theme that is not the default: Dublin Core, unless that is the default, and
    // then archaeology.
    const QString other = RecordTheme::dublinCore().id() == defaultID ? RecordTheme::archaeology().id()
                                                                      : RecordTheme::dublinCore().id();
    menuOf(pane, other)->actions().front()->trigger();
    ASSERT_TRUE(eventually([&] {
        // The row is looked up on each try, so the check holds whether or not the reload replaces
        // the widget.
        QWidget* row = pane.findChild<QWidget*>("schema-" + other);
        return row && !row->findChild<QLabel*>("defaultBadge")->isHidden();
    })) << "the badge moves once the model has reloaded";
}

} // namespace

namespace {

// A token store that holds no token: the user is not signed in to the archive.
class NoTokenStore : public ArchiveTokenStore {
public:
    // Counts how often the token is asked for, which shows that the refusal came after looking for
    // one.
    int asked = 0;
    std::optional<QString> token() override {
        ++asked;
        return std::nullopt;
    }
    void setToken(const QString&) override {}
    void forget() override {}
};

} // namespace

TEST_F(SchemasPaneTest, CheckForUpdatesAsksTheArchiveAndWaitsWhileItIsAsked) {
    auto tokens = std::make_shared<NoTokenStore>();
    // Set before the button is clicked, so the check meets a user without a token and ends in the
    // model's own message.
    model->part<ArchiveModel>().setTokenStore(tokens);
    SchemasSection pane(*model, Theme::light());
    auto* check = pane.findChild<QPushButton*>("checkSchemas");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(Tooltip::textOf(check), QString::fromUtf8("Asks the archive for your organisation’s schema."));
    EXPECT_TRUE(pane.findChild<QProgressBar*>("schemaChecking")->isHidden());
    check->click();
    ASSERT_TRUE(eventually([&] { return model->part<NoticeModel>().failure().has_value(); }));
    EXPECT_EQ(model->part<NoticeModel>().failure().value_or(""),
              QString::fromUtf8(ArchiveError::notSignedIn().what()))
        << "not signed in: said so, nothing asked";
    EXPECT_GE(tokens->asked, 1);
    // A refused check must also end the busy state, or the button would stay disabled.
    EXPECT_FALSE(model->part<RecordThemes>().schemaChecking());

    // Sets the busy state by hand, so it holds still while the pane is looked at: button off and
    // progress bar shown, then the reverse.
    model->part<RecordThemes>().setSchemaChecking(true);
    ASSERT_TRUE(eventually([&] {
        auto* busy = pane.findChild<QPushButton*>("checkSchemas");
        return busy && !busy->isEnabled() && !pane.findChild<QProgressBar*>("schemaChecking")->isHidden();
    }));
    model->part<RecordThemes>().setSchemaChecking(false);
    ASSERT_TRUE(eventually([&] {
        auto* again = pane.findChild<QPushButton*>("checkSchemas");
        return again && again->isEnabled() && pane.findChild<QProgressBar*>("schemaChecking")->isHidden();
    }));
}

namespace {

class SchemasWindowTest : public test::ShownWindowTest {};

} // namespace

// The rows of the schemas pane stand while the default moves and the theme switches; the badge
// takes the theme's colours.
TEST_F(SchemasWindowTest, TheRowsStandThroughANewDefaultAndASwitch) {
    window->openSettings();
    test::settle();
    auto* settings = dynamic_cast<SettingsView*>(window->settingsWindow());
    ASSERT_NE(settings, nullptr);
    settings->select(SettingsPane::schemas);
    test::settle();
    const QString file = root + "/finds.json";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(SchemaFile("finds", "1", "Finds", {{"main", "Main"}},
                             {SchemaFile::Field("object_note", "main", "Note", "text")})
                      .encoded());
    // Closed before the install, so the file is complete on disk when it is read.
    written.close();
    model().part<RecordThemes>().installTheme(file);
    // Looks the entry up from the settings view each time and gives null while the row does not
    // exist yet, so it can serve as the condition to wait for.
    const auto removal = [&] {
        QWidget* row = settings->findChild<QWidget*>("schema-finds");
        return row ? row->findChild<QToolButton*>("schemaMenu")->menu()->findChild<QAction*>("removeSchema")
                   : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return removal(); })) << "a theme from a file can be removed";
    // The ampersand marks the shortcut letter in a menu text and is not part of the words shown.
    EXPECT_EQ(removal()->text().remove('&'), "Remove…");
    const RecordThemes& themes = model().part<RecordThemes>();
    const QString first = themes.libraryTheme().id();
    const QString other = RecordTheme::dublinCore().id() == first ? RecordTheme::archaeology().id()
                                                                  : RecordTheme::dublinCore().id();
    // Collected after "finds" has its row, so the installed theme is covered too. A QPointer turns
    // null when its widget is destroyed, which is how a rebuilt row is noticed later.
    std::vector<std::pair<QString, QPointer<QWidget>>> rows;
    for (const RecordTheme& theme : themes.themes())
        rows.emplace_back(theme.id(), settings->findChild<QWidget*>("schema-" + theme.id()));
    ASSERT_NE(settings->findChild<QWidget*>("schema-" + other), nullptr);
    // The badge is kept from before the change, so it must be this same label that appears, not a
    // new one in a new row.
    const QPointer<QLabel> badge =
        settings->findChild<QWidget*>("schema-" + other)->findChild<QLabel*>("defaultBadge");

    model().part<RecordThemes>().setDefaultTheme(other);
    ASSERT_TRUE(test::waitUntil([&] { return badge && !badge->isHidden(); })) << "the badge moves in place";
    test::switchThemeTo(*window, QStringLiteral("dark"));

    for (const auto& [id, row] : rows) {
        ASSERT_FALSE(row.isNull()) << "the row of " << id.toStdString() << " was made again";
        // The name must also still lead to the old widget, which rules out a second row made in
        // front of it.
        EXPECT_EQ(settings->findChild<QWidget*>("schema-" + id), row.data());
        // The installed theme has four entries, among them removal, while a built-in one has two.
        EXPECT_EQ(row->findChild<QToolButton*>("schemaMenu")->menu()->actions().size(), id == "finds" ? 4 : 2)
            << "Remove only for a theme that does not come with the app";
    }
    ASSERT_FALSE(badge.isNull());
    EXPECT_TRUE(badge->styleSheet().startsWith("color: " + Theme::named("dark").muted.name()))
        << badge->styleSheet().toStdString();
    // Switching back shows that the colour follows each change, not just the first.
    test::switchThemeTo(*window, QStringLiteral("light"));
    EXPECT_TRUE(badge->styleSheet().startsWith("color: " + Theme::named("light").muted.name()));
}
