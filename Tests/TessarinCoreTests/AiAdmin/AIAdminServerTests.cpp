/*
 * Runs a real AIAdminServer on a socket in a temporary folder and checks what it answers, what it
 * refuses and what it leaves on disk. A test starts a server, waits for the report that it
 * listens, and only then connects, through the client or with raw bytes where the client would not
 * produce such input. The stub handler records its requests under a mutex, because it runs outside
 * the test's thread; the number of records shows whether refused input got as far as the handler.
 */
#include "RawSocket.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/AIAdminServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarin;
using AIAdminChannel::Request;
using AIAdminChannel::Response;

namespace {

const QByteArray unreadable = "{\"error\":\"The request could not be read.\",\"ok\":false}\n";
const QByteArray tooLarge = "{\"error\":\"The request is larger than 256 KiB.\",\"ok\":false}\n";

mode_t modeOf(const QString& path) {
    // Zeroed so that a failed lstat yields mode 0, which matches none of the expected modes. lstat
    // also reports a link itself and not its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits: a socket with st_mode 0140600 gives 0600.
    return info.st_mode & 07777;
}

// A server on a fresh folder whose stub handler answers with the tool name and records every request.
class AIAdminServerTest : public ::testing::Test {
protected:
    // The folder is only named here; the server creates it, which lets a test check its mode.
    // Members are initialised in declaration order, so dir, folder and path must stay in that
    // order.
    AIAdminServerTest() : folder(dir.filePath("TESSARIN")), path(folder + "/ai-admin.sock") {}

    std::unique_ptr<AIAdminServer> makeServer() {
        // The handler holds this, so a server must not outlive the fixture; the tests keep theirs
        // as locals.
        return std::make_unique<AIAdminServer>(path, [this](const Request& request) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            return Response::success("answer to " + request.tool);
        });
    }

    // Starts a server and waits for its first report.
    bool start(AIAdminServer& server) {
        // The callback shares ownership of the promise, since it may still be called after this
        // method has returned. The once_flag lets only the first report through, as a second
        // set_value would throw.
        auto reported = std::make_shared<std::promise<bool>>();
        auto once = std::make_shared<std::once_flag>();
        server.start([reported, once](bool listening) {
            std::call_once(*once, [&] { reported->set_value(listening); });
        });
        auto outcome = reported->get_future();
        // False stands both for a report of failure and for no report within 10 seconds.
        return outcome.wait_for(std::chrono::seconds(10)) == std::future_status::ready && outcome.get();
    }

    std::size_t handled() {
        std::lock_guard lock(mutex);
        return requests.size();
    }

    static QByteArray line(qsizetype totalBytes) {
        const QByteArray head = R"({"tool":"pad","args":{"p":")";
        const QByteArray tail = "\"}}\n";
        // The total includes the line feed. Head and tail take 27 + 4 = 31 bytes, so line(262144)
        // holds 262113 letters; a total below 31 cannot be met.
        return head + QByteArray(totalBytes - head.size() - tail.size(), 'a') + tail;
    }

    QTemporaryDir dir;
    const QString folder;
    const QString path;
    std::mutex mutex;
    std::vector<Request> requests;
};

} // namespace

TEST_F(AIAdminServerTest, AnswersARequestThroughTheChannel) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    const Request request{"search_objects", {{"text", "brooch"}, {"_session", "S"}, {"_client", "C"}}};
    EXPECT_EQ(AIAdminChannel::call(request, path, 5), Response::success("answer to search_objects"));
    ASSERT_EQ(handled(), 1u);
    EXPECT_EQ(requests.front(), request);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(AIAdminServerTest, AssemblesALineThatArrivesInPieces) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    EXPECT_EQ(test::exchange(path, {R"({"tool":"li)", R"(st_places","args")", ":{}}\n"}),
              "{\"ok\":true,\"result\":\"answer to list_places\"}\n");
    EXPECT_EQ(handled(), 1u);
}

TEST_F(AIAdminServerTest, AnswersOnlyTheFirstLine) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    const QByteArray answer =
        test::exchange(path, {"{\"tool\":\"one\",\"args\":{}}\n{\"tool\":\"two\",\"args\":{}}\n"});
    EXPECT_EQ(answer, "{\"ok\":true,\"result\":\"answer to one\"}\n");
    EXPECT_EQ(handled(), 1u);
}

TEST_F(AIAdminServerTest, LimitsARequestTo256KiB) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    // 256 KiB is 262144 bytes with the line feed counted, so this line just fits and the next one
    // is a single byte over.
    EXPECT_EQ(test::exchange(path, {line(262144)}), "{\"ok\":true,\"result\":\"answer to pad\"}\n");
    EXPECT_EQ(test::exchange(path, {line(262145)}), tooLarge);
    EXPECT_EQ(test::exchange(path, {QByteArray(300000, 'a')}), tooLarge); // too much before any line feed
    EXPECT_EQ(handled(), 1u);
}

