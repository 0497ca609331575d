#pragma once

#include <QJsonArray>
#include <QString>
#include <functional>
#include <memory>

class QJsonObject;

namespace tessarin {

// A small Model Context Protocol server: JSON-RPC 2.0, one message a line, on two file descriptors.
// It offers tools only. Tool calls run on a pool of `callThreads` threads, so a slow call holds up
// neither pings nor the tool list; once `maxCallsInFlight` calls are running or waiting, the server
// reads no further input until one ends.
class McpServer {
public:
    static constexpr int callThreads = 8;
    static constexpr int maxCallsInFlight = 64;
    // A longer line is answered with an error and skipped up to its line feed, unread.
    static constexpr qsizetype maxLineBytes = 1024 * 1024;

    struct Info {
        QString name;
        QString version;
        QString instructions;
    };

    // The one text item of a tool result, and whether it reports an error.
    struct ToolResult {
        QString text;
        bool isError = false;
    };

    // Called with the client's description before the initialize request is answered.
    using InitializeHook = std::function<void(const QJsonObject& clientInfo)>;
    // Called with the tool name and its arguments (an empty object when the call has none).
    using ToolHandler = std::function<ToolResult(const QString& name, const QJsonObject& arguments)>;

    McpServer(Info info, QJsonArray tools, InitializeHook initialize, ToolHandler callTool);
    ~McpServer();
    McpServer(const McpServer&) = delete;
    McpServer& operator=(const McpServer&) = delete;

    // Serves until the input ends, then waits for the calls still running. Malformed messages are
    // answered with JSON-RPC errors; nothing on the input ends the server early.
    void run(int input, int output);

private:
    class Session;
    friend class Session;
    Info info_;
    QJsonArray tools_;
    InitializeHook initialize_;
    ToolHandler callTool_;
};

} // namespace tessarin
