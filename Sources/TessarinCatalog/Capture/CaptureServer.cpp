#include "TessarinCatalog/Capture/CaptureServer.h"

#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Capture/NetworkAnnouncement.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tessarin {

using namespace Capture;

template <typename Work> void CaptureServer::deliver(Work work) {
    QMetaObject::invokeMethod(deliveries_.get(), std::move(work), Qt::QueuedConnection);
}

template <typename Work> void CaptureServer::post(Work work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

template <typename Work> auto CaptureServer::sync(Work work) {
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            this, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

CaptureServer::CaptureServer(std::shared_ptr<TessarinLibrary> library, Options options,
                             std::function<void(const Event&)> onEvent)
    : library_(std::move(library)), options_(std::move(options)), onEvent_(std::move(onEvent)),
      mirrorWork_(std::make_unique<QThreadPool>()), mirrorWarm_(std::make_unique<QThreadPool>()),
      pictureWork_(std::make_unique<QThreadPool>()), importWork_(std::make_unique<QThreadPool>()) {
    deliveries_ = std::make_unique<QObject>();
    if (options_.eventContext)
        deliveries_->moveToThread(options_.eventContext->thread());
    mirrorWork_->setMaxThreadCount(1);
    mirrorWarm_->setMaxThreadCount(1);
    pictureWork_->setMaxThreadCount(1);
    thread_.setObjectName(QStringLiteral("capture"));
    thread_.start();
    moveToThread(&thread_);
}

CaptureServer::~CaptureServer() {
    sync([this] {
        stopNow();
        // Sockets and timers must end on the thread that made them.
        qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
        moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
    });
    thread_.quit();
    thread_.wait();
    // A snapshot still building can start a warm-up, and a warm-up ends with a step on the snapshot
    // pool: each pool is waited for after the one that can feed it.
    mirrorWork_->waitForDone();
    mirrorWarm_->waitForDone();
    mirrorWork_->waitForDone();
    pictureWork_->waitForDone();
    importWork_->waitForDone();
}

QString CaptureServer::defaultFolder() {
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    const QString base = pictures.isEmpty() ? QDir::homePath() + "/Pictures" : pictures.first();
    const QString day = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).left(10);
    return base + "/TESSARIN Capture/" + day;
}

QString CaptureServer::persistentHostId(UserDefaults& defaults) {
    const QString key = QStringLiteral("tessarin.captureHostId");
    if (const auto stored = defaults.text(key); stored && !stored->isEmpty())
        return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setValue(key, made);
    return made;
}

void CaptureServer::emitEvent(Event event) {
    deliver([handler = onEvent_, event = std::move(event)] { handler(event); });
}

void CaptureServer::emitState() {
    emitEvent(Events::StateChanged{state()});
}

State CaptureServer::state() const {
    State s;
    s.running = listener_ && port_.has_value();
    s.port = port_;
    if (link_)
        s.transport = link_->transport;
    s.cableAttached = !cableDevices_.empty();
    if (link_ && !paired_ && !awaitingApproval_)
        s.code = code_;
    if (paired_)
        s.device = device_;
    if (link_ && !paired_ && awaitingApproval_)
        s.awaitingApproval = device_;
    s.reconnected = paired_ && reconnected_;
    const QDateTime hourAgo = options_.clock().addSecs(-3600);
    s.unansweredCodes = int(std::count_if(unanswered_.begin(), unanswered_.end(),
                                          [&](const QDateTime& at) { return at > hourAgo; }));
    if (paired_)
        s.facts = facts_;
    s.error = error_;
    s.lastError = lastError_;
    s.announcement = announcementNotice_;
    return s;
}

void CaptureServer::start(std::function<void(const State&)> completion) {
    post([this, completion = std::move(completion)] { startNow(completion); });
}

void CaptureServer::startNow(std::function<void(const State&)> completion) {
    auto report = [this, completion] {
        if (completion)
            deliver([completion, s = state()] { completion(s); });
    };
    if (listener_)
        return report();
    error_.reset();
    listener_ = new QTcpServer(this);
    connect(listener_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = listener_->nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
            // A phone that vanished from the network is noticed after seconds, not the system's hours.
            const int idleSeconds = 10;
            if (setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds,
                           sizeof idleSeconds) != 0)
                qCWarning(logCapture) << "The keep-alive time could not be set:" << strerror(errno);
            accept(socket, Transport::network, socket->peerAddress().toString());
        }
    });
    // Qt stops accepting after such an error: the listener is as good as gone.
    connect(listener_, &QTcpServer::acceptError, this, [this] {
        error_ = QStringLiteral("The listener failed: ") + listener_->errorString();
        listener_->deleteLater();
        listener_ = nullptr;
        announcement_.reset();
        announcementNotice_.reset();
        port_.reset();
        emitState();
    });
    if (!listener_->listen(options_.listenAddress, 0)) {
        error_ = QStringLiteral("The listener could not be created: ") + listener_->errorString();
        delete listener_;
        listener_ = nullptr;
        emitState();
        return report();
    }
    port_ = listener_->serverPort();
    announce();
    emitState();
    report();
    startCable();
}

