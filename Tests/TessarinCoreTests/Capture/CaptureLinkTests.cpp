/*
 * Runs a phone end and a desktop end against each other over a local socket pair, on one thread,
 * and checks what arrives and what is refused. The fixture gives both ends an in-memory key store
 * and a Wire, which turns the byte stream back into frames. Sealed frames can pass only after pair
 * has driven the handshake across and left both ends with keys. From then on a test sends on one
 * side and reads on the other in the same order. The phone's reader closes its socket at the first
 * frame that fails to open, so the refusal tests count phoneHandled to see what got through.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureDesktopEnd.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChannel/CapturePhoneEnd.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"
#include "TessarinCore/Capture/CaptureProtocol/ImageAssembly.h"
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tessarin;

namespace {

// One end of a stream socket that cuts what arrives into frames.
class Wire {
public:
    // Takes over the descriptor and closes it on destruction, so a Wire must not be copied: both
    // copies would close the same number.
    explicit Wire(int fd) : fd_(fd) {}
    ~Wire() { close(); }

    // A write may take fewer bytes than it was given, so the loop goes on from where the last one
    // stopped. ASSERT_GT leaves the method on failure, which GoogleTest allows only in a function
    // that returns void.
    void send(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += n;
        }
    }

    // The next frame, read under the ceiling; none when the other end has closed.
    std::optional<Frame> next(qint64 ceiling) {
        while (pending_.empty()) {
            // Drains before reading, because one read can bring several frames or end partway
            // through one. The ceiling counts only for the call that drains: frames already
            // waiting in pending_ are handed out without being measured again. A FrameCodecError
            // from the drain passes through to the caller.
            for (Frame& frame : FrameCodec::drain(buffer_, ceiling))
                pending_.push_back(std::move(frame));
            if (!pending_.empty())
                break;
            // The five-second limit keeps a missing frame from hanging the test. It also covers a
            // Wire that was closed earlier, since poll ignores a negative descriptor and simply
            // times out.
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 5000) != 1)
                return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            // Zero means the other end has closed and a negative value means an error, such as a
            // reset connection. Both count as no more frames, and half a frame left in buffer_
            // goes unreported.
            if (n <= 0)
                return std::nullopt;
            buffer_.append(chunk, n);
        }
        Frame frame = std::move(pending_.front());
        pending_.erase(pending_.begin());
        return frame;
    }

    void close() {
        // The check and the reset to -1 let a test close the wire early. Without them the
        // destructor would close the number a second time, when it might already belong to another
        // file.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    // Bytes received but not yet cut into frames, possibly ending partway through one.
    QByteArray buffer_;
    // Whole frames that nobody has asked for yet, oldest first.
    std::vector<Frame> pending_;
};

struct Link : ::testing::Test {
    // Members are built in the order they are declared, so the key stores must stay above the ends
    // that take them.
    std::shared_ptr<MemoryCaptureKeyStore> phoneKeys = std::make_shared<MemoryCaptureKeyStore>();
    std::shared_ptr<MemoryCaptureKeyStore> desktopKeys = std::make_shared<MemoryCaptureKeyStore>();
    CapturePhoneEnd phone{"phone-1", phoneKeys};
    CaptureDesktopEnd desktop{"desk-1", desktopKeys};
    // Held by pointer because the descriptors exist only once SetUp has run.
    std::unique_ptr<Wire> phoneWire;
    std::unique_ptr<Wire> desktopWire;
    // What reached the ends' handlers: only frames that opened.
    std::vector<OpenedFrame> phoneHandled;
    std::vector<QByteArray> sentToPhone;

    void SetUp() override {
        int fds[2];
        // A fatal failure here leaves SetUp before the wires are made, and GoogleTest then skips
        // the test body, which would otherwise use null wires.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        phoneWire = std::make_unique<Wire>(fds[0]);
        desktopWire = std::make_unique<Wire>(fds[1]);
    }

    // The desktop's reading of one frame before pairing: handshake frames only, under the unpaired ceiling.
    QByteArray desktopHandshake() {
        const auto frame = desktopWire->next(FrameCodec::unpairedCeiling);
        // EXPECT is used rather than ASSERT because the method returns a value. After a failure
        // the empty payload goes on into the handshake.
        EXPECT_TRUE(frame && frame->kind == rawValue(FrameKind::handshake));
        return frame ? frame->payload : QByteArray();
    }

    QByteArray phoneHandshake() {
        // No ceiling is set on this side, unlike in desktopHandshake: the phone takes whatever
        // length the desktop's frame declares.
        const auto frame = phoneWire->next(std::numeric_limits<qint64>::max());
        EXPECT_TRUE(frame && frame->kind == rawValue(FrameKind::handshake));
        return frame ? frame->payload : QByteArray();
    }

    // Carries the handshake in its fixed order: the phone's begin, the desktop's offer, the
    // phone's reveal and the desktop's confirm, which the phone checks without answering.
    // desktop.handshake is called for both of the desktop's steps. Each frame is sent before it is
    // read, so one thread is enough.
    void pair() {
        phoneWire->send(phone.beginFrame());
        desktopWire->send(desktop.handshake(desktopHandshake()));
        phoneWire->send(phone.accept(phoneHandshake()));
        desktopWire->send(desktop.handshake(desktopHandshake()));
        phone.confirm(phoneHandshake());
    }

    void phoneSends(FrameKind kind, const QByteArray& payload) {
        phoneWire->send(phone.sealed(kind, payload));
    }
    void phoneSends(const QJsonObject& message) {
        phoneSends(FrameKind::control, CaptureJson::bytes(message));
    }

    // An exception from open is not caught here, unlike in phoneReceives, so a frame the desktop
    // cannot open fails the test.
    OpenedFrame desktopReceives() {
        const auto frame = desktopWire->next(std::numeric_limits<qint64>::max());
        EXPECT_TRUE(frame && frame->kind == rawValue(FrameKind::sealed));
        return desktop.open(frame->payload);
    }

    void desktopSends(FrameKind kind, const QByteArray& payload) {
        // Keeps the sealed bytes themselves, so a test can put the very same frame on the wire
        // again.
        sentToPhone.push_back(desktop.sealed(kind, payload));
        desktopWire->send(sentToPhone.back());
    }
    void desktopSends(const QJsonObject& message) {
        desktopSends(FrameKind::control, CaptureJson::bytes(message));
    }

    // The phone's reader: a frame that does not open ends the link and reaches no handler.
    std::optional<OpenedFrame> phoneReceives() {
        const auto frame = phoneWire->next(std::numeric_limits<qint64>::max());
        if (!frame)
            return std::nullopt;
        try {
            // The frame is added only after open has returned. A throw leaves phoneHandled as it
            // was, and its size counts the frames that were accepted.
            phoneHandled.push_back(phone.open(frame->payload));
            return phoneHandled.back();
        } catch (const CaptureChannelError&) {
            // Closing the socket is what lets the desktop's side notice the refusal.
            phoneWire->close();
            return std::nullopt;
        }
    }

    DesktopMessage::Value phoneReadsMessage() {
        const auto opened = phoneReceives();
        EXPECT_TRUE(opened && opened->kind == rawValue(FrameKind::control));
        // The fallback text avoids reading an empty optional once the expectation above has
        // failed.
        return DesktopMessage::decode(opened ? opened->payload : QByteArray("{}"));
    }
};

// Takes the expected alternative out of the decoded message. A wrong one is recorded as a failure
// and replaced by a default T, so the caller can go on without std::get throwing; T must therefore
// be default constructible.
template <typename T> T as(const DesktopMessage::Value& value) {
    EXPECT_TRUE(std::holds_alternative<T>(value));
    return std::holds_alternative<T>(value) ? std::get<T>(value) : T{};
}

} // namespace

// Each half writes its whole batch before the first read, on one thread. The batch has to fit in
// the socket's buffer, or write would block with nobody left to read.
TEST_F(Link, PairsAndCarriesEveryMessageBothWays) {
    pair();
    // A code must exist from here on, as the PairMessage below dereferences it.
    ASSERT_TRUE(desktop.code());
    EXPECT_EQ(phone.code(), desktop.code());
    EXPECT_EQ(desktop.deviceId(), QString("phone-1"));

    // The phone's messages, in the order a session sends them.
    const HelloMessage hello(3, "phone-1", "Field phone", QString("Model 9"),
                             std::vector{CaptureFormat::raw, CaptureFormat::jpeg});
    const FileMessage file("IMG_1.jpg", 70000, CaptureFormat::jpeg, CaptureAspect::fourThree,
                           CaptureCrop{0, 0, 1, 0.75}, QString("2025-03-01T09:30:12Z"), false, 12);
    FactsMessage facts;
    facts.lens = "wide";
    facts.iso = 100;
    facts.aperture = 1.8f;
    const PlaceActionMessage place("a1", PlaceActionMessage::Kind::move, {4, 5}, 7,
                                   std::map<QString, qint64>{{"4", 0}}, std::nullopt, QString("K."),
                                   "2025-03-01", QString("lib-1"));
    // The same list is used for sending and then for comparing, so the desktop has to receive the
    // messages in exactly this order.
    const std::vector<QJsonObject> phoneMessages = {
        hello.toJson(),
        PairMessage(*phone.code()).toJson(),
        file.toJson(),
        SettingsMessage(CaptureFormat::heif, CaptureAspect::threeTwo, 3, false).toJson(),
        AnnotateMessage("IMG_1.jpg", QString("INV 1"), QString("front"), true, 2).toJson(),
        StatusMessage(QString("Ready"), false, 2, std::vector{CaptureFormat::heif}).toJson(),
        facts.toJson(),
        LibraryRequestMessage(QString("r1")).toJson(),
        LibraryImageRequestMessage(LibraryImageKind::cutoutMask, 4).toJson(),
        LibraryDetailRequestMessage(4).toJson(),
        place.toJson(),
    };
    for (const QJsonObject& message : phoneMessages)
        phoneSends(message);
    // These three travel under their own frame kinds instead of control, so they stay outside the
    // list and are read separately after it.
    phoneSends(FrameKind::preview, QByteArray(1000, 'v'));
    phoneSends(FrameKind::fileChunk, QByteArray(40000, 'f'));
    phoneSends(FrameKind::fileChunk, QByteArray(30000, 'g'));

    for (const QJsonObject& sent : phoneMessages) {
        const OpenedFrame opened = desktopReceives();
        EXPECT_EQ(opened.kind, rawValue(FrameKind::control));
        EXPECT_EQ(CaptureMessages::typeOf(opened.payload), sent["type"].toString());
        // Compares the whole object, not just the type. Key order plays no part in comparing two
        // QJsonObjects.
        EXPECT_EQ(CaptureJson::object(opened.payload).value(), QJsonValue(sent));
    }
    // The arrivals were compared as JSON; here the decoders must also rebuild equal values. The
    // hello goes through its bytes as well, while the others are read straight from their objects.
    const Json::Reader helloRead = CaptureJson::object(CaptureJson::bytes(hello.toJson()));
    EXPECT_EQ(HelloMessage::fromJson(helloRead), hello);
    EXPECT_EQ(FileMessage::fromJson(Json::Reader(file.toJson())), file);
    EXPECT_EQ(PlaceActionMessage::fromJson(Json::Reader(place.toJson())), place);
    EXPECT_EQ(FactsMessage::fromJson(Json::Reader(facts.toJson())), facts);
    EXPECT_EQ(desktopReceives(), (OpenedFrame{rawValue(FrameKind::preview), QByteArray(1000, 'v')}));
    // The two calls may run in either order, but the sum is the same: 40000 + 30000 = 70000, the
    // size the file message announced.
    EXPECT_EQ(desktopReceives().payload.size() + desktopReceives().payload.size(), file.bytes);

    // The desktop's answers.
    const QByteArray picture(70000, 'p');
    LibraryObjectDetail detail;
    detail.id = 4;
    detail.title = "Jug";
    detail.angles = {{4, "Primary angle", "p9", std::nullopt}};
    detail.naming = 2;
    desktopSends(DesktopMessages::paired("studio"));
    desktopSends(DesktopMessages::config({CaptureFormat::heif, CaptureAspect::threeTwo, "Finds", true, 3}));
    desktopSends(DesktopMessages::receipt("IMG_1.jpg", true, std::nullopt));
    ControlMessage control;
    control.iso = 200;
    control.lockExposure = true;
    desktopSends(control.toJson());
    desktopSends(DesktopMessages::shutter());
    desktopSends(DesktopMessages::libraryUnchanged("r1"));
    // Goes out under its own frame kind, so the phone reads it with phoneReceives;
    // phoneReadsMessage would reject it for not being control.
    desktopSends(FrameKind::library, R"({"revision":"r2"})");
    // The announcement has to go before the pieces, because its byte count tells the receiver when
    // the picture is whole.
    desktopSends(DesktopMessages::libraryImage(LibraryImageKind::cutoutMask, 4, picture.size(), false));
    for (const QByteArray& piece : LibraryImages::pieces(picture))
        desktopSends(FrameKind::libraryImage, piece);
    desktopSends(libraryDetailAnswer(4, detail));
    // An answer without a detail is read on the phone as LibraryDetailMissing, with the id 99
    // kept.
    desktopSends(libraryDetailAnswer(99, std::nullopt));
    desktopSends(PlaceActionReceipt("a1", true, {4}, {5}, std::nullopt).toJson());
    desktopSends(DesktopMessages::rejected("unpaired"));

    const auto paired = as<DesktopMessage::Paired>(phoneReadsMessage());
    EXPECT_EQ(paired.host, "studio");
    EXPECT_EQ(paired.proto, 3);
    EXPECT_EQ(paired.features, (std::vector<QString>{"library", "detail", "view-names-2"}));
    EXPECT_EQ(as<DesktopMessage::Config>(phoneReadsMessage()).config,
              (CaptureConfig{CaptureFormat::heif, CaptureAspect::threeTwo, "Finds", true, 3}));
    EXPECT_EQ(as<DesktopMessage::Receipt>(phoneReadsMessage()),
              (DesktopMessage::Receipt{"IMG_1.jpg", true, {}}));
    EXPECT_EQ(as<DesktopMessage::Control>(phoneReadsMessage()).message, control);
    // The result is dropped because a shutter message has nothing more to compare; the check on
    // its type happens inside as.
    as<DesktopMessage::Shutter>(phoneReadsMessage());
    EXPECT_EQ(as<DesktopMessage::LibraryUnchanged>(phoneReadsMessage()).revision, "r1");
    EXPECT_EQ(phoneReceives(), (OpenedFrame{rawValue(FrameKind::library), R"({"revision":"r2"})"}));
    const auto announced = as<DesktopMessage::LibraryImage>(phoneReadsMessage());
    ImageAssembly assembly(announced.kind, announced.id, announced.bytes);
    std::optional<QByteArray> assembled;
    // append gives nothing until the announced 70000 bytes are there, so the loop needs no
    // knowledge of how many pieces were cut.
    while (!assembled) {
        const auto piece = phoneReceives();
        // ASSERT leaves the test when a piece is absent or of another kind; the loop could
        // otherwise never finish.
        ASSERT_TRUE(piece && piece->kind == rawValue(FrameKind::libraryImage));
        assembled = assembly.append(piece->payload);
    }
    EXPECT_EQ(*assembled, picture);
    EXPECT_EQ(as<DesktopMessage::LibraryDetail>(phoneReadsMessage()).detail, detail);
    EXPECT_EQ(as<DesktopMessage::LibraryDetailMissing>(phoneReadsMessage()).id, 99);
    EXPECT_EQ(as<DesktopMessage::PlaceActionAnswer>(phoneReadsMessage()).receipt,
              PlaceActionReceipt("a1", true, {4}, {5}, std::nullopt));
    EXPECT_EQ(as<DesktopMessage::Rejected>(phoneReadsMessage()).reason, "unpaired");
}

TEST_F(Link, ATamperedFrameEndsTheLinkBeforeAnyHandler) {
    pair();
    desktopSends(DesktopMessages::shutter());
    // Sealed directly instead of through desktopSends, so that the bytes can be changed before
    // they are sent.
    QByteArray tampered = desktop.sealed(FrameKind::control, CaptureJson::bytes(DesktopMessages::shutter()));
    // Flips a single bit in the third byte from the end and keeps the length, so the frame is
    // still cut correctly and only open can notice.
    tampered[tampered.size() - 3] = static_cast<char>(tampered[tampered.size() - 3] ^ 0x10);
    desktopWire->send(tampered);
    desktopSends(DesktopMessages::libraryUnchanged("r1"));

    EXPECT_TRUE(phoneReceives());
    EXPECT_FALSE(phoneReceives()) << "the tampered frame ends the link";
    // Only the first shutter counts. The frame behind the tampered one may already have been
    // received, yet it is never opened.
    EXPECT_EQ(phoneHandled.size(), 1u);
    // The desktop sees the link closed.
    EXPECT_FALSE(desktopWire->next(std::numeric_limits<qint64>::max()));
}

TEST_F(Link, AReplayedFrameIsRefused) {
    pair();
    desktopSends(DesktopMessages::shutter());
    // The bytes are genuine and unchanged, so nothing but their second arrival can make the phone
    // refuse them.
    desktopWire->send(sentToPhone.back());
    EXPECT_TRUE(phoneReceives());
    EXPECT_FALSE(phoneReceives());
    EXPECT_EQ(phoneHandled.size(), 1u);

    // The desktop's end refuses a replay just the same.
    CapturePhoneEnd other("phone-2", phoneKeys);
    CaptureDesktopEnd desk("desk-1", desktopKeys);
    // Read from the inside out: begin, offer, reveal, confirm. No socket is involved, so mid(5)
    // strips the header, one kind byte and four length bytes, that the frame codec would otherwise
    // remove.
    other.confirm(
        desk.handshake(other.accept(desk.handshake(other.beginFrame().mid(5)).mid(5)).mid(5)).mid(5));
    const QByteArray hello = other.sealed(FrameKind::control, "{\"type\":\"hello\"}").mid(5);
    // Opening it once first proves that the frame is good, so the throw that follows can only come
    // from the repeat.
    EXPECT_EQ(desk.open(hello).payload, "{\"type\":\"hello\"}");
    EXPECT_THROW(desk.open(hello), CaptureChannelError);
}

TEST_F(Link, AnOversizedFrameBeforePairingIsRefusedFromItsHeader) {
    // Sends five bytes and no payload: a real kind byte taken from an encoded empty frame, then a
    // declared length. The throw must therefore come from the header alone. If the length were
    // accepted, next would wait for the payload and return nothing after five seconds.
    QByteArray header = FrameCodec::encode(FrameKind::sealed, {}).left(1);
    header.append(QByteArray::fromHex("00040041"));
    phoneWire->send(header);
    EXPECT_THROW(desktopWire->next(FrameCodec::unpairedCeiling), FrameCodecError);
}
