/*
 * Drives a capture link to a given stage, moves a fake clock past that stage's time limit and
 * checks how the link ends. Each test connects a PhoneDriver, stores a new offset in skewMs and
 * waits for the published state, so the limits follow the offset while the waits themselves run in
 * real time. Offsets count from start, not from the previous step.
 */
#include "CaptureServerFixture.h"

#include <atomic>

namespace tessarin::test {

// The link rules measured on a clock that stands still until the test moves it forward, checked every
// few milliseconds.
class CaptureWatchdogTests : public CaptureServerFixture {
protected:
    const QDateTime start = QDateTime::currentDateTimeUtc();
    std::atomic<qint64> skewMs{0};

    void SetUp() override {
        CaptureServer::Options with = options();
        with.clock = [this] { return start.addMSecs(skewMs.load()); };
        with.watchdogMs = 20;
        startServer(with);
    }

    bool endsWith(const QString& reason) {
        // The error alone is not enough: the transport must be gone from the same state as well.
        return waitForState([&](const Capture::State& s) { return s.lastError == reason && !s.transport; });
    }
};

TEST_F(CaptureWatchdogTests, ACodeNotTypedInAMinuteEndsTheLinkAndCounts) {
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(phone.agree());
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.code.has_value(); }));
    skewMs = 59'000;
    phone.sendMessage(hello("PHONE-A"));
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.code.has_value(); }));
    // The hello went out at 59 s, yet the link ends at 61 s, so a message does not extend the time
    // for typing the code.
    skewMs = 61'000;
    ASSERT_TRUE(endsWith("The code was not answered in time."));
    EXPECT_EQ(latestState()->unansweredCodes, 1);
    EXPECT_TRUE(phone.closedByDesktop());
}

TEST_F(CaptureWatchdogTests, AConnectionWithoutKeysEndsAfterTenSeconds) {
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.transport.has_value(); }));
    skewMs = 11'000;
    ASSERT_TRUE(endsWith("A connection never finished the key agreement."));
    // The keys were never agreed, so no code was left unanswered.
    EXPECT_EQ(latestState()->unansweredCodes, 0);
}

TEST_F(CaptureWatchdogTests, APairedPhoneThatFallsSilentIsDropped) {
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    skewMs = 44'000;
    phone.sendMessage(StatusMessage(QStringLiteral("ready"), false, 0, std::nullopt).toJson());
    // The status must arrive while the clock still shows 44 s. The silence is then 36 s at 80 s,
    // which is tolerated, and 46 s at 90 s, which is not.
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::Status>().empty(); }));
    skewMs = 80'000;
    EXPECT_EQ(latestState()->device->deviceId, QStringLiteral("PHONE-A"));
    skewMs = 90'000;
    ASSERT_TRUE(endsWith("The phone stopped answering."));
    EXPECT_EQ(latestState()->unansweredCodes, 0);
}

TEST_F(CaptureWatchdogTests, ACandidateThatDoesNotProveItselfIsTurnedAway) {
    PhoneDriver current(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(current));
    PhoneDriver waiting(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    waiting.send(waiting.end().beginFrame());
    // The desktop has answered the candidate before the clock jumps; the driver never sends its
    // accept, so the candidate stays unproven.
    ASSERT_TRUE(waiting.nextFrame());
    // Ten and a half seconds is past the ten a candidate has, not "ten" in whole seconds.
    skewMs = 10'500;
    EXPECT_EQ(refusal(waiting, false), QStringLiteral("busy"));
    EXPECT_TRUE(waiting.closedByDesktop());
    EXPECT_EQ(latestState()->device->deviceId, QStringLiteral("PHONE-A"));
}

} // namespace tessarin::test
