#pragma once

#include "PhoneDriver.h"
#include "TessarinCatalog/Capture/Cable/UsbmuxPacket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

namespace tessarin::test {

// A stand-in for the USB multiplexing service on a temporary socket: it answers Listen with one
// attached phone, and Connect with success, after which that connection is the phone's tunnel.
class FakeUsbmuxd : public QObject {
public:
    FakeUsbmuxd() {
        QLocalServer::removeServer(path());
        server.listen(path());
        connect(&server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server.nextPendingConnection())
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QString path() const { return dir.filePath("usbmuxd"); }

    int listens = 0;
    std::vector<QString> connects;
    // Sends a header whose length no packet may have, instead of the first attach notice.
    bool breakFirstListen = false;
    QLocalSocket* tunnel = nullptr;
    // Refuses tunnels, so the phone stays attached without a link.
    bool refuseConnect = false;
    QLocalSocket* listener = nullptr;

    void detach(qint64 id) {
        listener->write(UsbmuxPacket::encode({{"MessageType", "Detached"}, {"DeviceID", int(id)}}, 0));
    }

private:
    void read(QLocalSocket* socket) {
        if (socket == tunnel)
            return;
        buffers[socket] += socket->readAll();
        QString body;
        while (UsbmuxPacket::cut(buffers[socket], body) == UsbmuxPacket::Cut::packet) {
            const auto type = UsbmuxPacket::value(body, "MessageType");
            if (type == QStringLiteral("Listen")) {
                ++listens;
                listener = socket;
                socket->write(UsbmuxPacket::encode({{"MessageType", "Result"}, {"Number", 0}}, 1));
                if (breakFirstListen && listens == 1) {
                    char header[16] = {};
                    qToLittleEndian<quint32>(8, header);
                    socket->write(header, 16);
                    continue;
                }
                socket->write(UsbmuxPacket::encode({{"MessageType", "Attached"},
                                                    {"DeviceID", 7},
                                                    {"Properties", "x"},
                                                    {"ConnectionType", "USB"},
                                                    {"SerialNumber", "SERIAL-7"}},
                                                   0));
            } else if (type == QStringLiteral("Connect")) {
                connects.push_back(body);
                if (refuseConnect) {
                    socket->write(UsbmuxPacket::encode({{"MessageType", "Result"}, {"Number", 3}}, 2));
                    continue;
                }
                socket->write(UsbmuxPacket::encode({{"MessageType", "Result"}, {"Number", 0}}, 2));
                tunnel = socket;
                return;
            }
        }
    }

    QTemporaryDir dir;
    QLocalServer server;
    std::map<QLocalSocket*, QByteArray> buffers;
};

} // namespace tessarin::test
