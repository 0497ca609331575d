/*
 * Checks sealed frames between two CaptureSeal ends that hold the same two byte strings in
 * opposite order. seal wraps an inner kind and payload in a frame of kind 7, and open takes that
 * frame's body without its header. Each end counts what it sent and received, and a body opens
 * only when its place in the sequence matches the receiver's count, so the order of calls within a
 * test matters.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureSeal.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Two ends of one channel: what one seals, the other opens.
struct SealPair : ::testing::Test {
    QByteArray a = QByteArray(32, 'a');
    QByteArray b = QByteArray(32, 'b');
    CaptureSeal sender{a, b};
    CaptureSeal receiver{b, a};

    static QByteArray body(const QByteArray& frame) { return frame.mid(5); }

    // False means either that the body opened or that the error was of another kind. A body that
    // does open moves the receiver's counter, which affects the checks after it.
    bool refused(const QByteArray& frameBody) {
        try {
            receiver.open(frameBody);
        } catch (const CaptureChannelError& error) {
            return error.kind() == CaptureChannelError::Kind::notAuthentic;
        }
        return false;
    }
};

} // namespace

TEST_F(SealPair, AnEmptyPayloadMakesA22ByteFrame) {
    const QByteArray frame = sender.seal(FrameKind::control, {});
    // Five header bytes leave a body of 17 for an empty payload. The inner kind travels inside
    // that body, since the outer byte is 7 whatever was sealed.
    EXPECT_EQ(frame.size(), 22);
    EXPECT_EQ(frame[0], 7);
    EXPECT_EQ(receiver.open(body(frame)), (OpenedFrame{1, {}}));
    // The counter fills the end of a 12-byte nonce, high byte first.
    EXPECT_EQ(CaptureSeal::nonce(0x0102).toHex(), "000000000000000000000102");
}

TEST_F(SealPair, CountersMoveOnlyTheirOwnDirection) {
    const QByteArray frame = sender.seal(FrameKind::preview, "x");
    EXPECT_EQ(sender.sent(), 1u);
    EXPECT_EQ(sender.received(), 0u);
    receiver.open(body(frame));
    EXPECT_EQ(receiver.received(), 1u);
    EXPECT_EQ(receiver.sent(), 0u);
}

TEST_F(SealPair, AReplayedOrReorderedFrameIsRefused) {
    const QByteArray first = body(sender.seal(FrameKind::control, "first"));
    const QByteArray second = body(sender.seal(FrameKind::control, "second"));
    // The receiver still expects the first frame, so the second fails. Its count must stay at 0,
    // or the first could not be opened afterwards.
    EXPECT_TRUE(refused(second));
    EXPECT_EQ(receiver.received(), 0u);
    EXPECT_EQ(receiver.open(first).payload, "first");
    EXPECT_TRUE(refused(first)) << "the same body opened twice";
    EXPECT_EQ(receiver.open(second).payload, "second");
}

TEST_F(SealPair, AFlippedByteOrAShortBodyIsRefusedWithoutMovingTheCounter) {
    QByteArray tampered = body(sender.seal(FrameKind::control, "hello"));
    // Damages the first byte, one further in and the last, flipping a single bit in each.
    for (const int at : {0, 3, static_cast<int>(tampered.size()) - 1}) {
        QByteArray copy = tampered;
        copy[at] = static_cast<char>(copy[at] ^ 0x40);
        EXPECT_TRUE(refused(copy)) << at;
    }
    EXPECT_TRUE(refused(tampered.left(16)));
    EXPECT_EQ(receiver.received(), 0u);
    EXPECT_EQ(receiver.open(tampered).payload, "hello");
}

TEST_F(SealPair, AnInnerPayloadOverItsKindsCeilingIsRefusedAfterCounting) {
    EXPECT_EQ(receiver.open(body(sender.seal(FrameKind::control, QByteArray(262144, 'c')))).payload.size(),
              262144);
    // This body is authentic but its payload is one byte over the control ceiling. It is counted
    // all the same, which keeps the receiver in step with the sender.
    EXPECT_TRUE(refused(body(sender.seal(FrameKind::control, QByteArray(262145, 'c')))));
    EXPECT_EQ(receiver.received(), 2u);
}

TEST_F(SealPair, AnUnknownInnerKindIsHandedToTheCaller) {
    const QByteArray frame = sender.seal(static_cast<FrameKind>(9), "short");
    EXPECT_EQ(receiver.open(body(frame)), (OpenedFrame{9, "short"}));
}
