/*
 * Checks the client half of the AI-admin channel: how messages become JSON and back, where the
 * socket path comes from, and what a call makes of good, bad, late or missing answers. The message
 * and location tests need no socket. Where an app is needed, a FakeApp serves a path in a
 * temporary folder and its lambda plays the app's side on the connection's descriptor. A call
 * returns a Response or throws, and callError turns the thrown Error into its text so that it can
 * be compared whole.
 */
#include "EnvironmentStandIn.h"
#include "RawSocket.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarin;
using AIAdminChannel::ClientError;
using AIAdminChannel::DecodingError;
using AIAdminChannel::Request;
using AIAdminChannel::Response;
using test::FakeApp;

namespace {

const QString notRunning = QStringLiteral("The TESSARIN app is not running, or AI admin is off. Open the app "
                                          "and turn on Settings \u203A AI admin.");

// MSG_NOSIGNAL matters when the client has already hung up, as it may on an oversized answer:
// without it the write would raise SIGPIPE and end the whole test process.
void sendBytes(int fd, const QByteArray& bytes) {
    ::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
}

// The text a failed call throws, or "" when it succeeds.
QString callError(const QString& path, int timeout = 5) {
    try {
        AIAdminChannel::call(Request{"hello", {}}, path, timeout);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

class AIAdminChannelTest : public ::testing::Test {
protected:
    QString socketPath() const { return dir.filePath("app.sock"); }
    QTemporaryDir dir;
};

} // namespace

TEST(AIAdminChannelMessages, ResponsesLeaveOutAbsentValues) {
    // QJsonObject returns its keys sorted, so error comes before ok below, whatever order the
    // encoder wrote.
    const auto keys = [](const Response& response) {
        return QJsonDocument::fromJson(AIAdminChannel::encode(response)).object().keys();
    };
    EXPECT_EQ(keys(Response::success("done")), (QStringList{"ok", "result"}));
    EXPECT_EQ(keys(Response::failure("no")), (QStringList{"error", "ok"}));
    // A line feed ends a message on the wire, so one inside a value has to leave the encoder
    // escaped; a raw one would cut the answer short.
    EXPECT_FALSE(AIAdminChannel::encode(Response::success("a\nb")).contains('\n'));
}

TEST(AIAdminChannelMessages, RequestsRoundTrip) {
    const Request request{"set_find_spot",
                          {{"ids", "3,1,2"}, {"place", "Sandby borg, \u00D6land"}, {"_client", ""}}};
    EXPECT_EQ(AIAdminChannel::decodeRequest(AIAdminChannel::encode(request)), request);
}

TEST(AIAdminChannelMessages, DecodesResponsesStrictly) {
    struct Case {
        const char* json;
        std::optional<Response> expected; // none: unreadable
    };
    // ok must be present and a real boolean, while result and error may be missing or null, which
    // both decode to nullopt. Wrong types are not converted: a result of 12 makes the whole answer
    // unreadable.
    const Case cases[] = {
        {R"({"ok":true,"result":"x"})", Response::success("x")},
        {R"({"ok":true})", Response{true, std::nullopt, std::nullopt}},
        {R"({"result":null,"ok":false,"error":null})", Response{false, std::nullopt, std::nullopt}},
        {R"({"error":"refused","ok":false})", Response::failure("refused")},
        {R"({"result":"x"})", std::nullopt},
        {R"({"ok":"true"})", std::nullopt},
        {R"({"ok":true,"result":12})", std::nullopt},
        {R"([{"ok":true}])", std::nullopt},
        {R"({"ok":true)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected)
            EXPECT_EQ(AIAdminChannel::decodeResponse(c.json), *c.expected);
        else
            EXPECT_THROW(AIAdminChannel::decodeResponse(c.json), DecodingError);
    }
}

TEST(AIAdminChannelMessages, RequestsNeedTextToolAndTextArguments) {
    // args is required even when there is nothing to pass, and its values must be strings, so a
    // numeric limit of 5 is refused.
    for (const char* json : {R"({"tool":"x"})", R"({"args":{}})", R"({"tool":"x","args":{"limit":5}})",
                             R"({"tool":1,"args":{}})", R"({"tool":"x","args":[]})", "not json"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(AIAdminChannel::decodeRequest(json), DecodingError);
    }
}

TEST(AIAdminChannelLocation, FollowsTheVariableThenTheRuntimeFolder) {
    test::EnvironmentStandIn socket("TESSARIN_AI_ADMIN_SOCKET", "");
    test::EnvironmentStandIn runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(AIAdminChannel::socketURL(), "/run/user/1000/TESSARIN/ai-admin.sock");
    // With both variables set, this one wins and is taken as the full path, with no folder or file
    // name added.
    socket.set("/tmp/elsewhere/app.sock");
    EXPECT_EQ(AIAdminChannel::socketURL(), "/tmp/elsewhere/app.sock");
    socket.set("relative.sock");
    EXPECT_EQ(AIAdminChannel::socketURL(), QDir::current().absoluteFilePath("relative.sock"));
    socket.set(std::nullopt);
    runtime.set(std::nullopt);
    const QString fallback = AIAdminChannel::socketURL();
    EXPECT_TRUE(fallback.endsWith("/TESSARIN/ai-admin.sock")) << fallback.toStdString();
    EXPECT_FALSE(fallback.startsWith("/run/user/1000"));
}

TEST_F(AIAdminChannelTest, NothingListeningIsReportedAtOnce) {
    QElapsedTimer timer;
    timer.start();
    // A 30-second limit against the 5-second bound below shows that a failed connection ends the
    // call without waiting the limit out.
    EXPECT_EQ(callError(socketPath(), 30), notRunning);
    EXPECT_EQ(callError(""), notRunning);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(AIAdminChannelTest, SocketPathsAreMeasuredInBytes) {
    const int limit = LocalSocket::maxPathBytes();
    const QString base = dir.path() + "/";
    // Both paths have the same number of characters and differ only in bytes. With a limit of 100
    // and a base of 30 bytes, fits gets 70 letters; oneOver gets 69 and the two-byte letter, which
    // makes 101.
    const QString fits = base + QString(limit - base.toUtf8().size(), 'a');
    const QString oneOver =
        base + QString(limit - base.toUtf8().size() - 1, 'a') + QChar(0x00E9); // é: 2 bytes
    ASSERT_EQ(fits.toUtf8().size(), limit);
    ASSERT_EQ(oneOver.toUtf8().size(), limit + 1);
    EXPECT_EQ(callError(fits), notRunning);
    EXPECT_EQ(callError(oneOver), "The socket path is too long.");
}

TEST_F(AIAdminChannelTest, SendsOneLineAndReadsTheFirstLineBack) {
    FakeApp app(socketPath(),
                [](int fd) { sendBytes(fd, "{\"ok\":true,\"result\":\"first\"}\n{\"ok\":false}\n"); });
    const Request request{"get_object", {{"id", "12"}}};
    EXPECT_EQ(AIAdminChannel::call(request, socketPath(), 5), Response::success("first"));
    EXPECT_EQ(AIAdminChannel::decodeRequest(app.requestLine()), request);
}

TEST_F(AIAdminChannelTest, AnAnswerWithoutLineFeedIsNoAnswer) {
    struct Case {
        const char* name;
        QByteArray reply;
    };
    for (const Case& c : {Case{"closed at once", ""}, Case{"no line feed", R"({"ok":true,"result":"x"})"}}) {
        SCOPED_TRACE(c.name);
        // Both passes use one path, and bind fails on a path that exists, so a file left by the
        // previous pass has to go first.
        QFile::remove(socketPath());
        FakeApp app(socketPath(), [&c](int fd) { sendBytes(fd, c.reply); });
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(callError(socketPath(), 30), "The app did not answer in time.");
        EXPECT_LT(timer.elapsed(), 5000); // the peer's end, not the time-out
    }
}

TEST_F(AIAdminChannelTest, GivesUpWhenTheAppStaysSilent) {
    std::atomic<bool> release = false;
    // The handler keeps the connection open without writing, so the client's one-second limit ends
    // the call and not a closed peer. release is declared before app and therefore destroyed after
    // it.
    FakeApp app(socketPath(), [&release](int) { test::waitUntil([&] { return release.load(); }); });
    EXPECT_EQ(callError(socketPath(), 1), "The app did not answer in time.");
    release = true;
}

TEST_F(AIAdminChannelTest, AnUnreadableAnswerIsADecodingError) {
    FakeApp app(socketPath(), [](int fd) { sendBytes(fd, "{\"result\":\"x\"}\n"); });
    EXPECT_THROW(AIAdminChannel::call(Request{"hello", {}}, socketPath(), 5), DecodingError);
}

TEST_F(AIAdminChannelTest, AnswersAreBoundedAt32MiB) {
    constexpr qsizetype limit = 32 * 1024 * 1024;
    const QByteArray head = R"({"ok":true,"result":")";
    const QByteArray tail = "\"}\n";
    // The limit counts the line feed too. The head has 21 bytes and the tail 3, so the text is
    // 33554432 - 24 = 33554408 letters, the size expected below.
    const QByteArray largest = head + QByteArray(limit - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(largest.size(), limit);
    {
        FakeApp app(socketPath(), [&](int fd) { sendBytes(fd, largest); });
        EXPECT_EQ(AIAdminChannel::call(Request{"x", {}}, socketPath(), 10).result->size(),
                  largest.size() - 24);
    }
    QFile::remove(socketPath());
    FakeApp app(socketPath(), [&](int fd) { sendBytes(fd, "a" + largest); });
    EXPECT_EQ(callError(socketPath(), 10), "The answer was too large.");
}

// A listener of another user could read the session and forge answers: the client treats it as no app.
TEST_F(AIAdminChannelTest, RefusesAListenerOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QByteArray path = QFile::encodeName(socketPath());
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), path.size());
        ::umask(0);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0)
            ::_exit(4);
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            const char answer[] = "{\"ok\":true,\"result\":\"forged\"}\n";
            ::send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
            ::close(fd);
        }
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(socketPath()); }));
    // The child answers a connection with a well-formed success, so the error has to come from who
    // is listening and not from what was sent.
    EXPECT_EQ(callError(socketPath()), notRunning);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
