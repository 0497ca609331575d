/*
 * Talks over Unix-domain stream sockets with bare system calls, so a test controls the exact bytes
 * sent and sees the exact bytes received. On the client side, exchange connects, sends its pieces,
 * shuts its sending side and reads until the peer ends. FakeApp is the other end: its constructor
 * binds and listens before it starts a thread, which accepts one connection, stores the first line
 * under a mutex and hands the descriptor to the scripted reply. Its destructor must free that
 * thread from accept and join it before the listening descriptor is closed.
 */
#include "RawSocket.h"
#include "TestPatience.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tessarin::test {

namespace {

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // The address starts zeroed and the copy stops one byte short of the array, so the path stays
    // null-terminated; a longer path is cut to fit.
    std::memcpy(address.sun_path, bytes.constData(),
                std::min<size_t>(bytes.size(), sizeof address.sun_path - 1));
    return address;
}

} // namespace

int rawConnect(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readToEnd(int fd, std::chrono::seconds limit) {
    QByteArray received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[65536];
    while (std::chrono::steady_clock::now() < deadline) {
        // Polling in 100 ms steps lets a silent peer hold up the deadline check only briefly; a
        // blocking read could wait past it.
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // End of stream (0) and a read error (negative) both stop here, and what arrived before is
        // kept. The caller cannot tell either from a passed deadline.
        if (n <= 0)
            break;
        received.append(chunk, n);
    }
    return received;
}

bool endedByPeer(int fd, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0)
            continue;
        // A reset connection makes read fail, and that counts as ended just as a clean close does.
        if (::read(fd, chunk, sizeof chunk) <= 0)
            return true;
    }
    return false;
}

QByteArray exchange(const QString& path, const QList<QByteArray>& pieces) {
    const int fd = rawConnect(path);
    if (fd < 0)
        return "(no connection)";
    // MSG_NOSIGNAL turns sending to a server that has already hung up into a failed call instead
    // of a SIGPIPE that would kill the test process. The answer is still read afterwards.
    for (const QByteArray& piece : pieces) {
        ::send(fd, piece.constData(), piece.size(), MSG_NOSIGNAL);
        // A stream keeps no message boundaries, so the pause gives the server time to read each
        // piece by itself.
        if (pieces.size() > 1)
            QThread::msleep(30);
    }
    ::shutdown(fd, SHUT_WR);
    const QByteArray answer = readToEnd(fd);
    ::close(fd);
    return answer;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit * patience;
    // The condition is tried before the clock, so one that already holds succeeds even with a
    // limit of zero, and it gets one more try after the last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Shared by the owner and the serving thread: accepted is atomic and requestLine is guarded by the
// mutex, while path and listenFd are set before the thread starts.
struct FakeApp::State {
    QString path;
    int listenFd = -1;
    std::atomic<bool> accepted = false;
    mutable std::mutex mutex;
    QByteArray requestLine;
    std::thread thread;
};

FakeApp::FakeApp(const QString& path, std::function<void(int fd)> reply) : state_(std::make_unique<State>()) {
    state_->path = path;
    state_->listenFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    ::bind(state_->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(state_->listenFd, 4);
    // The thread borrows a bare pointer to the state, which stays valid because the destructor
    // joins before state_ is released.
    state_->thread = std::thread([state = state_.get(), reply = std::move(reply)] {
        const int fd = ::accept(state->listenFd, nullptr, nullptr);
        state->accepted = true;
        if (fd < 0)
            return;
        QByteArray line;
        char byte;
        // Reading single bytes leaves everything after the newline in the socket for reply to
        // read. The newline is dropped, and an early end of stream also ends the line.
        while (::read(fd, &byte, 1) == 1 && byte != '\n')
            line.append(byte);
        {
            // The lock ends before reply runs, so requestLine() can be called while reply holds
            // the connection open.
            std::lock_guard lock(state->mutex);
            state->requestLine = line;
        }
        reply(fd);
        ::close(fd);
    });
}

FakeApp::~FakeApp() {
    // A test that never connected leaves the thread waiting in accept: connect once to free it.
    if (!state_->accepted) {
        // The thread then reads an empty request line and still calls reply, on a connection whose
        // peer has gone.
        const int fd = rawConnect(state_->path);
        if (fd >= 0)
            ::close(fd);
    }
    // This waits for reply to return, so a reply that blocks blocks the destructor too.
    state_->thread.join();
    ::close(state_->listenFd);
}

QByteArray FakeApp::requestLine() const {
    std::lock_guard lock(state_->mutex);
    return state_->requestLine;
}

} // namespace tessarin::test
