/*
 * Reads JSON-RPC messages line by line from one descriptor and writes the answers to another. The
 * thread in run() cuts the input into lines, checks each message and answers everything but tool
 * calls itself; tool calls go to a thread pool, so their results can come back in another order
 * than they were asked for. One mutex keeps output lines whole, a second guards the count of calls
 * in flight. That count both holds back reading when too many calls are pending and lets the run
 * end only after the last result is written.
 */
#include "tessarin-mcp/McpServer.h"

#include "tessarin-mcp/RelayLogging.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThreadPool>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

namespace tessarin {

namespace {

// The protocol revisions this server speaks, newest first; a client asking for another gets the newest.
const QStringList protocolVersions{"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05", "2024-10-07"};

// The numbers are fixed by JSON-RPC 2.0, and clients tell errors apart by them.
enum ErrorCode {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
};

// A null id is refused too, since null is what the error answers use when no id could be read.
bool isValidId(const QJsonValue& id) {
    return id.isString() || id.isDouble();
}

} // namespace

// One run: the output, which every thread writes whole lines to, the pool the calls run on and the
// count of calls in flight.
class McpServer::Session {
public:
    Session(const McpServer& server, int output) : server_(server), output_(output) {
        calls_.setMaxThreadCount(callThreads);
    }

    // Runs on the reading thread. Until the id is known to be usable, errors go out with a null
    // id; after that they carry the request's own.
    void handleLine(const QByteArray& line) {
        if (line.trimmed().isEmpty())
            return;
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &parse);
        if (parse.error != QJsonParseError::NoError)
            return sendError(QJsonValue::Null, parseError, "Parse error: " + parse.errorString());
        // A JSON array, and so a batch of requests, gets this one error; its elements are not
        // looked at.
        if (!document.isObject())
            return sendError(QJsonValue::Null, invalidRequest, "Invalid request: not a JSON object.");
        const QJsonObject message = document.object();
        const QJsonValue id = message.value("id");
        const bool hasId = message.contains("id");
        if (hasId && !isValidId(id))
            return sendError(QJsonValue::Null, invalidRequest,
                             "Invalid request: the id must be text or a number.");
        const QJsonValue method = message.value("method");
        // A message without a method passes only as an answer, that is with a result or an error;
        // {"jsonrpc":"2.0","id":1} is refused under id 1.
        if (message.value("jsonrpc") != QLatin1String("2.0") || (!method.isString() && !isResponse(message)))
            return sendError(hasId ? id : QJsonValue::Null, invalidRequest, "Invalid request.");
        // Notifications (initialized, cancelled, …) and the client's answers need nothing from us.
        if (!method.isString() || !hasId)
            return;
        handleRequest(id, method.toString(), message.value("params"));
    }

    void refuseLongLine() {
        sendError(QJsonValue::Null, invalidRequest,
                  QStringLiteral("Invalid request: the message is longer than %1 bytes.").arg(maxLineBytes));
    }

    // Waits until every tool call has sent its result.
    void finish() {
        // Called once reading is over, so the count can only fall from here.
        std::unique_lock lock(inFlightMutex_);
        callEnded_.wait(lock, [this] { return inFlight_ == 0; });
    }

private:
    // The input schema's properties of a listed tool; none for a tool the list does not hold, whose
    // call the application answers.
    std::optional<QJsonObject> properties(const QString& tool) const {
        // A listed tool without arguments yields an empty object, not nullopt. The difference
        // matters to unknownArgument, which then refuses whatever argument is given.
        for (const QJsonValue& listed : server_.tools_)
            if (listed["name"] == tool)
                return listed["inputSchema"]["properties"].toObject();
        return std::nullopt;
    }

