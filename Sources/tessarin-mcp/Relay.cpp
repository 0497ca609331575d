/*
 * Joins the protocol server to the running application. run() gives the server two callbacks: the
 * greeting, which runs on the reading thread, and the tool call, which runs on its pool threads.
 * Both send a request over the AI-admin channel with the same session id, and the client name
 * stored by the greeting goes with every later call.
 */
#include "tessarin-mcp/Relay.h"

#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "tessarin-mcp/ArgumentText.h"
#include "tessarin-mcp/RelayLogging.h"
#include "tessarin-mcp/RelayToolCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace tessarin {

namespace {

constexpr int callTimeoutSeconds = 60;
constexpr int greetingTimeoutSeconds = 5;

} // namespace

// Made once per relay and constant afterwards, so pool threads read it without a lock.
Relay::Relay() : session_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}

QString Relay::instructions() {
    return QStringLiteral(
        "AI admin for the TESSARIN app: this reaches the organisation's own library on this computer, not "
        "the "
        "public web archive. The TESSARIN app must be open, with Settings \u203A AI admin turned on. A bulk "
        "change, a publication or a withdrawal is always shown first and needs its code back before anything "
        "changes, and everything changed in a session can be taken back with undo_session. Ask before "
        "changing "
        "what the person did not ask you to change.");
}

// Returns a copy, so the lock is not held while a call waits for the application.
QString Relay::clientName() const {
    std::lock_guard lock(clientNameMutex_);
    return clientName_;
}

void Relay::greet(const QJsonObject& clientInfo) {
    const QString name = clientInfo.value("name").toString();
    {
        // A client may initialize again while calls are running, hence the lock. The name is
        // stored before the channel is tried, so a failed greeting does not lose it.
        std::lock_guard lock(clientNameMutex_);
        clientName_ = name;
    }
    const AIAdminChannel::Request hello{QStringLiteral("hello"), {{"_session", session_}, {"_client", name}}};
    try {
        AIAdminChannel::call(hello, AIAdminChannel::socketURL(), greetingTimeoutSeconds);
    } catch (const Error& error) {
        // The assistant may start before the application; the greeting is only a courtesy.
        qCInfo(logRelay).noquote() << "The app was not greeted:" << error.message();
    }
}

McpServer::ToolResult Relay::callTool(const QString& name, const QJsonObject& arguments) {
    AIAdminChannel::Request request{name, ArgumentText::textArguments(arguments)};
    // Set after the conversion and by overwriting, so a "_session" or "_client" among the tool's
    // arguments cannot replace the relay's own.
    request.args.insert_or_assign(QStringLiteral("_session"), session_);
    request.args.insert_or_assign(QStringLiteral("_client"), clientName());
    try {
        const AIAdminChannel::Response answer =
            AIAdminChannel::call(request, AIAdminChannel::socketURL(), callTimeoutSeconds);
        // Success without a result is passed on as the text "null".
        if (answer.ok)
            return {answer.result.value_or(QStringLiteral("null")), false};
        return {answer.error.value_or(QStringLiteral("The app refused.")), true};
    } catch (const Error& error) {
        return {error.message(), true};
    }
}

void Relay::run(int input, int output) {
    McpServer server(
        {QStringLiteral("tessarin"), QStringLiteral("1.0.0"), instructions()}, RelayToolCatalogue::tools(),
        [this](const QJsonObject& client) { greet(client); },
        [this](const QString& name, const QJsonObject& arguments) { return callTool(name, arguments); });
    server.run(input, output);
}

} // namespace tessarin
