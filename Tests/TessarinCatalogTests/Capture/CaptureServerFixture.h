#pragma once

#include "../PhotoLibraryFixture.h"
#include "PhoneDriver.h"
#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"

#include <QTcpSocket>

namespace tessarin::test {

// A capture service over a temporary library, listening on loopback only, without a cable.
class CaptureServerFixture : public PhotoLibrary {
protected:
    std::shared_ptr<MemoryCaptureKeyStore> desktopKeys = std::make_shared<MemoryCaptureKeyStore>();
    std::shared_ptr<MemoryCaptureKeyStore> phoneKeys = std::make_shared<MemoryCaptureKeyStore>();
    QString captures = dir.filePath("captures");
    std::vector<Capture::Event> events;
    std::unique_ptr<CaptureServer> server;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;

    CaptureServer::Options options() {
        CaptureServer::Options options;
        options.folder = [this] { return captures; };
        options.listenAddress = QHostAddress::LocalHost;
        options.cablePath = std::nullopt;
        options.keys = desktopKeys;
        options.hostId = QStringLiteral("HOST-1");
        return options;
    }

    void startServer(CaptureServer::Options with) {
        server = std::make_unique<CaptureServer>(
            library, std::move(with), [this](const Capture::Event& event) { events.push_back(event); });
        server->start();
        ASSERT_TRUE(waitUntil([&] { return latestState() && latestState()->running; }));
    }
    void startServer() { startServer(options()); }

    void TearDown() override {
        sockets.clear();
        server.reset();
    }

    std::optional<Capture::State> latestState() const {
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (const auto* changed = std::get_if<Capture::Events::StateChanged>(&*event))
                return changed->state;
        return std::nullopt;
    }

    template <typename Condition> bool waitForState(Condition condition) {
        return waitUntil([&] { return latestState() && condition(*latestState()); });
    }

    template <typename Kind> std::vector<Kind> eventsOf() const {
        std::vector<Kind> found;
        for (const Capture::Event& event : events)
            if (const auto* one = std::get_if<Kind>(&event))
                found.push_back(*one);
        return found;
    }

    QTcpSocket* connectPhone() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, *latestState()->port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        sockets.push_back(std::move(socket));
        return sockets.back().get();
    }

    // Agreement, hello, the code typed and the user's approval; true once the phone holds "paired".
    bool pairNew(PhoneDriver& phone, const QString& name = QStringLiteral("Field phone")) {
        if (!phone.agree() || !waitForState([](const Capture::State& s) { return s.code.has_value(); }))
            return false;
        if (latestState()->code != phone.end().code())
            return false;
        phone.sendMessage(hello(phone.end().deviceId(), name));
        phone.sendMessage(PairMessage(*phone.end().code()).toJson());
        if (!waitForState([](const Capture::State& s) { return s.awaitingApproval.has_value(); }))
            return false;
        server->allowPhone();
        const auto paired = phone.nextMessage();
        const auto config = phone.nextMessage();
        if (!paired || !std::holds_alternative<DesktopMessage::Paired>(*paired) || !config ||
            !std::holds_alternative<DesktopMessage::Config>(*config))
            return false;
        phone.end().remember(name);
        return waitForState([](const Capture::State& s) { return s.device.has_value(); });
    }

    static QJsonObject hello(const QString& deviceId, const QString& name = QStringLiteral("Field phone")) {
        return HelloMessage(CaptureProtocol::version, deviceId, name, QStringLiteral("iPhone"), std::nullopt)
            .toJson();
    }

    // The reason of the "rejected" message the desktop ended the link with.
    static std::optional<QString> refusal(PhoneDriver& phone, bool sealed) {
        std::optional<DesktopMessage::Value> message;
        if (sealed) {
            message = phone.nextMessage();
        } else if (const auto frame = phone.nextFrame();
                   frame && frame->kind == rawValue(FrameKind::control)) {
            message = DesktopMessage::decode(frame->payload);
        }
        if (!message)
            return std::nullopt;
        const auto* rejected = std::get_if<DesktopMessage::Rejected>(&*message);
        return rejected ? std::optional(rejected->reason) : std::nullopt;
    }
};

} // namespace tessarin::test
