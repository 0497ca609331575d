#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QLocalSocket;
class QTimer;

namespace tessarin {

// Phones plugged in by USB, reached through the USB multiplexing service: one connection follows
// the service's attach and detach notices; whenever the owner is not busy, a second connection asks
// the service for a tunnel to the phone app's port on the first attached phone and, once the
// service agrees, is handed over as a plain byte stream. Lives on its owner's thread.
class CableBridge : public QObject {
    Q_OBJECT
public:
    struct Device {
        qint64 id = 0;
        QString serial;
        bool operator==(const Device&) const = default;
    };

    struct Callbacks {
        // Takes ownership of the socket, which now reaches the phone app.
        std::function<void(QLocalSocket*)> onTunnel;
        std::function<bool()> busy;
        std::function<void(const std::vector<Device>&)> onDevices;
        std::function<void(const QString&)> onProblem;
    };

    CableBridge(QString path, quint16 port, int retryMs, Callbacks callbacks, QObject* parent = nullptr);
    ~CableBridge() override;

    void start();
    void stop();
    std::vector<Device> devices() const;
    // How long a lost service connection waits before it is made again.
    void setReconnectDelay(int ms) { reconnectMs_ = ms; }

private:
    void read();
    void lost(QLocalSocket* connection);
    void handle(const QString& plist);
    void dial(const Device& device);
    void retry();

    QString path_;
    quint16 port_;
    int retryMs_;
    int reconnectMs_ = 3000;
    Callbacks callbacks_;
    QPointer<QLocalSocket> listening_;
    QByteArray buffer_;
    QTimer* timer_ = nullptr;
    bool dialling_ = false;
    bool stopped_ = true;
    bool complained_ = false;
    std::map<qint64, Device> found_;
    std::vector<qint64> order_;
};

} // namespace tessarin
