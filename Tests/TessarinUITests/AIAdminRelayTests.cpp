// The assistant's whole road: the official MCP client drives tessarin-mcp, which relays every tool
// call over the AI-admin socket to the application model over a test library.
#include "EnvironmentStandIn.h"
#include "ModelFixture.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace tessarin;

namespace {

// Runs the client as a separate process while the model answers on the test's own thread. SetUp
// fills the library, startClient() brings up server and client, and call() or answerOf() then
// exchange one line each way. Every wait on the client goes through pumpUntil(), because a plain
// wait would stop the model from answering.
class AIAdminRelayTest : public ModelTest {
protected:
    QProcess client;
    test::EnvironmentStandIn socketStandIn{"TESSARIN_AI_ADMIN_SOCKET",
                                           (folder.path() + "/ai-admin.sock").toUtf8()};

    void SetUp() override {
        addObjects(3);
        // The values are spread so that the counts below can be told apart: of three objects, one
        // has a licence, one an inventory number and one a period.
        sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Brooch'), "
            "(1, 'material', 'Bronze'), (1, 'inventory_no', 'SHM 1'), (2, 'dc:rights', 'CC BY 4.0'), "
            "(3, 'period', 'Viking Age')");
        sql("INSERT INTO folders (name) VALUES ('Finds')");
        // Object 2 goes into folder 1, the id of the first row inserted above.
        sql("INSERT INTO folder_members (folder_id, object_id) VALUES (1, 2)");
        sql("INSERT INTO places (uid, number, name) VALUES ('p-1', 7, 'Store 1')");
        // Two items, though empty, make a canvas that reports two objects.
        sql("INSERT INTO boards (name, layout_json) VALUES ('Plate', '{\"items\":[{},{}]}')");
    }

    // Also runs after a failed assertion, when the client may still be up. Closing its input lets
    // it end by itself, and the loop turns meanwhile in case it still waits for the model.
    void TearDown() override {
        if (client.state() != QProcess::NotRunning) {
            client.closeWriteChannel();
            pumpUntil([&] { return client.state() == QProcess::NotRunning; });
        }
    }

    // The model listening on the socket and the official client connected to it through the relay.
    void startClient() {
        const QString node = QStandardPaths::findExecutable("node");
        const QString harness = QStringLiteral(TESSARIN_MCP_CLIENT_DIR);
        ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(QFileInfo::exists(harness + "/node_modules/@modelcontextprotocol/sdk"))
            << "the MCP client is missing: run scripts/install-deps.sh";

        defaults.setValue("aiAdminEnabled", true);
        AIAdminModel& admin = makeModel().part<AIAdminModel>();
        // The server listens before the client starts, so the relay finds the socket at its first
        // call.
        admin.refreshAIAdmin();
        ASSERT_TRUE(eventually([&] { return admin.listening(); }));

        client.setWorkingDirectory(harness);
        client.setProcessEnvironment(test::environmentWithStandIns());
        client.start(node,
                     {harness + "/tool-calls.mjs", QStringLiteral(TESSARIN_MCP_PROGRAM), "relay-model-test"});
        ASSERT_TRUE(client.waitForStarted());
        // The client's first line says that it is ready. It has to be read here, or it would be
        // taken for the answer to the first call.
        ASSERT_TRUE(nextLine()["ready"].toBool());
        // The name given as the last argument has come all the way through the relay to the model,
        // so the whole road is open.
        EXPECT_TRUE(pumpUntil([&] { return admin.client() == QStringLiteral("relay-model-test"); }));
    }

    // The answer line of a call, as the client hands it back: a tool result or the relay's own error.
    QJsonObject answerOf(const QString& name, const QJsonObject& arguments) {
        // A call is one line. Compact JSON contains no line breaks, so the one added here ends the
        // call. The next line read is taken as its answer, so calls are made one after the other.
        client.write(QJsonDocument(QJsonObject{{"name", name}, {"arguments", arguments}})
                         .toJson(QJsonDocument::Compact) +
                     "\n");
        return nextLine();
    }

