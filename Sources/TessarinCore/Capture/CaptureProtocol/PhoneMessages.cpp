/*
 * Writes the phone's control messages as JSON objects and reads them back into records. A receiver
 * can learn the type word from typeOf and then use the matching fromJson, which builds the record
 * and stores the type as read. Judging the values is a separate step after reading: announcement
 * sorts a file by its size, while applicable and clamped return an adjusted copy and leave the
 * record they are called on alone.
 */
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Text/CLocale.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

using namespace CaptureJson;

namespace {

// An absent key gives none, while an empty array gives an empty list, and putFormats keeps the
// same distinction when writing.
std::optional<std::vector<CaptureFormat>> optionalFormats(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    std::vector<CaptureFormat> formats;
    for (const Json::Reader& element : member->elements()) {
        const auto format = captureFormatFromString(element.toString());
        // One unknown format name fails the whole list instead of being skipped; the error carries
        // the path of that element, not of the list.
        if (!format)
            throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, element.path());
        formats.push_back(*format);
    }
    return formats;
}

void putFormats(QJsonObject& object, const QString& key,
                const std::optional<std::vector<CaptureFormat>>& formats) {
    if (!formats)
        return;
    QJsonArray array;
    for (const CaptureFormat format : *formats)
        array.append(toString(format));
    object.insert(key, array);
}

std::optional<QString> optionalText(const Json::Reader& object, const QString& key) {
    return object.optionalString(key);
}

std::optional<std::vector<QString>> optionalTexts(const Json::Reader& object, const QString& key) {
    return object.optionalStringList(key);
}

// Only the ends are trimmed: "  A 12 " becomes "A 12", and a text of nothing but spaces becomes
// none.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The lower bound is fixed at 0, so a negative value becomes 0 and does not turn absent. With a
// high of 64, -5 gives 0 and 80 gives 64.
std::optional<qint64> clampInteger(std::optional<qint64> value, qint64 high) {
    if (!value)
        return std::nullopt;
    return std::clamp<qint64>(*value, 0, high);
}

// The finite check has to come first: std::clamp would let NaN through and would turn infinity
// into the bound, which would then look like a real reading. Real is deduced from all three
// arguments, so the bounds must have the field's own type, such as 0.0f for a float.
template <typename Real> std::optional<Real> clampReal(std::optional<Real> value, Real low, Real high) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return std::clamp(*value, low, high);
}

} // namespace

// Only a decode error becomes none; any other exception passes through to the caller.
std::optional<QString> CaptureMessages::typeOf(const QByteArray& payload) {
    try {
        return object(payload).string("type");
    } catch (const Json::DecodeError&) {
        return std::nullopt;
    }
}

HelloMessage::HelloMessage(qint64 proto, QString deviceId, QString deviceName, std::optional<QString> model,
                           std::optional<std::vector<CaptureFormat>> formats)
    : proto(proto), deviceId(std::move(deviceId)), deviceName(std::move(deviceName)), model(std::move(model)),
      formats(std::move(formats)) {}

// The member proto travels under the key "protocol", and fromJson reads that same key.
QJsonObject HelloMessage::toJson() const {
    QJsonObject json{{"type", type}, {"protocol", proto}, {"deviceId", deviceId}, {"deviceName", deviceName}};
    put(json, "model", model);
    putFormats(json, "formats", formats);
    return json;
}

HelloMessage HelloMessage::fromJson(const Json::Reader& object) {
    // The order in which these arguments are evaluated is not fixed by the language, so with
    // several bad keys it is open which one the exception reports. The type is read after all of
    // them.
    HelloMessage message(integer(object, "protocol"), object.string("deviceId"), object.string("deviceName"),
                         optionalText(object, "model"), optionalFormats(object, "formats"));
    message.type = object.string("type");
    return message;
}

PairMessage::PairMessage(QString code) : code(std::move(code)) {}

