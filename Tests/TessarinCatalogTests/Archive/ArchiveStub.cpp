/*
 * Answers HTTP requests from a table of routes on a thread with its own event loop, so that a
 * blocking call on the test's thread can be served. The constructor starts the thread, creates the
 * server there and waits for its port; a request is then gathered, parsed, recorded, matched and
 * answered. Routes and recorded requests are shared by both threads under one mutex.
 */
#include "ArchiveStub.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <future>

namespace tessarin::test {

QJsonObject StubRequest::json() const {
    return QJsonDocument::fromJson(body).object();
}

StubAnswer StubAnswer::json(const QJsonObject& object, int status) {
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), 0, false};
}

class ArchiveStub::Server : public QTcpServer {
public:
    explicit Server(ArchiveStub& stub) : stub_(stub) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket* socket) {
        // A request may arrive in pieces, so the bytes are gathered per connection and parsed from
        // the start each time more come in.
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            StubRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.front().trimmed().split(' ');
            request.method = first.value(0);
            const QUrl target(QString::fromLatin1(first.value(1)));
            // Kept percent-encoded, so that a%2Fb stays one segment when the route is looked up.
            request.path = target.path(QUrl::FullyEncoded);
            request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
            }
            const qsizetype length =
                request.headers.count("content-length") ? request.headers["content-length"].toLongLong() : 0;
            // The 4 is the blank line that ends the head. With end at 100 and a length of 20, the
            // buffer must hold 124 bytes before the request is whole.
            if (buffer->size() - end - 4 < length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            const StubAnswer answer = stub_.answer(request);
            // Copies the answer, since a delayed reply runs after this handler has returned.
            const auto reply = [socket, answer] {
                if (answer.drop) {
                    socket->abort();
                    return;
                }
                QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + " Stub\r\n";
                text += "Content-Type: application/json\r\nConnection: close\r\n";
                text += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
                text += answer.body;
                socket->write(text);
                // Closes only after the waiting bytes are written, unlike abort() above, which
                // discards them.
                socket->disconnectFromHost();
            };
            // The socket is the timer's context, so the reply is cancelled if the client gives up
            // and the socket is deleted.
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, reply);
            else
                reply();
        });
    }

    ArchiveStub& stub_;
};

ArchiveStub::ArchiveStub(const QString& prefix) {
    std::promise<quint16> listening;
    // Runs on the new thread, which makes the server belong to it. Capturing the local promise by
    // reference holds because the constructor waits for its value.
    QObject::connect(&thread_, &QThread::started, [this, &listening] {
        server_ = new Server(*this);
        // Port 0 lets the system choose a free port.
        server_->listen(QHostAddress::LocalHost, 0);
        listening.set_value(server_->serverPort());
    });
    thread_.start();
    port_ = listening.get_future().get();
    address_.emplace("TESSARIN_ARCHIVE_URL",
                     ("http://127.0.0.1:" + QString::number(port_) + prefix).toUtf8());
}

ArchiveStub::~ArchiveStub() {
    // The queued call needs the event loop still running, so quit() may come only after it.
    QMetaObject::invokeMethod(
        server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void ArchiveStub::on(const QByteArray& method, const QString& path, Handler handler) {
    std::lock_guard guard(lock_);
    routes_[{method, path}] = std::move(handler);
}

void ArchiveStub::on(const QByteArray& method, const QString& path, const StubAnswer& answer) {
    on(method, path, [answer](const StubRequest&) { return answer; });
}

std::vector<StubRequest> ArchiveStub::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

std::vector<StubRequest> ArchiveStub::requestsTo(const QString& path) const {
    std::vector<StubRequest> found;
    for (const StubRequest& request : requests())
        if (request.path == path)
            found.push_back(request);
    return found;
}

QString ArchiveStub::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

StubAnswer ArchiveStub::answer(const StubRequest& request) {
    // The handler is copied under the lock and called after its release, so it may itself use on()
    // or requests() without deadlock.
    Handler handler;
    {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
        const auto found = routes_.find({request.method, request.path});
        if (found != routes_.end())
            handler = found->second;
    }
    if (!handler)
        return StubAnswer::json({{QStringLiteral("error"), QStringLiteral("no such route")}}, 404);
    return handler(request);
}

} // namespace tessarin::test
