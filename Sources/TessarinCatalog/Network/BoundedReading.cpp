/*
 * Collects a reply's body through Qt signals for as long as outcome_ is reading. The first final
 * outcome stands, since take() and stop() do nothing after it.
 */
#include "TessarinCatalog/Network/BoundedReading.h"

#include <QNetworkReply>

namespace tessarin {

BoundedReading::BoundedReading(QNetworkReply* reply, qint64 ceiling, int deadlineMs)
    : QObject(reply), reply_(reply), ceiling_(ceiling) {
    // The announced length is checked before any of the body is taken.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ceiling_)
            stop(Outcome::tooLarge);
    });
    connect(reply, &QIODevice::readyRead, this, &BoundedReading::take);
    connect(reply, &QNetworkReply::finished, this, [this] {
        if (outcome_ != Outcome::reading)
            return;
        // Fetches the last bytes; this may itself pass the ceiling, hence the second look at the
        // outcome.
        take();
        if (outcome_ == Outcome::reading)
            outcome_ = Outcome::whole;
        deadline_.stop();
    });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { stop(Outcome::pastDeadline); });
    deadline_.start(deadlineMs);
    // A reply that finished before the connections were made will not signal again, so its data is
    // taken here.
    if (reply->isFinished()) {
        take();
        outcome_ = outcome_ == Outcome::reading ? Outcome::whole : outcome_;
        deadline_.stop();
    }
}

void BoundedReading::take() {
    if (outcome_ != Outcome::reading)
        return;
    const qint64 room = ceiling_ - body_.size();
    // Exactly the ceiling is allowed: with 90 of 100 bytes held, 10 more fit and 11 stop the
    // reading.
    if (reply_->bytesAvailable() > room) {
        stop(Outcome::tooLarge);
        return;
    }
    body_.append(reply_->read(reply_->bytesAvailable()));
}

void BoundedReading::stop(Outcome why) {
    if (outcome_ != Outcome::reading)
        return;
    // Set before abort(), which emits finished; that handler would otherwise mark the cut-off body
    // as whole.
    outcome_ = why;
    deadline_.stop();
    body_.clear();
    body_.squeeze();
    reply_->abort();
}

} // namespace tessarin
