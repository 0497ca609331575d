#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

namespace tessarin {

// How long an archive exchange may go without data: the client's own and the shared session wait
// 60 seconds, the patient one (for the slow commit of a push) 300.
struct ArchiveSession {
    int idleTimeoutMs = 60'000;
    bool isShared = false;

    // However the data trickles in, an exchange ends within five of its idle waits, and a file sent
    // as the body has a second more for every 32 KiB it holds.
    qint64 deadlineMs(qint64 bodyBytes) const { return 5 * qint64(idleTimeoutMs) + bodyBytes / 32; }

    static ArchiveSession shared() { return {60'000, true}; }
    static ArchiveSession patient() { return {300'000, false}; }
    // A session of the caller's own with the given wait (tests use short ones).
    static ArchiveSession own(int idleTimeoutMs = 60'000) { return {idleTimeoutMs, false}; }
    bool operator==(const ArchiveSession&) const = default;
};

// The exchange never got a whole HTTP answer: no connection, dropped, too long without data or in
// all ("The archive stopped answering"), or an answer past the request's ceiling ("The archive's
// answer was too large").
class ArchiveTransportError : public Error {
public:
    enum class Case { noConnection, timedOut, tooLarge };
    ArchiveTransportError(Case c, const QString& message) : Error(message), case_(c) {}
    Case kind() const noexcept { return case_; }

private:
    Case case_;
};

// One request to the archive or its object store.
struct ArchiveRequest {
    QUrl url;
    QByteArray method = "GET";
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A file sent as the body, streamed from disk, in place of `body`.
    QString bodyFile;
    // The most of an answer taken: the archive's JSON answers are small; a picture fetched is not.
    qint64 answerCeiling = 64 << 20;
};

struct ArchiveAnswer {
    // 0 when the answer was not an HTTP answer.
    int status = 0;
    QByteArray body;
};

// Sends the request and waits for the whole answer on the calling thread (which runs a local event
// loop meanwhile), following no redirect and adding no header of its own beyond what HTTP needs.
// Throws ArchiveTransportError (also for an answer past the request's ceiling or the session's
// deadline), and FileError when the body file cannot be opened.
ArchiveAnswer exchange(const ArchiveSession& session, const ArchiveRequest& request);

} // namespace tessarin
