/*
 * Keeps one local connection to the USB multiplexing service for device notices and opens a
 * second, short-lived one when a tunnel to a phone is wanted. Notices arrive in arbitrary chunks,
 * are cut into packets and update the device list; a new attachment or the retry timer then dials
 * the first device if the owner is not busy. A lost notice connection empties the list and is made
 * again after a delay until stop() is called. Callbacks may call back into the bridge, so the code
 * clears its state before closing sockets and checks it again after calling out.
 */
#include "TessarinCatalog/Capture/Cable/CableBridge.h"

#include "TessarinCatalog/Capture/Cable/UsbmuxPacket.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <memory>

namespace tessarin {

namespace {

const QString client = QStringLiteral("TESSARIN Desktop");
const QString program = QStringLiteral("TESSARIN");

// Absent text and text that is not a whole number both give nothing, so a malformed field is never
// mistaken for 0.
std::optional<qint64> number(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

CableBridge::CableBridge(QString path, quint16 port, int retryMs, Callbacks callbacks, QObject* parent)
    : QObject(parent), path_(std::move(path)), port_(port), retryMs_(retryMs),
      callbacks_(std::move(callbacks)) {}

CableBridge::~CableBridge() {
    stop();
}

// Does nothing while a notice connection exists. It is also the way back after a loss, so it has
// to work repeatedly on the same object.
void CableBridge::start() {
    if (listening_)
        return;
    stopped_ = false;
    buffer_.clear();
    auto* connection = new QLocalSocket(this);
    listening_ = connection;
    // Reaching the service re-arms the problem message, so a later outage is reported once more.
    // The service sends attach and detach notices only after this Listen request.
    connect(connection, &QLocalSocket::connected, this, [this, connection] {
        complained_ = false;
        connection->write(UsbmuxPacket::encode(
            {{"MessageType", "Listen"}, {"ClientVersionString", client}, {"ProgName", program}}, 1));
    });
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
        if (connection == listening_)
            read();
    });
    connect(connection, &QLocalSocket::errorOccurred, this,
            [this, connection](QLocalSocket::LocalSocketError) {
                if (connection != listening_)
                    return;
                // One message per outage: each reconnection attempt fails in the same way, and
                // without the flag the owner would be told again every few seconds.
                if (!complained_ && connection->state() != QLocalSocket::ConnectedState) {
                    complained_ = true;
                    callbacks_.onProblem(
                        connection->error() == QLocalSocket::ServerNotFoundError
                            ? QStringLiteral("This system has no usbmuxd, so the cable cannot be used.")
                            : QStringLiteral("The cable service could not be reached: ") +
                                  connection->errorString());
                }
                lost(connection);
            });
    connect(connection, &QLocalSocket::disconnected, this, [this, connection] { lost(connection); });
    connection->connectToServer(path_);
    // The timer outlives single dials and keeps ticking, so a phone whose app was not ready on
    // attachment is tried again every retryMs_.
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &CableBridge::retry);
        timer_->start(retryMs_);
    }
}

// May be called repeatedly and from within a callback. stopped_ is set first so that a
// reconnection already scheduled finds it and gives up.
void CableBridge::stop() {
    stopped_ = true;
    delete timer_;
    timer_ = nullptr;
    found_.clear();
    order_.clear();
    if (QLocalSocket* connection = listening_) {
        listening_ = nullptr;
        // Disconnected before abort so that closing the socket does not signal back into this
        // object; deleteLater because the call may come from one of the socket's own signals.
        connection->disconnect(this);
        connection->abort();
        connection->deleteLater();
    }
}

// In order of attachment, which the map alone would lose as it sorts by id: devices 9 and then 4
// are listed as 9, 4.
std::vector<CableBridge::Device> CableBridge::devices() const {
    std::vector<Device> list;
    for (const qint64 id : order_)
        if (const auto device = found_.find(id); device != found_.end())
            list.push_back(device->second);
    return list;
}

// One readyRead may bring part of a packet or several, so complete ones are cut off the buffer
// until the rest is too short; that rest waits for the next call.
void CableBridge::read() {
    buffer_ += listening_->readAll();
    QString body;
    while (true) {
        switch (UsbmuxPacket::cut(buffer_, body)) {
        case UsbmuxPacket::Cut::incomplete:
            return;
        case UsbmuxPacket::Cut::packet:
            handle(body);
            // Handling a packet runs the owner's callbacks, which may stop the bridge; there is no
            // connection to read for after that.
            if (!listening_)
                return;
            break;
        case UsbmuxPacket::Cut::malformed:
            // A length the service never sends: the stream is out of step and nothing after it can
            // be trusted, so the connection is made afresh instead of waiting for bytes.
            qCWarning(logCapture) << "The cable service sent a packet length out of range; reconnecting.";
            buffer_.clear();
            lost(listening_);
            return;
        }
    }
}

