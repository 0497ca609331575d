#include "CaptureServerFixture.h"
#include "TessarinCatalog/Capture/CaptureCatalog.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"
#include "TessarinCore/Capture/CaptureProtocol/ImageAssembly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessarin::test {

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

class CaptureServerTests : public CaptureServerFixture {
protected:
    // Announces a photograph and streams it in two chunks.
    void sendPhotograph(PhoneDriver& phone, const QString& name, const QByteArray& bytes) {
        phone.sendMessage(FileMessage(name, bytes.size(), CaptureFormat::jpeg, CaptureAspect::fourThree,
                                      std::nullopt, QStringLiteral("2026-12-17T01:00:00.000Z"), false,
                                      std::nullopt)
                              .toJson());
        const qsizetype half = bytes.size() / 2;
        phone.sendSealed(FrameKind::fileChunk, bytes.left(half));
        phone.sendSealed(FrameKind::fileChunk, bytes.mid(half));
    }
};

TEST_F(CaptureServerTests, PairsTakesAPhotographAnswersTheLibraryAndAppliesAPlaceAction) {
    startServer();
    QTcpSocket* socket = connectPhone();
    PhoneDriver phone(socket, QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    EXPECT_EQ(latestState()->transport, Capture::Transport::network);
    EXPECT_FALSE(latestState()->reconnected);
    ASSERT_EQ(desktopKeys->pairings().size(), 1u);
    EXPECT_EQ(desktopKeys->pairings().front().name, QStringLiteral("Field phone"));

    // A photograph arrives, is written whole with its sidecar, catalogued and answered.
    const QByteArray jpeg = fileBytes(photo("shot.jpg", drawScene(3)));
    sendPhotograph(phone, QStringLiteral("IMG_0001.JPG"), jpeg);
    const auto receipt = phone.nextMessage();
    ASSERT_TRUE(receipt);
    ASSERT_TRUE(std::holds_alternative<DesktopMessage::Receipt>(*receipt));
    EXPECT_EQ(std::get<DesktopMessage::Receipt>(*receipt),
              (DesktopMessage::Receipt{"IMG_0001.JPG", true, {}}));
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::Imported>().empty(); }));
    const auto imported = eventsOf<Capture::Events::Imported>().front();
    ASSERT_TRUE(imported.ok);
    EXPECT_EQ(fileBytes(captures + "/IMG_0001.JPG"), jpeg);
    EXPECT_TRUE(QFile::exists(captures + "/IMG_0001.JPG.tessarin.json"));
    EXPECT_EQ(QDir(captures).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(captureTransport(catalog, *imported.objectID), CaptureTransport::network);
    const auto received = eventsOf<Capture::Events::Received>();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().bytes, jpeg.size());

    // The library: a snapshot with the new object, then "unchanged" for the same revision.
    phone.sendMessage(LibraryRequestMessage(std::nullopt).toJson());
    const auto frame = phone.nextOpened();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->kind, rawValue(FrameKind::library));
    const LibrarySnapshot snapshot = LibrarySnapshot::decode(frame->payload);
    ASSERT_EQ(snapshot.objects.size(), 1u);
    EXPECT_EQ(snapshot.objects.front().id, *imported.objectID);
    EXPECT_EQ(snapshot.revision.size(), 16);
    phone.sendMessage(LibraryRequestMessage(snapshot.revision).toJson());
    const auto unchanged = phone.nextMessage();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(std::get<DesktopMessage::LibraryUnchanged>(*unchanged).revision, snapshot.revision);

    // A move to a shelf of the physical store, answered once per id.
    library->setKeepsPhysicalArchive(true);
    execute("INSERT INTO places (id, uid, number, name) VALUES (5, 'shelfa000001', 1, 'Shelf A')");
    const PlaceActionMessage move(QStringLiteral("act-1"), PlaceActionMessage::Kind::move,
                                  {*imported.objectID}, 5, std::nullopt, std::nullopt, QStringLiteral("Ada"),
                                  QStringLiteral("2026-12-17"), snapshot.libraryUid);
    phone.sendMessage(move.toJson());
    const auto answer = phone.nextMessage();
    ASSERT_TRUE(answer);
    const PlaceActionReceipt first = std::get<DesktopMessage::PlaceActionAnswer>(*answer).receipt;
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.moved, std::vector<qint64>{*imported.objectID});
    EXPECT_EQ(currentPlaces(catalog).at(*imported.objectID), 5);
    phone.sendMessage(move.toJson());
    const auto again = phone.nextMessage();
    ASSERT_TRUE(again);
    EXPECT_EQ(std::get<DesktopMessage::PlaceActionAnswer>(*again).receipt, first);
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::PlaceAction>().empty(); }));
    const auto actions = eventsOf<Capture::Events::PlaceAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front().deviceId, QStringLiteral("PHONE-A"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries WHERE procedure = 'location'"), 1);

    // The move changed what the phone sees: its old revision gets a fresh snapshot.
    phone.sendMessage(LibraryRequestMessage(snapshot.revision).toJson());
    const auto fresh = phone.nextOpened();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->kind, rawValue(FrameKind::library));
    const LibrarySnapshot moved = LibrarySnapshot::decode(fresh->payload);
    EXPECT_NE(moved.revision, snapshot.revision);
    ASSERT_TRUE(moved.physicalArchive);
    EXPECT_EQ(moved.physicalArchive->objectPlaces.at(QString::number(*imported.objectID)), 5);
}

