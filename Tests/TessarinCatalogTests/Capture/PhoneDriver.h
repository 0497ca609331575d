#pragma once

#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChannel/CapturePhoneEnd.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"
#include "TestPatience.h"

#include <gtest/gtest.h>

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QLocalSocket>
#include <QTimer>
#include <deque>
#include <limits>

namespace tessarin::test {

// Runs the event loop until the condition holds, for at most `ms` (stretched for a slower build);
// false when it never did.
template <typename Condition> bool waitUntil(Condition condition, int ms = 15000) {
    QDeadlineTimer deadline(patient(ms));
    QTimer wake;
    wake.start(20);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline bool isClosed(QIODevice* io) {
    if (auto* tcp = qobject_cast<QAbstractSocket*>(io))
        return tcp->state() == QAbstractSocket::UnconnectedState;
    if (auto* local = qobject_cast<QLocalSocket*>(io))
        return local->state() == QLocalSocket::UnconnectedState;
    return !io->isOpen();
}

// The phone's side of one link, driven by a test over any byte stream: the reference phone end
// agrees the keys and seals; this cuts the desktop's frames and reads its messages.
class PhoneDriver {
public:
    PhoneDriver(QIODevice* io, QString deviceId, std::shared_ptr<CaptureKeyStore> keys)
        : io_(io), end_(std::move(deviceId), std::move(keys)) {}

    CapturePhoneEnd& end() { return end_; }
    QIODevice* io() const { return io_; }

    void send(const QByteArray& frame) { io_->write(frame); }
    void sendSealed(FrameKind kind, const QByteArray& payload) { send(end_.sealed(kind, payload)); }
    void sendMessage(const QJsonObject& message) {
        sendSealed(FrameKind::control, CaptureJson::bytes(message));
    }

    // The next frame as it came; none when nothing came in time or the link closed.
    std::optional<Frame> nextFrame() {
        waitUntil([&] {
            pump();
            return !frames_.empty() || isClosed(io_);
        });
        pump();
        if (frames_.empty())
            return std::nullopt;
        Frame frame = frames_.front();
        frames_.pop_front();
        return frame;
    }

    // The next sealed frame, opened.
    std::optional<OpenedFrame> nextOpened() {
        const auto frame = nextFrame();
        if (!frame || frame->kind != rawValue(FrameKind::sealed))
            return std::nullopt;
        return end_.open(frame->payload);
    }

    // The next control message inside the sealed channel.
    std::optional<DesktopMessage::Value> nextMessage() {
        const auto opened = nextOpened();
        if (!opened || opened->kind != rawValue(FrameKind::control))
            return std::nullopt;
        return DesktopMessage::decode(opened->payload);
    }

    // Key agreement up to the confirm; true when the keys are agreed.
    bool agree() {
        send(end_.beginFrame());
        const auto offer = nextFrame();
        if (!offer || offer->kind != rawValue(FrameKind::handshake))
            return false;
        send(end_.accept(offer->payload));
        const auto confirm = nextFrame();
        if (!confirm || confirm->kind != rawValue(FrameKind::handshake))
            return false;
        end_.confirm(confirm->payload);
        return true;
    }

    bool closedByDesktop() {
        return waitUntil([&] { return isClosed(io_); });
    }

private:
    void pump() {
        buffer_ += io_->readAll();
        for (Frame& frame : FrameCodec::drain(buffer_, std::numeric_limits<qint64>::max()))
            frames_.push_back(std::move(frame));
    }

    QIODevice* io_;
    CapturePhoneEnd end_;
    QByteArray buffer_;
    std::deque<Frame> frames_;
};

} // namespace tessarin::test