QJsonObject PairMessage::toJson() const {
    return {{"type", type}, {"code", code}};
}

// The code is kept as read, without trimming or a check of its form.
PairMessage PairMessage::fromJson(const Json::Reader& object) {
    PairMessage message(object.string("code"));
    message.type = object.string("type");
    return message;
}

// The folder is the last parameter but the first member. The initialisers follow the order of the
// members, since that is the order in which they run.
FileMessage::FileMessage(QString filename, qint64 bytes, CaptureFormat format, CaptureAspect aspect,
                         std::optional<CaptureCrop> crop, std::optional<QString> capturedAt,
                         std::optional<bool> queued, std::optional<qint64> folder)
    : folder(folder), filename(std::move(filename)), bytes(bytes), format(format), aspect(aspect), crop(crop),
      capturedAt(std::move(capturedAt)), queued(queued) {}

QJsonObject FileMessage::toJson() const {
    QJsonObject json{{"type", type},
                     {"filename", filename},
                     {"bytes", bytes},
                     {"format", toString(format)},
                     {"aspect", toString(aspect)}};
    put(json, "folder", folder);
    if (crop)
        json.insert("crop", crop->toJson());
    put(json, "capturedAt", capturedAt);
    put(json, "queued", queued);
    return json;
}

FileMessage FileMessage::fromJson(const Json::Reader& object) {
    // The crop is a nested object, so it is fetched first and then read by CaptureCrop itself; a
    // crop that is present but unreadable fails the whole message.
    const auto crop = object.optionalMember("crop");
    FileMessage message(object.string("filename"), integer(object, "bytes"),
                        requiredCase<CaptureFormat>(object, "format", captureFormatFromString),
                        requiredCase<CaptureAspect>(object, "aspect", captureAspectFromString),
                        crop ? std::optional(CaptureCrop::fromJson(*crop)) : std::nullopt,
                        optionalText(object, "capturedAt"), object.optionalBool("queued"),
                        optionalInteger(object, "folder"));
    message.type = object.string("type");
    return message;
}

// Both limits are inclusive for a pending file: 1 byte and exactly 1073741824 bytes are pending,
// one byte more is tooLarge, and zero or a negative size is ignored.
FileAnnouncement FileMessage::announcement() const {
    if (bytes < 1)
        return FileAnnouncement::ignored;
    if (bytes > largestFile)
        return FileAnnouncement::tooLarge;
    return FileAnnouncement::pending;
}

SettingsMessage::SettingsMessage(std::optional<CaptureFormat> format, std::optional<CaptureAspect> aspect,
                                 std::optional<qint64> folder, std::optional<bool> library)
    : format(format), aspect(aspect), folder(folder), library(library) {}

// Format and aspect are tested here because each must be turned into its word before it is
// inserted; an absent one leaves its key out.
QJsonObject SettingsMessage::toJson() const {
    QJsonObject json{{"type", type}};
    if (format)
        json.insert("format", toString(*format));
    if (aspect)
        json.insert("aspect", toString(*aspect));
    put(json, "folder", folder);
    put(json, "library", library);
    return json;
}

SettingsMessage SettingsMessage::fromJson(const Json::Reader& object) {
    SettingsMessage message(optionalCase<CaptureFormat>(object, "format", captureFormatFromString),
                            optionalCase<CaptureAspect>(object, "aspect", captureAspectFromString),
                            optionalInteger(object, "folder"), object.optionalBool("library"));
    message.type = object.string("type");
    return message;
}

// Here hero comes before naming, while the struct declares them the other way round. Both are
// optionals of simple number types, so a swapped pair of arguments can convert silently.
AnnotateMessage::AnnotateMessage(QString filename, std::optional<QString> inventoryNo,
                                 std::optional<QString> angle, std::optional<bool> hero,
                                 std::optional<qint64> naming)
    : filename(std::move(filename)), inventoryNo(std::move(inventoryNo)), angle(std::move(angle)),
      naming(naming), hero(hero) {}

