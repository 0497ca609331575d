/*
 * Puts its own handler in place of the current Qt message handler and files each message in the
 * living capture, found through a shared static pointer. One mutex guards that pointer and the
 * message list, because messages may come from several threads.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

// Keeps the Qt messages written while it lives, from any thread, instead of printing them.
namespace tessarin::test {

class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture() {
        // The capture is registered before the handler is installed, so the first message to reach
        // it already has a place to go.
        std::lock_guard lock(mutex());
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture() {
        // The old handler returns first; a call still inside keep() then either stores its message
        // before the lock is taken here or finds no capture.
        qInstallMessageHandler(previous_);
        std::lock_guard lock(mutex());
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of one category, in the order they were written.
    std::vector<Message> of(const QString& category) const {
        std::lock_guard lock(mutex());
        std::vector<Message> found;
        for (const Message& message : messages_)
            if (message.category == category)
                found.push_back(message);
        return found;
    }

private:
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        std::lock_guard lock(mutex());
        if (current())
            current()->messages_.push_back({type, QString::fromUtf8(context.category), text});
    }

    QtMessageHandler previous_ = nullptr;
    std::vector<Message> messages_;
};

} // namespace tessarin::test
