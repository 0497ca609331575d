/*
 * Carries the client call of the AI-admin channel and the JSON form of its messages, which the
 * server in this program uses too. A call connects to the local socket, checks who listens there,
 * sends one encoded line, gathers bytes up to a line feed and decodes what came before it.
 * Failures leave as exceptions: ClientError for the connection and the exchange, DecodingError for
 * a message with the wrong shape. Nothing is kept between calls, and each opens and closes its own
 * socket.
 */
#include "TessarinCore/AiAdmin/AIAdminChannel.h"

#include "TessarinCore/AiAdmin/LocalSocket.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace tessarin::AIAdminChannel {

namespace {

constexpr qsizetype maxReadBytes = 65536;
constexpr qsizetype maxAnswerBytes = 32 * 1024 * 1024;

// QJsonDocument skips spaces ahead of the object, so an answer preceded by keep-alive spaces
// parses without being trimmed. An array is valid JSON but fails the second check.
QJsonObject parseObject(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw DecodingError(QStringLiteral("The data could not be read: not JSON (%1 at byte %2).")
                                .arg(parseError.errorString())
                                .arg(parseError.offset));
    if (!document.isObject())
        throw DecodingError(QStringLiteral("The data could not be read: not a JSON object."));
    return document.object();
}

[[noreturn]] void wrongKey(const QString& key, const char* expected) {
    // Both texts go in with one arg call, so a "%2" inside a key the peer chose stays as it is
    // instead of being taken for a placeholder.
    throw DecodingError(QStringLiteral("The data could not be read: \"%1\" is missing or not %2.")
                            .arg(key, QLatin1String(expected)));
}

// A key that may be missing or null; any other kind than text makes the message unreadable.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key) {
    // For a missing key value() gives Undefined, which differs from an explicit null; both become
    // "no text" here.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongKey(key, "text");
    return value.toString();
}

// Closes the socket once, on every way out of the call.
class SocketHandle {
public:
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() { ::close(fd_); }
    // A copy would close the same descriptor a second time, by when its number may belong to
    // another connection.
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads until a line feed, the peer's end or a failed read; the buffer is bounded.
QByteArray readAnswer(int fd) {
    QByteArray buffer;
    // Where the next search for a line feed starts: earlier bytes are known to hold none, so a
    // long answer isn't scanned again from its beginning on each read.
    qsizetype searched = 0;
    while (buffer.indexOf('\n', searched) < 0) {
        searched = buffer.size();
        // Capacity at least doubles when it runs out, so many small reads don't copy the whole
        // buffer each time. With 1000 bytes held and a capacity of 65536, 66536 are needed and
        // 131072 are reserved.
        if (buffer.capacity() < searched + maxReadBytes)
            buffer.reserve(std::max(searched + maxReadBytes, 2 * buffer.capacity()));
        buffer.resize(searched + maxReadBytes);
        ssize_t received;
        do
            received = ::recv(fd, buffer.data() + searched, size_t(maxReadBytes), 0);
        while (received < 0 && errno == EINTR);
        // Cuts off the part recv didn't fill; after a failure or the peer's end the buffer is back
        // at its former size.
        buffer.resize(searched + std::max<ssize_t>(received, 0));
        if (received <= 0)
            break;
        // Tested after each read, before the search for the line feed, so the buffer exceeds the
        // limit by at most one read. Keep-alive spaces count towards it.
        if (buffer.size() > maxAnswerBytes)
            throw ClientError::failed(QStringLiteral("The answer was too large."));
    }
    return buffer;
}

} // namespace

ClientError ClientError::appNotRunning() {
    return ClientError(Case::appNotRunning,
                       QStringLiteral("The TESSARIN app is not running, or AI admin is off. Open the app and "
                                      "turn on Settings \u203A AI admin."));
}

