#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinCore/Archive/WebAuthenticationSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tessarin {
namespace {

struct Answers {
    std::vector<std::optional<QUrl>> received;
    WebAuthenticationSession::Completion completion() {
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

    EXPECT_FALSE(SignInCallback::shared().deliver(QUrl("https://elsewhere/auth?code=x")));
    const QUrl callback("tessarin://auth?state=" + signIn.state() + "&code=c-1");
    EXPECT_TRUE(SignInCallback::shared().deliver(callback));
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
    session.start(QUrl("https://archive.tessarin.app/connect/desktop"), second.completion());
    EXPECT_EQ(first.received, (std::vector<std::optional<QUrl>>{std::nullopt}));
    session.cancel();
    EXPECT_EQ(second.received, (std::vector<std::optional<QUrl>>{std::nullopt}));

    WebAuthenticationSession refused([](const QUrl&) { return false; });
    Answers third;
    refused.start(QUrl("https://archive.tessarin.app/connect/desktop"), third.completion());
    EXPECT_EQ(third.received.size(), 1u);

    WebAuthenticationSession brief([](const QUrl&) { return true; }, 50);
    Answers fourth;
    brief.start(QUrl("https://archive.tessarin.app/connect/desktop"), fourth.completion());
    QElapsedTimer clock;
    clock.start();
    while (fourth.received.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fourth.received, (std::vector<std::optional<QUrl>>{std::nullopt}));
}

} // namespace
} // namespace tessarin
