#include "ModelFixture.h"

#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Record/RecordThemes.h"
#include "TessarinUI/Settings/SchemasPane.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace tessarin;

namespace {

TEST(SchemasDetail, OriginFieldsAndUse) {
    RecordTheme theme = RecordTheme::dublinCore();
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
    theme.archiveVersion = 7;
    EXPECT_TRUE(SchemasSection::detail(theme, 0).startsWith(
        QString::fromUtf8("Your organisation’s, from the archive — version 7 · ")));
    for (auto& field : theme.file.fields)
        field.retired = true;
    EXPECT_TRUE(SchemasSection::detail(theme, 0).contains(QString::fromUtf8(" · 0 fields · ")));
}

class SchemasPaneTest : public ModelTest {
protected:
    void SetUp() override { makeModel(); }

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
    EXPECT_FALSE(defaultMenu->actions().front()->isEnabled()) << "already the default";
    EXPECT_TRUE(pane.findChild<QWidget*>("schema-" + defaultID)->findChild<QLabel*>("defaultBadge"));
    for (const RecordTheme& theme : themes.themes())
        if (theme.source == RecordTheme::Source::bundled) {
            EXPECT_EQ(menuOf(pane, theme.id())->actions().size(), 2) << "no Remove for a built-in theme";
        }

    const QString other = RecordTheme::dublinCore().id() == defaultID ? RecordTheme::archaeology().id()
                                                                      : RecordTheme::dublinCore().id();
    menuOf(pane, other)->actions().front()->trigger();
    ASSERT_TRUE(eventually([&] {
        QWidget* row = pane.findChild<QWidget*>("schema-" + other);
        return row && row->findChild<QLabel*>("defaultBadge");
    })) << "the badge moves once the model has reloaded";
}

} // namespace
