#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

// The small protocol between the relay `tessarin-mcp` and the running application: a Unix-domain
// stream socket, one JSON request line in, one JSON answer line out, then the connection ends. While
// the application works on a call it may send spaces ahead of the answer, which JSON allows.
namespace tessarin::AIAdminChannel {

// One message to the application: a tool name and its arguments, every value as text.
struct Request {
    QString tool;
    std::map<QString, QString> args;

    bool operator==(const Request&) const = default;
};

// The application's answer: `result` when `ok`, `error` otherwise.
struct Response {
    bool ok = false;
    std::optional<QString> result;
    std::optional<QString> error;

    static Response success(QString result) { return {true, std::move(result), std::nullopt}; }
    static Response failure(QString error) { return {false, std::nullopt, std::move(error)}; }

    bool operator==(const Response&) const = default;
};

// A failure of the client call; `what()` is the text the relay shows the assistant.
class ClientError : public Error {
public:
    enum class Case { failed, appNotRunning };

    static ClientError failed(const QString& text) { return ClientError(Case::failed, text); }
    static ClientError appNotRunning();

    Case kind() const noexcept { return kind_; }

private:
    ClientError(Case kind, QString text) : Error(std::move(text)), kind_(kind) {}
    Case kind_;
};

// A message line that is not a well-formed request or answer; says which key is missing or wrong.
class DecodingError : public Error {
public:
    using Error::Error;
};

// Messages as compact JSON, without the line feed that frames them.
QByteArray encode(const Request& request);
QByteArray encode(const Response& response);
// Both throw DecodingError.
Request decodeRequest(const QByteArray& json);
Response decodeResponse(const QByteArray& json);

// The socket file's absolute path, worked out anew on every use: TESSARIN_AI_ADMIN_SOCKET when set and
// not empty, else "TESSARIN/ai-admin.sock" in the user's runtime folder, else in the user's data folder.
QString socketURL();

// Sends one request and waits for its answer; each single read or write waits at most `timeout`
// seconds. Throws ClientError, or DecodingError when the answer line cannot be read.
Response call(const Request& request, const QString& socketPath, int timeout);

} // namespace tessarin::AIAdminChannel
