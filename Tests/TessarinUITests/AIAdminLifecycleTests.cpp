// The AI-admin server follows its setting, and each request is routed on the model's thread: the
// relay's greeting, the map look-up, the write tools and the read-only tools.
#include "ModelFixture.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/AiAdmin/AIAdminModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>

using namespace tessarin;

namespace {

class AIAdminLifecycleTest : public ModelTest {
protected:
    QString socket = folder.path() + "/ai.sock";

    void SetUp() override { qputenv("TESSARIN_AI_ADMIN_SOCKET", socket.toUtf8()); }
    void TearDown() override { qunsetenv("TESSARIN_AI_ADMIN_SOCKET"); }

    // One request as the relay sends it, answered while this thread keeps the event loop turning.
    AIAdminChannel::Response ask(const QString& tool, std::map<QString, QString> args = {}) {
        auto answer = std::async(std::launch::async, [&] {
            return AIAdminChannel::call({tool, args}, socket, 10);
        });
        eventually([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }
};

TEST_F(AIAdminLifecycleTest, TheServerRunsOnlyWhileTheSettingIsOn) {
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    admin.refreshAIAdmin();
    EXPECT_FALSE(admin.listening());
    EXPECT_FALSE(QFile::exists(socket));

    admin.setEnabled(true);
    admin.setEnabled(true);
    ASSERT_TRUE(eventually([&] { return admin.listening(); }));
    EXPECT_EQ(defaults.value("aiAdminEnabled").toBool(), true);
    EXPECT_TRUE(ask("hello", {{"_client", "Claude"}}).ok);

    admin.setEnabled(false);
    EXPECT_FALSE(admin.listening());
    EXPECT_THROW(AIAdminChannel::call({"hello", {}}, socket, 2), AIAdminChannel::ClientError);
}

TEST_F(AIAdminLifecycleTest, RequestsAreRoutedAndEachNotesTheContact) {
    addObjects(2);
    defaults.setValue("aiAdminEnabled", true);
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    admin.refreshAIAdmin();
    ASSERT_TRUE(eventually([&] { return admin.listening(); }));

    EXPECT_EQ(ask("hello", {{"_client", "Claude"}}), AIAdminChannel::Response::success("{}"));
    EXPECT_EQ(admin.client(), "Claude");
    EXPECT_EQ(defaults.text("aiAdminClient"), "Claude");
    const QDateTime first = *admin.lastContact();
    EXPECT_TRUE(ask("library_health").ok);
    EXPECT_EQ(admin.client(), "Claude");
    EXPECT_GE(*admin.lastContact(), first);

    EXPECT_EQ(ask("HELLO").error, "HELLO is not one of AI admin's tools.");
    EXPECT_EQ(ask("find_place", {{"query", "   "}}).error,
              "query is required: a place name, e.g. 'Sandby borg, Öland'.");
    EXPECT_TRUE(ask("update_metadata", {{"id", "1"}, {"fields", R"({"title":"Sword"})"}}).ok);
    EXPECT_EQ(admin.undoable(), 1);
    EXPECT_TRUE(ask("search_objects", {{"text", "sword"}}).result->contains(R"("title":"Sword")"));
}

TEST_F(AIAdminLifecycleTest, TheExtensionCountsAsInstalledFromTheAssistantsRecord) {
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    admin.refreshAIAdminClaude();
    EXPECT_FALSE(admin.inClaude());
    QDir().mkpath(QFileInfo(AIAdminModel::claudeRecordPath()).path());
    QFile record(AIAdminModel::claudeRecordPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(R"({"extensions":{"x":{"manifest":{"name":"tessarin-ai-admin"}}}})");
    record.close();
    admin.refreshAIAdminClaude();
    EXPECT_EQ(admin.inClaude(), true);
    QFile::remove(AIAdminModel::claudeRecordPath());
}

} // namespace
