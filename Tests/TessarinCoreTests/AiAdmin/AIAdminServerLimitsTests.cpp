// The AI-admin server under load: a bounded pool answers, idle and surplus connections cannot shut
// out a request, and running out of descriptors does not stop the listener.
#include "RawSocket.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/AIAdminServer.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tessarin;
using AIAdminChannel::Request;
using AIAdminChannel::Response;
using namespace std::chrono_literals;

namespace {

bool startAndWait(AIAdminServer& server) {
    auto reported = std::make_shared<std::promise<bool>>();
    auto once = std::make_shared<std::once_flag>();
    server.start(
        [reported, once](bool listening) { std::call_once(*once, [&] { reported->set_value(listening); }); });
    auto outcome = reported->get_future();
    return outcome.wait_for(10s) == std::future_status::ready && outcome.get();
}

int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// A handler that holds every call until released, counting the calls running at once.
struct HeldHandler {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int running = 0;
    int mostAtOnce = 0;

    Response operator()(const Request& request) {
        std::unique_lock lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        --running;
        return Response::success(request.tool);
    }

    bool waitForRunning(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return running == count; });
    }

    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Releases the held calls on every way out of a test, so that no call is left waiting.
struct ReleaseOnExit {
    HeldHandler& held;
    ~ReleaseOnExit() { held.release(); }
};

class AIAdminServerLimitsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString path = dir.filePath("TESSARIN/ai-admin.sock");
};

} // namespace

TEST_F(AIAdminServerLimitsTest, AnswersOnABoundedPool) {
    HeldHandler held;
    AIAdminServer server(path, [&held](const Request& request) { return held(request); },
                         {2, 64, std::chrono::seconds(30)});
    ASSERT_TRUE(startAndWait(server));
    std::vector<std::future<Response>> calls;
    for (int i = 0; i < 6; ++i)
        calls.push_back(std::async(std::launch::async, [&, i] {
            return AIAdminChannel::call(Request{QString::number(i), {}}, path, 30);
        }));
    const ReleaseOnExit releaseOnExit{held};
    ASSERT_TRUE(held.waitForRunning(2));
    held.release();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(calls[i].get(), Response::success(QString::number(i)));
    EXPECT_EQ(held.mostAtOnce, 2);
}

TEST_F(AIAdminServerLimitsTest, ClosesAConnectionThatSendsNoLineInTime) {
    AIAdminServer server(path, [](const Request& request) { return Response::success(request.tool); },
                         {2, 64, std::chrono::milliseconds(200)});
    ASSERT_TRUE(startAndWait(server));
    const int silent = test::rawConnect(path);
    const int halfway = test::rawConnect(path);
    ASSERT_GE(silent, 0);
    ASSERT_GE(halfway, 0);
    ::send(halfway, "{\"tool\":", 8, MSG_NOSIGNAL);
    EXPECT_TRUE(test::endedByPeer(silent));
    EXPECT_TRUE(test::endedByPeer(halfway));
    ::close(silent);
    ::close(halfway);
    EXPECT_EQ(AIAdminChannel::call(Request{"after", {}}, path, 10), Response::success("after"));
}

TEST_F(AIAdminServerLimitsTest, HoldsNoMoreConnectionsThanItsCap) {
    AIAdminServer server(path, [](const Request& request) { return Response::success(request.tool); },
                         {2, 3, std::chrono::seconds(30)});
    ASSERT_TRUE(startAndWait(server));
    const int before = openDescriptors();
    std::vector<int> idle;
    for (int i = 0; i < 10; ++i)
        idle.push_back(test::rawConnect(path));
    // Ten client ends, and three accepted by the server; the rest wait in the backlog.
    ASSERT_TRUE(test::waitUntil([&] { return openDescriptors() >= before + 13; }));
    EXPECT_EQ(openDescriptors(), before + 13);
    // A request behind them is answered once they leave.
    auto call = std::async(std::launch::async, [&] {
        return AIAdminChannel::call(Request{"queued", {}}, path, 30);
    });
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(call.get(), Response::success("queued"));
}

TEST_F(AIAdminServerLimitsTest, IdleConnectionsBeyondTheCapDoNotShutOutARequest) {
    AIAdminServer server(path, [](const Request& request) { return Response::success(request.tool); },
                         {2, 4, std::chrono::milliseconds(300)});
    ASSERT_TRUE(startAndWait(server));
    std::vector<int> idle;
    for (int i = 0; i < 12; ++i)
        idle.push_back(test::rawConnect(path));
    EXPECT_EQ(AIAdminChannel::call(Request{"through", {}}, path, 30), Response::success("through"));
    for (int fd : idle) {
        EXPECT_TRUE(test::endedByPeer(fd, std::chrono::seconds(30)));
        ::close(fd);
    }
}

namespace {

std::atomic<bool> acceptFailed = false;

void noteAcceptFailures(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "tessarin.aiadmin" && message.startsWith("Accepting"))
        acceptFailed = true;
}

