/*
 * Keeps one program per library by letting a later start pass its arguments to the one already
 * running. The library's lock decides who the holder is; the socket just carries the request.
 * handOver() tries in turn to claim the lock and to send the request, until one of them works or
 * time runs out. On the holder's side acceptConnections() and readRequest() take the request,
 * answer it and emit requested(), which answerLaterStarts() turns into delivered addresses and a
 * window brought forward. The socket is set up after the lock is taken and removed before the lock
 * is let go.
 */
#include "TessarinUI/Window/SingleInstance.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/LibraryLock.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"
#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinUI/Kit/UiLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

namespace tessarin {

namespace {

// A request is one line of JSON: {"arguments": [...]}; the holder answers "ok" once it took it.
constexpr qint64 maxRequestBytes = 1 << 20;
// Ends in a newline because the sender waits for a whole line.
const QByteArray taken = QByteArrayLiteral("ok\n");
// A connection that sends no whole request in this time is closed; so are those past the cap.
constexpr int requestTimeoutMs = 10000;
constexpr int maxConnections = 8;
// How long a start waits between tries while the holder of the library starts up or ends.
constexpr int retryMs = 50;

// Compact JSON has no line breaks of its own and escapes those inside strings, so the newline
// added here is the only one and marks the end: {"arguments":["-x"]} and a newline.
QByteArray encodeRequest(const QStringList& arguments) {
    QJsonObject request;
    request.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(arguments));
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

// Text that is not JSON gives an empty object, hence no array, and is refused like a missing list.
// An empty array is a valid request without arguments; a single entry that is not a string refuses
// the whole.
std::optional<QStringList> decodeRequest(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonValue list = document.object().value(QStringLiteral("arguments"));
    if (!list.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue& argument : list.toArray()) {
        if (!argument.isString())
            return std::nullopt;
        arguments << argument.toString();
    }
    return arguments;
}

// Sends the request to the holder and waits for its answer; false when no holder took it in time.
bool sendRequest(const QString& path, const QByteArray& request, const QDeadlineTimer& deadline) {
    // All the waits below draw on the one deadline: if connecting takes 1000 of 3000 ms, 2000 are
    // left for writing and the answer.
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    // Checked before anything is written, so the arguments do not reach another user's program.
    if (!LocalSocket::peerIsOwnUser(int(socket.socketDescriptor()))) {
        qCWarning(uiLog) << "Not handing the start over: the socket" << path << "is another user's.";
        return false;
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    return socket.readLine(16) == taken;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    // A program on its way out takes no more requests: a later start waits for its lock instead.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &SingleInstance::stopListening);
}

SingleInstance::~SingleInstance() {
    // Done here while lock_ is still held; the members are released after this body.
    stopListening();
}

QString SingleInstance::libraryOfThisStart(const QMap<QString, QString>& environment,
                                           const UserDefaults& defaults) {
    // The same precedence as in Session's constructor: a folder pinned by the environment comes
    // before a queued move. The move's source is named because that is where the library still
    // lies.
    if (!LibraryLocation::environmentRoot(environment))
        if (const auto move = LibraryLocation::pendingMove(defaults))
            return move->from;
    return LibraryLocation::root(environment, defaults);
}

QStringList SingleInstance::portableArguments(const QStringList& arguments) {
    QStringList portable;
    for (const QString& argument : arguments) {
        const QUrl address(argument, QUrl::StrictMode);
        // A one-letter scheme is taken for a path, and so is an existing file whose name looks
        // like an address. In the folder /data an existing "m31:red.fits" becomes
        // "/data/m31:red.fits", though "m31" would pass as a scheme.
        const bool isAddress =
            address.isValid() && address.scheme().size() > 1 && !QFileInfo::exists(argument);
        portable << (isAddress || argument.startsWith('-') ? argument
                                                           : QFileInfo(argument).absoluteFilePath());
    }
    return portable;
}

// Holder and later start both work the path out from the root, so they meet without having to
// exchange it.
QString SingleInstance::socketPath(const QString& root) {
    return LibraryLock::runtimeFolder() + "/" + LibraryLock::keyOf(root) + ".sock";
}

QString SingleInstance::heldRoot() const {
    return lock_ ? lock_->root() : QString();
}

void SingleInstance::claim(const QString& root) {
    if (lock_ && lock_->key() == LibraryLock::keyOf(root))
        return;
    // The new lock is taken first: if that throws, the library held before keeps its lock and its
    // socket. The old socket is then removed while the old lock is still held, so it cannot be a
    // next holder's socket that gets removed.
    auto lock = std::make_unique<LibraryLock>(LibraryLock::acquire(root));
    stopListening();
    lock_ = std::move(lock);

    // Only the lock's holder gets here, so a socket left at this path is a dead holder's.
    socketPath_ = socketPath(root);
    LocalSocket::removeStaleSocket(socketPath_);
    const int fd = LocalSocket::listenAt(socketPath_);
    server_ = new QLocalServer(this);
    // Not being able to listen is no failure of the claim: the lock is held and the program goes
    // on, but later starts cannot hand over to it. A descriptor the server did not take is closed
    // here.
    if (fd < 0 || !server_->listen(fd)) {
        if (fd >= 0)
            ::close(fd);
        qCWarning(uiLog) << "Later starts on" << root << "cannot hand over: no socket at" << socketPath_;
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

bool SingleInstance::handOver(const QString& root, const QStringList& arguments, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray request = encodeRequest(arguments);
    const QString path = socketPath(root);
    // Each round claims first, so a holder that ended since the last try is replaced rather than
    // waited for. Even with a timeout of 0 the claim is tried once.
    for (;;) {
        try {
            claim(root);
            return false;
        } catch (const LibraryLock::LockError& error) {
            // Waiting helps only against a lock in use; any other error ends the tries at once.
            if (error.kind() != LibraryLock::LockError::Kind::inUse) {
                qCWarning(uiLog) << error.message();
                return false;
            }
        }
        if (sendRequest(path, request, deadline))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryMs);
    }
}

void SingleInstance::acceptConnections() {
    // One signal may stand for several waiting connections, so all of them are taken.
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        // Turned away before it is counted, so the count needs no correction: with eight sockets
        // open, a ninth is closed and the count stays at eight.
        if (connections_ >= maxConnections || !LocalSocket::peerIsOwnUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++connections_;
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Counted down when the socket is destroyed, which happens once however the connection
        // ended.
        connect(socket, &QObject::destroyed, this, [this] { --connections_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Runs from the connection's start and is not renewed by data, so a slow sender is cut off
        // too. The socket is the timer's context, so the call lapses if it is gone by then.
        QTimer::singleShot(requestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    // Part of a line stays in the buffer until more arrives, unless it has already passed the size
    // limit without a newline.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxRequestBytes)
            socket->abort();
        return;
    }
    const std::optional<QStringList> arguments = decodeRequest(socket->readLine(maxRequestBytes));
    if (!arguments) {
        qCWarning(uiLog) << "A later start sent a request that is not one.";
        socket->abort();
        return;
    }
    socket->write(taken);
    socket->flush();
    // Closes once the answer is written out. The signal comes last, so the sender does not wait
    // for what the window does with the request.
    socket->disconnectFromServer();
    emit requested(*arguments);
}

void SingleInstance::stopListening() {
    if (!server_)
        return;
    server_->close();
    // The sockets handed out are the server's children and go with it; their destroyed signals
    // bring connections_ down again. The lock is not touched here, so the library stays held.
    delete server_;
    server_ = nullptr;
    LocalSocket::removeStaleSocket(socketPath_);
}

void deliverAddresses(const QStringList& arguments) {
    // Every argument is passed on, file names and options included; none are sorted out here.
    for (const QString& argument : arguments)
        SignInCallback::shared().deliver(QUrl(argument, QUrl::StrictMode));
}

void answerLaterStarts(SingleInstance& instance, QWidget& window) {
    // With the window as context the connection ends when the window does, so the captured
    // reference is not used after it.
    QObject::connect(&instance, &SingleInstance::requested, &window, [&window](const QStringList& arguments) {
        deliverAddresses(arguments);
        bringForward(window);
    });
}

void bringForward(QWidget& window) {
    // Clears just the minimised flag, so a maximised window that was minimised comes back
    // maximised.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tessarin