    // The client's reads happen while the model answers on this thread, so the loop keeps turning.
    bool pumpUntil(const std::function<bool()>& done) {
        // Returns true as soon as the condition holds and false after 60 seconds. Each round does
        // two things: it waits up to 5 ms for output of the client, which serves that process
        // alone, and then runs the event loop, where the model takes its requests.
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 60000)
                return false;
            client.waitForReadyRead(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    QJsonObject nextLine() {
        // Also ends when the client has stopped, so a crash does not cost the full minute. A
        // stopped client may have left a whole line behind, so canReadLine() is asked once more
        // before the call is reported as failed with the client's error output.
        if (!pumpUntil([&] { return client.canReadLine() || client.state() == QProcess::NotRunning; }) ||
            !client.canReadLine())
            return {{"failed", QString::fromUtf8(client.readAllStandardError())}};
        return QJsonDocument::fromJson(client.readLine()).object();
    }

    // The tool's result: its text and whether it is an error.
    std::pair<QString, bool> call(const QString& name, const QJsonObject& arguments = {}) {
        // Expects a tool result. A refusal by the relay itself has "error" in place of "content"
        // and would come back as empty text with no error flag, so such calls use answerOf().
        const QJsonObject result = answerOf(name, arguments);
        EXPECT_FALSE(result.contains("failed")) << result["failed"].toString().toStdString();
        return {result["content"][0]["text"].toString(), result["isError"].toBool()};
    }

    // Text that is not JSON becomes an empty object, so the checks on it fail without a crash.
    static QJsonValue parsed(const QString& text) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
};

TEST_F(AIAdminRelayTest, TheAssistantReadsChangesAndTakesBackThroughTheRelay) {
    startClient();
    // A failed ASSERT in startClient() leaves that method alone, so the test has to stop itself.
    if (HasFatalFailure())
        return;
    AIAdminModel& admin = model->part<AIAdminModel>();

    // Every read-only tool answers from the library.
    auto [search, searchFailed] = call("search_objects", {{"text", "brooch"}});
    ASSERT_FALSE(searchFailed) << search.toStdString();
    const QJsonArray found = parsed(search)["objects"].toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]["inventory_number"], "SHM 1");
    EXPECT_EQ(found[0]["material"], "Bronze");

    const QJsonValue record = parsed(call("get_object", {{"id", 2}}).first);
    EXPECT_EQ(record["filename"], "n2.jpg");
    EXPECT_EQ(record["collections"], QJsonArray{"Finds"});
    EXPECT_EQ(record["metadata"]["dc:rights"], "CC BY 4.0");

    const QJsonValue collections = parsed(call("list_collections").first);
    EXPECT_EQ(collections, (QJsonArray{QJsonObject{{"id", 1}, {"name", "Finds"}, {"objects", 1}}}));
    const QJsonValue places = parsed(call("list_places").first);
    // The number 7 is shown with leading zeros, six digits in all.
    EXPECT_EQ(places[0]["number"], "000007");
    EXPECT_EQ(places[0]["path"], "Store 1");
    const QJsonValue canvases = parsed(call("list_canvases").first);
    EXPECT_EQ(canvases[0]["name"], "Plate");
    EXPECT_EQ(canvases[0]["objects"], 2);
    const QJsonValue health = parsed(call("library_health").first);
    // Follows from SetUp: 3 objects less the 1 that has a licence leaves 2, and the same holds for
    // inventory number and dating. No object has a scale, so all 3 are counted there.
    EXPECT_EQ(health, (QJsonObject{{"objects", 3},
                                   {"without_licence", 2},
                                   {"without_inventory_number", 2},
                                   {"without_dating", 2},
                                   {"without_scale", 3}}));
    const QJsonValue procedures = parsed(call("list_procedures").first);
    EXPECT_GT(procedures.toArray().size(), 5);
    EXPECT_EQ(procedures[0]["fields"].toArray().isEmpty(), false);

    // A write changes the catalogue; the session's undo takes it back.
    auto [written, writeFailed] =
        call("update_metadata", {{"id", 3}, {"fields", QJsonObject{{"material", " Iron "}}}});
    ASSERT_FALSE(writeFailed) << written.toStdString();
    EXPECT_EQ(written, R"({"changed_objects":1,"fields":["material"]})");
    // Read from the database itself: the blanks around " Iron " were dropped before it was stored.
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = 3 AND field = 'material'").toText(),
              "Iron");
    EXPECT_EQ(admin.undoable(), 1);

    EXPECT_EQ(call("undo_session").first, R"({"undone_changes":1})");
    // Object 3 had no material before, so taking the change back must leave no value and not an
    // empty text.
    EXPECT_TRUE(value("SELECT value FROM metadata WHERE object_id = 3 AND field = 'material'").isNull());
    EXPECT_EQ(admin.undoable(), 0);

    // A call past a limit is refused and changes nothing.
    QJsonArray many;
    // 201 ids, one past the limit of 200. Most of them name no object, but the refusal speaks of
    // the limit.
    for (int id = 1; id <= 201; ++id)
        many.append(id);
    auto [refused, isError] = call("set_licence", {{"ids", many}, {"licence", "CC0 1.0"}});
    EXPECT_TRUE(isError);
    EXPECT_EQ(refused, "At most 200 objects at a time; use bulk_update for more.");
    // The one licence left is the "CC BY 4.0" from SetUp, so not even the ids that do exist were
    // changed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM metadata WHERE field = 'dc:rights'").toInt(), 1);

    // The end of its input tells the client to finish. The exit code means something once the
    // process has ended, hence the wait before it is read.
    client.closeWriteChannel();
    EXPECT_TRUE(pumpUntil([&] { return client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
}

// What the assistant gets wrong comes back to it as an error it can act on, and changes nothing.
TEST_F(AIAdminRelayTest, AWrongValueOrArgumentIsAnErrorThroughTheRelayAndChangesNothing) {
    startClient();
    if (HasFatalFailure())
        return;
    // Written straight to the database, so it does not count among the assistant's changes, and
    // undoable() must still be 0 after the refusal.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (2, 'period_from', '-500')");

    auto [refused, isError] =
        call("update_metadata", {{"id", 2}, {"fields", QJsonObject{{"period_from", "not a year"}}}});
    EXPECT_TRUE(isError);
    EXPECT_EQ(refused, "period_from: Dated from must be a year, e.g. -500 or 1650.");
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = 2 AND field = 'period_from'").toText(),
              "-500");
    EXPECT_EQ(model->part<AIAdminModel>().undoable(), 0);

    // A misnamed argument is not taken for no filter: the call is refused, not answered with every object.
    const QJsonObject misnamed = answerOf("search_objects", {{"query", "x"}});
    EXPECT_FALSE(misnamed.contains("content")) << QJsonDocument(misnamed).toJson().toStdString();
    // JSON-RPC's code for invalid parameters. The message has to name both the wrong argument and
    // one that the tool does take.
    EXPECT_EQ(misnamed["error"]["code"], -32602);
    const QString message = misnamed["error"]["message"].toString();
    EXPECT_TRUE(message.contains("search_objects has no argument query")) << message.toStdString();
    EXPECT_TRUE(message.contains("text")) << message.toStdString();

    // The client goes on after the refusal.
    auto [found, searchFailed] = call("search_objects", {{"text", "brooch"}});
    EXPECT_FALSE(searchFailed) << found.toStdString();
    EXPECT_EQ(parsed(found)["objects"].toArray().size(), 1);
}

} // namespace
