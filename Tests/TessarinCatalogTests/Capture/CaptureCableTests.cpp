/*
 * Tests the link to a phone over a cable, from the packets spoken with usbmuxd up to a photograph
 * stored in the catalog. The packet tests check encoding, value lookup and cutting on plain
 * buffers. The server tests run a capture server against a fake usbmuxd on a local socket, where
 * the server listens for devices, connects to one and then treats the tunnel as a phone link. They
 * also cover a refused tunnel, an unplugged phone and a computer without the service.
 */
#include "CaptureServerFixture.h"
#include "FakeUsbmuxd.h"
#include "TessarinCatalog/Capture/CaptureCatalog.h"

#include <QFile>

namespace tessarin::test {

TEST(UsbmuxPacket, WritesTheHeaderLittleEndianAndAPlainPropertyList) {
    const QByteArray packet = UsbmuxPacket::encode({{"MessageType", "Listen"}, {"DeviceID", 12}}, 1);
    ASSERT_GE(packet.size(), 16);
    // The first word counts the whole packet, its 16 header bytes included, so it must equal the
    // size of the buffer.
    EXPECT_EQ(UsbmuxPacket::littleEndian(packet, 0), quint32(packet.size()));
    EXPECT_EQ(UsbmuxPacket::littleEndian(packet, 4), 1u);
    EXPECT_EQ(UsbmuxPacket::littleEndian(packet, 8), 8u);
    EXPECT_EQ(UsbmuxPacket::littleEndian(packet, 12), 1u);
    const QByteArray body = packet.mid(16);
    EXPECT_TRUE(body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist"));
    EXPECT_TRUE(body.endsWith("<dict><key>MessageType</key><string>Listen</string><key>DeviceID</key>"
                              "<integer>12</integer></dict></plist>"));
}

// Lookup is by key at whatever depth: DeviceID is found inside Properties, and white space between
// key and value is skipped. A key whose value is a dictionary gives nothing.
TEST(UsbmuxPacket, ReadsValuesAnywhereAndOnlyOfTextOrNumber) {
    const QString plist =
        "<dict><key>Properties</key><dict><key>DeviceID</key>\n  <integer>42</integer></dict>"
        "<key>Nested</key><dict/><key>a.b</key><string>dot</string></dict>";
    EXPECT_EQ(UsbmuxPacket::value(plist, "DeviceID"), QStringLiteral("42"));
    EXPECT_EQ(UsbmuxPacket::value(plist, "Nested"), std::nullopt);
    EXPECT_EQ(UsbmuxPacket::value(plist, "a.b"), QStringLiteral("dot"));
    // The key is matched literally. Were it used as a pattern, the dot or other special characters
    // in a key could match the wrong entry.
    EXPECT_EQ(UsbmuxPacket::value(plist, "aXb"), std::nullopt);
}

TEST(UsbmuxPacket, ALengthOutOfRangeIsMalformedAndReservesNothing) {
    struct Case {
        quint32 length;
        UsbmuxPacket::Cut expected;
    };
    // A length covers the header, so 0 and 15 are impossible and 16 is a complete packet without a
    // body. One mebibyte is the largest allowed and merely waits for more bytes; one byte beyond
    // it is malformed.
    for (const Case& c :
         {Case{0, UsbmuxPacket::Cut::malformed}, Case{15, UsbmuxPacket::Cut::malformed},
          Case{16, UsbmuxPacket::Cut::packet}, Case{1024 * 1024 + 1, UsbmuxPacket::Cut::malformed},
          Case{1024 * 1024, UsbmuxPacket::Cut::incomplete}}) {
        QByteArray buffer(16, '\0');
        qToLittleEndian<quint32>(c.length, buffer.data());
        const QByteArray before = buffer;
        QString body;
        EXPECT_EQ(UsbmuxPacket::cut(buffer, body), c.expected) << c.length;
        // Bytes are taken from the buffer only with a complete packet. An incomplete one must stay
        // whole, or the next read would start in the middle.
        if (c.expected != UsbmuxPacket::Cut::packet)
            EXPECT_EQ(buffer, before);
        else
            EXPECT_TRUE(buffer.isEmpty());
    }
}

class CaptureCableTests : public CaptureServerFixture {
protected:
    FakeUsbmuxd usbmuxd;

    // Short waits between attempts let the retries happen well within the time a test is willing
    // to wait.
    CaptureServer::Options cableOptions() {
        CaptureServer::Options with = options();
        with.cablePath = usbmuxd.path();
        with.cableRetryMs = 100;
        with.cableReconnectMs = 100;
        return with;
    }
};

TEST_F(CaptureCableTests, APhoneOnTheCablePairsAndSendsAPhotograph) {
    usbmuxd.breakFirstListen = true;
    startServer(cableOptions());
    // The broken header drops the service connection; the bridge connects again and goes on.
    ASSERT_TRUE(waitUntil([&] { return usbmuxd.tunnel != nullptr; }));
    // One Listen for the connection that was dropped and one for its replacement; the tunnel
    // itself was asked for just once.
    EXPECT_EQ(usbmuxd.listens, 2);
    ASSERT_EQ(usbmuxd.connects.size(), 1u);
    EXPECT_EQ(UsbmuxPacket::value(usbmuxd.connects.front(), "PortNumber"), QStringLiteral("44997"));
    EXPECT_EQ(UsbmuxPacket::value(usbmuxd.connects.front(), "DeviceID"), QStringLiteral("7"));
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.cableAttached; }));

    // From here the phone speaks through the tunnel exactly as it would over a network socket.
    PhoneDriver phone(usbmuxd.tunnel, QStringLiteral("PHONE-C"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    EXPECT_EQ(latestState()->transport, Capture::Transport::cable);

    QFile picture(photo("cable.jpg", drawScene(5)));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray jpeg = picture.readAll();
    // The announced size has to match the bytes that follow, because that is how the desktop knows
    // the file is complete.
    phone.sendMessage(FileMessage("IMG_0100.JPG", jpeg.size(), CaptureFormat::jpeg, CaptureAspect::square,
                                  std::nullopt, std::nullopt, true, std::nullopt)
                          .toJson());
    phone.sendSealed(FrameKind::fileChunk, jpeg);
    const auto receipt = phone.nextMessage();
    ASSERT_TRUE(receipt);
    EXPECT_TRUE(std::get<DesktopMessage::Receipt>(*receipt).ok);
    // The receipt reaches the phone separately from the event, so the event is waited for rather
    // than expected at once.
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::Imported>().empty(); }));
    const auto imported = eventsOf<Capture::Events::Imported>().front();
    ASSERT_TRUE(imported.objectID);
    // The transport is checked on the stored object as well as on the event, since they are kept
    // separately.
    EXPECT_EQ(captureTransport(catalog, *imported.objectID), CaptureTransport::cable);
    EXPECT_EQ(eventsOf<Capture::Events::Received>().front().transport, Capture::Transport::cable);
}

TEST_F(CaptureCableTests, ARefusedTunnelIsTriedAgainAndADetachedPhoneIsGone) {
    usbmuxd.refuseConnect = true;
    startServer(cableOptions());
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.cableAttached; }));
    // A second connect request proves the retry. Through it all the phone counts as attached, yet
    // no transport is set because no link came up.
    ASSERT_TRUE(waitUntil([&] { return usbmuxd.connects.size() >= 2; }));
    EXPECT_FALSE(latestState()->transport);
    usbmuxd.detach(7);
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return !s.cableAttached; }));
}

TEST_F(CaptureCableTests, WithoutTheServiceTheCableIsReportedOnceAndNetworkLinksStillWork) {
    CaptureServer::Options with = cableOptions();
    // A path in the temporary directory where nothing listens stands for a computer without the
    // service.
    with.cablePath = dir.filePath("no-such-socket");
    startServer(with);
    ASSERT_TRUE(waitForState([](const Capture::State& s) {
        return s.lastError == "This system has no usbmuxd, so the cable cannot be used.";
    }));
    // The missing cable must not stop the server: a phone can still connect over the network and
    // pair.
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-N"), phoneKeys);
    EXPECT_TRUE(pairNew(phone));
}

} // namespace tessarin::test
