#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace tessarin {

namespace AIAdminChannel {
struct Request;
struct Response;
} // namespace AIAdminChannel

// The application's end of the AI-admin channel: listens on the local socket, reads one request line
// from each connection, hands it to the handler and writes its answer back as one line. Only
// processes of the program's own user are served. A request line over 256 KiB is refused with a
// failure answer.
class AIAdminServer {
public:
    // Decides every answer; it is called on the server's own pool of threads, so calls for different
    // connections may overlap. Every refusal is a `Response::failure`.
    using Handler = std::function<AIAdminChannel::Response(const AIAdminChannel::Request&)>;

    // What one server takes at most: so many idle, slow or flooding peers cannot exhaust the
    // program's threads or descriptors, nor hold a connection open for good.
    struct Limits {
        // Handler calls at the same time; further lines wait for a free thread.
        int answeringThreads;
        // Connections being read or answered; further peers wait in the socket's backlog.
        int maxConnections;
        // A connection that has not sent its line this long after it was accepted is closed.
        std::chrono::milliseconds lineTimeout;
        // A line that waited this long for a free thread is not handed on: it is answered that nothing
        // was done. Well inside the relay's wait for an answer, so that a call the relay gave up on is
        // never carried out behind its back.
        std::chrono::milliseconds startWithin = std::chrono::seconds(30);
        // While a call is being worked out, a space goes out this often (JSON allows it before the
        // answer) so that the relay, whose limit applies to each read, waits for the real outcome.
        // With `startWithin`, well under the relay's 60 seconds: a call started at the last moment
        // sends its first space in time.
        std::chrono::milliseconds keepAliveEvery = std::chrono::seconds(15);
    };
    static Limits defaultLimits();

    // Touches nothing on disk until `start`.
    AIAdminServer(QString path, Handler handle);
    AIAdminServer(QString path, Handler handle, Limits limits);
    // Stops listening but leaves the socket file, which the next start clears; waits for the answers
    // still being worked out. Must not run inside the server's own completion, nor on a thread that
    // the handler waits for.
    ~AIAdminServer();
    AIAdminServer(const AIAdminServer&) = delete;
    AIAdminServer& operator=(const AIAdminServer&) = delete;

    const QString& socketPath() const { return path_; }

    // Returns at once. `completion` is called on the server's own thread: true when the socket
    // listens (or already did), false when it cannot be made or fails later. Running short of
    // descriptors is no failure: the server waits a moment and accepts again.
    void start(std::function<void(bool listening)> completion);
    // Returns at once; then stops listening and removes the socket file. Answers already being
    // worked out are still sent.
    void stop();

    // Ends the server without waiting: it is destroyed on a thread of its own once what was asked
    // of it before (a `stop`) is done and the answers still being sent have gone. A server started
    // meanwhile at the same place keeps its socket. For a handler that holds nothing the caller
    // may destroy.
    static void retire(std::unique_ptr<AIAdminServer> server);

private:
    class Loop;
    QString path_;
    std::unique_ptr<Loop> loop_;
};

} // namespace tessarin
