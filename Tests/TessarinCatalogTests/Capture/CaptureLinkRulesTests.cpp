/*
 * Drives a capture server with simulated phones that break or stretch the rules of the link. The
 * tests cover how many phones may wait behind the current one, which bytes are accepted before
 * keys are agreed, what a paired phone may send, and which settings it may change. Most follow one
 * path: connect, wait until the server has taken the phone as its current link, send something,
 * then compare the server's last error and see the link closed. That wait matters, because a phone
 * that is merely waiting is treated differently.
 */
#include "CaptureServerFixture.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureHandshake.h"

namespace tessarin::test {

class CaptureLinkRulesTests : public CaptureServerFixture {
protected:
    // A phone connecting from its own loopback address.
    QTcpSocket* connectFrom(const QString& address) {
        auto socket = std::make_unique<QTcpSocket>();
        // Binding before connecting fixes the address the server sees, which is how several phones
        // can appear to come from different places on one machine.
        EXPECT_TRUE(socket->bind(QHostAddress(address)));
        socket->connectToHost(QHostAddress::LocalHost, *latestState()->port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        // The fixture's list owns the socket, and the caller gets a plain pointer that is valid
        // only while that entry stays.
        sockets.push_back(std::move(socket));
        return sockets.back().get();
    }

    // Waits for the reason and for the transport to be gone together, since either one alone could
    // be seen while the link is still being taken down.
    bool endsWith(const QString& reason) {
        return waitForState([&](const Capture::State& s) { return s.lastError == reason && !s.transport; });
    }
};

TEST_F(CaptureLinkRulesTests, EightPhonesMayWaitAndOneAddressWaitsOnce) {
    startServer();
    PhoneDriver current(connectPhone(), "PHONE-0", phoneKeys);
    // PHONE-0 has to hold the current place before the others connect, or one of them might take
    // it and the count of those waiting would be off by one.
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.transport.has_value(); }));
    // Phones this computer paired before may wait behind the current one.
    std::vector<std::unique_ptr<PhoneDriver>> waiting;
    // The keys must be stored before the phones connect, so that the desktop recognises each of
    // them from its begin. The numbers 2 to 9 give eight phones, each with its own loopback
    // address.
    for (int n = 2; n <= 9; ++n)
        desktopKeys->setKey(QByteArray(32, char(n)), QStringLiteral("PHONE-%1").arg(n));
    for (int n = 2; n <= 9; ++n)
        waiting.push_back(std::make_unique<PhoneDriver>(connectFrom(QStringLiteral("127.0.0.%1").arg(n)),
                                                        QStringLiteral("PHONE-%1").arg(n), phoneKeys));
    // Each waiting phone is served: its begin is answered with an offer that knows it.
    for (auto& phone : waiting) {
        phone->send(phone->end().beginFrame());
        const auto offer = phone->nextFrame();
        ASSERT_TRUE(offer);
        ASSERT_EQ(offer->kind, rawValue(FrameKind::handshake));
        EXPECT_TRUE(OfferMessage::fromJson(CaptureJson::object(offer->payload)).known);
    }
    // This address has no phone waiting yet, so the refusal comes from the eight places being
    // taken.
    PhoneDriver ninth(connectFrom("127.0.0.10"), "PHONE-10", phoneKeys);
    EXPECT_EQ(refusal(ninth, false), QStringLiteral("busy"));
    // A new device id does not help: this address already has PHONE-2 waiting.
    PhoneDriver again(connectFrom("127.0.0.2"), "PHONE-2b", phoneKeys);
    EXPECT_EQ(refusal(again, false), QStringLiteral("busy"));
}

TEST_F(CaptureLinkRulesTests, FramingRulesBeforeKeysEndTheLink) {
    startServer();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;
    };
    // One frame with 262,144 bytes of payload and eight bytes after it, to go past what may pile
    // up before keys exist.
    QByteArray tooMuch = FrameCodec::encode(FrameKind::handshake, QByteArray(256 * 1024, 'x'));
    tooMuch += QByteArray(8, '\0');
    // The oversized case sends only five bytes, so the frame is refused by its announced length
    // without waiting for the payload. The two begins at the end are well-formed JSON and fail on
    // their content: one commitment is just "x", one device id is 200,000 characters long.
    const std::vector<Case> cases{
        {"oversized", QByteArray::fromHex("0700040041"), "The phone sent an oversized frame (262209 bytes)."},
        {"too much", tooMuch, "A phone sent too much before agreeing keys."},
        {"sealed without keys", FrameCodec::encode(FrameKind::sealed, QByteArray(40, 'x')),
         "A frame did not open."},
        {"not a key agreement", FrameCodec::encode(FrameKind::handshake, R"({"type":"hello"})"),
         "The phone's first message was not a key agreement."},
        {"a begin committing to nothing",
         FrameCodec::encode(
             FrameKind::handshake,
             CaptureJson::bytes(BeginMessage(CaptureProtocol::version, "PHONE-A", "x").toJson())),
         "The phone's first message was not a key agreement."},
        {"a begin with a 200 kB device id",
         FrameCodec::encode(FrameKind::handshake,
                            CaptureJson::bytes(BeginMessage(CaptureProtocol::version, QString(200'000, u'P'),
                                                            CaptureHandshakeKey().commitment())
                                                   .toJson())),
         "The phone's first message was not a key agreement."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a link of its own, because every one of them ends with the desktop
        // closing it.
        PhoneDriver phone(connectPhone(), "PHONE-A", phoneKeys);
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.transport.has_value(); }));
        phone.send(c.bytes);
        EXPECT_TRUE(endsWith(c.reason));
        EXPECT_TRUE(phone.closedByDesktop());
    }
}

