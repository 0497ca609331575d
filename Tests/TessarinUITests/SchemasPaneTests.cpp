#include "ModelFixture.h"

#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Settings/SchemasPane.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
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
    EXPECT_FALSE(
        pane.findChild<QWidget*>("schema-" + defaultID)->findChild<QLabel*>("defaultBadge")->isHidden());
    for (const RecordTheme& theme : themes.themes())
        if (theme.source == RecordTheme::Source::bundled) {
            EXPECT_EQ(menuOf(pane, theme.id())->actions().size(), 2) << "no Remove for a built-in theme";
        }

    const QString other = RecordTheme::dublinCore().id() == defaultID ? RecordTheme::archaeology().id()
                                                                      : RecordTheme::dublinCore().id();
    menuOf(pane, other)->actions().front()->trigger();
    ASSERT_TRUE(eventually([&] {
        QWidget* row = pane.findChild<QWidget*>("schema-" + other);
        return row && !row->findChild<QLabel*>("defaultBadge")->isHidden();
    })) << "the badge moves once the model has reloaded";
}

} // namespace

namespace {

// A token store that holds no token: the user is not signed in to the archive.
class NoTokenStore : public ArchiveTokenStore {
public:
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
    EXPECT_FALSE(model->part<RecordThemes>().schemaChecking());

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
