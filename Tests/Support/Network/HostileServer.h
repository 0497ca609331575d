#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <memory>

class QTcpServer;

namespace tessarin::test {

// An HTTP server on 127.0.0.1 that misbehaves as a hostile or broken one does, on a thread of its
// own so that a client blocking on the test's thread is answered.
class HostileServer {
public:
    enum class Manner {
        // Announces a body of `announced` bytes in its headers and sends a little of it.
        announcesTooMuch,
        // A chunked answer that never ends, a chunk every millisecond.
        neverEnds,
        // One byte of a JSON body each `dripMs`, for ever.
        drips,
    };

    explicit HostileServer(Manner manner, qint64 announced = qint64(1) << 30, int dripMs = 40);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    QString url(const QString& path = QStringLiteral("/")) const;

private:
    class Worker;
    QThread thread_;
    Worker* worker_ = nullptr;
    quint16 port_ = 0;
};

} // namespace tessarin::test
