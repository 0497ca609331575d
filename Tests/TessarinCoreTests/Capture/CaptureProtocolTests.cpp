/*
 * Pins down the framing of the capture link in exact bytes and limits. A frame is one kind byte, a
 * four-byte big-endian length and the payload. FrameCodec::encode builds such frames and
 * FrameCodec::drain cuts them from the front of a growing buffer, leaving behind what is
 * incomplete. Ceilings are tested on both sides of their last allowed value, because a header is
 * judged before its payload arrives. The later tests follow a picture as it is split into pieces
 * and put together again.
 */
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"
#include "TessarinCore/Capture/CaptureProtocol/ImageAssembly.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace tessarin;

namespace {

// Just a header announcing `length` bytes, as the first bytes of a frame arrive.
QByteArray header(std::uint8_t kind, quint32 length) {
    // The shifts 24, 16, 8 and 0 put the high byte first, so a length of 300 becomes 00 00 01 2c.
    // Nothing checks the length here, which lets a test announce more than encode would be asked
    // to carry.
    QByteArray bytes;
    bytes.append(static_cast<char>(kind));
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((length >> shift) & 0xff));
    return bytes;
}

// Returns the error drain threw, or nothing when it accepted the header. The buffer is local, so a
// test that cares what drain leaves behind has to call it directly.
std::optional<FrameCodecError> oversized(std::uint8_t kind, quint32 length, qint64 ceiling) {
    QByteArray buffer = header(kind, length);
    try {
        FrameCodec::drain(buffer, ceiling);
    } catch (const FrameCodecError& error) {
        return error;
    }
    return std::nullopt;
}

// With the largest qint64 as the caller's ceiling, just the ceiling of the frame's own kind can
// refuse it.
constexpr qint64 noCeiling = std::numeric_limits<qint64>::max();

} // namespace

TEST(FrameKind, CeilingsFollowTheKindByte) {
    // The bytes 0, 8 and 255 name no kind and get the same 262144 as control. Sealed (7) is
    // allowed 64 bytes more than kind 3: 536870912 + 64 = 536870976.
    const std::vector<std::pair<int, qint64>> cases = {
        {0, 262144},   {1, 262144}, {2, 2097152},   {3, 536870912}, {4, 67108864},
        {5, 16777216}, {6, 262144}, {7, 536870976}, {8, 262144},    {255, 262144}};
    for (const auto& [kind, ceiling] : cases)
        EXPECT_EQ(FrameKinds::maxBytes(static_cast<std::uint8_t>(kind)), ceiling) << kind;
    EXPECT_FALSE(frameKindFromRaw(0));
    EXPECT_FALSE(frameKindFromRaw(8));
    EXPECT_EQ(frameKindFromRaw(7), FrameKind::sealed);
}

TEST(FrameKind, PairingCodeIsShownInTwoGroupsOfThree) {
    EXPECT_EQ(formatPairingCode("004217"), "004 217");
    EXPECT_EQ(formatPairingCode("abcdef"), "abc def");
    for (const QString text : {"12345", "1234567", ""})
        EXPECT_EQ(formatPairingCode(text), text);
    // The cable port travels with its two bytes swapped in the multiplexer's request.
    EXPECT_EQ(qToBigEndian(CaptureProtocol::cablePort), 44997);
}

TEST(FrameCodec, EncodesKindLengthAndPayload) {
    EXPECT_EQ(FrameCodec::encode(FrameKind::control, {}), QByteArray::fromHex("0100000000"));
    // 300 is 0x012c, so the header reads 07 00 00 01 2c, and 5 + 300 bytes make 305.
    const QByteArray sealed = FrameCodec::encode(FrameKind::sealed, QByteArray(300, 'x'));
    EXPECT_EQ(sealed.left(5), QByteArray::fromHex("070000012c"));
    EXPECT_EQ(sealed.size(), 305);
    EXPECT_EQ(FrameCodec::length(sealed), 300);
}

TEST(FrameCodec, AMessageWithANumberThatIsNotFiniteMakesNoFrame) {
    FactsMessage facts;
    // JSON has no way to write NaN or infinity, so the message has to fail instead of going out
    // altered.
    facts.tint = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(FrameCodec::encodeJSON(facts.toJson()), Json::DecodeError);
    facts.tint = 4.5f;
    EXPECT_EQ(FrameCodec::encodeJSON(facts.toJson()).at(0), char(1)) << "a control frame";
    EXPECT_THROW((LibraryBox{1, 2, std::numeric_limits<double>::infinity(), 4}.toJson()), Json::DecodeError);
}

TEST(CaptureMessages, ANumberNoFloatHoldsIsUnreadable) {
    const auto read = [](const char* json) { return FactsMessage::fromJson(CaptureJson::object(json)); };
    EXPECT_EQ(read(R"({"type":"facts","aperture":2.8})").aperture, 2.8f);
    // 1e300 is a valid double but lies beyond the largest float, about 3.4e38. It has to be
    // refused before narrowing, and -1e39 likewise on the negative side.
    EXPECT_THROW(read(R"({"type":"facts","aperture":1e300})"), Json::DecodeError);
    EXPECT_THROW(read(R"({"type":"facts","tint":-1e39})"), Json::DecodeError);
}