TEST_F(CaptureServerTests, AnActionRepeatedAfterTheServiceForgotItIsAnsweredButNotAnnouncedAgain) {
    library->setKeepsPhysicalArchive(true);
    execute(
        "INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('uid-a', '00', '/x/a', 'a.jpg')");
    const qint64 object = value("SELECT id FROM objects");
    const PlaceActionMessage collect(
        QStringLiteral("act-1"), PlaceActionMessage::Kind::collection, {object}, std::nullopt, std::nullopt,
        QStringLiteral("Finds"), QStringLiteral("Ada"), QStringLiteral("2026-12-17"), libraryUID(catalog));
    std::optional<PlaceActionReceipt> first;
    // The second service starts with no answers in memory, as after a restart or once 400 other
    // answers have pushed this one out; the library's settings still hold it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sockets.clear();
        server.reset();
        events.clear();
        startServer();
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
        if (round == 0) {
            ASSERT_TRUE(pairNew(phone));
        } else {
            ASSERT_TRUE(phone.agree());
            phone.sendMessage(hello(QStringLiteral("PHONE-A")));
            ASSERT_TRUE(phone.nextMessage());
            ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.device.has_value(); }));
        }
        phone.sendMessage(collect.toJson());
        auto answer = phone.nextMessage();
        while (answer && !std::holds_alternative<DesktopMessage::PlaceActionAnswer>(*answer))
            answer = phone.nextMessage();
        ASSERT_TRUE(answer);
        const PlaceActionReceipt receipt = std::get<DesktopMessage::PlaceActionAnswer>(*answer).receipt;
        EXPECT_TRUE(receipt.ok);
        if (!first)
            first = receipt;
        EXPECT_EQ(receipt, *first);
        // An event of the action is posted before its answer is sent.
        if (round == 0)
            EXPECT_TRUE(waitUntil([&] { return eventsOf<Capture::Events::PlaceAction>().size() == 1; }));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(eventsOf<Capture::Events::PlaceAction>().size(), round == 0 ? 1u : 0u);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM folders WHERE name = 'Finds'"), 1);
}

TEST_F(CaptureServerTests, APhotographWhosePixelsCannotBeReadIsAnsweredAsNotTaken) {
    startServer();
    QTcpSocket* socket = connectPhone();
    PhoneDriver phone(socket, QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    // A JPEG that ends where its scan should begin.
    const QByteArray jpeg = fileBytes(photo("shot.jpg", drawScene(4)));
    sendPhotograph(phone, QStringLiteral("IMG_0002.JPG"),
                   jpeg.left(jpeg.indexOf(QByteArray::fromHex("ffda"))) + QByteArray::fromHex("ffd9"));
    const auto receipt = phone.nextMessage();
    ASSERT_TRUE(receipt);
    ASSERT_TRUE(std::holds_alternative<DesktopMessage::Receipt>(*receipt));
    EXPECT_EQ(
        std::get<DesktopMessage::Receipt>(*receipt),
        (DesktopMessage::Receipt{"IMG_0002.JPG", false, QStringLiteral("The catalog did not take it.")}));
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::Imported>().empty(); }));
    EXPECT_FALSE(eventsOf<Capture::Events::Imported>().front().ok);
}