void CaptureServer::announce() {
    announcement_.reset();
    announcementNotice_.reset();
    if (!options_.advertise || !port_)
        return;
    announcement_ = std::make_unique<NetworkAnnouncement>(
        NetworkAnnouncement::serviceName(), CaptureProtocol::serviceType, *port_,
        std::map<QString, QString>{{"protocol", QString::number(CaptureProtocol::version)},
                                   {"ip", NetworkAnnouncement::primaryAddress().value_or(QString())},
                                   {"port", QString::number(*port_)}});
    announcementNotice_ = announcement_->notice();
    if (announcementNotice_)
        qCInfo(logCapture) << *announcementNotice_;
}

void CaptureServer::startCable() {
    if (!options_.cablePath || bridge_)
        return;
    CableBridge::Callbacks callbacks;
    callbacks.onTunnel = [this](QLocalSocket* socket) {
        accept(socket, Transport::cable, QStringLiteral("cable"));
    };
    callbacks.busy = [this] { return link_ != nullptr; };
    callbacks.onDevices = [this](const std::vector<CableBridge::Device>& devices) {
        cableDevices_ = devices;
        emitState();
    };
    callbacks.onProblem = [this](const QString& problem) {
        lastError_ = problem;
        emitState();
    };
    bridge_ = new CableBridge(*options_.cablePath, CaptureProtocol::cablePort, options_.cableRetryMs,
                              std::move(callbacks), this);
    bridge_->setReconnectDelay(options_.cableReconnectMs);
    bridge_->start();
}

void CaptureServer::stop() {
    post([this] { stopNow(); });
}

void CaptureServer::stopNow() {
    if (bridge_) {
        bridge_->stop();
        bridge_->deleteLater();
        bridge_ = nullptr;
    }
    cableDevices_.clear();
    for (const LinkPtr& candidate : candidates_)
        candidate->cancel();
    candidates_.clear();
    dropLink(std::nullopt, std::nullopt);
    delete listener_;
    listener_ = nullptr;
    announcement_.reset();
    announcementNotice_.reset();
    port_.reset();
    emitState();
}

void CaptureServer::setConfig(const Config& config) {
    post([this, config] {
        config_ = config;
        if (paired_)
            sendMessage(DesktopMessages::config(
                {config_.format, config_.aspect, config_.destinationName, true, config_.folderID}));
    });
}

bool CaptureServer::shutter() {
    return sync([this] {
        if (!paired_ || !link_)
            return false;
        sendMessage(DesktopMessages::shutter());
        return true;
    });
}

void CaptureServer::shutter(std::function<void(bool)> completion) {
    post([this, completion = std::move(completion)] {
        const bool sent = paired_ && link_;
        if (sent)
            sendMessage(DesktopMessages::shutter());
        if (completion)
            deliver([completion, sent] { completion(sent); });
    });
}

bool CaptureServer::control(const ControlMessage& message) {
    return sync([this, message] {
        if (!paired_ || !link_)
            return false;
        sendMessage(message.toJson());
        return true;
    });
}

void CaptureServer::controlLater(const ControlMessage& message) {
    post([this, message] {
        if (paired_ && link_)
            sendMessage(message.toJson());
    });
}

State CaptureServer::currentState() {
    return sync([this] { return state(); });
}

std::vector<CapturePairing> CaptureServer::pairedPhones() {
    return sync([this] { return options_.keys->pairings(); });
}

