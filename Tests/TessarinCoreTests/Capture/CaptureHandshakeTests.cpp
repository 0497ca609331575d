/*
 * Checks the handshake by which a phone and a desktop derive a short code, a pairing key and the
 * channel keys from exchanged public keys and nonces. Both ends are run in one process over the
 * same exchanged values, and their sessions are compared. Further tests change one input at a time
 * to see which results depend on it, feed in keys and nonces of the wrong form, and take the
 * handshake messages through JSON and back.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureHandshake.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// A new fixture is built for each test, so both ends start with fresh keys and nonces every time,
// and no expected value can be written down in advance.
struct Handshake : ::testing::Test {
    CaptureHandshakeKey phone;
    CaptureHandshakeKey desktop;

    // Runs one end. The public values are passed in the same order, phone first, whichever side it
    // is; only the role and the private key used differ, which is what lets the two results match.
    CaptureSession run(bool isPhone, bool known = false, bool resume = false,
                       std::optional<QByteArray> stored = std::nullopt) {
        return CaptureHandshake::session(isPhone, isPhone ? phone : desktop, "phone-1", "desk-1",
                                         phone.publicKey(), phone.nonce(), desktop.publicKey(),
                                         desktop.nonce(), known, resume, stored);
    }
};

// True only for this one error. Another channel error gives false, as does a call that does not
// throw, while an exception of any other type escapes and fails the test.
bool unusable(const std::function<void()>& call) {
    try {
        call();
    } catch (const CaptureChannelError& error) {
        return error == CaptureChannelError::badHandshake("the other end's key could not be used");
    }
    return false;
}

} // namespace

TEST_F(Handshake, BothEndsAgreeOnCodeKeysAndMirroredSeals) {
    const CaptureSession p = run(true);
    const CaptureSession d = run(false);
    EXPECT_EQ(p.code, d.code);
    EXPECT_EQ(p.code.size(), 6);
    EXPECT_TRUE(std::all_of(p.code.begin(), p.code.end(), [](QChar c) { return c.isDigit(); }));
    EXPECT_EQ(p.pairingKey, d.pairingKey);
    EXPECT_EQ(p.pairingKey.size(), 32);
    // What one end sends with, the other must receive with. The two directions use different keys,
    // so a message cannot be opened as if it came from the other side.
    EXPECT_EQ(p.seal.sendKey(), d.seal.receiveKey());
    EXPECT_EQ(p.seal.receiveKey(), d.seal.sendKey());
    EXPECT_NE(p.seal.sendKey(), p.seal.receiveKey());
}

TEST_F(Handshake, KnownAndResumeChangeEverythingAndStoredOnlyTheChannelKeys) {
    const CaptureSession base = run(true);
    // The keys and nonces are the same as in the base run, so any difference can come only from
    // the one flag that was switched.
    for (const auto& [known, resume] : {std::pair{true, false}, std::pair{false, true}}) {
        const CaptureSession other = run(true, known, resume);
        EXPECT_NE(other.pairingKey, base.pairingKey);
        EXPECT_NE(other.seal.sendKey(), base.seal.sendKey());
        EXPECT_NE(other.seal.receiveKey(), base.seal.receiveKey());
    }
    // A stored key is mixed into the channel keys only, so the code and the pairing key stay
    // comparable with a run that had none.
    const CaptureSession mixed = run(true, false, false, QByteArray(32, 's'));
    EXPECT_EQ(mixed.code, base.code);
    EXPECT_EQ(mixed.pairingKey, base.pairingKey);
    EXPECT_NE(mixed.seal.sendKey(), base.seal.sendKey());
    EXPECT_NE(mixed.seal.receiveKey(), base.seal.receiveKey());
}

TEST_F(Handshake, WrongLengthsAndUnusableKeysFail) {
    // One byte short and one byte over the 32 expected.
    for (const int length : {31, 33}) {
        // The bad nonce here is the phone's own, and in the next call the desktop's own, so an end
        // checks the nonce length of its own side too.
        EXPECT_TRUE(unusable([&] {
            CaptureHandshake::session(true, phone, "p", "d", phone.publicKey(), QByteArray(length, 1),
                                      desktop.publicKey(), desktop.nonce(), false, false, std::nullopt);
        }));
        EXPECT_TRUE(unusable([&] {
            CaptureHandshake::session(false, desktop, "p", "d", phone.publicKey(), phone.nonce(),
                                      desktop.publicKey(), QByteArray(length, 1), false, false, std::nullopt);
        }));
        EXPECT_TRUE(unusable([&] {
            CaptureHandshake::session(true, phone, "p", "d", phone.publicKey(), phone.nonce(),
                                      QByteArray(length, 9), desktop.nonce(), false, false, std::nullopt);
        }));
    }
    // This side's own key is not checked; the other side's must be a usable point.
    EXPECT_NO_THROW(CaptureHandshake::session(true, phone, "", "", QByteArray(3, 1), phone.nonce(),
                                              desktop.publicKey(), desktop.nonce(), false, false,
                                              std::nullopt));
    // The length is right this time, but an all-zero point yields no usable secret, so it has to
    // end in the same error.
    EXPECT_TRUE(unusable([&] {
        CaptureHandshake::session(true, phone, "p", "d", phone.publicKey(), phone.nonce(), QByteArray(32, 0),
                                  desktop.nonce(), false, false, std::nullopt);
    }));
}

// A code turned into text from a plain number would lose its leading zeros and come out shorter
// than six digits.
TEST(HandshakeCode, KeepsItsLeadingZeros) {
    // About one code in ten starts with a zero; try fresh keys until one does.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const CaptureHandshakeKey phone;
        const CaptureHandshakeKey desktop;
        const CaptureSession session =
            CaptureHandshake::session(true, phone, "p", "d", phone.publicKey(), phone.nonce(),
                                      desktop.publicKey(), desktop.nonce(), false, false, std::nullopt);
        // The first such code settles the test. Missing one in all 500 attempts has a chance of
        // about 0.9^500, or 1 in 10^22, so reaching the end points to a real failure.
        if (session.code.startsWith(u'0')) {
            EXPECT_EQ(session.code.size(), 6);
            return;
        }
    }
    FAIL() << "no code with a leading zero in 500 handshakes";
}

TEST_F(Handshake, CommitmentsAreBase64OfTheHashes) {
    EXPECT_EQ(phone.commitment(), CaptureHandshake::commitment(phone.publicKey(), phone.nonce()));
    // A 32-byte hash takes 44 characters in Base64, including the padding.
    EXPECT_EQ(phone.commitment().size(), 44);
    EXPECT_EQ(desktop.nonceCommitment(), CaptureHandshake::commitmentOfNonce(desktop.nonce()));
    EXPECT_NE(phone.nonce(), desktop.nonce());
    // Decoding is strict: a line break inside the text or missing padding gives no value instead
    // of being passed over.
    EXPECT_FALSE(CaptureHandshake::fromBase64("AAAA\nAAAA"));
    EXPECT_FALSE(CaptureHandshake::fromBase64("AAA"));
    EXPECT_EQ(CaptureHandshake::fromBase64("AAE="), QByteArray::fromHex("0001"));
}

TEST(HandshakeMessages, RoundTripAndRequireEveryKey) {
    const BeginMessage begin(3, "phone", "c");
    EXPECT_EQ(BeginMessage::fromJson(Json::Reader(begin.toJson())), begin);
    EXPECT_TRUE(begin.toJson().contains("protocol"));
    const OfferMessage offer("host", "pk", "c", true);
    EXPECT_EQ(OfferMessage::fromJson(Json::Reader(offer.toJson())), offer);
    const RevealMessage reveal("pk", "n", true);
    EXPECT_EQ(RevealMessage::fromJson(Json::Reader(reveal.toJson())), reveal);
    const ConfirmMessage confirm("n");
    EXPECT_EQ(ConfirmMessage::fromJson(Json::Reader(confirm.toJson())), confirm);

    // A missing key must be an error and not quietly become a default, since the receiver would
    // then act on something the sender never said.
    QJsonObject noProtocol = begin.toJson();
    noProtocol.remove("protocol");
    EXPECT_THROW(BeginMessage::fromJson(Json::Reader(noProtocol)), Json::DecodeError);
    QJsonObject noKnown = offer.toJson();
    noKnown.remove("known");
    EXPECT_THROW(OfferMessage::fromJson(Json::Reader(noKnown)), Json::DecodeError);
    QJsonObject textKnown = offer.toJson();
    // Text is not converted to a boolean, however much it reads like one.
    textKnown["known"] = "yes";
    EXPECT_THROW(OfferMessage::fromJson(Json::Reader(textKnown)), Json::DecodeError);
}