    // A misspelt argument would otherwise be dropped and the call run without it, a search for
    // nothing in particular answering with every object.
    std::optional<QString> unknownArgument(const QString& tool, const QJsonObject& arguments) const {
        const std::optional<QJsonObject> known = properties(tool);
        if (!known)
            return std::nullopt;
        // The relay's own names (_session, _client) are always overwritten by the relay.
        for (auto each = arguments.begin(); each != arguments.end(); ++each)
            if (!known->contains(each.key()) && each.key() != QLatin1String("_session") &&
                each.key() != QLatin1String("_client"))
                return each.key();
        return std::nullopt;
    }

    // QJsonObject keeps its keys sorted, so the names come in alphabetical order, not in the
    // catalogue's.
    QString argumentNames(const QString& tool) const {
        const QStringList names = properties(tool).value_or(QJsonObject()).keys();
        return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    }

    static bool isResponse(const QJsonObject& message) {
        return message.contains("result") || message.contains("error");
    }

    void handleRequest(const QJsonValue& id, const QString& method, const QJsonValue& params) {
        if (method == QLatin1String("initialize"))
            return initialize(id, params.toObject());
        if (method == QLatin1String("ping"))
            return sendResult(id, QJsonObject());
        if (method == QLatin1String("tools/list"))
            return sendResult(id, QJsonObject{{"tools", server_.tools_}});
        if (method == QLatin1String("tools/call"))
            return callTool(id, params);
        sendError(id, methodNotFound, "Method not found: " + method);
    }