void CaptureServer::forgetPhone(const QString& id, std::function<void(std::optional<QString>)> completion) {
    post([this, id, completion = std::move(completion)] {
        const auto error = forget({id});
        if (completion)
            deliver([completion, error] { completion(error); });
    });
}

void CaptureServer::forgetPhones(std::function<void(std::optional<QString>)> completion) {
    post([this, completion = std::move(completion)] {
        const auto error = forget(options_.keys->allIds());
        if (completion)
            deliver([completion, error] { completion(error); });
    });
}

std::optional<QString> CaptureServer::forget(const std::vector<QString>& ids) {
    std::optional<QString> kept;
    for (const QString& id : ids) {
        try {
            options_.keys->removeKey(id);
        } catch (const std::exception& error) {
            kept = QString::fromUtf8(error.what());
            lastError_ =
                QStringLiteral("A phone's key could not be removed from the keyring (%1). It can still "
                               "come back.")
                    .arg(*kept);
        }
    }
    const auto deviceId = link_ ? link_->end.deviceId() : std::nullopt;
    if (deviceId && std::find(ids.begin(), ids.end(), *deviceId) != ids.end())
        dropLink(kept ? *lastError_ : QStringLiteral("The phone was unpaired."), QStringLiteral("unpaired"));
    else
        emitState();
    return kept;
}

void CaptureServer::allowPhone() {
    post([this] {
        if (!link_ || !awaitingApproval_ || paired_ || !device_ || !link_->end.isAgreed())
            return;
        try {
            link_->end.keep(device_->deviceName);
        } catch (const std::exception& error) {
            dropLink(QStringLiteral("The pairing could not be kept in the keyring (%1).")
                         .arg(QString::fromUtf8(error.what())),
                     QStringLiteral("keychain"));
            return;
        }
        paired_ = true;
        awaitingApproval_ = false;
        lastError_.reset();
        reconnected_ = false;
        firstMeeting_.reset();
        sendPaired();
        emitState();
    });
}

void CaptureServer::refusePhone() {
    post([this] {
        if (awaitingApproval_ && !paired_)
            dropLink(QStringLiteral("The phone was not allowed at this computer."),
                     QStringLiteral("refused"));
    });
}

void CaptureServer::unpair() {
    post([this] {
        if (const auto deviceId = link_ ? link_->end.deviceId() : std::nullopt)
            forget({*deviceId});
    });
}

void CaptureServer::sendPaired() {
    sendMessage(DesktopMessages::paired(QHostInfo::localHostName()));
    sendMessage(DesktopMessages::config(
        {config_.format, config_.aspect, config_.destinationName, true, config_.folderID}));
}

void CaptureServer::sendMessage(const QJsonObject& message) {
    sendFrame(FrameKind::control, CaptureJson::bytes(message));
}

void CaptureServer::sendFrame(FrameKind kind, const QByteArray& payload) {
    if (!link_ || !link_->end.isAgreed())
        return;
    try {
        link_->connection->write(link_->end.sealed(kind, payload));
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "A frame could not be sealed:" << error.what();
    }
}

bool CaptureServer::isLockedOut(const QString& address) {
    const auto until = lockedUntil_.find(address);
    if (until == lockedUntil_.end())
        return false;
    if (until->second > options_.clock())
        return true;
    lockedUntil_.erase(until);
    return false;
}

bool CaptureServer::count(const QString& address, std::map<QString, std::vector<QDateTime>>& record,
                          int allowed) {
    const QDateTime now = options_.clock();
    // Lock-outs of addresses that never came back would otherwise stay for the server's life.
    std::erase_if(lockedUntil_, [&](const auto& entry) { return entry.second <= now; });
    for (auto entry = record.begin(); entry != record.end();) {
        auto& times = entry->second;
        times.erase(std::remove_if(times.begin(), times.end(),
                                   [&](const QDateTime& at) { return at.secsTo(now) >= 600; }),
                    times.end());
        entry = times.empty() ? record.erase(entry) : std::next(entry);
    }
    auto& times = record[address];
    times.push_back(now);
    if (int(times.size()) < allowed)
        return false;
    record.erase(address);
    lockedUntil_[address] = now.addSecs(300);
    return true;
}

} // namespace tessarin
