#include "TessarinCore/AiAdmin/AIAdminServer.h"

#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"
#include "TessarinCore/Logging/CoreLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessarin {

using AIAdminChannel::Response;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr qsizetype maxRequestBytes = 262144;
constexpr qsizetype maxReadBytes = 65536;
// A peer that stops reading its answer frees the answering thread after this long.
constexpr timeval answerSendLimit{30, 0};
// Waits after running short of descriptors, doubling from the first to the last.
constexpr milliseconds firstBackOff{50};
constexpr milliseconds longestBackOff{1000};

QByteArray answerBytes(const Response& response) {
    return AIAdminChannel::encode(response) + '\n';
}

// One call being worked out, shared by the thread that answers it and the loop that keeps its
// connection alive. The descriptor is written and closed only under the lock, so no keep-alive can
// reach a descriptor that was closed and given to another connection.
struct RunningCall {
    std::mutex lock;
    int fd = -1;
    bool finished = false;
    Clock::time_point nextKeepAlive;
};

Response responseTo(const AIAdminServer::Handler& handle, const QByteArray& line) {
    try {
        const AIAdminChannel::Request request = AIAdminChannel::decodeRequest(line);
        try {
            return handle(request);
        } catch (const std::exception& error) {
            logCaught(logAiAdmin, "The AI-admin handler failed", error);
            return Response::failure(QString::fromUtf8(error.what()));
        }
    } catch (const AIAdminChannel::DecodingError&) {
        return Response::failure(QStringLiteral("The request could not be read."));
    }
}

void prepareForAnswer(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &answerSendLimit, sizeof answerSendLimit);
}

// Sends the answer, then ends the connection.
void finish(RunningCall& call, const Response& response) {
    const QByteArray bytes = answerBytes(response);
    std::lock_guard lock(call.lock);
    LocalSocket::sendAll(call.fd, bytes.constData(), bytes.size());
    ::close(call.fd);
    call.finished = true;
}

// A failed accept that only says the process or the system is short of something for now.
bool isPassingShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// A failed accept that concerns only the connection being accepted.
bool concernsOneConnection(int error) {
    return error == EINTR || error == ECONNABORTED || error == EPROTO || error == EPERM;
}

} // namespace

// One thread that owns the listening socket and the connections still being read; `start` and `stop`
// run on it as posted tasks, in order, so its state needs no lock. Lines are answered on a pool of
// its own.
class AIAdminServer::Loop {
public:
    Loop(QString path, Handler handle, Limits limits)
        : path_(std::move(path)), handle_(std::move(handle)), limits_(limits),
          wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        answering_.setMaxThreadCount(std::max(1, limits_.answeringThreads));
        thread_ = std::thread([this] { run(); });
    }

    ~Loop() {
        post({});
        thread_.join();
        answering_.waitForDone();
        ::close(wakeFd_);
    }

    // An empty task ends the loop.
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake();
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
        bound_ = socketFile();
        listenerFailed_ = false;
        acceptAgainAt_.reset();
        report_ = completion;
        completion(true);
    }

    void stop() {
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        report_ = nullptr;
        // Only the file this loop bound: a server started since at the same place keeps its own.
        if (bound_ && socketFile() == bound_)
            ::unlink(QFile::encodeName(path_).constData());
        bound_.reset();
    }