QJsonObject AnnotateMessage::toJson() const {
    QJsonObject json{{"type", type}, {"filename", filename}};
    put(json, "inventoryNo", inventoryNo);
    put(json, "angle", angle);
    put(json, "naming", naming);
    put(json, "hero", hero);
    return json;
}

AnnotateMessage AnnotateMessage::fromJson(const Json::Reader& object) {
    AnnotateMessage message(object.string("filename"), optionalText(object, "inventoryNo"),
                            optionalText(object, "angle"), object.optionalBool("hero"),
                            optionalInteger(object, "naming"));
    message.type = object.string("type");
    return message;
}

// Works on a copy, so filename, type and naming carry over unchanged. An inventory number of
// spaces together with hero set to false still gives a message, with the number absent.
std::optional<AnnotateMessage> AnnotateMessage::applicable() const {
    AnnotateMessage result = *this;
    result.inventoryNo = trimmedOrNone(inventoryNo);
    result.angle = trimmedOrNone(angle);
    // Trimming comes before this, so the earlier name is looked up without stray spaces. An angle
    // that arrives with a naming keeps its trimmed text.
    if (result.angle && !naming)
        result.angle = ViewSides::fromLegacy(*result.angle);
    // This tests whether hero is present, not whether it is true: false is a value to apply. A
    // naming alone does not count, since it only says how to read an angle.
    if (!result.inventoryNo && !result.angle && !result.hero)
        return std::nullopt;
    return result;
}

// In this message queued is an integer, whereas the key of the same name in a file message is a
// boolean.
StatusMessage::StatusMessage(std::optional<QString> text, std::optional<bool> busy,
                             std::optional<qint64> queued, std::optional<std::vector<CaptureFormat>> formats)
    : text(std::move(text)), busy(busy), queued(queued), formats(std::move(formats)) {}

QJsonObject StatusMessage::toJson() const {
    QJsonObject json{{"type", type}};
    put(json, "text", text);
    put(json, "busy", busy);
    put(json, "queued", queued);
    putFormats(json, "formats", formats);
    return json;
}

StatusMessage StatusMessage::fromJson(const Json::Reader& object) {
    StatusMessage message(optionalText(object, "text"), object.optionalBool("busy"),
                          optionalInteger(object, "queued"), optionalFormats(object, "formats"));
    message.type = object.string("type");
    return message;
}

// A new field needs the same key here and in fromJson, and a number also needs its range in
// clamped; a field missed in one of them would still compile.
QJsonObject FactsMessage::toJson() const {
    QJsonObject json{{"type", type}};
    put(json, "lens", lens);
    put(json, "minimumFocusMm", minimumFocusMm);
    put(json, "aperture", aperture);
    put(json, "shutter", shutter);
    put(json, "iso", iso);
    put(json, "kelvin", kelvin);
    put(json, "tint", tint);
    put(json, "minIso", minIso);
    put(json, "maxIso", maxIso);
    put(json, "minShutterSeconds", minShutterSeconds);
    put(json, "maxShutterSeconds", maxShutterSeconds);
    put(json, "width", width);
    put(json, "height", height);
    put(json, "bitDepth", bitDepth);
    put(json, "bias", bias);
    put(json, "locked", locked);
    put(json, "manual", manual);
    put(json, "whiteBalanceHeld", whiteBalanceHeld);
    put(json, "focusHeld", focusHeld);
    put(json, "lensPosition", lensPosition);
    put(json, "fullResolution", fullResolution);
    put(json, "levelDegrees", levelDegrees);
    if (lenses)
        json.insert("lenses", texts(*lenses));
    put(json, "pinnedLens", pinnedLens);
    put(json, "sharp", sharp);
    return json;
}

