// The AI-admin pane and the approval prompt follow the model and reach its actions.
#include "ModelFixture.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/AiAdmin/AIAdminPane.h"
#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"

#include <QCheckBox>
#include <QPushButton>

using namespace tessarin;

namespace {

class AIAdminViewsTest : public ModelTest {
protected:
    void SetUp() override {
        qputenv("TESSARIN_AI_ADMIN_SOCKET", (folder.path() + "/ai.sock").toUtf8());
        addObjects(2);
        makeModel();
    }
    void TearDown() override { qunsetenv("TESSARIN_AI_ADMIN_SOCKET"); }

    AIAdminModel& admin() { return model->part<AIAdminModel>(); }

    static QPushButton* button(QWidget& view, const QString& text) {
        for (QPushButton* each : view.findChildren<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }
};

TEST_F(AIAdminViewsTest, ThePaneSwitchesTheServerAndTakesEverythingBack) {
    AIAdminPane pane(*model);
    pane.findChild<QCheckBox*>()->setChecked(true);
    EXPECT_TRUE(admin().enabled());
    EXPECT_TRUE(eventually([&] { return admin().listening(); }));

    EXPECT_TRUE(
        admin()
            .aiAdminWrite({"update_metadata", {{"id", "1"}, {"fields", R"({"title":"A","site":"B"})"}}})
            .ok);
    QPushButton* takeBack = nullptr;
    EXPECT_TRUE(eventually([&] { return (takeBack = button(pane, "Take Back 2 Changes")) != nullptr; }));
    ASSERT_TRUE(takeBack);
    takeBack->click();
    EXPECT_EQ(admin().undoable(), 0);
    EXPECT_TRUE(eventually([&] {
        return button(pane, "Take Back 0 Changes") && !button(pane, "Take Back 0 Changes")->isEnabled();
    }));
    pane.findChild<QCheckBox*>()->setChecked(false);
    EXPECT_FALSE(admin().listening());
}

TEST_F(AIAdminViewsTest, ThePromptShowsAWaitingRequestAndPassesOnTheAnswer) {
    QWidget window;
    auto* prompt = new AIArchiveRequestPrompt(*model, &window);
    window.show();
    EXPECT_FALSE(prompt->isVisible());
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'dc:rights', 'CC0 1.0')");
    // As if signed in: the prompt is what is looked at here, not the archive.
    admin().setArchiveActions(AIAdminModel::ArchiveActions{[] { return true; }, {}, {}, {}});
    const auto shown = admin().aiAdminWrite({"publish", {{"ids", "1"}}});
    ASSERT_TRUE(shown.ok) << shown.error.value_or("").toStdString();
    const QString code = shown.result->section("\"confirm\":\"", 1).section('"', 0, 0);
    ASSERT_TRUE(admin().aiAdminWrite({"publish", {{"confirm", code}}}).ok);
    ASSERT_TRUE(eventually([&] { return prompt->isVisible(); }));
    ASSERT_TRUE(button(*prompt, "Publish"));
    button(*prompt, "Decline")->click();
    EXPECT_FALSE(admin().archiveRequest());
    EXPECT_TRUE(eventually([&] { return !prompt->isVisible(); }));
}

} // namespace
