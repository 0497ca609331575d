/*
 * Runs a TCP server inside a worker object that lives on its own thread, and answers each
 * connection once, in the chosen manner, when its request headers are complete. The constructor
 * waits for the port, so a URL can be built at once; the destructor has the worker deleted on its
 * own thread before that thread ends.
 */
#include "Network/HostileServer.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <future>

namespace tessarin::test {

class HostileServer::Worker : public QObject {
public:
    Worker(Manner manner, qint64 announced, int dripMs)
        : manner_(manner), announced_(announced), dripMs_(dripMs) {}

    quint16 listen() {
        // Created here and not in the constructor, so that the server and its sockets belong to
        // the worker's thread, where this runs. No port is named, so the system picks a free one.
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        return server_->serverPort();
    }

private:
    void answer(QTcpSocket* socket) {
        // The request's headers end with an empty line; what it sends is not looked at further.
        request_[socket] += socket->readAll();
        // Headers may arrive in pieces, so they are gathered per socket. Data after the first
        // answer must not start a second one.
        if (!request_[socket].contains("\r\n\r\n") || answered_.contains(socket))
            return;
        answered_.insert(socket);
        QPointer<QTcpSocket> open(socket);
        auto* every = new QTimer(socket);
        switch (manner_) {
        case Manner::announcesTooMuch:
            // With the default, 1073741824 bytes are announced and 5 are sent; the connection then
            // stays open.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(announced_) + "\r\n\r\n{\"a\":");
            return;
        case Manner::neverEnds:
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            connect(every, &QTimer::timeout, socket, [open] {
                // Each chunk holds 65536 spaces. Nothing is added while 1 MiB or more waits
                // unsent, so a client that stops reading does not make the buffer grow without
                // end.
                if (open && open->bytesToWrite() < (1 << 20))
                    open->write("10000\r\n" + QByteArray(0x10000, ' ') + "\r\n");
            });
            every->start(1);
            return;
        case Manner::drips:
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
            connect(every, &QTimer::timeout, socket, [open] {
                if (open)
                    open->write(" ");
            });
            // At the default 40 ms the announced 100000 bytes would take 4000 seconds.
            every->start(dripMs_);
            return;
        }
    }

    Manner manner_;
    qint64 announced_;
    int dripMs_;
    QTcpServer* server_ = nullptr;
    QHash<QTcpSocket*, QByteArray> request_;
    QSet<QTcpSocket*> answered_;
};

HostileServer::HostileServer(Manner manner, qint64 announced, int dripMs) {
    worker_ = new Worker(manner, announced, dripMs);
    worker_->moveToThread(&thread_);
    thread_.start();
    std::promise<quint16> port;
    // The lambda may refer to the local promise because the constructor waits below until the
    // value is set.
    QMetaObject::invokeMethod(
        worker_, [&] { port.set_value(worker_->listen()); }, Qt::QueuedConnection);
    port_ = port.get_future().get();
}

HostileServer::~HostileServer() {
    // The worker's server, sockets and timers go with it, so this must happen on their thread,
    // while its event loop still runs.
    QMetaObject::invokeMethod(
        worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString HostileServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_) + path;
}

} // namespace tessarin::test
