#pragma once

#include "TessarinCatalog/Capture/Cable/CableBridge.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinCatalog/Capture/Remembered.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <functional>
#include <map>
#include <memory>

class QIODevice;
class QTcpServer;
class QThreadPool;
class QTimer;

namespace tessarin {

class CaptureKeyStore;
class NetworkAnnouncement;
class TessarinLibrary;
class UserDefaults;
struct ControlMessage;
struct CapturePairing;

// The desktop end of the phone link. It listens for phones on the local network and reaches phones
// on the USB cable, agrees keys and pairs them, takes their photographs into the catalogue and lets
// them browse and act on the library. All its state lives on its own thread; slow catalogue work
// runs on worker threads and returns to it. Events reach the application on the thread of
// `eventContext`, in the order they were sent.
class CaptureServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The capture folder of the moment; asked again for every photograph.
        std::function<QString()> folder = &CaptureServer::defaultFolder;
        bool advertise = true;
        QHostAddress listenAddress = QHostAddress::Any;
        // The USB multiplexing service's socket; none disables the cable.
        std::optional<QString> cablePath = QStringLiteral("/var/run/usbmuxd");
        int cableRetryMs = 2000;
        int cableReconnectMs = 3000;
        std::shared_ptr<CaptureKeyStore> keys;
        QString hostId;
        // Events and completions run on this object's thread; the constructing thread without one.
        QObject* eventContext = nullptr;
        // The time the link rules are measured in, and how often the watchdog looks.
        std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc;
        int watchdogMs = 5000;
        // Whether object pages show the standards grades; without it they never do. Must outlive the
        // server.
        const UserDefaults* defaults = nullptr;
    };

    CaptureServer(std::shared_ptr<TessarinLibrary> library, Options options,
                  std::function<void(const Capture::Event&)> onEvent);
    ~CaptureServer() override;

    static QString defaultFolder();
    // This computer's id for the phones, made once and kept in the user's defaults.
    static QString persistentHostId(UserDefaults& defaults);
    // A free name in the folder for a file the phone named: folder parts dropped, an extension that
    // is no photograph's marked ".unknown", "-1", "-2"… added while the name is taken.
    static QString uniquePath(const QString& folder, const QString& name);

    // Asynchronous; the completion runs once, on the event context, with the first state after
    // the listener is ready or failed.
    void start(std::function<void(const Capture::State&)> completion = {});
    void stop();
    void setConfig(const Capture::Config& config);
    void allowPhone();
    void refusePhone();
    void unpair();
    void controlLater(const ControlMessage& message);
    // Asks the paired phone to take a photograph; the completion runs on the event context with
    // whether the request went out.
    void shutter(std::function<void(bool)> completion);
    void forgetPhone(const QString& id, std::function<void(std::optional<QString>)> completion = {});
    void forgetPhones(std::function<void(std::optional<QString>)> completion = {});

    // These wait for the service's thread; never call them from it.
    bool shutter();
    bool control(const ControlMessage& message);
    Capture::State currentState();
    std::vector<CapturePairing> pairedPhones();