    // The hook runs on the reading thread before the answer is sent, so no later line is read
    // until it returns. Whatever it stores is in place for the calls that follow.
    void initialize(const QJsonValue& id, const QJsonObject& params) {
        const QString asked = params.value("protocolVersion").toString();
        // A client asking for "2024-11-05" gets that back; one asking for "2023-01-01", or for
        // nothing, gets "2025-11-25".
        const QString version = protocolVersions.contains(asked) ? asked : protocolVersions.first();
        server_.initialize_(params.value("clientInfo").toObject());
        sendResult(id, QJsonObject{
                           {"protocolVersion", version},
                           {"capabilities", QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}},
                           {"serverInfo",
                            QJsonObject{{"name", server_.info_.name}, {"version", server_.info_.version}}},
                           {"instructions", server_.info_.instructions},
                       });
    }

    void callTool(const QJsonValue& id, const QJsonValue& params) {
        const QJsonValue name = params.toObject().value("name");
        const QJsonValue arguments = params.toObject().value("arguments");
        if (!name.isString())
            return sendError(id, invalidParams, "Invalid params: the tool name is missing.");
        // Absent and null arguments both count as none: toObject() below turns them into an empty
        // object.
        if (!arguments.isUndefined() && !arguments.isNull() && !arguments.isObject())
            return sendError(id, invalidParams, "Invalid params: the arguments must be an object.");
        // Checked before a place is taken in the count, so a refused call has nothing to give
        // back.
        if (const std::optional<QString> unknown = unknownArgument(name.toString(), arguments.toObject()))
            return sendError(id, invalidParams,
                             "Invalid params: " + name.toString() + " has no argument " + *unknown +
                                 ". Its arguments are: " + argumentNames(name.toString()) + ".");
        {
            // Holds up the input, not the calls already running, until there is room for one more.
            std::unique_lock lock(inFlightMutex_);
            // With 64 calls in flight the reading thread sleeps here and goes on at 63. Eight of
            // the 64 can be running; the others wait in the pool's queue.
            callEnded_.wait(lock, [this] { return inFlight_ < maxCallsInFlight; });
            ++inFlight_;
        }
        // The count was raised before the start, so finish() also waits for calls still queued.
        // The lambda holds copies of id, tool and arguments because the message is gone by the
        // time it runs.
        calls_.start([this, id, tool = name.toString(), arguments = arguments.toObject()] {
            runCall(id, tool, arguments);
            // Lowered only after runCall has written its answer; the other way round, finish()
            // could return with a result still unsent.
            std::lock_guard lock(inFlightMutex_);
            --inFlight_;
            callEnded_.notify_all();
        });
    }

    // Runs on a pool thread, so the handler must cope with several calls at once. An exception
    // becomes a protocol error, whereas a failure the tool itself reports is a normal result with
    // isError set.
    void runCall(const QJsonValue& id, const QString& tool, const QJsonObject& arguments) {
        ToolResult result;
        try {
            result = server_.callTool_(tool, arguments);
        } catch (const std::exception& error) {
            qCWarning(logRelay).noquote() << "The tool call" << tool << "failed:" << error.what();
            return sendError(id, internalError, "Internal error: " + QString::fromUtf8(error.what()));
        }
        sendResult(id, QJsonObject{
                           {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", result.text}}}},
                           {"isError", result.isError},
                       });
    }

    void sendResult(const QJsonValue& id, const QJsonObject& result) {
        send(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    }

    void sendError(const QJsonValue& id, int code, const QString& text) {
        send(QJsonObject{
            {"jsonrpc", "2.0"}, {"id", id}, {"error", QJsonObject{{"code", code}, {"message", text}}}});
    }

    // One message a line; compact JSON escapes every line break inside strings.
    void send(const QJsonObject& message) {
        const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
        // The reading thread and the pool threads all write here; the lock spans the whole loop
        // because one line may take several writes.
        std::lock_guard lock(outputMutex_);
        const char* bytes = line.constData();
        qsizetype left = line.size();
        // write() may take only part: of 100 bytes with 60 written, the loop goes on at byte 60
        // with 40 left.
        while (left > 0) {
            const ssize_t written = ::write(output_, bytes, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return; // the client stopped reading; the input's end will follow
            bytes += written;
            left -= written;
        }
    }

    // Held by reference, so the server must outlive the session; run() keeps its session as a
    // local.
    const McpServer& server_;
    const int output_;
    std::mutex outputMutex_;
    std::mutex inFlightMutex_;
    std::condition_variable callEnded_;
    // Guarded by inFlightMutex_; counts queued calls as well as running ones.
    int inFlight_ = 0;
    // Declared last, so destroyed first: the pool's destructor waits for its threads while the
    // mutexes and the condition they use still exist.
    QThreadPool calls_;
};

McpServer::McpServer(Info info, QJsonArray tools, InitializeHook initialize, ToolHandler callTool)
    : info_(std::move(info)), tools_(std::move(tools)), initialize_(std::move(initialize)),
      callTool_(std::move(callTool)) {}

McpServer::~McpServer() = default;

// Blocks the calling thread until the input ends. The session, with its pool and count, lives for
// this one call.
void McpServer::run(int input, int output) {
    Session session(*this, output);
    QByteArray pending;
    // Within a line already answered as too long: its bytes are dropped up to its line feed.
    bool skipping = false;
    // The line feed that ends a refused line also ends the skipping: that tail is dropped and the
    // next line is handled normally. The size check catches a line whose end arrives in the same
    // chunk that takes it over the limit.
    auto takeLine = [&](const QByteArray& line) {
        if (std::exchange(skipping, false))
            return;
        if (line.size() > maxLineBytes)
            return session.refuseLongLine();
        session.handleLine(line);
    };
    char chunk[65536];
    for (;;) {
        const ssize_t received = ::read(input, chunk, sizeof chunk);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input; a read error other than an interruption ends the run the
        // same way.
        if (received <= 0)
            break;
        pending.append(chunk, received);
        // For "a\nb\nc" the loop takes "a" and "b" and leaves start at 4, so "c" stays in pending
        // for the next chunk.
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1)
            takeLine(pending.mid(start, end - start));
        pending.remove(0, start);
        // Checked after each chunk, so pending never holds more than the limit plus one chunk.
        // Testing skipping first gives an overlong line one error, however many chunks it spans.
        if (!skipping && pending.size() > maxLineBytes) {
            session.refuseLongLine();
            skipping = true;
        }
        if (skipping)
            pending.clear();
    }
    // The last line may lack a line feed; an empty rest is ignored by handleLine.
    if (!skipping)
        session.handleLine(pending);
    session.finish();
}

} // namespace tessarin