// An error and a disconnection can both report the same loss. The first call clears listening_, so
// the second no longer matches and returns.
void CableBridge::lost(QLocalSocket* connection) {
    if (!connection || connection != listening_)
        return;
    listening_ = nullptr;
    connection->disconnect(this);
    connection->abort();
    connection->deleteLater();
    buffer_.clear();
    found_.clear();
    order_.clear();
    // Device ids were learnt over the lost connection, so the list is emptied until the service
    // announces the devices again. The owner may call stop() in here, which is why stopped_ is
    // checked afterwards.
    callbacks_.onDevices({});
    if (stopped_)
        return;
    // Tied to this object, so it does not fire once the bridge is gone. Both conditions are
    // checked again on firing, since stop() or start() may have run during the wait.
    QTimer::singleShot(reconnectMs_, this, [this] {
        if (stopped_ || listening_)
            return;
        // start() keeps an existing timer, so removing it here makes the retry interval begin anew
        // with the connection.
        delete timer_;
        timer_ = nullptr;
        start();
    });
}

void CableBridge::handle(const QString& plist) {
    const auto type = UsbmuxPacket::value(plist, "MessageType");
    if (type == QStringLiteral("Attached")) {
        if (UsbmuxPacket::value(plist, "ConnectionType") != QStringLiteral("USB"))
            return;
        const auto id = number(UsbmuxPacket::value(plist, "DeviceID"));
        if (!id)
            return;
        // A repeated notice for a known id refreshes its serial but keeps its place in the order.
        if (!found_.count(*id))
            order_.push_back(*id);
        found_[*id] = Device{*id, UsbmuxPacket::value(plist, "SerialNumber").value_or(QString())};
        callbacks_.onDevices(devices());
        // stopped_ is tested after the callback: stop() empties the list, and front() needs at
        // least one device. The device dialled is the one attached first, not necessarily the one
        // just announced.
        if (!stopped_ && !dialling_ && !callbacks_.busy())
            dial(devices().front());
    } else if (type == QStringLiteral("Detached")) {
        const auto id = number(UsbmuxPacket::value(plist, "DeviceID"));
        // An id that was not listed, such as a device ignored for not being on USB, raises no
        // change notice.
        if (!id || !found_.erase(*id))
            return;
        order_.erase(std::remove(order_.begin(), order_.end(), *id), order_.end());
        callbacks_.onDevices(devices());
    }
}

void CableBridge::retry() {
    if (stopped_ || dialling_ || callbacks_.busy())
        return;
    if (const auto list = devices(); !list.empty())
        dial(list.front());
}

// One attempt at a time, guarded by dialling_; every way out has to clear it, or no further phone
// is dialled. The answer and the finished flag are shared pointers because the handlers run after
// this method has returned.
void CableBridge::dial(const Device& device) {
    dialling_ = true;
    auto* connection = new QLocalSocket(this);
    auto answer = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto fail = [this, connection, finished] {
        if (*finished)
            return;
        *finished = true;
        dialling_ = false;
        connection->disconnect(this);
        connection->abort();
        connection->deleteLater();
    };
    connect(connection, &QLocalSocket::errorOccurred, this, fail);
    connect(connection, &QLocalSocket::disconnected, this, fail);
    connect(connection, &QLocalSocket::connected, this, [this, connection, device] {
        connection->write(UsbmuxPacket::encode({{"MessageType", "Connect"},
                                                {"DeviceID", device.id},
                                                {"PortNumber", int(qbswap(port_))},
                                                {"ClientVersionString", client},
                                                {"ProgName", program}},
                                               2));
    });
    connect(connection, &QLocalSocket::readyRead, this, [this, connection, answer, finished, fail] {
        if (*finished)
            return;
        // Takes only the bytes still missing from the header, and below only the rest of the
        // answer. Anything beyond belongs to the phone's stream and must stay in the socket for
        // its new owner.
        if (answer->size() < UsbmuxPacket::headerBytes)
            *answer += connection->read(UsbmuxPacket::headerBytes - answer->size());
        if (answer->size() < UsbmuxPacket::headerBytes)
            return;
        // The length counts the header too: 300 with 16 bytes in hand leaves 284 to read. Less
        // than 17 would leave no body.
        const quint32 length = UsbmuxPacket::littleEndian(*answer, 0);
        if (length < 17 || length > 65536)
            return fail();
        *answer += connection->read(length - answer->size());
        if (answer->size() < qsizetype(length))
            return;
        const auto result = number(UsbmuxPacket::value(QString::fromUtf8(answer->mid(16)), "Number"));
        // An answer without a readable number does not equal 0, so it ends in fail() like a
        // refusal.
        if (result == 0) {
            *finished = true;
            dialling_ = false;
            // The handlers go first so that a later close of the tunnel no longer reaches fail().
            // Clearing the parent keeps the socket alive if the bridge is destroyed, as it now
            // belongs to the receiver.
            connection->disconnect(this);
            connection->setParent(nullptr);
            callbacks_.onTunnel(connection);
            return;
        }
        // Result 3 fails quietly and is left to the retry timer; other refusals are reported with
        // their number.
        if (result && *result != 3)
            callbacks_.onProblem(QStringLiteral("The cable refused the connection (%1).").arg(*result));
        fail();
    });
    connection->connectToServer(path_);
}

} // namespace tessarin
