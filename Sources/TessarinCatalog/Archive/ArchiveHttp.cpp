#include "TessarinCatalog/Archive/ArchiveHttp.h"

#include "TessarinCatalog/Network/BoundedReading.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstring>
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

// A request body that can be read once only. Qt's HTTP layer sends a request again when the
// connection drops before an answer; a body it cannot rewind turns that into an error instead, so a
// request never reaches the archive twice behind the caller's back.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size() - position_ + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, bytes_.size() - position_);
        std::memcpy(data, bytes_.constData() + position_, size_t(count));
        position_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

} // namespace

ArchiveAnswer exchange(const ArchiveSession& session, const ArchiveRequest& request) {
    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(session.idleTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    std::unique_ptr<QIODevice> body;
    qint64 bodyBytes = request.body.size();
    if (!request.bodyFile.isEmpty()) {
        auto file = std::make_unique<QFile>(request.bodyFile);
        if (!file->open(QIODevice::ReadOnly))
            throw FileError(file->errorString(), request.bodyFile);
        bodyBytes = file->size();
        body = std::move(file);
    } else if (!(request.body.isEmpty() && request.method == "GET")) {
        body = std::make_unique<OneShotBody>(request.body);
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }

    // One manager per exchange, living on the calling thread: exchanges share nothing.
    QNetworkAccessManager manager;
    manager.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> reply;
    if (body)
        reply.reset(manager.sendCustomRequest(networkRequest, request.method, body.get()));
    else
        reply.reset(manager.get(networkRequest));

    const BoundedReading reading(reply.get(), request.answerCeiling, int(session.deadlineMs(bodyBytes)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reading.outcome() == BoundedReading::Outcome::tooLarge)
        throw ArchiveTransportError(ArchiveTransportError::Case::tooLarge,
                                    QStringLiteral("The archive's answer was too large"));

    // Errors below 100 are the connection's own (refused, dropped, timed out, cancelled): an answer
    // cut off after its status line is no answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (reading.outcome() == BoundedReading::Outcome::pastDeadline ||
        ((!status.isValid() || (error > QNetworkReply::NoError && error < 100)) &&
         transportCase(error) == ArchiveTransportError::Case::timedOut))
        throw ArchiveTransportError(ArchiveTransportError::Case::timedOut,
                                    QStringLiteral("The archive stopped answering"));
    if (!status.isValid() || (error > QNetworkReply::NoError && error < 100))
        throw ArchiveTransportError(transportCase(error), reply->errorString());
    return {status.toInt(), reading.body()};
}

} // namespace tessarin
