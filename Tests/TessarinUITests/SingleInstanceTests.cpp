/*
 * Checks that a library is held by one program at a time and that a later start passes its
 * arguments to the holder over a local socket. The fixture pins a library in a temporary
 * environment, and `start` hands that pin to real child processes. When the holder lives in the
 * test itself, `runUntil` must keep this process's event loop turning, or the holder could not
 * answer. `refusal` probes the lock from outside, and `exchange` talks to the socket directly,
 * without a second program.
 */
#include "TessarinUI/Window/SingleInstance.h"

#include "TessarinCatalog/Library/LibraryLock.h"
#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

using namespace tessarin;

namespace {

using Kind = LibraryLock::LockError::Kind;
// An upper limit for one wait, in milliseconds; waits end as soon as their condition holds, so a
// passing run does not use it up.
constexpr int waitMs = 20000;

std::optional<Kind> refusal(const QString& root) {
    try {
        // The returned lock is a discarded temporary, gone again before the next statement, so a
        // successful probe leaves the library free for whoever claims it next.
        LibraryLock::acquire(root);
        return std::nullopt;
    } catch (const LibraryLock::LockError& error) {
        return error.kind();
    }
}

class SingleInstanceTest : public ::testing::Test, protected test::WindowFixture {
protected:
    // Members are initialised after the base classes, so this call already finds a finished
    // WindowFixture.
    QString library = pinnedLibrary();

    // A later start of `program` on the library pinned for this test, from the test's folder.
    void start(QProcess& process, const QString& program, const QStringList& arguments = {}) {
        // This local hides the fixture's member of the same name, hence `this->environment` below.
        // The child keeps the system's variables and takes just the pin from the fixture, so a
        // test changes the pin there before it calls `start`.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(LibraryLocation::environmentKey,
                           this->environment.value(LibraryLocation::environmentKey));
        // The child shows its windows on no screen, so the tests also run where there is no
        // display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // A relative argument such as photo.jpg is therefore meant relative to the test's folder,
        // not to the folder the tests run in.
        process.setWorkingDirectory(folder.path());
        process.start(program, arguments);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(process.waitForStarted(waitMs));
    }

    // Runs the event loop until `done` says so or the time is up.
    template <typename Done> static bool runUntil(Done done, int timeoutMs = waitMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Asked once more after the loop, so a condition met during the last round of events
        // counts even if the time ran out meanwhile.
        return done();
    }

    // Sends `bytes` to the holder's socket and answers what it sends back before it closes.
    QByteArray exchange(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::socketPath(library));
        QByteArray answer;
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
        // The holder runs in this same thread, so a blocking wait on the socket would keep it from
        // accepting. The text returned on failure keeps a missing connection from looking like the
        // empty answer to a refused request.
        if (!runUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }))
            return "not connected";
        socket.write(bytes);
        runUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; });
        return answer;
    }
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartHandsItsArgumentsToTheHolderAndEnds) {
    SingleInstance holder;
    // False means that there was nobody to hand over to and that `holder` has now taken the
    // library itself.
    ASSERT_FALSE(holder.handOver(library, {}, waitMs)) << "a free library is taken, not handed over";
    EXPECT_EQ(holder.heldRoot(), library);
    QWidget window;
    // Starts out minimized so that the last two checks can show that the later start brought the
    // window back.
    window.showMinimized();
    answerLaterStarts(holder, window);
    std::optional<QStringList> received;
    QObject::connect(&holder, &SingleInstance::requested,
                     [&](const QStringList& arguments) { received = arguments; });
    // The callback store is shared by the whole process; emptying it keeps an address left by an
    // earlier test from passing for this one.
    SignInCallback::shared().take();

    const QString address = QStringLiteral("tessarin://auth?code=c1&state=s1");
    QProcess later;
    start(later, TESSARIN_APP_PROGRAM, {address, QStringLiteral("photo.jpg")});
    // Waits with the event loop running, since the request arrives through it. Waiting for the
    // child to finish first would block the very holder that the child is waiting for.
    ASSERT_TRUE(runUntil([&] { return received.has_value(); })) << later.readAllStandardError().toStdString();
    // The address arrives unchanged, while photo.jpg was made absolute by the later start, whose
    // working folder the holder does not share.
    EXPECT_EQ(*received, QStringList({address, QDir(folder.path()).filePath("photo.jpg")}));
    ASSERT_TRUE(later.waitForFinished(waitMs));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);

    EXPECT_EQ(SignInCallback::shared().take(), QUrl(address)) << "the sign-in finds the callback address";
    // Taking the address removes it, so one callback cannot serve two sign-ins.
    EXPECT_FALSE(SignInCallback::shared().take());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(SingleInstanceTest, OfTwoAppsStartedTogetherOneOpensTheLibraryAndTheOtherHandsOver) {
    QProcess first, second;
    start(first, TESSARIN_APP_PROGRAM);
    start(second, TESSARIN_APP_PROGRAM);
    const QDeadlineTimer deadline(waitMs);
    // Either program may win the race, so both are polled in short turns until one of them ends.
    while (first.state() == QProcess::Running && second.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        first.waitForFinished(20);
        second.waitForFinished(20);
    }
    const bool firstEnded = first.state() == QProcess::NotRunning;
    // If neither has ended, `ended` names the second, still running, and the assertion below stops
    // the test. If both have ended, the check that the holder is running fails.
    QProcess& ended = firstEnded ? first : second;
    QProcess& holder = firstEnded ? second : first;
    ASSERT_EQ(ended.state(), QProcess::NotRunning) << "neither start ended";
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
    EXPECT_EQ(holder.state(), QProcess::Running) << holder.readAllStandardError().toStdString();
    EXPECT_EQ(refusal(library), Kind::inUse);

    // Killing gives the holder no chance to clean up, so the free library below shows that a lock
    // does not outlive its process.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(waitMs));
    EXPECT_FALSE(refusal(library)) << "the library is free once its holder is gone";
}

