#include "TessarinCore/AiAdmin/AIAdminServer.h"

#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessarin {

using AIAdminChannel::Response;

namespace {

constexpr qsizetype maxRequestBytes = 262144;
constexpr qsizetype maxReadBytes = 65536;

// Works out and sends the answer to one request line, then ends the connection. Runs on a thread of
// its own, so a slow handler holds up neither the listener nor other connections.
void answerLine(const std::shared_ptr<const AIAdminServer::Handler>& handle, int fd, const QByteArray& line) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Response response;
    try {
        const AIAdminChannel::Request request = AIAdminChannel::decodeRequest(line);
        try {
            response = (*handle)(request);
        } catch (const std::exception& error) {
            response = Response::failure(QString::fromUtf8(error.what()));
        }
    } catch (const AIAdminChannel::DecodingError&) {
        response = Response::failure(QStringLiteral("The request could not be read."));
    }
    const QByteArray bytes = AIAdminChannel::encode(response) + '\n';
    LocalSocket::sendAll(fd, bytes.constData(), bytes.size());
    ::close(fd);
}

} // namespace

// One thread that owns the listening socket and the connections still being read; `start` and `stop`
// run on it as posted tasks, in order, so its state needs no lock.
class AIAdminServer::Loop {
public:
    Loop(QString path, Handler handle)
        : path_(std::move(path)), handle_(std::make_shared<const Handler>(std::move(handle))),
          wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}

    ~Loop() {
        post({});
        thread_.join();
    }

    // An empty task ends the loop.
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ::eventfd_write(wakeFd_, 1);
    }

    void start(const std::function<void(bool)>& completion) {
        if (listenFd_ >= 0) {
            completion(true);
            return;
        }
        const bool privateFolder = LocalSocket::ensurePrivateFolder(QFileInfo(path_).absolutePath());
        if (privateFolder)
            LocalSocket::removeStaleSocket(path_);
        listenFd_ = privateFolder ? LocalSocket::listenAt(path_) : -1;
        if (listenFd_ < 0) {
            completion(false);
            return;
        }
        ::chmod(QFile::encodeName(path_).constData(), 0600);
        listenerFailed_ = false;
        report_ = completion;
        completion(true);
    }

    void stop() {
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        report_ = nullptr;
        LocalSocket::removeStaleSocket(path_);
    }

private:
    void run() {
        for (;;) {
            std::vector<pollfd> watched{{wakeFd_, POLLIN, 0}};
            if (listenFd_ >= 0 && !listenerFailed_)
                watched.push_back({listenFd_, POLLIN, 0});
            for (const auto& [fd, buffer] : reading_)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents != 0) {
                if (!runTasks())
                    break;
                continue; // the tasks may have closed sockets that `watched` still names
            }
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                if (watched[i].fd == listenFd_)
                    acceptAll(watched[i].revents);
                else
                    receive(watched[i].fd);
            }
        }
        if (listenFd_ >= 0)
            ::close(listenFd_);
        for (const auto& [fd, buffer] : reading_)
            ::close(fd);
        ::close(wakeFd_);
    }

    bool runTasks() {
        eventfd_t count;
        ::eventfd_read(wakeFd_, &count);
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (const auto& task : tasks) {
            if (!task)
                return false;
            task();
        }
        return true;
    }

    void acceptAll(short events) {
        if (events & (POLLERR | POLLHUP | POLLNVAL))
            return fail();
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return fail();
            }
            // Another user's process may reach the socket only through a mistake in the folder's
            // permissions; it gets no answer at all.
            if (!LocalSocket::peerIsOwnUser(fd)) {
                ::close(fd);
                continue;
            }
            reading_.emplace(fd, QByteArray());
        }
    }

    void fail() {
        listenerFailed_ = true;
        if (report_)
            report_(false);
    }

    void receive(int fd) {
        QByteArray& buffer = reading_[fd];
        const qsizetype before = buffer.size();
        buffer.resize(before + maxReadBytes);
        const ssize_t received = ::recv(fd, buffer.data() + before, size_t(maxReadBytes), 0);
        buffer.resize(before + std::max<ssize_t>(received, 0));
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // Too much, an error, or the peer's end before a line feed: the connection ends unanswered.
        if (received <= 0 || buffer.size() > maxRequestBytes) {
            ::close(fd);
            reading_.erase(fd);
            return;
        }
        const qsizetype end = buffer.indexOf('\n', before);
        if (end < 0)
            return;
        // Whatever follows the first line is ignored, and nothing more is read.
        const QByteArray line = buffer.left(end);
        reading_.erase(fd);
        try {
            std::thread(answerLine, handle_, fd, line).detach();
        } catch (const std::system_error&) {
            ::close(fd);
        }
    }

    const QString path_;
    const std::shared_ptr<const Handler> handle_;
    const int wakeFd_;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    // Owned by the loop thread.
    int listenFd_ = -1;
    bool listenerFailed_ = false;
    std::function<void(bool)> report_;
    std::map<int, QByteArray> reading_;
    std::thread thread_;
};

AIAdminServer::AIAdminServer(QString path, Handler handle)
    : path_(std::move(path)), loop_(std::make_unique<Loop>(path_, std::move(handle))) {}

AIAdminServer::~AIAdminServer() = default;

void AIAdminServer::start(std::function<void(bool listening)> completion) {
    loop_->post([loop = loop_.get(), completion = std::move(completion)] { loop->start(completion); });
}

void AIAdminServer::stop() {
    loop_->post([loop = loop_.get()] { loop->stop(); });
}

} // namespace tessarin
