// The relay as a desktop assistant sees it: tessarin-mcp driven by the official MCP client, with a
// stub app behind the AI-admin socket.
#include "StubApp.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace tessarin;

namespace {

const QString notRunning = AIAdminChannel::ClientError::appNotRunning().message();

// The client script's next report, or a "failed" step when it ends or stalls.
QJsonObject nextStep(QProcess& client) {
    // A read can bring only part of a line, so the check is repeated after each arrival. The 30
    // seconds start afresh with each wait.
    while (!client.canReadLine()) {
        if (!client.waitForReadyRead(30000))
            return {{"step", "failed"},
                    {"value", "no report: " + QString::fromUtf8(client.readAllStandardError())}};
    }
    const QJsonObject step = QJsonDocument::fromJson(client.readLine()).object();
    return step.isEmpty() ? QJsonObject{{"step", "failed"}, {"value", "unreadable report"}} : step;
}

// A mismatch is recorded without stopping the test, and the whole report is printed. A "failed"
// report carries a string as its value, so the caller then gets an empty object.
QJsonObject expectStep(QProcess& client, const QString& name) {
    const QJsonObject step = nextStep(client);
    EXPECT_EQ(step["step"].toString(), name) << QJsonDocument(step).toJson().toStdString();
    return step["value"].toObject();
}

// The stub app answers with the arguments it received, written as JSON, so a result's text parses
// back into what the relay sent.
QJsonObject textArguments(const QJsonObject& result) {
    return QJsonDocument::fromJson(result["content"][0]["text"].toString().toUtf8()).object();
}

} // namespace

// Test and script take turns. After each "waiting" report the test opens or closes the app and
// only then writes a line to the script, so the next call meets a known state.
TEST(McpClient, ListsToolsAndRelaysCallsWhileTheAppComesAndGoes) {
    const QString node = QStandardPaths::findExecutable("node");
    const QString harness = QStringLiteral(TESSARIN_MCP_CLIENT_DIR);
    ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/install-deps.sh";
    ASSERT_TRUE(QFileInfo::exists(harness + "/node_modules/@modelcontextprotocol/sdk"))
        << "the MCP client is missing: run scripts/install-deps.sh";

    // The app listens before the client starts, so that the relay's greeting is recorded as the
    // first request.
    test::StubApp app;
    ASSERT_TRUE(app.open());
    QProcess client;
    client.setWorkingDirectory(harness);
    // Diagnostics stay out of the reports on standard output, and nextStep can quote them when no
    // report arrives.
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.setProcessEnvironment(test::environmentWithStandIns());
    client.start(node, {harness + "/relay-session.mjs", QStringLiteral(TESSARIN_MCP_PROGRAM)});
    ASSERT_TRUE(client.waitForStarted());

    const QJsonObject initialized = expectStep(client, "initialized");
    EXPECT_EQ(initialized["server"].toObject(), (QJsonObject{{"name", "tessarin"}, {"version", "1.0.0"}}));
    EXPECT_EQ(initialized["capabilities"].toObject(),
              (QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}));
    EXPECT_TRUE(initialized["instructions"].toString().startsWith("AI admin for the TESSARIN app"));

    const QJsonObject tools = expectStep(client, "tools");
    EXPECT_EQ(tools["tools"].toArray().size(), 18);
    EXPECT_FALSE(tools.contains("nextCursor"));
    // Index 16 is set_find_spot, counting from zero in the catalogue's order.
    EXPECT_EQ(tools["tools"][16]["inputSchema"]["properties"]["ids"]["items"]["type"], "integer");

    const QJsonObject answered = expectStep(client, "answered");
    EXPECT_EQ(answered["isError"], false);
    const QJsonObject sent = textArguments(answered);
    const auto requests = app.requests();
    // The greeting and one tool call make two requests. The assertion also guards the indexing
    // below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].tool, "hello");
    const QString session = requests[0].args.at("_session");
    EXPECT_EQ(requests[0].args.at("_client"), "relay-test-client");
    // Comparing the whole object makes a missing or an additional argument fail, and ties the call
    // to the session named in the greeting.
    EXPECT_EQ(sent, (QJsonObject{{"ids", "3,1,2"},
                                 {"latitude", "56.5401"},
                                 {"longitude", "16"},
                                 {"place", QString::fromUtf8("Sandby borg, \xC3\x96land")},
                                 {"_session", session},
                                 {"_client", "relay-test-client"}}));

    expectStep(client, "waiting");
    // close() waits for the socket file to disappear, up to ten seconds, before the script is told
    // to go on.
    app.close();
    client.write("closed\n");
    const QJsonObject closed = expectStep(client, "not running");
    EXPECT_EQ(closed["isError"], true);
    EXPECT_EQ(closed["content"][0]["text"], notRunning);
    // The ping is answered although the app is closed, so it does not depend on the socket.
    expectStep(client, "ping");

    expectStep(client, "waiting");
    ASSERT_TRUE(app.open());
    client.write("opened\n");
    const QJsonObject again = expectStep(client, "answered again");
    EXPECT_EQ(again["isError"], false);
    EXPECT_EQ(textArguments(again)["id"], "1e+20"); // too large for an integer, yet relayed
    // The relay process has lived through the app's absence, so its session name must be the same
    // as before.
    EXPECT_EQ(textArguments(again)["_session"], session);

    expectStep(client, "closed");
    client.closeWriteChannel();
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
}
