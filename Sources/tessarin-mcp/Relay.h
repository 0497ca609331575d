#pragma once

#include "tessarin-mcp/McpServer.h"

#include <QString>
#include <mutex>

class QJsonObject;

namespace tessarin {

// `tessarin-mcp`: offers the assistant the AI-admin tools and carries every call, with its arguments
// as text, to the running application over the AI-admin socket. It decides nothing about a tool.
class Relay {
public:
    // Names this process, and so the assistant's conversation, to the application.
    Relay();

    const QString& session() const { return session_; }

    // Keeps the client's name and greets the application; the outcome of the greeting is ignored.
    void greet(const QJsonObject& clientInfo);

    // Relays one call. Every failure becomes an error result; the relay itself goes on.
    McpServer::ToolResult callTool(const QString& name, const QJsonObject& arguments);

    // Serves the assistant until its input ends.
    void run(int input, int output);

    static QString instructions();

private:
    QString clientName() const;

    const QString session_;
    mutable std::mutex clientNameMutex_;
    QString clientName_;
};

} // namespace tessarin
