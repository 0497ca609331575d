// tessarin-mcp as a process, fed raw lines: malformed input is answered with JSON-RPC errors and
// never ends the relay.
#include "StubApp.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace tessarin;

namespace {

// Feeds the lines, closes the relay's input and returns every message it wrote.
QList<QJsonObject> runRelay(const QByteArray& input, int* exitCode, QByteArray* standardError = nullptr) {
    // All input is queued at once and the output is read after the process has ended. QProcess
    // goes on collecting output while it waits, so a relay that writes a lot does not block on a
    // full pipe.
    QProcess relay;
    relay.setProcessEnvironment(test::environmentWithStandIns());
    relay.start(QStringLiteral(TESSARIN_MCP_PROGRAM), {});
    relay.waitForStarted();
    relay.write(input);
    // The channel closes once the queued bytes are written. That end of input is what lets the
    // relay finish.
    relay.closeWriteChannel();
    relay.waitForFinished(60000);
    *exitCode = relay.exitStatus() == QProcess::NormalExit ? relay.exitCode() : -1;
    if (standardError)
        *standardError = relay.readAllStandardError();
    // Empty pieces, such as the one after the final line feed, are skipped. A line that is no JSON
    // object still counts, as an empty object, so stray output shows up in the tests.
    QList<QJsonObject> messages;
    for (const QByteArray& line : relay.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            messages.append(QJsonDocument::fromJson(line).object());
    return messages;
}

} // namespace

TEST(McpProtocol, AnswersBadInputWithErrorsAndGoesOn) {
    test::StubApp app;
    ASSERT_TRUE(app.open());
    // Each line breaks a different rule: no JSON, invalid UTF-8, an array, an object as id, a
    // wrong version, an unknown method, a call without a name, and arguments that are no object.
    // The notification and the blank line get no answer. The last two requests are valid and show
    // that a carriage return and a missing final line feed are accepted.
    const QByteArray input = "not json\n"
                             "\xff\xfe\n"
                             "[1, 2]\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":{\"a\":1},\"method\":\"ping\"}\n"
                             "{\"jsonrpc\":\"1.0\",\"id\":4,\"method\":\"ping\"}\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"resources/list\"}\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"tools/call\",\"params\":{}}\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"tools/call\",\"params\":"
                             "{\"name\":\"get_object\",\"arguments\":[1]}}\n"
                             "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
                             "\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":\"eight\",\"method\":\"tools/call\",\"params\":"
                             "{\"name\":\"get_object\",\"arguments\":{\"id\":-1e300}}}\r\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\"}"; // no final line feed
    int exitCode = 0;
    const QList<QJsonObject> messages = runRelay(input, &exitCode);
    EXPECT_EQ(exitCode, 0);

    // Several errors share the id null, so the number of errors seen so far is added to the key.
    // The second one becomes [null]#1, which also makes the map check the order in which the
    // errors arrive.
    std::map<QString, int> errors; // id as JSON text → error code
    std::map<QString, QJsonObject> results;
    for (const QJsonObject& message : messages) {
        EXPECT_EQ(message["jsonrpc"], "2.0");
        // Wrapping the id in an array lets a bare value be written as JSON and keeps its type
        // visible: 9 becomes [9], while a string keeps its quotes.
        const QString id =
            QString::fromUtf8(QJsonDocument(QJsonArray{message["id"]}).toJson(QJsonDocument::Compact));
        if (message.contains("error"))
            errors.emplace(id + "#" + QString::number(errors.size()), message["error"]["code"].toInt());
        else
            results.emplace(id, message["result"].toObject());
    }
    // An unusable id is answered with null, whereas 4 to 7 come back with their errors. The codes
    // are JSON-RPC's for a parse error, an invalid request, an unknown method and invalid
    // parameters.
    const std::map<QString, int> expectedErrors{
        {"[null]#0", -32700}, {"[null]#1", -32700}, {"[null]#2", -32600}, {"[null]#3", -32600},
        {"[4]#4", -32600},    {"[5]#5", -32601},    {"[6]#6", -32602},    {"[7]#7", -32602},
    };
    EXPECT_EQ(errors, expectedErrors);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results["[9]"], QJsonObject());
    // Results are looked up by id because a tool call runs on a pool thread and may be answered
    // after the ping that follows it.
    const QJsonObject call = results["[\"eight\"]"];
    EXPECT_EQ(call["isError"], false);
    // The stub echoes the argument as it arrived: -1e300 does not fit a 64-bit integer and keeps
    // its exponent.
    EXPECT_EQ(QJsonDocument::fromJson(call["content"][0]["text"].toString().toUtf8())["id"], "-1e+300");
}

TEST(McpProtocol, WithoutTheAppTheRelayAnswersAndWritesNothingOfItsOwnToStandardError) {
    // Nothing listens on the socket: the greeting fails quietly and the call is an error result.
    const QByteArray input = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":"
                             "{\"protocolVersion\":\"2025-06-18\",\"capabilities\":{},"
                             "\"clientInfo\":{\"name\":\"claude-ai\",\"version\":\"1\"}}}\n"
                             "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":"
                             "{\"name\":\"library_health\",\"arguments\":{}}}\n";
    int exitCode = 0;
    QByteArray standardError;
    const QList<QJsonObject> messages = runRelay(input, &exitCode, &standardError);
    EXPECT_EQ(exitCode, 0);
    // Two requests give two messages, so the failed greeting adds none of its own. The assertion
    // also guards messages[1].
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1]["result"]["isError"].toBool());
    EXPECT_TRUE(messages[1]["result"]["content"][0]["text"].toString().startsWith(
        "The TESSARIN app is not running, or AI admin is off."));
    EXPECT_TRUE(standardError.isEmpty()) << standardError.toStdString();
}

TEST(McpProtocol, ArgumentsAreAnsweredWithTheUsageInsteadOfRelaying) {
    struct Case {
        QStringList arguments;
        int exitCode;
        bool usageOnStandardOutput;
    };
    // A help flag counts only when it stands alone, so -h with a further argument ends with status
    // 2 and the usage on standard error.
    for (const Case& c : {Case{{"--help"}, 0, true}, Case{{"--bogus"}, 2, false}, Case{{"extra"}, 2, false},
                          Case{{"-h", "extra"}, 2, false}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess relay;
        relay.start(QStringLiteral(TESSARIN_MCP_PROGRAM), c.arguments);
        ASSERT_TRUE(relay.waitForStarted());
        // A valid request is waiting on the input. Had the relay started to serve, its answer
        // would appear on standard output and break the checks on the two streams.
        relay.write("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
        relay.closeWriteChannel();
        ASSERT_TRUE(relay.waitForFinished(60000));
        // An exit code means something only after a normal exit, so this is checked first.
        EXPECT_EQ(relay.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(relay.exitCode(), c.exitCode);
        const QByteArray out = relay.readAllStandardOutput();
        const QByteArray err = relay.readAllStandardError();
        EXPECT_TRUE((c.usageOnStandardOutput ? out : err).startsWith("Usage: tessarin-mcp\n"))
            << out.toStdString() << err.toStdString();
        EXPECT_TRUE((c.usageOnStandardOutput ? err : out).isEmpty()) << "no request is answered";
    }
}
