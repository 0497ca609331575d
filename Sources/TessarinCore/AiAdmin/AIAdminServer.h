#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace tessarin {

namespace AIAdminChannel {
struct Request;
struct Response;
} // namespace AIAdminChannel

// The application's end of the AI-admin channel: listens on the local socket, reads one request line
// from each connection, hands it to the handler and writes its answer back as one line. Only
// processes of the program's own user are served.
class AIAdminServer {
public:
    // Decides every answer; it is called on a thread of its own for each connection, so calls for
    // different connections may overlap. Every refusal is a `Response::failure`.
    using Handler = std::function<AIAdminChannel::Response(const AIAdminChannel::Request&)>;

    // Touches nothing on disk until `start`.
    AIAdminServer(QString path, Handler handle);
    // Stops listening but leaves the socket file, which the next start clears. Must not run inside
    // the server's own completion.
    ~AIAdminServer();
    AIAdminServer(const AIAdminServer&) = delete;
    AIAdminServer& operator=(const AIAdminServer&) = delete;

    const QString& socketPath() const { return path_; }

    // Returns at once. `completion` is called on the server's own thread: true when the socket
    // listens (or already did), false when it cannot be made or fails later.
    void start(std::function<void(bool listening)> completion);
    // Returns at once; then stops listening and removes the socket file. Answers already being
    // worked out are still sent.
    void stop();

private:
    class Loop;
    QString path_;
    std::unique_ptr<Loop> loop_;
};

} // namespace tessarin