TEST_F(SingleInstanceTest, TheLibraryToolSaysTheLibraryIsInUse) {
    // The second root does not exist: holding it must work all the same, and neither the lock nor
    // the refused tool may create it.
    for (const QString& root : {library, folder.filePath("Not made yet")}) {
        SCOPED_TRACE(root.toStdString());
        environment.insert(LibraryLocation::environmentKey, root);
        // Lives for one pass of the loop, so each root is held just while its own tool runs.
        const LibraryLock held = LibraryLock::acquire(root);
        QProcess tool;
        start(tool, TESSARIN_CREATE_LIBRARY_PROGRAM);
        ASSERT_TRUE(tool.waitForFinished(waitMs));
        EXPECT_EQ(tool.exitCode(), 2);
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()),
                  "The library at " + root + " is in use by another TESSARIN window.\n");
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("Not made yet"))) << "nothing is made beside the holder";
}

TEST_F(SingleInstanceTest, TheLibraryToolAnswersArgumentsWithItsUsageAndMakesNothing) {
    const QString root = folder.filePath("Not made");
    environment.insert(LibraryLocation::environmentKey, root);
    struct Case {
        QStringList arguments;
        int exitCode;
        bool usageOnStandardOutput;
    };
    // Help counts as success only when asked for alone. With a further argument it is an error
    // like the unknown ones: exit code 2 and the usage on standard error.
    for (const Case& c : {Case{{"--help"}, 0, true}, Case{{"-h"}, 0, true}, Case{{"--bogus"}, 2, false},
                          Case{{"extra"}, 2, false}, Case{{"--help", "extra"}, 2, false}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess tool;
        start(tool, TESSARIN_CREATE_LIBRARY_PROGRAM, c.arguments);
        ASSERT_TRUE(tool.waitForFinished(waitMs));
        EXPECT_EQ(tool.exitCode(), c.exitCode);
        // Reading a stream empties it, so both are kept here for the several checks and the
        // failure message.
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE((c.usageOnStandardOutput ? out : err).startsWith("Usage: create-default-library"))
            << out.toStdString() << err.toStdString();
        EXPECT_TRUE((c.usageOnStandardOutput ? err : out).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root)) << "an argument makes no library";
    }
}

TEST_F(SingleInstanceTest, ASessionOpensOnlyALibraryNoOtherProgramHolds) {
    {
        // The inner scope ends this lock before the second half, where the same library must open.
        const LibraryLock held = LibraryLock::acquire(library);
        SingleInstance instance;
        Session session(*defaults, environment, [&](const QString& root) { instance.claim(root); });
        EXPECT_EQ(session.model(), nullptr);
        ASSERT_TRUE(session.failure());
        // The session reports the refusal instead of throwing it, with the lock's own message
        // after its prefix.
        EXPECT_EQ(*session.failure(), "No library at " + library + ": The library at " + library +
                                          " is in use by another TESSARIN window.");
    }
    // Declared before the session and so destroyed after it: the library stays held until the
    // session is gone.
    SingleInstance instance;
    Session session(*defaults, environment, [&](const QString& root) { instance.claim(root); });
    EXPECT_NE(session.model(), nullptr);
    EXPECT_EQ(instance.heldRoot(), library);
    EXPECT_EQ(refusal(library), Kind::inUse);
}