TEST_F(CaptureServerTests, ALinkLostMidTransferLeavesNoFileAndNoObject) {
    startServer();
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    const QByteArray jpeg = fileBytes(photo("shot.jpg", drawScene(4)));
    phone.sendMessage(FileMessage("IMG_0002.JPG", jpeg.size(), CaptureFormat::jpeg, CaptureAspect::square,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt)
                          .toJson());
    phone.sendSealed(FrameKind::fileChunk, jpeg.left(jpeg.size() / 2));
    sockets.front()->disconnectFromHost();
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return !s.transport; }));
    EXPECT_FALSE(QDir(captures).exists() && !QDir(captures).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM objects"), 0);
    EXPECT_TRUE(eventsOf<Capture::Events::Received>().empty());
}

TEST_F(CaptureServerTests, FramesWrittenFarBeyondOneReceiveAllArriveInOrder) {
    startServer();
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    // Five previews of 1.5 MiB in one write: more than four receives' worth, ending mid-frame nowhere.
    QByteArray burst;
    for (char mark = 'a'; mark < 'f'; ++mark)
        burst += phone.end().sealed(FrameKind::preview, QByteArray(1536 * 1024, mark));
    phone.send(burst);
    ASSERT_TRUE(waitUntil([&] { return eventsOf<Capture::Events::Preview>().size() == 5; }));
    QByteArray marks;
    for (const Capture::Events::Preview& preview : eventsOf<Capture::Events::Preview>())
        marks += preview.frame.front();
    EXPECT_EQ(marks, QByteArray("abcde"));
    EXPECT_TRUE(latestState()->transport.has_value());
}

TEST_F(CaptureServerTests, APairedPhoneComesBackWithItsStoredKey) {
    startServer();
    {
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
        ASSERT_TRUE(pairNew(phone));
        sockets.front()->disconnectFromHost();
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return !s.device; }));
    }
    PhoneDriver back(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(back.agree());
    EXPECT_TRUE(back.end().resumed());
    back.sendMessage(hello(QStringLiteral("PHONE-A")));
    const auto paired = back.nextMessage();
    ASSERT_TRUE(paired);
    ASSERT_TRUE(std::holds_alternative<DesktopMessage::Paired>(*paired));
    EXPECT_EQ(std::get<DesktopMessage::Paired>(*paired).proto, 3);
    EXPECT_EQ(std::get<DesktopMessage::Paired>(*paired).features,
              (std::vector<QString>{"library", "detail", "view-names-2"}));
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.device && s.reconnected; }));
    EXPECT_FALSE(latestState()->code);
}

TEST_F(CaptureServerTests, APairedPhoneOnANewConnectionTakesThePlaceOfItsOldOne) {
    startServer();
    PhoneDriver old(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(old));
    PhoneDriver back(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(back.agree());
    back.sendMessage(hello(QStringLiteral("PHONE-A")));
    const auto paired = back.nextMessage();
    ASSERT_TRUE(paired);
    EXPECT_TRUE(std::holds_alternative<DesktopMessage::Paired>(*paired));
    EXPECT_TRUE(old.closedByDesktop());
    EXPECT_FALSE(old.nextFrame());
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.reconnected; }));
    // The reason is shown until the phone's hello pairs it again.
    const auto states = eventsOf<Capture::Events::StateChanged>();
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& e) {
        return e.state.lastError == QStringLiteral("The phone came back on a new connection.");
    }));
    EXPECT_FALSE(latestState()->lastError);
}