private:
    struct Reading {
        QByteArray buffer;
        Clock::time_point deadline;
    };

    void wake() { ::eventfd_write(wakeFd_, 1); }

    // The device and inode of the socket file at the path, when one is there.
    std::optional<std::pair<dev_t, ino_t>> socketFile() const {
        struct stat info {};
        if (::lstat(QFile::encodeName(path_).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
            return std::nullopt;
        return std::pair(info.st_dev, info.st_ino);
    }

    int openConnections() const { return int(reading_.size()) + inAnswer_.load(); }

    // Sends the keep-alive of every running call that is due; forgets the finished ones.
    void keepAlive(Clock::time_point now) {
        std::lock_guard guard(runningMutex_);
        std::erase_if(running_, [now, this](const std::shared_ptr<RunningCall>& call) {
            std::unique_lock lock(call->lock, std::try_to_lock);
            if (!lock) // its answer is being sent right now
                return false;
            if (call->finished)
                return true;
            if (now >= call->nextKeepAlive) {
                ::send(call->fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                call->nextKeepAlive = now + limits_.keepAliveEvery;
            }
            return false;
        });
    }

    // Works out the answer to one line on an answering thread, unless the line waited too long for it.
    void answer(int fd, const QByteArray& line, Clock::time_point arrived) {
        prepareForAnswer(fd);
        auto call = std::make_shared<RunningCall>();
        call->fd = fd;
        if (Clock::now() - arrived > limits_.startWithin) {
            qCWarning(logAiAdmin) << "An AI-admin call waited too long for a thread and was not started";
            return finish(*call, Response::failure(QStringLiteral(
                                     "The app was busy with other requests and did not start this one; "
                                     "nothing was changed. Try again.")));
        }
        call->nextKeepAlive = Clock::now() + limits_.keepAliveEvery;
        {
            std::lock_guard guard(runningMutex_);
            running_.push_back(call);
        }
        wake(); // the loop now wakes for this call's keep-alives
        finish(*call, responseTo(handle_, line));
    }

    bool accepting(Clock::time_point now) const {
        return listenFd_ >= 0 && !listenerFailed_ && openConnections() < limits_.maxConnections &&
               (!acceptAgainAt_ || now >= *acceptAgainAt_);
    }

    // How long poll may sleep: until the next line deadline, keep-alive or the end of a back-off; -1
    // for ever.
    int pollTimeout(Clock::time_point now) {
        std::optional<Clock::time_point> next = acceptAgainAt_;
        for (const auto& [fd, reading] : reading_)
            next = next ? std::min(*next, reading.deadline) : reading.deadline;
        {
            std::lock_guard guard(runningMutex_);
            for (const auto& call : running_)
                next = next ? std::min(*next, call->nextKeepAlive) : call->nextKeepAlive;
        }
        if (!next)
            return -1;
        const auto wait = std::chrono::ceil<milliseconds>(*next - now).count();
        return int(std::clamp<long long>(wait, 0, 60000));
    }

    void run() {
        for (;;) {
            const Clock::time_point now = Clock::now();
            closeOverdue(now);
            keepAlive(now);
            if (acceptAgainAt_ && now >= *acceptAgainAt_)
                acceptAgainAt_.reset();
            std::vector<pollfd> watched{{wakeFd_, POLLIN, 0}};
            if (accepting(now))
                watched.push_back({listenFd_, POLLIN, 0});
            for (const auto& [fd, reading] : reading_)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), pollTimeout(now)) <= 0)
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
        for (const auto& [fd, reading] : reading_)
            ::close(fd);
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

    void closeOverdue(Clock::time_point now) {
        for (auto it = reading_.begin(); it != reading_.end();) {
            if (it->second.deadline > now) {
                ++it;
                continue;
            }
            qCDebug(logAiAdmin) << "Closed a connection that sent no request line in time";
            ::close(it->first);
            it = reading_.erase(it);
        }
    }

    void acceptAll(short events) {
        if (events & (POLLERR | POLLHUP | POLLNVAL))
            return fail("the socket reported an error");
        while (openConnections() < limits_.maxConnections) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                if (error == EAGAIN || error == EWOULDBLOCK)
                    return;
                if (concernsOneConnection(error))
                    continue;
                if (isPassingShortage(error))
                    return backOff(error);
                return fail(std::strerror(error));
            }
            backOff_ = firstBackOff;
            // Another user's process may reach the socket only through a mistake in the folder's
            // permissions; it gets no answer at all.
            if (!LocalSocket::peerIsOwnUser(fd)) {
                ::close(fd);
                continue;
            }
            reading_.emplace(fd, Reading{QByteArray(), Clock::now() + limits_.lineTimeout});
        }
    }

    // Out of descriptors (or memory) for now: the connections wait in the backlog until some close.
    void backOff(int error) {
        qCWarning(logAiAdmin).noquote() << QStringLiteral("Accepting an AI-admin connection failed (%1); "
                                                          "trying again in %2 ms")
                                               .arg(QString::fromUtf8(std::strerror(error)))
                                               .arg(backOff_.count());
        acceptAgainAt_ = Clock::now() + backOff_;
        backOff_ = std::min(backOff_ * 2, longestBackOff);
    }

    void fail(const char* why) {
        qCWarning(logAiAdmin).noquote() << "The AI-admin listener stopped:" << QString::fromUtf8(why);
        listenerFailed_ = true;
        if (report_)
            report_(false);
    }

    void receive(int fd) {
        QByteArray& buffer = reading_[fd].buffer;
        const qsizetype before = buffer.size();
        buffer.resize(before + maxReadBytes);
        const ssize_t received = ::recv(fd, buffer.data() + before, size_t(maxReadBytes), 0);
        buffer.resize(before + std::max<ssize_t>(received, 0));
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (buffer.size() > maxRequestBytes)
            return refuseTooLarge(fd);
        // An error, or the peer's end before a line feed: the connection ends unanswered.
        if (received <= 0) {
            ::close(fd);
            reading_.erase(fd);
            return;
        }
        const qsizetype end = buffer.indexOf('\n', before);
        if (end < 0)
            return;
        // Whatever follows the first line is ignored, and nothing more is read.
        QByteArray line = buffer.left(end);
        reading_.erase(fd);
        ++inAnswer_;
        answering_.start([this, fd, line = std::move(line), arrived = Clock::now()] {
            answer(fd, line, arrived);
            --inAnswer_;
            wake(); // a place among the open connections is free again
        });
    }

    // The answer is short and the connection has sent nothing back yet, so it fits the socket's
    // buffer at once; the peer reads it before it sees the connection end.
    void refuseTooLarge(int fd) {
        const QByteArray bytes =
            answerBytes(Response::failure(QStringLiteral("The request is larger than 256 KiB.")));
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        reading_.erase(fd);
    }

    const QString path_;
    const Handler handle_;
    const Limits limits_;
    const int wakeFd_;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    QThreadPool answering_;
    std::atomic<int> inAnswer_ = 0;
    std::mutex runningMutex_;
    std::vector<std::shared_ptr<RunningCall>> running_;
    // Owned by the loop thread.
    int listenFd_ = -1;
    std::optional<std::pair<dev_t, ino_t>> bound_;
    bool listenerFailed_ = false;
    std::optional<Clock::time_point> acceptAgainAt_;
    milliseconds backOff_ = firstBackOff;
    std::function<void(bool)> report_;
    std::map<int, Reading> reading_;
    std::thread thread_;
};

AIAdminServer::Limits AIAdminServer::defaultLimits() {
    return Limits{4, 64, std::chrono::seconds(10)};
}

AIAdminServer::AIAdminServer(QString path, Handler handle)
    : AIAdminServer(std::move(path), std::move(handle), defaultLimits()) {}

AIAdminServer::AIAdminServer(QString path, Handler handle, Limits limits)
    : path_(std::move(path)), loop_(std::make_unique<Loop>(path_, std::move(handle), limits)) {}

AIAdminServer::~AIAdminServer() = default;

void AIAdminServer::start(std::function<void(bool listening)> completion) {
    loop_->post([loop = loop_.get(), completion = std::move(completion)] { loop->start(completion); });
}

void AIAdminServer::stop() {
    loop_->post([loop = loop_.get()] { loop->stop(); });
}

void AIAdminServer::retire(std::unique_ptr<AIAdminServer> server) {
    if (server)
        std::thread([server = std::move(server)]() mutable { server.reset(); }).detach();
}

} // namespace tessarin
