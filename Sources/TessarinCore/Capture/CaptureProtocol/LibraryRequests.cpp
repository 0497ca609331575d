/*
 * Turns the library requests and the true-scale records into JSON and back, and cuts pictures into
 * pieces for sending. One table of kind names serves both directions, so a kind is written and
 * read with the same word. A record that holds another, as the true scale holds its box, leaves
 * the inner JSON to the inner record's own methods.
 */
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

namespace tessarin {

using namespace CaptureJson;

namespace {

// Each kind needs a row here: without one, toString gives an empty text and the name cannot be
// read back. The table is built on the first call and shared by reference after that.
const std::vector<std::pair<LibraryImageKind, QString>>& kindNames() {
    static const std::vector<std::pair<LibraryImageKind, QString>> names = {
        {LibraryImageKind::thumb, "thumb"},          {LibraryImageKind::canvas, "canvas"},
        {LibraryImageKind::cutout, "cutout"},        {LibraryImageKind::cutoutMask, "cutoutMask"},
        {LibraryImageKind::trueScale, "trueScale"},  {LibraryImageKind::display, "display"},
        {LibraryImageKind::attachment, "attachment"}};
    return names;
}

} // namespace

QString toString(LibraryImageKind kind) {
    for (const auto& [value, name] : kindNames())
        if (value == kind)
            return name;
    return {};
}

// The match is exact, case included: "cutoutMask" is found, "cutoutmask" is not.
std::optional<LibraryImageKind> libraryImageKindFromString(const QString& raw) {
    for (const auto& [value, name] : kindNames())
        if (name == raw)
            return value;
    return std::nullopt;
}

LibraryRequestMessage::LibraryRequestMessage(std::optional<QString> have) : have(std::move(have)) {}

QJsonObject LibraryRequestMessage::toJson() const {
    QJsonObject json{{"type", type}};
    put(json, "have", have);
    return json;
}

// The type is stored as read and not compared with "library", so choosing the right reader is up
// to the caller.
LibraryRequestMessage LibraryRequestMessage::fromJson(const Json::Reader& object) {
    LibraryRequestMessage message(object.optionalString("have"));
    message.type = object.string("type");
    return message;
}

LibraryImageRequestMessage::LibraryImageRequestMessage(LibraryImageKind kind, qint64 id)
    : kind(kind), id(id) {}

QJsonObject LibraryImageRequestMessage::toJson() const {
    return {{"type", type}, {"kind", toString(kind)}, {"id", id}};
}

LibraryImageRequestMessage LibraryImageRequestMessage::fromJson(const Json::Reader& object) {
    LibraryImageRequestMessage message(
        requiredCase<LibraryImageKind>(object, "kind", libraryImageKindFromString), integer(object, "id"));
    message.type = object.string("type");
    return message;
}

// JSON has no form for NaN or infinity, so each number passes through finite together with its
// key.
QJsonObject LibraryBox::toJson() const {
    return {{"x", finite(x, "x")}, {"y", finite(y, "y")}, {"w", finite(w, "w")}, {"h", finite(h, "h")}};
}

// The values fill the members in their declared order. Swapping two of them would still compile
// and would exchange, say, width and height.
LibraryBox LibraryBox::fromJson(const Json::Reader& object) {
    return {number(object, "x"), number(object, "y"), number(object, "w"), number(object, "h")};
}

QJsonObject LibraryTrueScale::toJson() const {
    QJsonObject json{
        {"widthMm", finite(widthMm, "widthMm")}, {"heightMm", finite(heightMm, "heightMm")}, {"key", key}};
    // Without a box the key is left out rather than written as null.
    if (box)
        json.insert("box", box->toJson());
    return json;
}

LibraryTrueScale LibraryTrueScale::fromJson(const Json::Reader& object) {
    const auto box = object.optionalMember("box");
    return {number(object, "widthMm"), number(object, "heightMm"), object.string("key"),
            box ? std::optional(LibraryBox::fromJson(*box)) : std::nullopt};
}

bool LibraryImages::offered(qint64 bytes) {
    return bytes <= CaptureProtocol::maxLibraryImageBytes;
}

// A picture of 150000 bytes gives pieces of 65536, 65536 and 18928 bytes; an empty one gives none.
// The order matters, because ImageAssembly joins pieces simply by appending them.
std::vector<QByteArray> LibraryImages::pieces(const QByteArray& picture) {
    std::vector<QByteArray> result;
    for (qsizetype start = 0; start < picture.size(); start += pieceBytes)
        result.push_back(picture.mid(start, pieceBytes));
    return result;
}

} // namespace tessarin