TEST_F(CaptureServerTests, LibraryPicturesComeInPiecesOrAreMissing) {
    startServer();
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    sendPhotograph(phone, "T.JPG", fileBytes(photo("t.jpg", drawScene(8))));
    ASSERT_TRUE(phone.nextMessage());
    ASSERT_TRUE(waitUntil([&] { return !eventsOf<Capture::Events::Imported>().empty(); }));
    const qint64 id = *eventsOf<Capture::Events::Imported>().front().objectID;
    const QByteArray thumb = fileBytes(derivative(id, "thumb"));
    ASSERT_FALSE(thumb.isEmpty());

    phone.sendMessage(LibraryImageRequestMessage(LibraryImageKind::thumb, id).toJson());
    const auto announced = phone.nextMessage();
    ASSERT_TRUE(announced);
    EXPECT_EQ(std::get<DesktopMessage::LibraryImage>(*announced),
              (DesktopMessage::LibraryImage{LibraryImageKind::thumb, id, thumb.size(), false}));
    ImageAssembly assembly(LibraryImageKind::thumb, id, thumb.size());
    std::optional<QByteArray> picture;
    while (!picture) {
        const auto piece = phone.nextOpened();
        ASSERT_TRUE(piece);
        ASSERT_EQ(piece->kind, rawValue(FrameKind::libraryImage));
        picture = assembly.append(piece->payload);
    }
    EXPECT_EQ(*picture, thumb);

    phone.sendMessage(LibraryImageRequestMessage(LibraryImageKind::cutout, id).toJson());
    const auto missing = phone.nextMessage();
    ASSERT_TRUE(missing);
    EXPECT_EQ(std::get<DesktopMessage::LibraryImage>(*missing),
              (DesktopMessage::LibraryImage{LibraryImageKind::cutout, id, 0, true}));
}

TEST_F(CaptureServerTests, RefusalsTellThePhoneWhy) {
    startServer();
    struct Case {
        const char* name;
        std::function<void(PhoneDriver&)> act;
        QString reason;
        QString lastError;
    };
    const std::vector<Case> cases{
        {"wrong code",
         [](PhoneDriver& phone) {
             phone.sendMessage(hello(phone.end().deviceId()));
             phone.sendMessage(PairMessage("000000").toJson());
         },
         "code", "Wrong pairing code."},
        {"another protocol",
         [](PhoneDriver& phone) {
             phone.sendMessage(
                 HelloMessage(2, phone.end().deviceId(), "Old", std::nullopt, std::nullopt).toJson());
         },
         "protocol", "That phone speaks protocol 2; this desktop speaks 3. Update one of them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-%1").arg(c.name), phoneKeys);
        ASSERT_TRUE(phone.agree());
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.code.has_value(); }));
        c.act(phone);
        EXPECT_EQ(refusal(phone, true), c.reason);
        EXPECT_TRUE(phone.closedByDesktop());
        ASSERT_TRUE(waitForState([&](const Capture::State& s) { return s.lastError == c.lastError; }));
    }
}

TEST_F(CaptureServerTests, CommandsBeforePairingAndUnsealedFramesEndTheLink) {
    startServer();
    PhoneDriver early(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(early.agree());
    early.sendMessage(
        SettingsMessage(CaptureFormat::heif, std::nullopt, std::nullopt, std::nullopt).toJson());
    EXPECT_TRUE(early.closedByDesktop());
    ASSERT_TRUE(waitForState(
        [](const Capture::State& s) { return s.lastError == "The phone sent commands before pairing."; }));

    PhoneDriver old(connectPhone(), QStringLiteral("PHONE-B"), phoneKeys);
    old.send(FrameCodec::encode(FrameKind::control, R"({"type":"hello"})"));
    EXPECT_EQ(refusal(old, false), QStringLiteral("protocol"));
    EXPECT_TRUE(old.closedByDesktop());
}

TEST_F(CaptureServerTests, FiveWrongCodesFromOneAddressLockItOut) {
    startServer();
    for (int attempt = 1; attempt <= 5; ++attempt) {
        PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-%1").arg(attempt), phoneKeys);
        ASSERT_TRUE(phone.agree());
        phone.sendMessage(hello(phone.end().deviceId()));
        phone.sendMessage(PairMessage("000000").toJson());
        EXPECT_EQ(refusal(phone, true), QStringLiteral("code"));
        ASSERT_TRUE(phone.closedByDesktop());
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return !s.transport; }));
    }
    PhoneDriver locked(connectPhone(), QStringLiteral("PHONE-6"), phoneKeys);
    locked.send(locked.end().beginFrame());
    const auto offer = locked.nextFrame();
    ASSERT_TRUE(offer);
    locked.send(locked.end().accept(offer->payload));
    EXPECT_EQ(refusal(locked, false), QStringLiteral("locked"));
}

TEST_F(CaptureServerTests, AnUnknownPhoneWaitingBehindAPairedOneIsBusy) {
    startServer();
    PhoneDriver paired(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(paired));
    PhoneDriver stranger(connectPhone(), QStringLiteral("PHONE-B"),
                         std::make_shared<MemoryCaptureKeyStore>());
    stranger.send(stranger.end().beginFrame());
    EXPECT_EQ(refusal(stranger, false), QStringLiteral("busy"));
    EXPECT_TRUE(stranger.closedByDesktop());
    EXPECT_EQ(latestState()->device->deviceId, QStringLiteral("PHONE-A"));
}

