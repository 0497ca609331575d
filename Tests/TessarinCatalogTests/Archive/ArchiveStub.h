#pragma once

#include "EnvironmentStandIn.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tessarin::test {

// One request as the stub received it; header names in lower case.
struct StubRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;

    QJsonObject json() const;
    bool has(const QByteArray& header) const { return headers.count(header) > 0; }
};

// What the stub answers: a status and a body, after a delay, or the connection dropped unanswered.
struct StubAnswer {
    int status = 200;
    QByteArray body = "{}";
    int delayMs = 0;
    bool drop = false;

    static StubAnswer json(const QJsonObject& object, int status = 200);
};

// A small web archive of our own on 127.0.0.1, serving on a thread of its own so that the blocking
// client can be called from the test's thread. Routes are matched by method and path; anything else
// is answered 404 with an "error" text. TESSARIN_ARCHIVE_URL points at it while it lives.
class ArchiveStub {
public:
    using Handler = std::function<StubAnswer(const StubRequest&)>;

    explicit ArchiveStub(const QString& prefix = QStringLiteral("/"));
    ~ArchiveStub();
    ArchiveStub(const ArchiveStub&) = delete;
    ArchiveStub& operator=(const ArchiveStub&) = delete;

    void on(const QByteArray& method, const QString& path, Handler handler);
    void on(const QByteArray& method, const QString& path, const StubAnswer& answer);
    std::vector<StubRequest> requests() const;
    std::vector<StubRequest> requestsTo(const QString& path) const;
    // An address on the stub (for signed upload addresses).
    QString url(const QString& path) const;
    quint16 port() const { return port_; }

private:
    class Server;
    friend class Server;
    StubAnswer answer(const StubRequest& request);

    mutable std::mutex lock_;
    std::map<std::pair<QByteArray, QString>, Handler> routes_;
    std::vector<StubRequest> requests_;
    QThread thread_;
    Server* server_ = nullptr;
    quint16 port_ = 0;
    // Points the program's archive address here while the stub lives.
    std::optional<EnvironmentStandIn> address_;
};

} // namespace tessarin::test
