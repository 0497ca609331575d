#pragma once

#include "TessarinCore/Capture/CaptureDetail/LibraryObjectDetail.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureSettings.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"
#include "TessarinCore/Capture/CaptureProtocol/PlaceActions.h"

#include <QByteArray>
#include <QJsonObject>
#include <variant>

// The control messages the desktop sends, and the phone's reader of them.
namespace tessarin {

// The camera settings the desktop asks the phone to apply; an absent one stays as it is.
struct ControlMessage {
    QString type = QStringLiteral("control");
    std::optional<bool> lockExposure;
    std::optional<bool> lockFocusAtNearLimit;
    std::optional<QString> lens;
    std::optional<float> exposureBias;
    std::optional<float> kelvin;
    std::optional<float> tint;
    std::optional<double> shutterSeconds;
    std::optional<float> iso;
    std::optional<bool> fullResolution;
    std::optional<float> lensPosition;

    bool operator==(const ControlMessage&) const = default;
    QJsonObject toJson() const;
    static ControlMessage fromJson(const Json::Reader& object);
};

// One desktop control message as the phone reads it.
namespace DesktopMessage {

struct Paired {
    QString host;
    qint64 proto = 0;
    std::vector<QString> features;
    bool operator==(const Paired&) const = default;
};
struct Rejected {
    QString reason;
    bool operator==(const Rejected&) const = default;
};
struct Config {
    CaptureConfig config;
    bool operator==(const Config&) const = default;
};
struct Receipt {
    QString filename;
    bool ok = false;
    std::optional<QString> reason;
    bool operator==(const Receipt&) const = default;
};
struct Control {
    ControlMessage message;
    bool operator==(const Control&) const = default;
};
struct LibraryUnchanged {
    QString revision;
    bool operator==(const LibraryUnchanged&) const = default;
};
struct LibraryImage {
    LibraryImageKind kind = LibraryImageKind::thumb;
    qint64 id = 0;
    qint64 bytes = 0;
    bool missing = false;
    bool operator==(const LibraryImage&) const = default;
};
struct LibraryDetail {
    LibraryObjectDetail detail;
    bool operator==(const LibraryDetail&) const = default;
};
struct LibraryDetailMissing {
    qint64 id = 0;
    bool operator==(const LibraryDetailMissing&) const = default;
};
struct PlaceActionAnswer {
    PlaceActionReceipt receipt;
    bool operator==(const PlaceActionAnswer&) const = default;
};
struct Unknown {
    QString type;
    bool operator==(const Unknown&) const = default;
};
struct Shutter {
    bool operator==(const Shutter&) const = default;
};

using Value = std::variant<Paired, Rejected, Config, Receipt, Control, LibraryUnchanged, LibraryImage,
                           LibraryDetail, LibraryDetailMissing, PlaceActionAnswer, Unknown, Shutter>;

// Reads one control message; throws Json::DecodeError when it is no object with a text type, a
// present key has the wrong kind, or a message read whole fails to read.
Value decode(const QByteArray& payload);

} // namespace DesktopMessage

// The desktop's own messages, as it writes them.
namespace DesktopMessages {

// Every feature of the protocol.
QJsonObject paired(const QString& host);
// The features this desktop serves, in the protocol's order.
QJsonObject paired(const QString& host, const std::vector<QString>& features);
// The configuration; photographs always come with live preview.
QJsonObject config(const CaptureConfig& config);
QJsonObject rejected(const QString& reason);
QJsonObject receipt(const QString& filename, bool ok, const std::optional<QString>& reason);
QJsonObject shutter();
QJsonObject libraryUnchanged(const QString& revision);
QJsonObject libraryImage(LibraryImageKind kind, qint64 id, qint64 bytes, bool missing);

} // namespace DesktopMessages

} // namespace tessarin
