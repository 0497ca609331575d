#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// Plain socket ends for the AI-admin tests: a client that sends exactly the bytes a test chooses, and
// a one-connection fake application that answers exactly as a test scripts it.
namespace tessarin::test {

// Connects to `path`; -1 when nothing listens there.
int rawConnect(const QString& path);

// Sends the pieces on a new connection, ends the sending side, and returns everything received until
// the server ends the connection.
QByteArray exchange(const QString& path, const QList<QByteArray>& pieces);

// Reads until the peer ends the connection (or `limit` passes).
QByteArray readToEnd(int fd, std::chrono::seconds limit = std::chrono::seconds(10));

// Whether the peer ends the connection within `limit`; whatever it sends first is dropped.
bool endedByPeer(int fd, std::chrono::seconds limit = std::chrono::seconds(10));

// Waits until `done` holds, polling; false when `limit` (stretched for a slower build) passes first.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10));

// Listens at `path` and serves one connection on a thread of its own: reads the request line, then
// lets `reply` write to (or hold, or close) the connection.
class FakeApp {
public:
    FakeApp(const QString& path, std::function<void(int fd)> reply);
    ~FakeApp();
    FakeApp(const FakeApp&) = delete;
    FakeApp& operator=(const FakeApp&) = delete;
    QByteArray requestLine() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tessarin::test