// Runs in a child process, whose descriptor limit it lowers and then uses up entirely; the exit
// code says how far it got.
int exhaustDescriptorsThenCall(const QString& path) {
    qInstallMessageHandler(noteAcceptFailures);
    AIAdminServer server(path, [](const Request& request) { return Response::success(request.tool); });
    if (!startAndWait(server))
        return 10;
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int highest = client;
    for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System))
        highest = std::max(highest, name.toInt());
    const rlimit lowered{rlim_t(highest + 16), rlim_t(highest + 16)};
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
        return 11;
    std::vector<int> filling;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filling.push_back(fd);
    // The server cannot take the connection: it has no descriptor left either.
    if (!LocalSocket::connectSocket(client, path))
        return 12;
    const char request[] = "{\"tool\":\"through\",\"args\":{}}\n";
    ::send(client, request, sizeof request - 1, MSG_NOSIGNAL);
    if (!test::waitUntil([] { return acceptFailed.load(); }))
        return 13;
    for (int fd : filling)
        ::close(fd);
    const timeval limit{30, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char answer[128] = {};
    const ssize_t received = ::recv(client, answer, sizeof answer - 1, MSG_WAITALL);
    if (received <= 0 || QByteArray(answer) != "{\"ok\":true,\"result\":\"through\"}\n")
        return 14;
    server.stop();
    return 0;
}

} // namespace

TEST_F(AIAdminServerLimitsTest, KeepsListeningWhenDescriptorsRunOut) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(exhaustDescriptorsThenCall(path));
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no listener, 11: no lower limit, 12: no connection, 13: no failed accept, 14: no answer";
}

// A call the client gives up on must not be carried out afterwards: one that waited too long for a
// thread is answered that nothing was done and never reaches the handler.
TEST_F(AIAdminServerLimitsTest, ACallThatWaitedPastItsStartLimitIsNotCarriedOut) {
    HeldHandler held;
    std::mutex seenMutex;
    QStringList seen;
    AIAdminServer server(
        path,
        [&](const Request& request) {
            {
                std::lock_guard lock(seenMutex);
                seen << request.tool;
            }
            return held(request);
        },
        {1, 64, std::chrono::seconds(30), std::chrono::milliseconds(200), std::chrono::seconds(5)});
    ASSERT_TRUE(startAndWait(server));
    const ReleaseOnExit releaseOnExit{held};
    auto slow = std::async(std::launch::async, [&] {
        return AIAdminChannel::call(Request{"slow", {}}, path, 30);
    });
    ASSERT_TRUE(held.waitForRunning(1));
    auto queued = std::async(std::launch::async, [&] {
        return AIAdminChannel::call(Request{"write", {}}, path, 30);
    });
    std::this_thread::sleep_for(600ms); // the write waits behind the slow call past its start limit
    held.release();
    EXPECT_EQ(slow.get(), Response::success("slow"));
    EXPECT_EQ(queued.get(), Response::failure("The app was busy with other requests and did not start this "
                                              "one; nothing was changed. Try again."));
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen, QStringList{"slow"});
}

// A call that is carried out is reported with its outcome, however long it takes: the client's limit
// applies to each read, and the server keeps the connection alive while it works.
TEST_F(AIAdminServerLimitsTest, ACallLongerThanTheClientsLimitIsStillReportedAsDone) {
    AIAdminServer server(
        path,
        [](const Request& request) {
            std::this_thread::sleep_for(2500ms);
            return Response::success(request.tool);
        },
        {1, 64, std::chrono::seconds(30), std::chrono::seconds(30), std::chrono::milliseconds(200)});
    ASSERT_TRUE(startAndWait(server));
    EXPECT_EQ(AIAdminChannel::call(Request{"write", {}}, path, 1), Response::success("write"));
}

TEST_F(AIAdminServerLimitsTest, ARetiredServerLetsGoAtOnceAndStillSendsTheAnswerAPeerHasNotRead) {
    // Far more than a socket's buffer: the answering thread waits on the peer while it does not read.
    const QString large(4 * 1024 * 1024, u'x');
    std::atomic<bool> asked = false;
    auto server = std::make_unique<AIAdminServer>(
        path,
        [large, &asked](const Request&) {
            asked = true;
            return Response::success(large);
        },
        AIAdminServer::Limits{2, 64, std::chrono::seconds(30)});
    ASSERT_TRUE(startAndWait(*server));
    const int slow = test::rawConnect(path);
    ASSERT_GE(slow, 0);
    const QByteArray request = AIAdminChannel::encode(Request{"big", {}}) + '\n';
    ASSERT_EQ(::send(slow, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ASSERT_TRUE(test::waitUntil([&] { return asked.load(); }));

    server->stop();
    AIAdminServer::retire(std::move(server));
    // The socket was let go: a new server listens at the same place and answers.
    AIAdminServer next(path, [](const Request& r) { return Response::success(r.tool); });
    ASSERT_TRUE(startAndWait(next));
    EXPECT_EQ(AIAdminChannel::call(Request{"after", {}}, path, 10), Response::success("after"));
    // The peer that did not read gets its whole answer once it reads.
    const QByteArray answer = test::readToEnd(slow, std::chrono::seconds(20));
    ::close(slow);
    ASSERT_TRUE(answer.endsWith('\n')) << answer.size();
    EXPECT_EQ(AIAdminChannel::decodeResponse(answer.chopped(1)), Response::success(large));
}