TEST_F(SingleInstanceTest, HoldingAnotherLibraryLetsGoOfTheFirst) {
    const QString moved = folder.filePath("Moved library");
    SingleInstance instance;
    instance.claim(library);
    // Claiming the root already held must succeed; the instance may not be refused by its own
    // lock.
    instance.claim(library);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath(library)));
    instance.claim(moved);
    EXPECT_EQ(instance.heldRoot(), moved);
    EXPECT_FALSE(refusal(library));
    // The socket goes together with the lock, so no later start finds an address where nobody
    // listens.
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::socketPath(library)));
    EXPECT_EQ(refusal(moved), Kind::inUse);
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::socketPath(moved)));
}

TEST_F(SingleInstanceTest, AStartIsAboutThePinnedLibraryElseTheOneBeingMoved) {
    const QString elsewhere = folder.filePath("Elsewhere");
    LibraryLocation::requestMove(library, elsewhere, *defaults);
    EXPECT_EQ(SingleInstance::libraryOfThisStart(environment, *defaults), library);
    const QString other = folder.filePath("Other");
    // The first request named the pinned library itself, so either rule would have given the same
    // answer. A move of another library tells them apart.
    LibraryLocation::requestMove(other, elsewhere, *defaults);
    EXPECT_EQ(SingleInstance::libraryOfThisStart(environment, *defaults), library) << "the pin comes first";
    // With an empty environment there is no pin, and the answer is the library moved from, not its
    // destination.
    EXPECT_EQ(SingleInstance::libraryOfThisStart({}, *defaults), other)
        << "the start that moves holds the library";
}

TEST_F(SingleInstanceTest, TheHolderTakesOnlyWholeRequestsAndKeepsListening) {
    SingleInstance holder;
    holder.claim(library);
    int requests = 0;
    QStringList last;
    QObject::connect(&holder, &SingleInstance::requested, [&](const QStringList& arguments) {
        ++requests;
        last = arguments;
    });
    // In turn: no JSON at all, an argument that is not a string, arguments that are not a list,
    // and a document that is not an object.
    for (const QByteArray& bad : {QByteArray("nonsense\n"), QByteArray("{\"arguments\": [1]}\n"),
                                  QByteArray("{\"arguments\": \"x\"}\n"), QByteArray("[]\n")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(exchange(bad), QByteArray());
    }
    EXPECT_EQ(requests, 0);
    // Sent after all the bad requests, so it also shows that none of them stopped the holder from
    // listening.
    EXPECT_EQ(exchange("{\"arguments\": [\"tessarin://auth?code=2\"]}\n"), QByteArray("ok\n"));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(last, QStringList{"tessarin://auth?code=2"});
}

TEST_F(SingleInstanceTest, ArgumentsNameFilesAbsolutelyAndKeepAddressesAndOptions) {
    const QString here = QDir::currentPath();
    // A scheme, a leading slash or a leading dash leaves an argument as it is; only sherd.jpg is
    // joined to the current folder.
    EXPECT_EQ(SingleInstance::portableArguments(
                  {"tessarin://auth?code=x", "sherd.jpg", "/photos/a.jpg", "--verbose"}),
              QStringList({"tessarin://auth?code=x", here + "/sherd.jpg", "/photos/a.jpg", "--verbose"}));
}

TEST_F(SingleInstanceTest, OnlyCallbackAddressesReachTheSignIn) {
    SignInCallback::shared().take();
    // The last address begins with the right letters but has another scheme, so a mere comparison
    // of beginnings would let it through.
    deliverAddresses({"https://archive.example/connect", "/photos/a.jpg", "sherd.jpg", "tessarinx://auth"});
    EXPECT_FALSE(SignInCallback::shared().take());
    deliverAddresses({"tessarin://auth?code=old", "/photos/a.jpg", "tessarin://auth?code=new"});
    EXPECT_EQ(SignInCallback::shared().take(), QUrl("tessarin://auth?code=new"))
        << "the latest address counts";
    EXPECT_FALSE(SignInCallback::shared().take());
}
