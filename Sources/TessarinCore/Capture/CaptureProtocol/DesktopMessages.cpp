/*
 * Builds the messages the desktop sends to the phone and decodes such payloads into typed values.
 * decode() first reads the shared keys into an Envelope, then picks a result by the "type" text
 * and fills absent keys with defaults; control settings, place receipts and object details are
 * handed to their own fromJson(). The builders return a plain QJsonObject, whose wire order is
 * settled later by CaptureJson::bytes().
 */
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

namespace tessarin {

using namespace CaptureJson;

QJsonObject ControlMessage::toJson() const {
    QJsonObject json{{"type", type}};
    // A setting without a value leaves no key behind, so the reader can tell one that was not
    // mentioned from one that is false or zero.
    put(json, "lockExposure", lockExposure);
    put(json, "lockFocusAtNearLimit", lockFocusAtNearLimit);
    put(json, "lens", lens);
    put(json, "exposureBias", exposureBias);
    put(json, "kelvin", kelvin);
    put(json, "tint", tint);
    put(json, "shutterSeconds", shutterSeconds);
    put(json, "iso", iso);
    put(json, "fullResolution", fullResolution);
    put(json, "lensPosition", lensPosition);
    return json;
}

ControlMessage ControlMessage::fromJson(const Json::Reader& object) {
    ControlMessage message;
    message.type = object.string("type");
    message.lockExposure = object.optionalBool("lockExposure");
    message.lockFocusAtNearLimit = object.optionalBool("lockFocusAtNearLimit");
    message.lens = object.optionalString("lens");
    message.exposureBias = optionalFloat(object, "exposureBias");
    message.kelvin = optionalFloat(object, "kelvin");
    message.tint = optionalFloat(object, "tint");
    // Read as a full double, while the neighbouring numbers go through optionalFloat() and are
    // refused when no float can hold them.
    message.shutterSeconds = optionalNumber(object, "shutterSeconds");
    message.iso = optionalFloat(object, "iso");
    message.fullResolution = object.optionalBool("fullResolution");
    message.lensPosition = optionalFloat(object, "lensPosition");
    return message;
}

namespace {

// A place action's receipt names its request by a text id; every other message that carries an
// id gives a number.
std::optional<qint64> numberedId(const Json::Reader& object, const QString& type) {
    // Without this exception optionalInteger() would throw on the text id, and the receipt could
    // not be decoded at all.
    if (type == QLatin1String("placeActionReceipt"))
        return std::nullopt;
    return optionalInteger(object, "id");
}

// Every key the reader looks at first, each optional and checked for its kind.
struct Envelope {
    // Must stay declared before id: members are initialised in declaration order, and numberedId()
    // reads type while id is being set.
    QString type;
    std::optional<QString> host, reason, filename;
    std::optional<bool> ok;
    std::optional<CaptureFormat> format;
    std::optional<CaptureAspect> aspect;
    std::optional<QString> destination;
    std::optional<qint64> folderId;
    std::optional<bool> preview;
    std::optional<qint64> proto;
    std::optional<std::vector<QString>> features;
    std::optional<QString> revision;
    std::optional<LibraryImageKind> kind;
    std::optional<qint64> id, bytes;
    std::optional<bool> missing;

