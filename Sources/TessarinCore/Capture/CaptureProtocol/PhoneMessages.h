#pragma once

#include "TessarinCore/Capture/CaptureProtocol/CaptureSettings.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

class QByteArray;

// The control messages the phone sends once keys are agreed. Each record's `type` is set by its
// constructor, written, and required when read; `fromJson` throws Json::DecodeError.
namespace tessarin {

namespace Json {
class Reader;
}

namespace CaptureMessages {
// The "type" word of a control message; none when the payload is no JSON object with a text type.
std::optional<QString> typeOf(const QByteArray& payload);
} // namespace CaptureMessages

struct HelloMessage {
    QString type = QStringLiteral("hello");
    qint64 proto = 0;
    QString deviceId;
    QString deviceName;
    std::optional<QString> model;
    std::optional<std::vector<CaptureFormat>> formats;

    HelloMessage() = default;
    HelloMessage(qint64 proto, QString deviceId, QString deviceName, std::optional<QString> model,
                 std::optional<std::vector<CaptureFormat>> formats);
    bool operator==(const HelloMessage&) const = default;
    QJsonObject toJson() const;
    static HelloMessage fromJson(const Json::Reader& object);
};

struct PairMessage {
    QString type = QStringLiteral("pair");
    QString code;

    PairMessage() = default;
    explicit PairMessage(QString code);
    bool operator==(const PairMessage&) const = default;
    QJsonObject toJson() const;
    static PairMessage fromJson(const Json::Reader& object);
};

// What the desktop does with a file announcement, by its size.
enum class FileAnnouncement {
    ignored, // below one byte
    pending, // becomes the link's pending file
    tooLarge // larger than any photograph: the link ends
};

struct FileMessage {
    std::optional<qint64> folder;
    QString type = QStringLiteral("file");
    QString filename;
    qint64 bytes = 0;
    CaptureFormat format = CaptureFormat::raw;
    CaptureAspect aspect = CaptureAspect::square;
    std::optional<CaptureCrop> crop;
    std::optional<QString> capturedAt;
    std::optional<bool> queued;

    // Twice the file frame ceiling: no photograph is larger.
    static constexpr qint64 largestFile = 1024LL * 1024 * 1024;
    // The room reserved for a pending file at most; a larger one grows as it arrives.
    static constexpr qint64 largestReservation = 64LL * 1024 * 1024;

    FileMessage() = default;
    FileMessage(QString filename, qint64 bytes, CaptureFormat format, CaptureAspect aspect,
                std::optional<CaptureCrop> crop, std::optional<QString> capturedAt,
                std::optional<bool> queued, std::optional<qint64> folder);
    bool operator==(const FileMessage&) const = default;
    QJsonObject toJson() const;
    static FileMessage fromJson(const Json::Reader& object);
    FileAnnouncement announcement() const;
};

struct SettingsMessage {
    QString type = QStringLiteral("settings");
    std::optional<CaptureFormat> format;
    std::optional<CaptureAspect> aspect;
    std::optional<qint64> folder;
    // True asks to file into the library itself, with no collection.
    std::optional<bool> library;

    SettingsMessage() = default;
    SettingsMessage(std::optional<CaptureFormat> format, std::optional<CaptureAspect> aspect,
                    std::optional<qint64> folder, std::optional<bool> library);
    bool operator==(const SettingsMessage&) const = default;
    QJsonObject toJson() const;
    static SettingsMessage fromJson(const Json::Reader& object);
};

struct AnnotateMessage {
    QString type = QStringLiteral("annotate");
    QString filename;
    std::optional<QString> inventoryNo;
    std::optional<QString> angle;
    // The view naming `angle` follows; without one it is the earlier naming.
    std::optional<qint64> naming;
    std::optional<bool> hero;

    AnnotateMessage() = default;
    AnnotateMessage(QString filename, std::optional<QString> inventoryNo, std::optional<QString> angle,
                    std::optional<bool> hero, std::optional<qint64> naming);
    bool operator==(const AnnotateMessage&) const = default;
    QJsonObject toJson() const;
    static AnnotateMessage fromJson(const Json::Reader& object);
    // The values as the desktop applies them: inventory number and angle trimmed (empty counts as
    // absent), an angle without a naming turned into today's view code. None when nothing is left.
    std::optional<AnnotateMessage> applicable() const;
};

struct StatusMessage {
    QString type = QStringLiteral("status");
    std::optional<QString> text;
    std::optional<bool> busy;
    std::optional<qint64> queued;
    std::optional<std::vector<CaptureFormat>> formats;

    StatusMessage() = default;
    StatusMessage(std::optional<QString> text, std::optional<bool> busy, std::optional<qint64> queued,
                  std::optional<std::vector<CaptureFormat>> formats);
    bool operator==(const StatusMessage&) const = default;
    QJsonObject toJson() const;
    static StatusMessage fromJson(const Json::Reader& object);
};

// The facts of the phone's camera, all optional.
struct FactsMessage {
    QString type = QStringLiteral("facts");
    std::optional<QString> lens;
    std::optional<qint64> minimumFocusMm;
    std::optional<float> aperture;
    std::optional<QString> shutter;
    std::optional<qint64> iso;
    std::optional<qint64> kelvin;
    std::optional<float> tint;
    std::optional<float> minIso;
    std::optional<float> maxIso;
    std::optional<double> minShutterSeconds;
    std::optional<double> maxShutterSeconds;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> bitDepth;
    std::optional<float> bias;
    std::optional<bool> locked;
    std::optional<bool> manual;
    std::optional<bool> whiteBalanceHeld;
    std::optional<bool> focusHeld;
    std::optional<float> lensPosition;
    std::optional<bool> fullResolution;
    std::optional<double> levelDegrees;
    std::optional<std::vector<QString>> lenses;
    std::optional<QString> pinnedLens;
    std::optional<bool> sharp;

    bool operator==(const FactsMessage&) const = default;
    QJsonObject toJson() const;
    static FactsMessage fromJson(const Json::Reader& object);
    // Every number forced into its range; a float that is not finite becomes absent.
    FactsMessage clamped() const;
};

// An exposure time as people read it: "1/125", "2.0 s", or "—" for no time.
QString formatShutter(double seconds);

} // namespace tessarin
