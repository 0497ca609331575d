#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QNetworkReply;

namespace tessarin {

// Reads a network answer as it arrives, up to a ceiling and within an overall deadline: a server
// that answers without end, or drips its answer slowly, is cut off instead of filling the memory or
// holding the caller for ever. An idle time-out alone does not end a slow drip.
class BoundedReading : public QObject {
public:
    enum class Outcome { reading, whole, tooLarge, pastDeadline };

    // Reads `reply` (not taken over) into memory; `ceiling` bytes at most, `deadlineMs` in all.
    BoundedReading(QNetworkReply* reply, qint64 ceiling, int deadlineMs);

    // Whole once the reply finished within both limits; the reply is aborted at the first limit
    // passed, which the outcome names.
    Outcome outcome() const { return outcome_; }
    bool cutOff() const { return outcome_ == Outcome::tooLarge || outcome_ == Outcome::pastDeadline; }
    // What arrived; empty when the reading was cut off.
    const QByteArray& body() const { return body_; }

private:
    void take();
    void stop(Outcome why);

    QNetworkReply* reply_;
    qint64 ceiling_;
    QByteArray body_;
    QTimer deadline_;
    Outcome outcome_ = Outcome::reading;
};

} // namespace tessarin