    // The checks run whatever the type is, so a key of the wrong kind makes a message unreadable
    // even when its type does not use that key: a "shutter" message with a text under "bytes"
    // throws. Likewise a "format" that names no known case throws instead of falling back to raw.
    explicit Envelope(const Json::Reader& object)
        : type(object.string("type")), host(object.optionalString("host")),
          reason(object.optionalString("reason")), filename(object.optionalString("filename")),
          ok(object.optionalBool("ok")),
          format(optionalCase<CaptureFormat>(object, "format", captureFormatFromString)),
          aspect(optionalCase<CaptureAspect>(object, "aspect", captureAspectFromString)),
          destination(object.optionalString("destination")), folderId(optionalInteger(object, "folderId")),
          preview(object.optionalBool("preview")), proto(optionalInteger(object, "protocol")),
          features(object.optionalStringList("features")), revision(object.optionalString("revision")),
          kind(optionalCase<LibraryImageKind>(object, "kind", libraryImageKindFromString)),
          id(numberedId(object, type)), bytes(optionalInteger(object, "bytes")),
          missing(object.optionalBool("missing")) {}
};

} // namespace

DesktopMessage::Value DesktopMessage::decode(const QByteArray& payload) {
    // The qualified name is needed because the new variable is also called object and would hide
    // the function within its own initialiser.
    const Json::Reader object = CaptureJson::object(payload);
    const Envelope envelope(object);
    const QString& type = envelope.type;
    // Absent keys get defaults here rather than in Envelope, so each type chooses its own. A
    // "paired" without "protocol" counts as the current version, 3.
    if (type == QLatin1String("paired"))
        return Paired{envelope.host.value_or(QString()), envelope.proto.value_or(CaptureProtocol::version),
                      envelope.features.value_or(std::vector<QString>())};
    if (type == QLatin1String("rejected"))
        return Rejected{envelope.reason.value_or(QStringLiteral("unknown"))};
    if (type == QLatin1String("config"))
        return Config{CaptureConfig{envelope.format.value_or(CaptureFormat::raw),
                                    envelope.aspect.value_or(CaptureAspect::square),
                                    envelope.destination.value_or(QStringLiteral("Library")),
                                    envelope.preview.value_or(true), envelope.folderId}};
    if (type == QLatin1String("shutter"))
        return Shutter{};
    if (type == QLatin1String("control"))
        return Control{ControlMessage::fromJson(object)};
    // A receipt that does not say "ok" counts as a failure.
    if (type == QLatin1String("receipt"))
        return Receipt{envelope.filename.value_or(QString()), envelope.ok.value_or(false), envelope.reason};
    if (type == QLatin1String("libraryUnchanged"))
        return LibraryUnchanged{envelope.revision.value_or(QString())};
    if (type == QLatin1String("placeActionReceipt"))
        return PlaceActionAnswer{PlaceActionReceipt::fromJson(object)};
    if (type == QLatin1String("libraryDetail")) {
        // A missing or null "detail" is an answer in itself, reported with the id asked about, or
        // -1 when the message carries none. A detail that is present but malformed is left to
        // LibraryObjectDetail::fromJson().
        if (const auto detail = object.optionalMember("detail"))
            return LibraryDetail{LibraryObjectDetail::fromJson(*detail)};
        return LibraryDetailMissing{envelope.id.value_or(-1)};
    }
    // Kind and id have no sensible default, so an image message lacking either one falls through
    // to Unknown with the type "libraryImage".
    if (type == QLatin1String("libraryImage") && envelope.kind && envelope.id)
        return LibraryImage{*envelope.kind, *envelope.id, envelope.bytes.value_or(0),
                            envelope.missing.value_or(false)};
    return Unknown{type};
}

QJsonObject DesktopMessages::paired(const QString& host) {
    return paired(host, {CaptureProtocol::featureLibrary, CaptureProtocol::featureDetail,
                         CaptureProtocol::featureViewNames});
}

// The order of the pairs here has no effect on the wire, since QJsonObject sorts its keys; bytes()
// writes type, host, features, protocol.
QJsonObject DesktopMessages::paired(const QString& host, const std::vector<QString>& features) {
    return {{"type", "paired"},
            {"protocol", CaptureProtocol::version},
            {"host", host},
            {"features", texts(features)}};
}

QJsonObject DesktopMessages::config(const CaptureConfig& config) {
    QJsonObject json{{"type", "config"},
                     {"format", toString(config.format)},
                     {"aspect", toString(config.aspect)},
                     {"destination", config.destination},
                     {"preview", true}};
    // Left out when photographs go into the library itself, which decode() reads back as an empty
    // folderId.
    put(json, "folderId", config.folderId);
    return json;
}

QJsonObject DesktopMessages::rejected(const QString& reason) {
    return {{"type", "rejected"}, {"reason", reason}};
}

QJsonObject DesktopMessages::receipt(const QString& filename, bool ok, const std::optional<QString>& reason) {
    QJsonObject json{{"type", "receipt"}, {"filename", filename}, {"ok", ok}};
    // A reason is sent just with a failure; one passed along with ok set to true is dropped.
    if (!ok)
        put(json, "reason", reason);
    return json;
}

QJsonObject DesktopMessages::shutter() {
    return {{"type", "shutter"}};
}

QJsonObject DesktopMessages::libraryUnchanged(const QString& revision) {
    return {{"type", "libraryUnchanged"}, {"revision", revision}};
}

QJsonObject DesktopMessages::libraryImage(LibraryImageKind kind, qint64 id, qint64 bytes, bool missing) {
    QJsonObject json{{"type", "libraryImage"}, {"kind", toString(kind)}, {"id", id}, {"bytes", bytes}};
    // Written just when true, because decode() reads an absent key as false.
    if (missing)
        json.insert("missing", true);
    return json;
}

} // namespace tessarin
