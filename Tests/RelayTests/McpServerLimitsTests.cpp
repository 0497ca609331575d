// The MCP server's bounds: tool calls share a fixed pool of threads, an over-long input line is
// answered with an error while the server reads on, and a listed tool takes only its own arguments.
#include "tessarin-mcp/McpServer.h"
#include "tessarin-mcp/RelayToolCatalogue.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>
#include <unistd.h>

using namespace tessarin;
using namespace std::chrono_literals;

namespace {

// A server running on a thread of its own, fed and read through pipes.
class PipedServer {
public:
    explicit PipedServer(McpServer::ToolHandler callTool, QJsonArray tools = {})
        : server_(
              {"test", "1", "none"}, std::move(tools), [](const QJsonObject&) {}, std::move(callTool)) {
        ::pipe2(input_, O_CLOEXEC);
        ::pipe2(output_, O_CLOEXEC);
        // The pipes must exist before the thread starts, because run() uses them at once. The
        // thread closes the output's write end when run() returns, which lets nextMessage see the
        // end of the output instead of waiting out its limit.
        thread_ = std::thread([this] {
            server_.run(input_[0], output_[1]);
            ::close(output_[1]);
        });
    }

    // Ending the input comes first, since run() reads until then and join() would wait for it
    // forever. The read ends are closed once the thread no longer uses them.
    ~PipedServer() {
        endInput();
        thread_.join();
        ::close(input_[0]);
        ::close(output_[0]);
    }

    void send(const QByteArray& bytes) {
        // A write to a pipe may take only part of the bytes, so the loop goes on from where the
        // last one stopped. An error ends it silently, and the test then notices the missing
        // answer.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written = ::write(input_[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (written <= 0)
                return;
            done += written;
        }
    }

    // Both a test and the destructor may call this. Setting the descriptor to -1 makes the second
    // call do nothing, so a number the system has since reused is not closed by mistake.
    void endInput() {
        if (input_[1] >= 0)
            ::close(std::exchange(input_[1], -1));
    }

    // The next message the server wrote; an empty object when none came within the limit.
    QJsonObject nextMessage(std::chrono::seconds limit = 30s) {
        // One deadline covers the whole message, however many reads it takes. Polling in steps of
        // 100 ms keeps the deadline checked while nothing arrives.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pending_.indexOf('\n') < 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd watched{output_[0], POLLIN, 0};
            if (::poll(&watched, 1, 100) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(output_[0], chunk, sizeof chunk);
            // Zero means the server has closed its output, so no further message can come.
            if (n <= 0)
                break;
            pending_.append(chunk, n);
        }
        const qsizetype end = pending_.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = pending_.left(end);
        // One read may bring several messages or a part of one. What follows the line feed stays
        // in pending_ for the next call.
        pending_.remove(0, end + 1);
        return QJsonDocument::fromJson(line).object();
    }

private:
    McpServer server_;
    int input_[2] = {-1, -1};
    int output_[2] = {-1, -1};
    QByteArray pending_;
    std::thread thread_;
};

// Compact JSON contains no raw line feed, so the one added here is the only one and ends the
// message.
QByteArray request(const QJsonValue& id, const char* method, const QJsonObject& params = {}) {
    return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// A ping padded to exactly `size` bytes, line feed not counted.
QByteArray paddedPing(int id, qsizetype size) {
    // The bare request already includes the empty pad and its quotes, and each letter p adds one
    // byte. If the bare form took 60 bytes, a size of 100 would add 40 letters.
    const QByteArray bare = request(id, "ping", {{"pad", ""}}).chopped(1);
    return request(id, "ping", {{"pad", QString(size - bare.size(), 'p')}});
}

} // namespace