TEST_F(CaptureServerTests, TheUserDecidesAndForgets) {
    startServer();
    PhoneDriver refused(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(refused.agree());
    refused.sendMessage(hello("PHONE-A"));
    refused.sendMessage(PairMessage(*refused.end().code()).toJson());
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.awaitingApproval.has_value(); }));
    server->refusePhone();
    EXPECT_EQ(refusal(refused, true), QStringLiteral("refused"));
    EXPECT_TRUE(desktopKeys->pairings().empty());

    PhoneDriver forgotten(connectPhone(), QStringLiteral("PHONE-B"), phoneKeys);
    ASSERT_TRUE(pairNew(forgotten));
    std::optional<std::optional<QString>> result;
    server->forgetPhones([&](std::optional<QString> error) { result = error; });
    EXPECT_EQ(refusal(forgotten, true), QStringLiteral("unpaired"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(desktopKeys->pairings().empty());
}

TEST_F(CaptureServerTests, CommandsReachOnlyAPairedPhone) {
    startServer();
    EXPECT_FALSE(server->shutter());
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    EXPECT_TRUE(server->shutter());
    const auto shutter = phone.nextMessage();
    ASSERT_TRUE(shutter);
    EXPECT_TRUE(std::holds_alternative<DesktopMessage::Shutter>(*shutter));
    server->setConfig({CaptureFormat::heif, CaptureAspect::threeTwo, std::nullopt, "Library"});
    const auto config = phone.nextMessage();
    ASSERT_TRUE(config);
    EXPECT_EQ(std::get<DesktopMessage::Config>(*config).config.format, CaptureFormat::heif);
}

TEST_F(CaptureServerTests, TheServiceSaysWhenItIsNotAnnounced) {
    CaptureServer::Options quiet = options();
    quiet.advertise = false;
    startServer(quiet);
    EXPECT_FALSE(latestState()->announcement);
    server.reset();
    events.clear();
    // Without an Avahi daemon (as in a test run) the announcement is off and says so.
    startServer();
    // It tells the user where a phone can reach this computer instead.
    if (const auto notice = latestState()->announcement) {
        EXPECT_TRUE(notice->startsWith("The network announcement is off"));
        const QString port = QString::number(*latestState()->port);
        EXPECT_TRUE(notice->endsWith(" port " + port + ".") || notice->endsWith("connect by cable."))
            << notice->toStdString();
    }
    std::optional<Capture::State> again;
    server->start([&](const Capture::State& s) { again = s; });
    ASSERT_TRUE(waitUntil([&] { return again.has_value(); }));
    EXPECT_EQ(again->port, latestState()->port);
    server->stop();
    ASSERT_TRUE(waitForState([](const Capture::State& s) { return !s.running; }));
}

TEST_F(CaptureServerTests, APhoneHoldingTheLibraryIsSentTheTrueSizePiecesOnceTheyAreMade) {
    // One measured object, at 10 pixels a millimetre.
    const QString picture = photo("measured.jpg", drawScene(2));
    const qint64 object = importFiles(*library, {picture}, std::nullopt).importedIDs.at(0);
    execute("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid, "
            "ref_type, ref_coords_json) VALUES (?, 10, 100, 10, 1, 'box', ?)",
            {object, QStringLiteral(R"([{"x":0,"y":0},{"x":200,"y":100}])")});
    execute("UPDATE objects SET is_metric = 1 WHERE id = ?", {object});
    startServer();
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));

    phone.sendMessage(LibraryRequestMessage(std::nullopt).toJson());
    const auto asked = phone.nextOpened();
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->kind, rawValue(FrameKind::library));
    const LibrarySnapshot first = LibrarySnapshot::decode(asked->payload);
    ASSERT_EQ(first.objects.size(), 1u);
    EXPECT_TRUE(first.objects.front().widthMm);
    EXPECT_FALSE(first.objects.front().arPiece);

    // Unasked: the view with the piece the warm-up made.
    const auto pushed = phone.nextOpened();
    ASSERT_TRUE(pushed);
    ASSERT_EQ(pushed->kind, rawValue(FrameKind::library));
    const LibrarySnapshot warmed = LibrarySnapshot::decode(pushed->payload);
    EXPECT_NE(warmed.revision, first.revision);
    ASSERT_TRUE(warmed.objects.front().arPiece);
    EXPECT_EQ(warmed.objects.front().arPiece->objectId, object);
}