private:
    struct Link;
    using LinkPtr = std::shared_ptr<Link>;
    // What the phone said about one photograph; applied once it is catalogued.
    struct Said {
        std::optional<QString> inventoryNo;
        std::optional<QString> angle;
        std::optional<bool> hero;
    };
    struct AnsweredAction {
        PlaceActionReceipt receipt;
        QString deviceId;
    };

    template <typename Work> void post(Work work);
    template <typename Work> void deliver(Work work);
    template <typename Work> auto sync(Work work);
    void emitEvent(Capture::Event event);
    void emitState();
    Capture::State state() const;

    void startNow(std::function<void(const Capture::State&)> completion);
    void stopNow();
    void startCable();
    void announce();

    void accept(QIODevice* connection, Capture::Transport transport, const QString& address);
    void take(const LinkPtr& link);
    bool isCandidate(const LinkPtr& link) const;
    void receive(const LinkPtr& link);
    void handle(std::uint8_t kind, const QByteArray& payload, const LinkPtr& link);
    void handshake(const QByteArray& payload, const LinkPtr& link);
    void opened(std::uint8_t kind, const QByteArray& payload, const LinkPtr& link);
    void end(const LinkPtr& link, const std::optional<QString>& reason,
             const std::optional<QString>& refusing);
    void dropLink(const std::optional<QString>& reason, const std::optional<QString>& refusing,
                  const LinkPtr& makingWayFor = nullptr);
    void close(const LinkPtr& link, const std::optional<QString>& refusing);
    void sendFrame(FrameKind kind, const QByteArray& payload);
    void sendMessage(const QJsonObject& message);
    void startWatchdog();
    void watch();

    void handleMessage(const QString& type, const QByteArray& data, const LinkPtr& link);
    void hello(const QByteArray& data, const LinkPtr& link);
    void pair(const QByteArray& data, const LinkPtr& link);
    void announceFile(const QByteArray& data);
    void settings(const QByteArray& data);
    void placeAction(const QByteArray& data, const LinkPtr& link);
    void status(const QByteArray& data);
    void annotateMessage(const QByteArray& data);
    void annotate(qint64 objectId, const Said& said, std::optional<qint64> previous);
    void sendPaired();
    bool hasFolder(qint64 id) const;

    void receiveFile(const FileMessage& message, const QByteArray& data, qint64 tookMs,
                     Capture::Transport via);

    // Unasked, a fresh view goes only to a phone that holds an older one on this link.
    void sendLibrary(const std::optional<QString>& have, bool unasked = false);
    // On the mirror queue: makes the pictures the memo waits for, then offers the phone the new view.
    void warmMirror();
    std::optional<std::pair<QString, QByteArray>> snapshot();
    void sendLibraryImage(LibraryImageKind kind, qint64 id);
    void sendLibraryDetail(qint64 id);

    bool isLockedOut(const QString& address);
    bool count(const QString& address, std::map<QString, std::vector<QDateTime>>& record, int allowed);
    std::optional<QString> forget(const std::vector<QString>& ids);

    std::shared_ptr<TessarinLibrary> library_;
    Options options_;
    std::function<void(const Capture::Event&)> onEvent_;
    // Events and completions travel through it, so none arrives once the server is gone.
    std::unique_ptr<QObject> deliveries_;
    QThread thread_;
    std::unique_ptr<QThreadPool> mirrorWork_;
    std::unique_ptr<QThreadPool> mirrorWarm_;
    std::unique_ptr<QThreadPool> pictureWork_;
    std::unique_ptr<QThreadPool> importWork_;

    QTcpServer* listener_ = nullptr;
    std::unique_ptr<NetworkAnnouncement> announcement_;
    std::optional<QString> announcementNotice_;
    LinkPtr link_;
    std::vector<LinkPtr> candidates_;
    bool paired_ = false;
    bool awaitingApproval_ = false;
    bool reconnected_ = false;
    std::optional<FactsMessage> facts_;
    std::optional<QString> code_;
    std::optional<Capture::Device> device_;
    std::optional<quint16> port_;
    std::optional<QString> error_;
    std::optional<QString> lastError_;
    Capture::Config config_;
    QTimer* watchdog_ = nullptr;
    // Keyed by the file names the phone announced.
    Remembered<Said> naming_{400};
    Remembered<qint64> objectOf_{400};
    Remembered<std::optional<qint64>> beforeOf_{400};
    std::optional<qint64> previousImport_;
    // The last library view built, reused while the catalogue and the mirror memo stay as they were;
    // touched only on the mirror queue.
    struct CachedSnapshot {
        QString revision;
        QByteArray payload;
        qint64 changes = 0;
        qint64 generation = 0;
        QDateTime at;
    };
    std::optional<CachedSnapshot> cached_;
    bool warming_ = false;
    // Bounded: a phone could otherwise grow it without end with fresh ids.
    Remembered<AnsweredAction> answeredActions_{400};
    CableBridge* bridge_ = nullptr;
    std::vector<CableBridge::Device> cableDevices_;
    std::map<QString, std::vector<QDateTime>> wrongCodes_;
    std::map<QString, std::vector<QDateTime>> codesShown_;
    std::map<QString, QDateTime> lockedUntil_;
    std::vector<QDateTime> unanswered_;
    std::optional<QDateTime> firstMeeting_;
};

} // namespace tessarin
