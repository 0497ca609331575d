/*
 * Decides which connection holds the single current place, link_, and which wait as candidates.
 * Bytes pass from receive to handle, which runs the handshake or unseals a frame and gives it to
 * opened. A candidate takes the place by opening a sealed frame under a known pairing, or moves up
 * when the current link is dropped. Handlers may end the link they were called for, so callers
 * must check afterwards that it still counts. A watchdog ends links that stall.
 */
#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

// How connections become links, how their bytes become frames, and how links end.
namespace tessarin {

using namespace Capture;

namespace {

constexpr int maxCandidates = 8;
// 256 KiB, or 262,144 bytes, is the most a link may have buffered while it has no agreed keys.
constexpr qsizetype maxUnagreedBytes = 256 * 1024;
// Serves both as the limit of one read and as the socket's read buffer, so a single read can empty
// a full buffer.
constexpr qint64 maxReceive = 1024 * 1024;
const QString busy = QStringLiteral("busy");

// `gone` learns whether the connection failed, rather than being closed by the phone.
template <typename Socket, typename Error>
void watchSocket(Socket* socket, QObject* context, Error closedByPeer, const std::function<void()>& readable,
                 const std::function<void(bool)>& gone) {
    QObject::connect(socket, &Socket::readyRead, context, readable);
    // One ending can raise both disconnected and errorOccurred, so `gone` must bear a second call.
    // It does, because the first removes the link from the current place or the candidates.
    QObject::connect(socket, &Socket::disconnected, context, [gone] { gone(false); });
    QObject::connect(socket, &Socket::errorOccurred, context,
                     [gone, closedByPeer](Error error) { gone(error != closedByPeer); });
}

} // namespace

// The server becomes the connection's parent. With no current link the newcomer takes the place at
// once; otherwise it waits as a candidate.
void CaptureServer::accept(QIODevice* connection, Transport transport, const QString& address) {
    connection->setParent(this);
    auto link = std::make_shared<Link>(connection, transport, address, options_.hostId, options_.keys,
                                       options_.clock());
    if (link_) {
        const bool waiting = std::any_of(candidates_.begin(), candidates_.end(),
                                         [&](const LinkPtr& c) { return c->address == address; });
        // Refused when eight already wait or one from the same address does. The refusal goes
        // unsealed because no keys have been agreed yet.
        if (int(candidates_.size()) >= maxCandidates || waiting) {
            connection->write(
                FrameCodec::encode(FrameKind::control, CaptureJson::bytes(DesktopMessages::rejected(busy))));
            link->finish();
            return;
        }
        candidates_.push_back(link);
    }
    // The handlers hold the link weakly; a strong pointer stored in the socket's own connections
    // could keep both alive after the link has ended.
    std::weak_ptr<Link> weak = link;
    const auto readable = [this, weak] {
        if (LinkPtr l = weak.lock())
            receive(l);
    };
    const auto gone = [this, weak](bool failed) {
        LinkPtr l = weak.lock();
        if (!l)
            return;
        // The current link is drained in a loop because one receive takes at most 1 MiB, and a
        // photograph's end may still be buffered. A frame read here can itself end the link, hence
        // the repeated checks.
        if (l == link_) {
            // Bytes that came with the close still count.
            while (l == link_ && l->connection && l->connection->bytesAvailable() > 0)
                receive(l);
            if (l == link_)
                dropLink(failed ? std::optional(QStringLiteral("The connection to the phone dropped."))
                                : std::nullopt,
                         std::nullopt);
        } else if (isCandidate(l)) {
            // Erased before cancel, so a signal raised by cancelling finds the link no longer
            // listed and does nothing.
            candidates_.erase(std::find(candidates_.begin(), candidates_.end(), l));
            l->cancel();
        }
    };
    if (auto* tcp = qobject_cast<QTcpSocket*>(connection)) {
        // Once this buffer is full Qt stops reading from the system, which slows a fast sender
        // instead of letting memory grow.
        tcp->setReadBufferSize(maxReceive);
        watchSocket(tcp, this, QAbstractSocket::RemoteHostClosedError, readable, gone);
    } else if (auto* local = qobject_cast<QLocalSocket*>(connection)) {
        local->setReadBufferSize(maxReceive);
        watchSocket(local, this, QLocalSocket::PeerClosedError, readable, gone);
    }
    if (!link_)
        take(link);
    // Bytes that arrived before the handlers were connected raise no new readyRead, so a first
    // read is queued for after accept returns.
    if (connection->bytesAvailable() > 0)
        QTimer::singleShot(0, this, readable);
}

// Pairing starts over for the new holder, while keys a promoted candidate has already agreed stay
// with its link.
void CaptureServer::take(const LinkPtr& link) {
    link_ = link;
    paired_ = false;
    awaitingApproval_ = false;
    device_.reset();
    code_.reset();
    firstMeeting_.reset();
    startWatchdog();
    emitState();
}

bool CaptureServer::isCandidate(const LinkPtr& link) const {
    return std::find(candidates_.begin(), candidates_.end(), link) != candidates_.end();
}

void CaptureServer::receive(const LinkPtr& link) {
    // Queued reads and socket signals can arrive after a link has ended; they stop here.
    if (link != link_ && !isCandidate(link))
        return;
    if (!link->connection)
        return;
    // One receive takes at most 1 MiB; what is left waits for the next turn of the loop, so a phone
    // streaming fast never holds the thread.
    const QByteArray data = link->connection->read(maxReceive);
    if (data.isEmpty())
        return;
    // Bytes already buffered do not raise readyRead again, so the next turn has to be queued by
    // hand.
    if (link->connection->bytesAvailable() > 0) {
        std::weak_ptr<Link> weak = link;
        QTimer::singleShot(0, this, [this, weak] {
            if (LinkPtr l = weak.lock())
                receive(l);
        });
    }
    // Received bytes of whatever kind count as a sign of life for the 45-second limit in watch.
    link->lastHeard = options_.clock();
    link->buffer += data;
    if (!link->end.isAgreed() && link->buffer.size() > maxUnagreedBytes)
        return end(link, QStringLiteral("A phone sent too much before agreeing keys."), std::nullopt);
    std::vector<Frame> frames;
    try {
        // The unpaired ceiling applies to candidates and to a current link that has not paired. It
        // is chosen before the frames of this read are handled, so pairing affects the next read.
        const qint64 ceiling =
            link == link_ && paired_ ? std::numeric_limits<qint64>::max() : FrameCodec::unpairedCeiling;
        frames = FrameCodec::drain(link->buffer, ceiling);
    } catch (const FrameCodecError& error) {
        return end(link, QStringLiteral("The phone sent an oversized frame (%1 bytes).").arg(error.length()),
                   std::nullopt);
    }
    for (const Frame& frame : frames) {
        handle(frame.kind, frame.payload, link);
        if (link != link_ && !isCandidate(link))
            return;
    }
}

// Two kinds are accepted from the wire: handshake, and sealed, whose real kind appears after
// opening.
void CaptureServer::handle(std::uint8_t kind, const QByteArray& payload, const LinkPtr& link) {
    if (kind == rawValue(FrameKind::handshake))
        return handshake(payload, link);
    if (kind != rawValue(FrameKind::sealed))
        return end(
            link,
            QStringLiteral("That phone speaks an older, unencrypted protocol. Update TESSARIN for iPhone."),
            QStringLiteral("protocol"));
    OpenedFrame frame;
    try {
        // A sealed frame before key agreement takes the same path as one that fails to open.
        if (!link->end.isAgreed())
            throw CaptureChannelError::notAuthentic();
        frame = link->end.open(payload);
    } catch (const std::exception&) {
        // On a resumed link a frame that does not open points to a lost pairing key, so the phone
        // is told "key". Otherwise the link closes without a stated refusal.
        if (link->end.resumed())
            return end(link, QStringLiteral("A phone came back without its pairing key."),
                       QStringLiteral("key"));
        return end(link, QStringLiteral("A frame did not open."), std::nullopt);
    }
    if (link == link_)
        return opened(frame.kind, frame.payload, link);
    if (!isCandidate(link))
        return;
    // A candidate's first sealed frame claims the place: only a phone this computer knows gets it.
    if (paired_ && (!device_ || link->end.deviceId() != device_->deviceId))
        return end(link, std::nullopt, busy);
    // The same phone returning replaces its old link without a refusal. If nobody had paired, the
    // previous holder is told "busy".
    if (paired_)
        dropLink(QStringLiteral("The phone came back on a new connection."), std::nullopt, link);
    else
        dropLink(QStringLiteral("A paired phone came back and took the place."), busy, link);
    // dropLink has made this link the current one by now, so the frame that claimed the place is
    // handled as its first and is not lost.
    opened(frame.kind, frame.payload, link);
}

void CaptureServer::handshake(const QByteArray& payload, const LinkPtr& link) {
    const bool candidate = isCandidate(link);
    // Read before the handshake step below, which can set the device id; false therefore marks the
    // link's first handshake message.
    const bool begun = link->end.deviceId().has_value();
    // New pairings happen only on the current link, and each code shown counts against the address.
    const auto admit = [&](bool resume) {
        if (resume)
            return;
        if (candidate)
            throw CaptureLinkRefusal(QString(), busy);
        if (isLockedOut(link->address) || count(link->address, codesShown_, 11))
            throw CaptureLinkRefusal(
                QStringLiteral("Too many pairing attempts from one address \u2014 pairing from there is "
                               "paused for a few minutes."),
                QStringLiteral("locked"));
    };
    QByteArray answer;
    try {
        answer = link->end.handshake(payload, admit);
    } catch (const CaptureLinkRefusal& refusal) {
        return end(link, QString::fromUtf8(refusal.what()), refusal.reason());
    }
    // A candidate may stay if its phone is known and either nobody is paired or it is the paired
    // phone. With phone A paired, a second connection from A waits, while known phone B is told
    // "busy".
    if (!begun && candidate &&
        !(link->end.known() && (!paired_ || (device_ && device_->deviceId == link->end.deviceId()))))
        return end(link, std::nullopt, busy);
    link->connection->write(answer);
    // The code belongs to the current link after a later handshake message. A candidate publishes
    // nothing and claims the place with its first sealed frame.
    if (!begun || candidate)
        return;
    code_ = link->end.code();
    // Starts the 60 seconds for answering the code. A resumed link needs no code, so it gets no
    // such limit.
    firstMeeting_ = link->end.resumed() ? std::nullopt : std::optional(options_.clock());
    emitState();
}

void CaptureServer::opened(std::uint8_t kind, const QByteArray& payload, const LinkPtr& link) {
    if (kind == rawValue(FrameKind::fileChunk)) {
        if (!paired_ || !link->incoming)
            return dropLink(QStringLiteral("File data arrived without an announcement."), std::nullopt);
        Link::Incoming& incoming = *link->incoming;
        incoming.data += payload;
        if (incoming.data.size() < incoming.message.bytes)
            return;
        // Moved out and reset before receiveFile, leaving the link ready for the next
        // announcement. With 10 bytes announced and two chunks of 6, the 12 received are cut to
        // 10.
        Link::Incoming whole = std::move(incoming);
        link->incoming.reset();
        whole.data.truncate(whole.message.bytes);
        return receiveFile(whole.message, whole.data, whole.started.elapsed(), link->transport);
    }
    if (kind == rawValue(FrameKind::preview)) {
        // A preview before pairing is ignored, whereas file data before pairing ends the link.
        if (paired_)
            emitEvent(Events::Preview{payload});
        return;
    }
    const auto type = CaptureMessages::typeOf(payload);
    if (!type)
        return dropLink(QStringLiteral("The phone sent a control message that was not JSON."), std::nullopt);
    handleMessage(*type, payload, link);
}

// Ending a candidate leaves the current link and its pairing state alone. A link that is neither
// is ignored, so a second call does no harm.
void CaptureServer::end(const LinkPtr& link, const std::optional<QString>& reason,
                        const std::optional<QString>& refusing) {
    if (link == link_)
        return dropLink(reason, refusing);
    if (!isCandidate(link))
        return;
    candidates_.erase(std::find(candidates_.begin(), candidates_.end(), link));
    close(link, refusing);
}

void CaptureServer::dropLink(const std::optional<QString>& reason, const std::optional<QString>& refusing,
                             const LinkPtr& makingWayFor) {
    // An ending without a reason, such as an ordinary close, leaves the last error standing.
    if (reason)
        lastError_ = reason;
    if (link_)
        close(link_, refusing);
    // A first meeting that ends unpaired is recorded with its time, after entries an hour old or
    // more are removed.
    if (firstMeeting_ && !paired_) {
        const QDateTime now = options_.clock();
        unanswered_.erase(std::remove_if(unanswered_.begin(), unanswered_.end(),
                                         [&](const QDateTime& at) { return at.secsTo(now) >= 3600; }),
                          unanswered_.end());
        unanswered_.push_back(now);
    }
    link_.reset();
    paired_ = false;
    awaitingApproval_ = false;
    device_.reset();
    facts_.reset();
    code_.reset();
    firstMeeting_.reset();
    delete watchdog_;
    watchdog_ = nullptr;
    // The link named by the caller goes first, otherwise the candidate that has waited longest,
    // since accept appends at the back. The state above must be cleared before take gives the
    // place away.
    LinkPtr next = makingWayFor;
    if (!next && !candidates_.empty())
        next = candidates_.front();
    if (!next)
        return emitState();
    candidates_.erase(std::find(candidates_.begin(), candidates_.end(), next));
    take(next);
}

void CaptureServer::close(const LinkPtr& link, const std::optional<QString>& refusing) {
    if (!link->connection)
        return;
    // Without a refusal the link is cancelled outright; with one, the message is written first and
    // the link finished after it.
    if (!refusing)
        return link->cancel();
    const QByteArray message = CaptureJson::bytes(DesktopMessages::rejected(*refusing));
    QByteArray frame = FrameCodec::encode(FrameKind::control, message);
    if (link->end.isAgreed()) {
        // Sealed on a copy: the link ends here, its counters are never used again.
        try {
            CaptureDesktopEnd copy = link->end;
            frame = copy.sealed(FrameKind::control, message);
        } catch (const std::exception& error) {
            qCWarning(logCapture) << "A refusal could not be sealed:" << error.what();
        }
    }
    link->connection->write(frame);
    link->finish();
}

void CaptureServer::startWatchdog() {
    delete watchdog_;
    watchdog_ = new QTimer(this);
    watchdog_->setTimerType(Qt::PreciseTimer);
    connect(watchdog_, &QTimer::timeout, this, &CaptureServer::watch);
    watchdog_->start(options_.watchdogMs);
}

// An unpaired link meets several limits. If it arrives at 0 s and shows its code at 5 s, the code
// must be answered by 65 s. A right code lifts that limit, and approval may then take until 180 s
// after arrival. Silence for over 45 s ends a paired link too.
void CaptureServer::watch() {
    const QDateTime now = options_.clock();
    // Works on a copy because end erases from candidates_ during the loop.
    const std::vector<LinkPtr> waiting = candidates_;
    for (const LinkPtr& candidate : waiting)
        if (candidate->arrivedAt.msecsTo(now) > 10'000)
            end(candidate, std::nullopt, busy);
    if (!link_)
        return;
    if (link_->lastHeard.msecsTo(now) > 45'000)
        return dropLink(QStringLiteral("The phone stopped answering."), std::nullopt);
    if (paired_)
        return;
    if (!link_->end.isAgreed() && link_->arrivedAt.msecsTo(now) > 10'000)
        return dropLink(QStringLiteral("A connection never finished the key agreement."), std::nullopt);
    if (!awaitingApproval_ && firstMeeting_ && firstMeeting_->msecsTo(now) > 60'000)
        return dropLink(QStringLiteral("The code was not answered in time."), std::nullopt);
    if (link_->arrivedAt.msecsTo(now) > 180'000)
        dropLink(QStringLiteral("A phone connected but never paired."), std::nullopt);
}

} // namespace tessarin
