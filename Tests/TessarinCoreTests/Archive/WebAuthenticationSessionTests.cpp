/*
 * Follows sign-in attempts from start to their single ending, with functions standing in for the
 * browser's opener and, in the last test, scripts named xdg-open. After start an attempt waits
 * until a callback is delivered through the shared SignInCallback, or until it is cancelled,
 * replaced, timed out or found not to have opened. Answers records every completion, so a test can
 * tell one ending from none or two. Endings that come from a timer or a child process need the
 * event loop, which those tests run by hand for at most five seconds.
 */
#include "EnvironmentStandIn.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinCore/Archive/WebAuthenticationSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace tessarin {
namespace {

// Each entry is one completion, and nullopt is an ending without an answer, so an empty list means
// that the attempt has not ended.
struct Answers {
    std::vector<std::optional<QUrl>> received;
    WebAuthenticationSession::Completion completion() {
        // The function holds this object's address, so an Answers must stay in place until its
        // attempt has ended.
        return [this](const std::optional<QUrl>& callback) { received.push_back(callback); };
    }
};

TEST(WebAuthenticationSession, TheBrowsersAnswerCompletesTheAttemptOnce) {
    std::vector<QUrl> opened;
    WebAuthenticationSession session([&](const QUrl& page) {
        opened.push_back(page);
        return true;
    });
    const ArchiveSignIn signIn;
    Answers answers;
    session.start(signIn.url("desk"), answers.completion());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(session.isWaiting());

    // An address that is not the sign-in callback is turned down and leaves the attempt waiting;
    // the delivery below still completes it.
    EXPECT_FALSE(SignInCallback::shared().deliver(QUrl("https://elsewhere/auth?code=x")));
    const QUrl callback("tessarin://auth?state=" + signIn.state() + "&code=c-1");
    EXPECT_TRUE(SignInCallback::shared().deliver(callback));
    // A browser may hand over the same address twice; the repeat must not complete the attempt
    // again.
    SignInCallback::shared().deliver(callback);
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_EQ(signIn.code(*answers.received[0]), "c-1");
    EXPECT_FALSE(session.isWaiting());
}

TEST(WebAuthenticationSession, CancelledReplacedOrUnopenedAttemptsEndWithNothing) {
    WebAuthenticationSession session([](const QUrl&) { return true; });
    Answers first;
    Answers second;
    session.start(QUrl("https://archive.tessarin.app/connect/desktop"), first.completion());
    // A session holds one attempt at a time: starting another ends the first with nothing, before
    // any cancel.
    session.start(QUrl("https://archive.tessarin.app/connect/desktop"), second.completion());
    EXPECT_EQ(first.received, (std::vector<std::optional<QUrl>>{std::nullopt}));
    session.cancel();
    EXPECT_EQ(second.received, (std::vector<std::optional<QUrl>>{std::nullopt}));

    WebAuthenticationSession refused([](const QUrl&) { return false; });
    Answers third;
    refused.start(QUrl("https://archive.tessarin.app/connect/desktop"), third.completion());
    // A refused opening completes inside start, so no events need to be processed first.
    EXPECT_EQ(third.received.size(), 1u);

    // With this short limit the attempt ends by itself, once the loop below lets its timer fire.
    WebAuthenticationSession brief([](const QUrl&) { return true; }, 50);
    Answers fourth;
    brief.start(QUrl("https://archive.tessarin.app/connect/desktop"), fourth.completion());
    QElapsedTimer clock;
    clock.start();
    while (fourth.received.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fourth.received, (std::vector<std::optional<QUrl>>{std::nullopt}));
}

// The desktop's opener: none on the path, or one that finds no browser, ends the attempt as not
// opened; one that keeps running with the browser is a sign-in that waits.
TEST(WebAuthenticationSession, WithoutABrowserTheAttemptEndsAsNotOpened) {
    QTemporaryDir bin;
    // The temporary directory replaces the whole search path, so an xdg-open installed on the
    // machine cannot be found and no real browser opens.
    const test::EnvironmentStandIn path("PATH", bin.path().toUtf8());
    // Writes the opener anew, replacing the previous script. It is closed before use so that its
    // text is on disk, and needs the execute permission to be started as a program.
    const auto standIn = [&](const QByteArray& script) {
        QFile opener(bin.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n" + script);
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QUrl page("https://archive.tessarin.app/connect/desktop");
    using Ending = WebAuthenticationSession::Ending;

    WebAuthenticationSession none;
    Answers missing;
    none.start(page, missing.completion());
    // With no program to start, the failure is known at once and the completion has already run
    // when start returns.
    EXPECT_EQ(missing.received.size(), 1u) << "no xdg-open";
    EXPECT_EQ(none.ending(), Ending::notOpened);

    standIn("exit 3\n");
    WebAuthenticationSession failing;
    Answers failed;
    failing.start(page, failed.completion());
    QElapsedTimer clock;
    clock.start();
    // This opener does start, so its failure shows only in its exit code, which arrives through
    // the event loop.
    while (failed.received.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(failed.received.size(), 1u);
    EXPECT_EQ(failing.ending(), Ending::notOpened);

    standIn("sleep 2\n");
    WebAuthenticationSession opening;
    Answers waiting;
    opening.start(page, waiting.completion());
    EXPECT_TRUE(opening.isWaiting());
    opening.cancel();
    // The ending tells a cancelled attempt from one that never opened, although both complete
    // without an answer.
    EXPECT_EQ(opening.ending(), Ending::cancelled);
}

} // namespace
} // namespace tessarin
