#include "TessarinCatalog/Archive/ArchiveHttp.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tessarin {

namespace {

ArchiveTransportError::Case transportCase(QNetworkReply::NetworkError error) {
    switch (error) {
    // The transfer time-out ends the reply as cancelled; nothing else here cancels one.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return ArchiveTransportError::Case::timedOut;
    default:
        return ArchiveTransportError::Case::noConnection;
    }
}

} // namespace

ArchiveAnswer exchange(const ArchiveSession& session, const ArchiveRequest& request) {
    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(session.idleTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    std::unique_ptr<QFile> file;
    if (!request.bodyFile.isEmpty()) {
        file = std::make_unique<QFile>(request.bodyFile);
        if (!file->open(QIODevice::ReadOnly))
            throw FileError(file->errorString(), request.bodyFile);
    }

    // One manager per exchange, living on the calling thread: exchanges share nothing.
    QNetworkAccessManager manager;
    manager.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> reply;
    if (file)
        reply.reset(manager.sendCustomRequest(networkRequest, request.method, file.get()));
    else if (request.body.isEmpty() && request.method == "GET")
        reply.reset(manager.get(networkRequest));
    else
        reply.reset(manager.sendCustomRequest(networkRequest, request.method, request.body));

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Errors below 100 are the connection's own (refused, dropped, timed out, cancelled): an answer
    // cut off after its status line is no answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error > QNetworkReply::NoError && error < 100))
        throw ArchiveTransportError(transportCase(error), reply->errorString());
    return {status.toInt(), reply->readAll()};
}

} // namespace tessarin