// The fields are assigned by name, so their order here is free. Note the mixed kinds: iso is read
// as an integer, but minIso and maxIso as floats. Ranges are not applied here; that is left to
// clamped.
FactsMessage FactsMessage::fromJson(const Json::Reader& object) {
    FactsMessage facts;
    facts.type = object.string("type");
    facts.lens = optionalText(object, "lens");
    facts.minimumFocusMm = optionalInteger(object, "minimumFocusMm");
    facts.aperture = optionalFloat(object, "aperture");
    facts.shutter = optionalText(object, "shutter");
    facts.iso = optionalInteger(object, "iso");
    facts.kelvin = optionalInteger(object, "kelvin");
    facts.tint = optionalFloat(object, "tint");
    facts.minIso = optionalFloat(object, "minIso");
    facts.maxIso = optionalFloat(object, "maxIso");
    facts.minShutterSeconds = optionalNumber(object, "minShutterSeconds");
    facts.maxShutterSeconds = optionalNumber(object, "maxShutterSeconds");
    facts.width = optionalInteger(object, "width");
    facts.height = optionalInteger(object, "height");
    facts.bitDepth = optionalInteger(object, "bitDepth");
    facts.bias = optionalFloat(object, "bias");
    facts.locked = object.optionalBool("locked");
    facts.manual = object.optionalBool("manual");
    facts.whiteBalanceHeld = object.optionalBool("whiteBalanceHeld");
    facts.focusHeld = object.optionalBool("focusHeld");
    facts.lensPosition = optionalFloat(object, "lensPosition");
    facts.fullResolution = object.optionalBool("fullResolution");
    facts.levelDegrees = optionalNumber(object, "levelDegrees");
    facts.lenses = optionalTexts(object, "lenses");
    facts.pinnedLens = optionalText(object, "pinnedLens");
    facts.sharp = object.optionalBool("sharp");
    return facts;
}

// Starting from a copy lets texts, booleans and the list of lenses pass unchanged. Each number is
// limited on its own and none is compared with another, so a minimum is not checked against its
// maximum.
FactsMessage FactsMessage::clamped() const {
    // Above zero on purpose of the reciprocal: a shutter limit of 0 becomes this value, and one
    // divided by it is still finite, about 10000000.
    constexpr double shortestShutter = 0.0000001;
    FactsMessage facts = *this;
    facts.minimumFocusMm = clampInteger(minimumFocusMm, 100000);
    facts.aperture = clampReal(aperture, 0.0f, 1000.0f);
    facts.iso = clampInteger(iso, 1000000);
    facts.kelvin = clampInteger(kelvin, 100000);
    facts.tint = clampReal(tint, -1000.0f, 1000.0f);
    facts.minIso = clampReal(minIso, 0.0f, 1000000.0f);
    facts.maxIso = clampReal(maxIso, 0.0f, 1000000.0f);
    facts.minShutterSeconds = clampReal(minShutterSeconds, shortestShutter, 3600.0);
    facts.maxShutterSeconds = clampReal(maxShutterSeconds, shortestShutter, 3600.0);
    facts.width = clampInteger(width, 100000);
    facts.height = clampInteger(height, 100000);
    facts.bitDepth = clampInteger(bitDepth, 64);
    facts.bias = clampReal(bias, -100.0f, 100.0f);
    facts.lensPosition = clampReal(lensPosition, -1.0f, 1.0f);
    facts.levelDegrees = clampReal(levelDegrees, -360.0, 360.0);
    return facts;
}

// Times below one second are shown as a rounded reciprocal: 0.3 gives 3.33 and so "1/3".
QString formatShutter(double seconds) {
    // Written as a negated comparison so that NaN lands here too, along with zero and negative
    // times; a plain test for seconds <= 0 would let NaN go on to the division.
    if (!(seconds > 0))
        return QStringLiteral("—");
    if (seconds >= 1)
        return cFixed(seconds, 1) + QStringLiteral(" s");
    return QStringLiteral("1/") + QString::number(static_cast<qint64>(std::llround(1.0 / seconds)));
}

} // namespace tessarin