TEST_F(CaptureServerTests, AListenerThatFailsLaterIsReportedAndAStartTriesAgain) {
    startServer();
    const quint16 port = *latestState()->port;
    // A phone's socket made first; then no descriptor is left for the service to accept it with.
    const int phone = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(phone, 0);
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int connected = ::connect(phone, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    const bool failed = waitForState([](const Capture::State& s) { return s.error.has_value(); });
    setrlimit(RLIMIT_NOFILE, &saved);
    close(phone);
    ASSERT_EQ(connected, 0);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(latestState()->error->startsWith("The listener failed: "))
        << latestState()->error->toStdString();
    EXPECT_FALSE(latestState()->running);
    EXPECT_FALSE(latestState()->port);

    std::optional<Capture::State> again;
    server->start([&](const Capture::State& s) { again = s; });
    ASSERT_TRUE(waitUntil([&] { return again.has_value(); }));
    EXPECT_TRUE(again->running);
    EXPECT_FALSE(again->error);
}

TEST_F(CaptureServerTests, WhatThePhoneSaysIsWrittenWhenThePhotographIsCatalogued) {
    startServer();
    PhoneDriver phone(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
    ASSERT_TRUE(pairNew(phone));
    phone.sendMessage(AnnotateMessage("A.JPG", QStringLiteral("  INV-7 "), std::nullopt, true, 2).toJson());
    sendPhotograph(phone, "A.JPG", fileBytes(photo("a.jpg", drawScene(6))));
    ASSERT_TRUE(phone.nextMessage());
    phone.sendMessage(
        AnnotateMessage("B.JPG", std::nullopt, QStringLiteral("back"), std::nullopt, 2).toJson());
    phone.sendMessage(AnnotateMessage("B.JPG", std::nullopt, std::nullopt, false, 2).toJson());
    sendPhotograph(phone, "B.JPG", fileBytes(photo("b.jpg", drawScene(7))));
    ASSERT_TRUE(phone.nextMessage());
    ASSERT_TRUE(waitUntil([&] { return eventsOf<Capture::Events::Annotated>().size() == 2; }));
    const auto imported = eventsOf<Capture::Events::Imported>();
    ASSERT_EQ(imported.size(), 2u);
    const qint64 first = *imported[0].objectID;
    const qint64 second = *imported[1].objectID;
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = ? AND field = 'inventory_no'", {first}),
              "INV-7");
    EXPECT_EQ(value("SELECT view_of FROM objects WHERE id = ?", {second}), first);
    EXPECT_EQ(text("SELECT view_angle FROM objects WHERE id = ?", {second}), "back");

    // A note for a photograph already catalogued is written at once.
    phone.sendMessage(
        AnnotateMessage("A.JPG", QStringLiteral("INV-8"), std::nullopt, std::nullopt, 2).toJson());
    ASSERT_TRUE(waitUntil([&] { return eventsOf<Capture::Events::Annotated>().size() == 3; }));
    EXPECT_EQ(text("SELECT value FROM metadata WHERE object_id = ? AND field = 'inventory_no'", {first}),
              "INV-8");
}

TEST(CaptureServerNames, ArrivingFilesGetAFreeNameInTheFolder) {
    QTemporaryDir dir;
    QFile(dir.filePath("IMG_0001.HEIC")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("IMG_0001-1.HEIC")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("pot%2.jpg")).open(QIODevice::WriteOnly);
    const std::vector<std::pair<QString, QString>> cases{
        {"IMG_0001.HEIC", "IMG_0001-2.HEIC"},
        {"pot%2.jpg", "pot%2-1.jpg"}, // the phone's own "%2" stays in the name
        {"scan.EXE", "scan.EXE.unknown"},
        {"README", "README"},
        {"photo.JPG", "photo.JPG"},
        {"../../x.jpg", "x.jpg"},
        {".jpg", "capture.jpg"},
        {"..", "capture"},
        {"a/", "capture"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(CaptureServer::uniquePath(dir.path(), name), dir.filePath(expected)) << name.toStdString();
}

} // namespace tessarin::test