// JSON escapes a line feed inside a text, and the compact form adds none, so the one that the
// sender appends is the only one in the line.
QByteArray encode(const Request& request) {
    QJsonObject args;
    for (const auto& [key, value] : request.args)
        args.insert(key, value);
    return QJsonDocument(QJsonObject{{"tool", request.tool}, {"args", args}}).toJson(QJsonDocument::Compact);
}

QByteArray encode(const Response& response) {
    // An absent result or error is left out, not written as null; decodeResponse turns the missing
    // key back into an empty optional.
    QJsonObject object{{"ok", response.ok}};
    if (response.result)
        object.insert("result", *response.result);
    if (response.error)
        object.insert("error", *response.error);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Request decodeRequest(const QByteArray& json) {
    const QJsonObject object = parseObject(json);
    const QJsonValue tool = object.value("tool");
    if (!tool.isString())
        wrongKey("tool", "text");
    const QJsonValue args = object.value("args");
    if (!args.isObject())
        wrongKey("args", "an object");
    Request request{tool.toString(), {}};
    const QJsonObject argsObject = args.toObject();
    for (auto it = argsObject.begin(); it != argsObject.end(); ++it) {
        // Numbers and booleans are refused, not converted: {"args":{"n":5}} fails with "args.n"
        // named as missing or not text.
        if (!it.value().isString())
            wrongKey("args." + it.key(), "text");
        request.args.emplace(it.key(), it.value().toString());
    }
    return request;
}

Response decodeResponse(const QByteArray& json) {
    const QJsonObject object = parseObject(json);
    const QJsonValue ok = object.value("ok");
    if (!ok.isBool())
        wrongKey("ok", "true or false");
    return Response{ok.toBool(), optionalText(object, "result"), optionalText(object, "error")};
}

QString socketURL() {
    const QString chosen = ProcessEnvironment::text("TESSARIN_AI_ADMIN_SOCKET");
    // A relative path is resolved against the current folder of the process, so both ends meet
    // only if they resolve it to the same place.
    if (!chosen.isEmpty())
        return QFileInfo(chosen).absoluteFilePath();
    const QString runtime = ProcessEnvironment::text("XDG_RUNTIME_DIR");
    // A relative runtime folder is ignored in favour of the data folder. With /run/user/1000 the
    // result is /run/user/1000/TESSARIN/ai-admin.sock.
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isAbsolute()
                             ? runtime
                             : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/TESSARIN/ai-admin.sock");
}

Response call(const Request& request, const QString& socketPath, int timeout) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw ClientError::failed(QStringLiteral("Could not open a socket (%1).").arg(errno));
    const SocketHandle socket(fd);

    // The limit applies to each wait, so every keep-alive space starts it afresh. Zero would mean
    // waiting without limit.
    const timeval limit{timeout, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

    // Checked ahead of connectSocket, which also refuses such a path but only with false, and that
    // would be reported as an app that isn't running.
    if (QFile::encodeName(socketPath).size() > LocalSocket::maxPathBytes())
        throw ClientError::failed(QStringLiteral("The socket path is too long."));
    // A listener of another user is not our application: it gets neither the request nor trust.
    if (!LocalSocket::connectSocket(fd, socketPath) || !LocalSocket::peerIsOwnUser(fd))
        throw ClientError::appNotRunning();

    const QByteArray line = encode(request) + '\n';
    const ssize_t sent = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
    // A short send doesn't end the call; it only selects the error text if no complete answer line
    // arrives.
    const bool sentWhole = sent == line.size();

    // A request the app refuses before reading all of it (one too large) still gets its answer.
    const QByteArray answer = readAnswer(fd);
    const qsizetype end = answer.indexOf('\n');
    if (end < 0)
        throw ClientError::failed(sentWhole ? QStringLiteral("The app did not answer in time.")
                                            : QStringLiteral("The request could not be sent."));
    return decodeResponse(answer.left(end));
}

} // namespace tessarin::AIAdminChannel
