/*
 * Runs an AIAdminServer on a socket path of its own, recording each request before answering it;
 * one mutex guards both the log and the current answer.
 */
#include "StubApp.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <chrono>
#include <future>

namespace tessarin::test {

using AIAdminChannel::Request;
using AIAdminChannel::Response;

StubApp::StubApp()
    : path_(dir_.filePath("TESSARIN/ai-admin.sock")),
      socketStandIn_("TESSARIN_AI_ADMIN_SOCKET", QFile::encodeName(path_)),
      answer_([](const Request& request) {
          // By default the answer repeats the arguments, so a test can read in the result what was
          // sent.
          QJsonObject args;
          for (const auto& [key, value] : request.args)
              args.insert(key, value);
          return Response::success(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
      }) {
    server_ = std::make_unique<AIAdminServer>(path_, [this](const Request& request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        return answer_(request);
    });
}

StubApp::~StubApp() {
    server_.reset();
}

bool StubApp::open() {
    // The callback may still run after the wait below has given up, so it shares ownership of both
    // objects. The flag matters because setting a promise twice throws.
    auto reported = std::make_shared<std::promise<bool>>();
    auto once = std::make_shared<std::once_flag>();
    server_->start(
        [reported, once](bool listening) { std::call_once(*once, [&] { reported->set_value(listening); }); });
    auto outcome = reported->get_future();
    return outcome.wait_for(std::chrono::seconds(10)) == std::future_status::ready && outcome.get();
}

void StubApp::close() {
    server_->stop();
    // Waits up to 1000 times 10 ms for the socket file to go.
    for (int i = 0; i < 1000 && QFileInfo::exists(path_); ++i)
        QThread::msleep(10);
}

void StubApp::answerWith(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

std::vector<Request> StubApp::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace tessarin::test
