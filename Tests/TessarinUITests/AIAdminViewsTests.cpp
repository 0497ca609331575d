// The AI-admin pane and the approval prompt follow the model and reach its actions.
#include "ModelFixture.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/AiAdmin/AIAdminPane.h"
#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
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

TEST_F(AIAdminViewsTest, AWaitingRequestIsAskedOverTheWindowAndEscapeDeclinesIt) {
    QWidget window;
    auto* prompt = new AIArchiveRequestPrompt(*model, &window);
    window.show();
    EXPECT_EQ(prompt->question(), nullptr);
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'dc:rights', 'CC0 1.0')");
    // As if signed in: the prompt is what is looked at here, not the archive.
    admin().setArchiveActions(AIAdminModel::ArchiveActions{
        [] { return true; }, [](const std::vector<qint64>& ids) { return ids; }, {}, {}});
    struct Case {
        const char* tool;
        QString title;
        QString approve;
        QString message;
        QString notice;
    };
    const Case cases[] = {
        {"publish", "AI admin asks to publish 1 object", "Publish",
         "Your AI tool asks to publish them in the TESSARIN archive, where anyone can see them. Nothing goes "
         "until you press Publish.",
         QString::fromUtf8("Not published — AI admin's request was declined.")},
        {"retract", "AI admin asks to withdraw 1 object", "Withdraw",
         "Your AI tool asks to withdraw them from the TESSARIN archive. Nothing changes until you press "
         "Withdraw.",
         QString::fromUtf8("Not withdrawn — AI admin's request was declined.")},
    };
    for (const Case& c : cases) {
        const auto shown = admin().aiAdminWrite({c.tool, {{"ids", "1"}}});
        ASSERT_TRUE(shown.ok) << shown.error.value_or("").toStdString();
        const QString code = shown.result->section("\"confirm\":\"", 1).section('"', 0, 0);
        ASSERT_TRUE(admin().aiAdminWrite({c.tool, {{"confirm", code}}}).ok) << c.tool;
        ASSERT_TRUE(eventually([&] { return prompt->question() != nullptr; })) << c.tool;
        QMessageBox* question = prompt->question();
        EXPECT_EQ(question->text(), c.title);
        EXPECT_EQ(question->informativeText(), c.message);
        QStringList buttons;
        for (QAbstractButton* each : question->buttons())
            buttons << each->text();
        EXPECT_TRUE(buttons.contains(c.approve) && buttons.contains("Decline"))
            << buttons.join(", ").toStdString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(question, &escape);
        EXPECT_FALSE(admin().archiveRequest()) << c.tool;
        EXPECT_EQ(model->part<NoticeModel>().notice(), c.notice);
        EXPECT_EQ(prompt->question(), nullptr);
    }
}

} // namespace
