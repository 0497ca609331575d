/*
 * Drives the pairing handshake directly between a phone end and a desktop end, passing payloads by
 * hand with no socket. The order is begin, offer, reveal, confirm: offer runs the first two steps
 * and agree runs all of them. Tests step in between to alter a message or a stored key, then check
 * which error comes back and what state is left behind. The phone's failures arrive as
 * CaptureChannelError, while the desktop's handshake refuses with CaptureLinkRefusal, which also
 * has a message and a reason. Keys saved in the in-memory stores let a later pair of ends resume
 * without a code.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureDesktopEnd.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChannel/CapturePhoneEnd.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Drops the frame header, one kind byte and four length bytes, because the ends take bare payloads
// but return whole frames.
QByteArray payload(const QByteArray& frame) {
    return frame.mid(5);
}

// A phone end and a desktop end, each with its own key store, handing each other the frames.
struct Pairing : ::testing::Test {
    std::shared_ptr<MemoryCaptureKeyStore> phoneKeys = std::make_shared<MemoryCaptureKeyStore>();
    std::shared_ptr<MemoryCaptureKeyStore> desktopKeys = std::make_shared<MemoryCaptureKeyStore>();
    CapturePhoneEnd phone{"phone-1", phoneKeys};
    CaptureDesktopEnd desktop{"desk-1", desktopKeys};

    // Calls the desktop's first handshake step, so it changes the desktop's state as well as
    // returning the offer.
    QByteArray offer() { return payload(desktop.handshake(payload(phone.beginFrame()))); }
    void agree() { phone.confirm(payload(desktop.handshake(payload(phone.accept(offer()))))); }
};

// Returns the error so that tests can compare it by value. Other exception types are not caught
// and fail the test. When nothing is thrown the failure is recorded first, so the value returned
// afterwards cannot hide it.
CaptureChannelError errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CaptureChannelError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return CaptureChannelError::notAuthentic();
}

// The commitment is just the text "commit". accept takes it all the same, because the commitment
// is compared only at the confirm.
QByteArray offerWith(const QString& pk, bool known, const QString& host = "desk-1") {
    return CaptureJson::bytes(OfferMessage(host, pk, "commit", known).toJson());
}

} // namespace

TEST_F(Pairing, AFreshPairingGivesBothEndsTheSameCode) {
    // Asking twice gives the same bytes, so the begin frame can be fetched again without starting
    // a different handshake.
    EXPECT_EQ(phone.beginFrame(), phone.beginFrame());
    agree();
    ASSERT_TRUE(phone.isAgreed());
    ASSERT_TRUE(desktop.code());
    EXPECT_EQ(phone.code(), desktop.code());
    EXPECT_FALSE(phone.resumed());
    const QString code = *desktop.code();
    // A space or a dash between the two groups of three is ignored, but an extra digit is not.
    EXPECT_TRUE(phone.matches(code.left(3) + " " + code.right(3)));
    EXPECT_TRUE(phone.matches(code.left(3) + "-" + code.right(3)));
    EXPECT_FALSE(phone.matches(code + "1"));
    // Arabic-Indic digits are numbers, but not the code's.
    QString foreign;
    // Keeps each digit's value and changes only the character: "7" becomes U+0667. A comparison by
    // numeric value would wrongly accept the result.
    for (const QChar digit : code)
        foreign.append(QChar(0x0660 + digit.digitValue()));
    EXPECT_FALSE(phone.matches(foreign));
}

TEST_F(Pairing, ARememberedPairingResumesWithoutACode) {
    agree();
    // Both ends have to save the key for a later resume, the phone with remember and the desktop
    // with keep.
    phone.remember(QString("Desk"));
    desktop.keep("Phone");
    EXPECT_EQ(phoneKeys->pairings(), (std::vector<CapturePairing>{{"desk-1", QString("Desk")}}));

    // New ends on the same stores play the part of a later connection; only the saved keys link
    // them to the first one.
    CapturePhoneEnd again("phone-1", phoneKeys);
    CaptureDesktopEnd desk("desk-1", desktopKeys);
    again.confirm(
        payload(desk.handshake(payload(again.accept(payload(desk.handshake(payload(again.beginFrame()))))))));
    EXPECT_TRUE(again.resumed());
    EXPECT_TRUE(desk.resumed());
    EXPECT_FALSE(again.code());
    EXPECT_FALSE(again.matches(""));
    // A sealed frame that opens proves the resumed ends share keys, which the resumed flags alone
    // would not show.
    const QByteArray frame = again.sealed(FrameKind::control, "{}");
    EXPECT_EQ(desk.open(payload(frame)).payload, "{}");
    const auto storedBefore = phoneKeys->key("desk-1");
    // After a resume, remember changes nothing: the stored key stays and so does the name "Desk".
    again.remember(QString("Other"));
    EXPECT_EQ(phoneKeys->key("desk-1"), storedBefore);
    EXPECT_EQ(phoneKeys->pairings()[0].name, QString("Desk"));
}

TEST_F(Pairing, KnownWithoutAStoredKeyPairsAfresh) {
    // The desktop claims to know this phone, but the phone's store is empty. The phone must not
    // ask for a resume it has no key for, so its reveal says false.
    const QByteArray reveal = phone.accept(offerWith(CaptureHandshake::toBase64(QByteArray(32, 1)), true));
    EXPECT_FALSE(RevealMessage::fromJson(CaptureJson::object(payload(reveal))).resume);
}

TEST_F(Pairing, AComputerThatForgotThePhoneIsReported) {
    // The reverse case: the phone holds a key, but the offer says the phone is unknown.
    phoneKeys->setKey(QByteArray(32, 'k'), "desk-1");
    const auto error =
        errorOf([&] { phone.accept(offerWith(CaptureHandshake::toBase64(QByteArray(32, 1)), false)); });
    EXPECT_EQ(error, CaptureChannelError::forgottenByComputer("desk-1"));
    // The failed offer leaves no host id behind, so the forget that follows does not remove the
    // stored key.
    EXPECT_FALSE(phone.hostId());
    phone.forget();
    EXPECT_TRUE(phoneKeys->key("desk-1"));
}

TEST_F(Pairing, AnUnreadableOfferChangesNothing) {
    const auto unreadable = CaptureChannelError::badHandshake("the computer's offer could not be read");
    const QString pk = CaptureHandshake::toBase64(QByteArray(32, 1));
    // All these offers give the same error, whatever is wrong. The last one has the offer's keys
    // but the type of a confirm.
    for (const QByteArray& bad :
         {QByteArray("not json"), offerWith(pk, false, ""), offerWith("!!", false),
          CaptureJson::bytes(QJsonObject{
              {"type", "confirm"}, {"hostId", "h"}, {"pk", pk}, {"commit", "c"}, {"known", false}})})
        EXPECT_EQ(errorOf([&] { phone.accept(bad); }), unreadable);
    const QByteArray good = offer();
    // The phone still accepts a good offer after the bad ones, so they left its state alone. The
    // same offer a second time is refused, since the handshake has moved on.
    EXPECT_NO_THROW(phone.accept(good));
    EXPECT_EQ(errorOf([&] { phone.accept(good); }), unreadable);
}

TEST_F(Pairing, AShortKeyIsAcceptedAndThenRefusedAtTheConfirm) {
    const QByteArray nonce(32, 'n');
    // The key is 31 bytes long, while the nonce and its commitment match. The confirm therefore
    // gets past the nonce check and fails on the key itself.
    const QByteArray offer =
        CaptureJson::bytes(OfferMessage("desk-1", CaptureHandshake::toBase64(QByteArray(31, 1)),
                                        CaptureHandshake::commitmentOfNonce(nonce), false)
                               .toJson());
    // Accepting does not check the key's length; the key is first used at the confirm.
    phone.accept(offer);
    const auto error = errorOf([&] {
        phone.confirm(CaptureJson::bytes(ConfirmMessage(CaptureHandshake::toBase64(nonce)).toJson()));
    });
    EXPECT_EQ(error, CaptureChannelError::badHandshake("the other end's key could not be used"));
    EXPECT_FALSE(phone.isAgreed());
}

TEST_F(Pairing, AConfirmWithAnotherNonceFailsAndTheRightOneStillAgrees) {
    // These are the steps of agree with the last one held back, so a wrong confirm can be tried
    // before the right one.
    const QByteArray confirm = payload(desktop.handshake(payload(phone.accept(offer()))));
    const QByteArray wrong =
        CaptureJson::bytes(ConfirmMessage(CaptureHandshake::toBase64(QByteArray(32, 'w'))).toJson());
    EXPECT_EQ(errorOf([&] { phone.confirm(wrong); }),
              CaptureChannelError::badHandshake("the computer's nonce did not match what it committed to"));
    // The failed attempt must not use up the handshake, or the genuine confirm would be refused
    // here.
    phone.confirm(confirm);
    EXPECT_TRUE(phone.isAgreed());
    EXPECT_EQ(phone.code(), desktop.code());
}

TEST_F(Pairing, SealingNeedsKeysAndATamperedBodyLeavesThePhonesCounter) {
    // Before any keys exist the two directions fail differently: sealing reports a bad handshake,
    // while opening reports a frame that is not authentic.
    EXPECT_EQ(errorOf([&] { phone.sealed(FrameKind::control, "{}"); }),
              CaptureChannelError::badHandshake("no keys agreed yet"));
    EXPECT_EQ(errorOf([&] { phone.open(QByteArray(20, 0)); }), CaptureChannelError::notAuthentic());
    agree();
    QByteArray body = payload(desktop.sealed(FrameKind::control, "{\"type\":\"shutter\"}"));
    QByteArray tampered = body;
    tampered[2] = static_cast<char>(tampered[2] ^ 1);
    EXPECT_EQ(errorOf([&] { phone.open(tampered); }), CaptureChannelError::notAuthentic());
    // The untouched body still opens after the tampered copy failed. Had the failure moved the
    // phone's counter on, this frame would be refused.
    EXPECT_EQ(phone.open(body).payload, "{\"type\":\"shutter\"}");
}

TEST_F(Pairing, TheDesktopRefusesABadBeginOrReveal) {
    // Returns nothing when the call succeeds. The ASSERT_TRUE checks then stop the test before an
    // absent refusal is read.
    const auto refusal = [](const std::function<void()>& call) -> std::optional<CaptureLinkRefusal> {
        try {
            call();
        } catch (const CaptureLinkRefusal& refused) {
            return refused;
        }
        return std::nullopt;
    };
    const auto old =
        refusal([&] { desktop.handshake(CaptureJson::bytes(BeginMessage(2, "phone-1", "c").toJson())); });
    ASSERT_TRUE(old);
    EXPECT_EQ(old->message(), "That phone speaks protocol 2; this desktop speaks 3. Update one of them.");
    EXPECT_EQ(old->reason(), QString("protocol"));
    EXPECT_TRUE(refusal([&] { desktop.handshake(CaptureJson::bytes(BeginMessage(3, "", "c").toJson())); }));

    // The desktop still answers a good begin after refusing two bad ones. This also puts the
    // phone's real commitment in place for the reveal below.
    offer();
    const auto mismatch = refusal([&] {
        // The reveal is well formed, but its key and nonce are not the ones behind the phone's
        // commitment, so only that comparison can refuse it.
        desktop.handshake(
            CaptureJson::bytes(RevealMessage(CaptureHandshake::toBase64(QByteArray(32, 1)),
                                             CaptureHandshake::toBase64(QByteArray(32, 2)), false)
                                   .toJson()));
    });
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->message(), "The phone's key did not match what it committed to.");
}

// A key store that counts the lookups made in it.
struct CountingKeyStore : MemoryCaptureKeyStore {
    int lookups = 0;
    // Counts before delegating, so a lookup that finds no key is counted too.
    std::optional<QByteArray> key(const QString& id) override {
        ++lookups;
        return MemoryCaptureKeyStore::key(id);
    }
};

TEST(DesktopEnd, AMalformedBeginIsRefusedBeforeTheKeyStoreIsAsked) {
    // Taken from a real handshake key, so it is well formed. The cases below spoil one field at a
    // time and keep the other valid.
    const QString commit = CaptureHandshakeKey().commitment();
    struct Case {
        const char* what;
        QString deviceId;
        QString commit;
    };
    const std::vector<Case> cases = {
        {"a commitment that is not Base64", "phone-1", "x"},
        {"a commitment of the wrong length", "phone-1", CaptureHandshake::toBase64(QByteArray(31, 'c'))},
        {"a commitment with a line break", "phone-1", commit.left(20) + "\n" + commit.mid(20)},
        {"a device id of 200 kB", QString(200'000, u'p'), commit},
        {"a device id with a control character", "phone\x01", commit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store and a new end for each case keep the count and the desktop's state from
        // carrying over.
        const auto keys = std::make_shared<CountingKeyStore>();
        CaptureDesktopEnd desktop("desk-1", keys);
        try {
            desktop.handshake(CaptureJson::bytes(BeginMessage(3, c.deviceId, c.commit).toJson()));
            ADD_FAILURE() << "the begin was answered";
        } catch (const CaptureLinkRefusal& refused) {
            EXPECT_EQ(refused.message(), "The phone's first message was not a key agreement.");
        }
        // A refused begin leaves no trace: no lookup was made for the id it gave, and the desktop
        // has not taken that id on.
        EXPECT_EQ(keys->lookups, 0);
        EXPECT_FALSE(desktop.deviceId());
    }
    // A well-formed begin is answered, and only then is the store asked.
    const auto keys = std::make_shared<CountingKeyStore>();
    CaptureDesktopEnd desktop("desk-1", keys);
    EXPECT_NO_THROW(desktop.handshake(CaptureJson::bytes(BeginMessage(3, "phone-1", commit).toJson())));
    // Exactly one lookup, which also shows that the zeros above come from the refusals and not
    // from a counter that never moves.
    EXPECT_EQ(keys->lookups, 1);
}

TEST_F(Pairing, TheDesktopRefusesAResumeItHoldsNoKeyFor) {
    // Both stores hold the same key, so the offer will tell the phone that it is known.
    phoneKeys->setKey(QByteArray(32, 'k'), "desk-1");
    desktopKeys->setKey(QByteArray(32, 'k'), "phone-1");
    const QByteArray offered = offer();
    // Removed between the offer and the reveal. Removing it before the offer would make the phone
    // fail with forgottenByComputer and never send a reveal.
    desktopKeys->removeKey("phone-1");
    const QByteArray reveal = payload(phone.accept(offered));
    try {
        desktop.handshake(reveal);
        ADD_FAILURE() << "the desktop resumed without a key";
    } catch (const CaptureLinkRefusal& refused) {
        EXPECT_EQ(refused.message(), "A phone asked to come back, but this computer holds no key for it.");
        EXPECT_EQ(refused.reason(), QString("key"));
    }
    EXPECT_FALSE(desktop.isAgreed());
}

TEST_F(Pairing, DifferentStoredKeysAgreeOnNothingThatOpens) {
    phoneKeys->setKey(QByteArray(32, 'p'), "desk-1");
    desktopKeys->setKey(QByteArray(32, 'd'), "phone-1");
    // The handshake itself does not notice that the stored keys differ, and the phone even reports
    // a resume. The mismatch shows only at the first sealed frame, which the desktop cannot open.
    agree();
    EXPECT_TRUE(phone.resumed());
    EXPECT_THROW(desktop.open(payload(phone.sealed(FrameKind::control, "{}"))), CaptureChannelError);
}