TEST(McpServerLimits, ToolCallsShareABoundedPoolAndPingsStillAnswer) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int running = 0;
    int mostAtOnce = 0;
    // Each call stays in the handler until released, so the number running climbs to the size of
    // the pool and stays there.
    PipedServer server([&](const QString& name, const QJsonObject&) {
        std::unique_lock lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
        // Waiting gives up the mutex, which lets the other calls enter and be counted.
        changed.wait(lock, [&] { return released; });
        --running;
        return McpServer::ToolResult{name, false};
    });
    auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    // Releases the held calls on every way out, so that the server can finish.
    struct OnExit {
        std::function<void()> run;
        // This object is declared after the server and therefore destroyed before it. A failed
        // assertion thus frees the handlers before the server's destructor joins its thread.
        ~OnExit() { run(); }
    } const releaseOnExit{release};
    // Four calls more than there are threads have to wait for a free one.
    const int calls = McpServer::callThreads + 4;
    for (int i = 0; i < calls; ++i)
        server.send(request(i, "tools/call", {{"name", QString::number(i)}}));
    {
        // The lock ends with this block. release() takes the same mutex and would otherwise block
        // itself.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return running == McpServer::callThreads; }));
    }
    server.send(request("still here", "ping"));
    // All pool threads are held at this point, so the ping must have been answered without one of
    // them.
    EXPECT_EQ(server.nextMessage()["id"], "still here");
    release();
    // The input ends while calls may still be queued, and each of them must be answered all the
    // same.
    server.endInput();
    std::set<int> answered;
    for (int i = 0; i < calls; ++i) {
        // Answers may come in any order, so each is matched by its own id, and the set reveals a
        // duplicate or a missing one.
        const QJsonObject message = server.nextMessage();
        EXPECT_EQ(message["result"]["content"][0]["text"].toString(), QString::number(message["id"].toInt()));
        answered.insert(message["id"].toInt());
    }
    EXPECT_EQ(int(answered.size()), calls);
    EXPECT_EQ(mostAtOnce, McpServer::callThreads);
}

TEST(McpServerLimits, AnswersAnOverLongLineWithAnErrorAndReadsOn) {
    PipedServer server([](const QString& name, const QJsonObject&) { return McpServer::ToolResult{name}; });
    struct Case {
        const char* name;
        QByteArray line;
        QJsonValue answeredId; // null when the answer is the error
    };
    const Case cases[] = {
        {"at the limit", paddedPing(1, McpServer::maxLineBytes), 1},
        {"one byte over", paddedPing(2, McpServer::maxLineBytes + 1), QJsonValue::Null},
        {"far over, with no line feed for megabytes", QByteArray(5 * McpServer::maxLineBytes, '{') + '\n',
         QJsonValue::Null},
        {"the next line", request(3, "ping"), 3},
    };
    // These lines are far longer than a pipe usually holds, so send() blocks until the server has
    // read enough. A thread of its own lets the test read answers meanwhile.
    std::thread feeder([&] {
        for (const Case& c : cases)
            server.send(c.line);
        server.endInput();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject message = server.nextMessage();
        // The line one byte over does contain the id 2, yet its error carries null like that of
        // the unparseable line.
        EXPECT_EQ(message["id"], c.answeredId);
        if (c.answeredId.isNull()) {
            EXPECT_EQ(message["error"]["code"], -32600);
            EXPECT_TRUE(message["error"]["message"].toString().contains("longer than"));
        } else {
            EXPECT_EQ(message["result"], QJsonObject());
        }
    }
    // The feeder also closes the input, so it must be done before the server's destructor looks at
    // the same descriptor.
    feeder.join();
    EXPECT_EQ(server.nextMessage(5s), QJsonObject()); // nothing more: each long line answered once
}

TEST(McpServerLimits, AnArgumentAListedToolDoesNotTakeIsInvalidParams) {
    // The handler runs on the server's threads while the test reads the count on its own, hence
    // the atomic.
    std::atomic<int> calls = 0;
    PipedServer server(
        [&](const QString& name, const QJsonObject&) {
            ++calls;
            return McpServer::ToolResult{name};
        },
        RelayToolCatalogue::tools());
    struct Case {
        const char* tool;
        QJsonObject arguments;
        bool refused;
    };
    const Case cases[] = {
        {"search_objects", {{"query", "amphora"}}, true},
        {"search_objects", {{"text", "amphora"}, {"limit", 5}}, false},
        {"set_find_spot", {{"ids", QJsonArray{1}}, {"_session", "forged"}}, false}, // the relay overwrites it
        {"get_object", {{"id", 1}, {"fields", QJsonObject()}}, true},
        {"make_coffee", {{"sugar", 2}}, false}, // not listed: the application answers it
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        server.send(request(++id, "tools/call", {{"name", c.tool}, {"arguments", c.arguments}}));
        const QJsonObject message = server.nextMessage();
        EXPECT_EQ(message["id"], id);
        // Looking up a missing error yields Undefined, so an accepted call is one whose message
        // has no error code.
        EXPECT_EQ(message["error"]["code"],
                  c.refused ? QJsonValue(-32602) : QJsonValue(QJsonValue::Undefined));
        if (c.refused)
            EXPECT_TRUE(message["error"]["message"].toString().contains(c.arguments.keys().back()))
                << message["error"]["message"].toString().toStdString();
    }
    EXPECT_EQ(calls, 3) << "a refused call never reaches the application";
}
