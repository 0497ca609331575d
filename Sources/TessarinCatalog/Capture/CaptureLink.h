#pragma once

#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureDesktopEnd.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace tessarin {

// One connection from a phone, over the network or the cable, from its arrival to its end.
struct CaptureServer::Link {
    struct Incoming {
        FileMessage message;
        QByteArray data;
        QElapsedTimer started;
    };

    Link(QIODevice* connection, Capture::Transport transport, QString address, const QString& hostId,
         std::shared_ptr<CaptureKeyStore> keys, QDateTime now)
        : connection(connection), transport(transport), address(std::move(address)),
          end(hostId, std::move(keys)), lastHeard(now), arrivedAt(now) {}

    // How long a closing connection may wait for its peer to take what was written.
    static constexpr int closeGraceMs = 2000;

    // Closes the connection once what was written is sent; the socket goes when it is closed, or
    // after a grace period when the peer reads nothing and never closes.
    void finish() {
        if (!connection)
            return;
        QIODevice* io = connection;
        connection = nullptr;
        io->disconnect();
        if (auto* tcp = qobject_cast<QAbstractSocket*>(io)) {
            QObject::connect(tcp, &QAbstractSocket::disconnected, tcp, &QObject::deleteLater);
            tcp->disconnectFromHost();
            if (tcp->state() == QAbstractSocket::UnconnectedState)
                tcp->deleteLater();
            else
                QTimer::singleShot(closeGraceMs, tcp, [tcp] {
                    tcp->abort();
                    tcp->deleteLater();
                });
        } else if (auto* local = qobject_cast<QLocalSocket*>(io)) {
            QObject::connect(local, &QLocalSocket::disconnected, local, &QObject::deleteLater);
            local->disconnectFromServer();
            if (local->state() == QLocalSocket::UnconnectedState)
                local->deleteLater();
            else
                QTimer::singleShot(closeGraceMs, local, [local] {
                    local->abort();
                    local->deleteLater();
                });
        }
    }
    void cancel() {
        if (!connection)
            return;
        connection->disconnect();
        if (auto* tcp = qobject_cast<QAbstractSocket*>(connection.data()))
            tcp->abort();
        connection->close();
        connection->deleteLater();
        connection = nullptr;
    }

    QPointer<QIODevice> connection;
    Capture::Transport transport;
    QString address;
    QByteArray buffer;
    std::optional<Incoming> incoming;
    // The library revision this phone holds, as last sent or confirmed on this link.
    std::optional<QString> mirrored;
    CaptureDesktopEnd end;
    QDateTime lastHeard;
    QDateTime arrivedAt;
};

} // namespace tessarin