TEST(FrameCodec, CutsCompleteFramesAndKeepsTheRest) {
    // Sizes 0 to 4 are shorter than the five-byte header, so no length can be read yet and the
    // bytes must stay untouched for the next arrival.
    for (int size = 0; size < 5; ++size) {
        QByteArray partial = FrameCodec::encode(FrameKind::control, "{}").left(size);
        EXPECT_TRUE(FrameCodec::drain(partial, noCeiling).empty());
        EXPECT_EQ(partial.size(), size);
    }
    // Two whole frames, the second with no payload, then the first three bytes of a third. Those
    // three, 03 00 00, are what has to remain.
    QByteArray buffer = FrameCodec::encode(FrameKind::control, "one") +
                        FrameCodec::encode(FrameKind::preview, {}) +
                        FrameCodec::encode(FrameKind::fileChunk, "third").left(3);
    const auto frames = FrameCodec::drain(buffer, noCeiling);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Frame{1, "one"}));
    EXPECT_EQ(frames[1], (Frame{2, {}}));
    EXPECT_EQ(buffer, QByteArray::fromHex("030000"));

    // A header whose payload has not arrived waits in the buffer.
    buffer = FrameCodec::encode(FrameKind::control, "a") + header(1, 10);
    EXPECT_EQ(FrameCodec::drain(buffer, noCeiling).size(), 1u);
    EXPECT_EQ(buffer, header(1, 10));

    // Unknown kind bytes come back as they are.
    buffer = header(0, 0) + header(9, 0);
    const auto unknown = FrameCodec::drain(buffer, noCeiling);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[1].kind, 9);
}

TEST(FrameCodec, RefusesAnOversizedHeaderBeforeItsPayload) {
    struct Case {
        std::uint8_t kind;
        quint32 length;
        qint64 ceiling;
        bool refused;
    };
    // The headers come without payload, so an accepted one simply waits and gives no error. The
    // row 7, 262209 shows the caller's ceiling at work, since kind 7 by itself allows far more.
    // 262208 is again 262144 + 64.
    const std::vector<Case> cases = {
        {2, 2097152, noCeiling, false},
        {2, 2097153, noCeiling, true},
        {1, 262144, FrameCodec::unpairedCeiling, false},
        {1, 262145, FrameCodec::unpairedCeiling, true},
        {7, 262208, FrameCodec::unpairedCeiling, false},
        {7, 262209, FrameCodec::unpairedCeiling, true},
        {3, 536870912, noCeiling, false},
        {3, 536870913, noCeiling, true},
        {7, 536870976, noCeiling, false},
        {7, 536870977, noCeiling, true},
        {0, 262145, noCeiling, true},
        {9, 262145, noCeiling, true},
    };
    for (const Case& c : cases) {
        const auto error = oversized(c.kind, c.length, c.ceiling);
        EXPECT_EQ(error.has_value(), c.refused) << int(c.kind) << " " << c.length;
        if (error) {
            EXPECT_EQ(*error, FrameCodecError(c.kind, c.length));
        }
    }
}

TEST(FrameCodec, AnOversizedHeaderStaysFirstAndEarlierFramesAreGone) {
    // The "ok" frame is cut off before the throw, so the caller gets neither its bytes nor the
    // frame itself. The refused header and what follows it stay at the front.
    QByteArray buffer = FrameCodec::encode(FrameKind::control, "ok") + header(2, 2097153) + "xyz";
    EXPECT_THROW(FrameCodec::drain(buffer, noCeiling), FrameCodecError);
    EXPECT_EQ(buffer, header(2, 2097153) + "xyz");
}

TEST(ImageAssembly, GivesTheAnnouncedBytesOnceTheyHaveArrived) {
    ImageAssembly assembly(LibraryImageKind::display, 4, 10);
    EXPECT_FALSE(assembly.append("abcd"));
    EXPECT_FALSE(assembly.isComplete());
    // 4 + 8 bytes arrive for an announced 10. The result is cut to ten while parts() keeps all
    // twelve, and a further append gives the same ten again.
    EXPECT_EQ(assembly.append("efghijkl"), QByteArray("abcdefghij"));
    EXPECT_TRUE(assembly.isComplete());
    EXPECT_EQ(assembly.parts().size(), 12);
    EXPECT_EQ(assembly.append("m"), QByteArray("abcdefghij"));

    // With nothing announced, the first append already answers with an empty picture, which
    // differs from the empty optional that means "not yet".
    ImageAssembly empty(LibraryImageKind::thumb, 1, 0);
    EXPECT_EQ(empty.append({}), QByteArray());
}

TEST(LibraryImages, PicturesGoInPiecesOf64KiBUpToTheirCeiling) {
    // One byte over 65536 forces a second piece of length 1. An empty picture gives no pieces at
    // all, not one empty piece.
    const auto pieces = LibraryImages::pieces(QByteArray(65537, 'p'));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 65536);
    EXPECT_EQ(pieces[1].size(), 1);
    EXPECT_TRUE(LibraryImages::pieces({}).empty());
    EXPECT_TRUE(LibraryImages::offered(16777216));
    EXPECT_FALSE(LibraryImages::offered(16777217));
}
