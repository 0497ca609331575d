/*
 * Drives a Relay inside the test process against a stub app on the AI-admin socket. The fixture
 * opens the app, a test greets or calls a tool, and the checks compare the returned ToolResult
 * with the expected one or look at the requests the stub recorded. Replacing the stub's answer or
 * closing it brings about refusals and an absent app.
 */
#include "StubApp.h"
#include "tessarin-mcp/Relay.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace tessarin;
using AIAdminChannel::Request;
using AIAdminChannel::Response;

namespace {

// Text that does not parse gives an empty object without any error, so a typing mistake in a
// sample shows only in the checks.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

class RelayTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs against an app
    // that is not listening.
    void SetUp() override { ASSERT_TRUE(app.open()); }

    // Members are built in this order, so the stub has set up its socket path before the relay
    // exists. Each test gets a new pair, with an empty request log and a new session.
    test::StubApp app;
    Relay relay;
};

} // namespace

TEST_F(RelayTest, NamesItsSessionWithAnUpperCaseUuid) {
    // The anchored pattern must match the whole name, so additional characters before or after the
    // UUID fail.
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::anchoredPattern("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"))
            .match(relay.session())
            .hasMatch());
    EXPECT_NE(relay.session(), Relay().session());
}

TEST_F(RelayTest, GreetsWithTheClientNameAndCarriesItOnEveryCall) {
    relay.greet(json(R"({"name": "claude-ai", "version": "0.1"})"));
    relay.callTool("list_collections", {});
    const auto requests = app.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The greeting carries nothing but these two values, and a call without arguments looks the
    // same apart from the tool's name.
    const std::map<QString, QString> own{{"_session", relay.session()}, {"_client", "claude-ai"}};
    EXPECT_EQ(requests[0], (Request{"hello", own}));
    EXPECT_EQ(requests[1], (Request{"list_collections", own}));
}

TEST_F(RelayTest, SendsArgumentsAsTextUnderItsOwnSessionAndClient) {
    relay.callTool("set_find_spot",
                   json(R"({"ids": [3, 1, 2], "latitude": 56.0, "longitude": 16.6385, "place": null,
                            "_session": "forged", "_client": "forged"})"));
    const auto requests = app.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The null place is left out, 56.0 loses its fraction, and the forged values give way to the
    // relay's own. The client is empty because this test never greets.
    const std::map<QString, QString> expected{{"ids", "3,1,2"},
                                              {"latitude", "56"},
                                              {"longitude", "16.6385"},
                                              {"_session", relay.session()},
                                              {"_client", ""}};
    EXPECT_EQ(requests[0], (Request{"set_find_spot", expected}));
}

TEST_F(RelayTest, ForwardsToolsItDoesNotList) {
    app.answerWith([](const Request& request) { return Response::failure("No tool " + request.tool + "."); });
    const McpServer::ToolResult result = relay.callTool("make_coffee", {});
    EXPECT_EQ(result.text, "No tool make_coffee.");
    EXPECT_TRUE(result.isError);
}

TEST_F(RelayTest, TurnsEveryAnswerIntoOneResult) {
    struct Case {
        const char* name;
        Response answer;
        QString text;
        bool isError;
    };
    // The last case of each kind has no text from the app: a success then reads "null", and a
    // refusal gets a fixed sentence, so the assistant still receives some text.
    const Case cases[] = {
        {"success", Response::success(R"({"count":3})"), R"({"count":3})", false},
        {"success without result", Response{true, std::nullopt, std::nullopt}, "null", false},
        {"refusal", Response::failure("Turn on AI admin first."), "Turn on AI admin first.", true},
        {"refusal without text", Response{false, std::nullopt, std::nullopt}, "The app refused.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is captured by reference, which holds because the call below ends within the
        // same pass and the next pass replaces the handler.
        app.answerWith([&c](const Request&) { return c.answer; });
        const McpServer::ToolResult result = relay.callTool("library_health", {});
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.isError, c.isError);
    }
}

TEST_F(RelayTest, ReportsAClosedAppAndReachesItOnceOpenedAgain) {
    app.close();
    const McpServer::ToolResult closed = relay.callTool("list_places", {});
    EXPECT_EQ(closed.text, AIAdminChannel::ClientError::appNotRunning().message());
    EXPECT_TRUE(closed.isError);
    relay.greet(json(R"({"name": "claude-ai"})")); // a failed greeting is no failure
    ASSERT_TRUE(app.open());
    // The same relay succeeds with no step to reconnect it, so an earlier failure leaves nothing
    // behind that blocks later calls.
    EXPECT_FALSE(relay.callTool("list_places", {}).isError);
}

// The app refuses a request over 256 KiB before reading all of it; the assistant hears why.
TEST_F(RelayTest, ReportsTheAppsRefusalOfATooLargeRequest) {
    // The notes alone take 300000 bytes, while 256 KiB is 262144.
    const McpServer::ToolResult result =
        relay.callTool("update_metadata", QJsonObject{{"id", 1}, {"notes", QString(300000, 'n')}});
    EXPECT_EQ(result.text, "The request is larger than 256 KiB.");
    EXPECT_TRUE(result.isError);
    // The stub records a request before answering it, so an empty log means the refusal came
    // before its handler ran.
    EXPECT_TRUE(app.requests().empty());
}