// The client sends the whole request in one write while the app refuses it half-read: the client
// still reads the refusal instead of giving up on the write.
TEST_F(AIAdminServerTest, TheClientReportsTheRefusalOfATooLargeRequest) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    // 300000 is a little over the limit, while 4 MiB is 16 times the limit, so much of it can
    // still be unsent when the refusal is written.
    for (const qsizetype size : {qsizetype(300000), qsizetype(4 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        const Request request{"update_metadata", {{"notes", QString(size, 'n')}}};
        EXPECT_EQ(AIAdminChannel::call(request, path, 30),
                  Response::failure("The request is larger than 256 KiB."));
    }
    EXPECT_EQ(handled(), 0u);
}

TEST_F(AIAdminServerTest, RefusesUnreadableLinesWithoutTheHandler) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    for (const QByteArray& bad :
         {QByteArray("not json\n"), QByteArray("{\"tool\":\"x\",\"args\":{\"id\":5}}\n"),
          QByteArray("{\"tool\":\"x\"}\n"), QByteArray("\n")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(test::exchange(path, {bad}), unreadable);
    }
    EXPECT_EQ(handled(), 0u);
}

TEST_F(AIAdminServerTest, APeerThatLeavesSilentlyLeavesNoTrace) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    ::close(test::rawConnect(path));
    EXPECT_EQ(test::exchange(path, {"{\"tool\":\"x\""}), ""); // closes its side before a line feed
    EXPECT_EQ(AIAdminChannel::call(Request{"after", {}}, path, 5), Response::success("answer to after"));
    EXPECT_EQ(handled(), 1u);
}

TEST_F(AIAdminServerTest, ASlowAnswerHoldsUpNoOtherConnection) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AIAdminServer server(path, [released](const Request& request) {
        if (request.tool == "slow")
            released.wait();
        return Response::success(request.tool);
    });
    ASSERT_TRUE(start(server));
    auto slow = std::async(std::launch::async, [&] {
        return AIAdminChannel::call(Request{"slow", {}}, path, 10);
    });
    // release is set only after this call has returned, so a server that let it wait behind the
    // slow one could not answer it.
    EXPECT_EQ(AIAdminChannel::call(Request{"quick", {}}, path, 5), Response::success("quick"));
    release.set_value();
    EXPECT_EQ(slow.get(), Response::success("slow"));
}

TEST_F(AIAdminServerTest, StartingTwiceCreatesNothingNew) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    struct stat before {};
    ::lstat(QFile::encodeName(path).constData(), &before);
    EXPECT_TRUE(start(*server));
    struct stat after {};
    ::lstat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(AIAdminServerTest, StopRemovesTheSocket) {
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    server->stop();
    ASSERT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(path); }));
    try {
        AIAdminChannel::call(Request{"x", {}}, path, 5);
        FAIL() << "answered after stop";
    } catch (const AIAdminChannel::ClientError& error) {
        EXPECT_EQ(error.kind(), AIAdminChannel::ClientError::Case::appNotRunning);
    }
    EXPECT_TRUE(start(*server)); // and it can listen again
}

TEST_F(AIAdminServerTest, ReplacesAStaleSocketOfAnEarlierRun) {
    {
        auto earlier = makeServer();
        ASSERT_TRUE(start(*earlier));
    } // dropped without stop: the file stays
    // Without the leftover file the rest would only repeat a first start. bind fails on an
    // existing path, so the server has to get the stale socket out of the way before it can
    // listen.
    ASSERT_TRUE(QFileInfo::exists(path));
    auto server = makeServer();
    ASSERT_TRUE(start(*server));
    EXPECT_EQ(AIAdminChannel::call(Request{"again", {}}, path, 5), Response::success("answer to again"));
}

TEST_F(AIAdminServerTest, LeavesAPlantedFileInPlace) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder gets the private mode the server accepts, so that the refusal below is due to the
    // planted file.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile planted(path);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("keep me");
    planted.close();
    auto server = makeServer();
    EXPECT_FALSE(start(*server));
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), "keep me");
}

TEST_F(AIAdminServerTest, RefusesAFolderThatIsNotPrivate) {
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile::setPermissions(elsewhere,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"symbolic link to a private folder", [&] { QFile::link(elsewhere, folder); }},
        {"open to others",
         [&] {
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0755);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters on the second pass, when folder is a link: remove takes away the link
        // itself, so the recursive removal cannot follow it into elsewhere.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.prepare();
        auto server = makeServer();
        EXPECT_FALSE(start(*server));
        EXPECT_FALSE(QFileInfo::exists(elsewhere + "/ai-admin.sock"));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Were the folder opened by mistake, a process of another user still gets no answer.
TEST_F(AIAdminServerTest, RefusesAConnectionFromAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    auto server = makeServer();
    // The modes are widened only after the start, because a folder open to others is refused at
    // that point. Once they are widened, file permissions no longer keep the other user out, and
    // the server itself has to.
    ASSERT_TRUE(start(*server));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    // Encoded before the fork: the server's threads do not exist in the child, and a lock one of
    // them held, such as the allocator's, would stay locked there.
    const QByteArray socketPath = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(11);
        const char request[] = "{\"tool\":\"hello\",\"args\":{}}\n";
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        // End of file and a read error both count as unanswered; a single byte is enough for exit
        // code 12.
        char answer[64];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 12 : 0); // the connection ends unanswered
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no setuid, 11: could not connect, 12: answered";
    EXPECT_EQ(handled(), 0u);
    // The refusal depends on the peer's user: with the modes still widened, a call from the
    // server's own user is answered.
    EXPECT_EQ(AIAdminChannel::call(Request{"own", {}}, path, 5), Response::success("answer to own"));
}
