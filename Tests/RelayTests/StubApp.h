#pragma once

#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/AIAdminServer.h"

#include "EnvironmentStandIn.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tessarin::test {

// A stand-in for the application: an AI-admin server on a private temporary socket, named to the
// relay through TESSARIN_AI_ADMIN_SOCKET (in this process, and in a relay started with
// environmentWithStandIns() while it lives), that records each request and answers as the test says.
class StubApp {
public:
    using Answer = std::function<AIAdminChannel::Response(const AIAdminChannel::Request&)>;

    // By default every tool is answered with the compact JSON of its arguments.
    StubApp();
    ~StubApp();

    // Starts listening; false when the socket cannot be made.
    bool open();
    // Stops listening and waits until the socket is gone.
    void close();

    void answerWith(Answer answer);
    std::vector<AIAdminChannel::Request> requests() const;
    const QString& socketPath() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    EnvironmentStandIn socketStandIn_;
    mutable std::mutex mutex_;
    Answer answer_;
    std::vector<AIAdminChannel::Request> requests_;
    std::unique_ptr<AIAdminServer> server_;
};

} // namespace tessarin::test