TEST_F(CaptureLinkRulesTests, ARevealThatDoesNotMatchItsCommitmentIsRefusedForThatAndCountsNoCode) {
    startServer();
    const QString mismatch = QStringLiteral("The phone's key did not match what it committed to.");
    // A failed ASSERT in here leaves only the lambda, not the test, so the checks after each call
    // still run.
    const auto badReveals = [&](PhoneDriver& phone) {
        phone.send(phone.end().beginFrame());
        const auto offer = phone.nextFrame();
        ASSERT_TRUE(offer);
        // A second begin where the reveal belongs: no key, no nonce, no commitment kept.
        phone.send(phone.end().beginFrame());
    };
    // More than the eleven codes an address may be shown: none of these showed one.
    for (int attempt = 1; attempt <= 12; ++attempt) {
        SCOPED_TRACE(attempt);
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.transport.has_value(); }));
        badReveals(phone);
        EXPECT_TRUE(endsWith(mismatch));
        // No refusal message is expected, only a closed link: the reason is kept on the desktop as
        // its last error.
        EXPECT_EQ(refusal(phone, false), std::nullopt);
        ASSERT_TRUE(phone.closedByDesktop());
    }
    // Pairing from the same address still works after twelve failures, which shows that none of
    // them used up one of the codes it may be shown.
    PhoneDriver current(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(current));

    // A known phone waiting behind it is ended for its bad reveal, not told the desktop is busy.
    desktopKeys->setKey(QByteArray(32, 'k'), QStringLiteral("PHONE-B"));
    PhoneDriver waiting(connectPhone(), QStringLiteral("PHONE-B"), phoneKeys);
    badReveals(waiting);
    EXPECT_EQ(refusal(waiting, false), std::nullopt);
    EXPECT_TRUE(waiting.closedByDesktop());
    // Dropping the waiting phone must leave the current link as it was.
    EXPECT_EQ(latestState()->device->deviceId, QStringLiteral("PHONE-A"));
}

TEST_F(CaptureLinkRulesTests, APairedPhoneThatBreaksTheFileRulesIsDropped) {
    startServer();
    struct Case {
        const char* name;
        std::function<void(PhoneDriver&)> act;
        QString reason;
    };
    const std::vector<Case> cases{
        {"chunk without announcement",
         [](PhoneDriver& phone) { phone.sendSealed(FrameKind::fileChunk, "abc"); },
         "File data arrived without an announcement."},
        {"file over a gibibyte",
         [](PhoneDriver& phone) {
             // One byte more than a gibibyte, 1,073,741,825 in all. The announcement alone is
             // enough to end the link, with no data sent.
             phone.sendMessage(FileMessage("big.dng", 1024LL * 1024 * 1024 + 1, CaptureFormat::raw,
                                           CaptureAspect::full, std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt)
                                   .toJson());
         },
         "The phone announced a file larger than any photograph."},
        {"not JSON", [](PhoneDriver& phone) { phone.sendSealed(FrameKind::control, "{{"); },
         "The phone sent a control message that was not JSON."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id and an empty key store for each case make the phone a stranger again, so it can
        // pair from the beginning after the last one was dropped.
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-%1").arg(++n),
                          std::make_shared<MemoryCaptureKeyStore>());
        ASSERT_TRUE(pairNew(phone));
        c.act(phone);
        EXPECT_TRUE(endsWith(c.reason));
    }
}

TEST_F(CaptureLinkRulesTests, ThePhoneChangesTheSettingsOnlyToWhatExists) {
    startServer();
    PhoneDriver phone(connectPhone(), "PHONE-A", phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    // Folder 7 now exists and 99 does not, which is the difference the first two messages test.
    execute("INSERT INTO folders (id, name) VALUES (7, 'Finds')");

    phone.sendMessage(SettingsMessage(std::nullopt, std::nullopt, 99, std::nullopt).toJson());
    phone.sendMessage(SettingsMessage(CaptureFormat::heif, std::nullopt, 7, std::nullopt).toJson());
    // The first answer already belongs to the second message. The unknown folder 99 changed
    // nothing and drew no reply; otherwise it would be read here.
    const auto config = phone.nextMessage();
    ASSERT_TRUE(config);
    const CaptureConfig sent = std::get<DesktopMessage::Config>(*config).config;
    EXPECT_EQ(sent.format, CaptureFormat::heif);
    EXPECT_EQ(sent.folderId, 7);
    // Choosing the whole library wins over a folder named in the same message, so the folder comes
    // back unset.
    phone.sendMessage(SettingsMessage(std::nullopt, std::nullopt, 7, true).toJson());
    const auto library = phone.nextMessage();
    ASSERT_TRUE(library);
    EXPECT_EQ(std::get<DesktopMessage::Config>(*library).config.folderId, std::nullopt);
    // Exactly two events for three messages, again because the first one changed nothing; the
    // earlier of them carries folder 7.
    ASSERT_TRUE(waitUntil([&] { return eventsOf<Capture::Events::ConfigChanged>().size() == 2; }));
    EXPECT_EQ(eventsOf<Capture::Events::ConfigChanged>().front().config.folderID, 7);
}

} // namespace tessarin::test
