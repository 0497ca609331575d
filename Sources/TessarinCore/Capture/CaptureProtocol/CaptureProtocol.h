#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The values both ends of the phone link share: service type, version, frame layout and ceilings.
namespace tessarin::CaptureProtocol {

inline const QString serviceType = QStringLiteral("_tessarin._tcp");
inline constexpr int version = 3;
inline constexpr int frameHeader = 5;
inline constexpr qint64 maxPreviewBytes = 2 * 1024 * 1024;
inline constexpr qint64 maxControlBytes = 256 * 1024;
inline constexpr qint64 maxFileBytes = 512 * 1024 * 1024;
inline constexpr qint64 maxLibraryBytes = 64 * 1024 * 1024;
inline constexpr qint64 maxLibraryImageBytes = 16 * 1024 * 1024;
inline constexpr std::uint16_t cablePort = 50607;
inline const QString featureLibrary = QStringLiteral("library");
inline const QString featureDetail = QStringLiteral("detail");
inline const QString featureViewNames = QStringLiteral("view-names-2");

} // namespace tessarin::CaptureProtocol

namespace tessarin {

// The first byte of every frame.
enum class FrameKind : std::uint8_t {
    control = 1,
    preview = 2,
    fileChunk = 3,
    library = 4,
    libraryImage = 5,
    handshake = 6,
    sealed = 7,
};

// The kind a byte names; none for 0 and 8 to 255.
std::optional<FrameKind> frameKindFromRaw(std::uint8_t raw);
inline std::uint8_t rawValue(FrameKind kind) {
    return static_cast<std::uint8_t>(kind);
}

namespace FrameKinds {
// The largest payload a frame of this kind byte may carry; a byte that names no kind gets the
// control ceiling.
qint64 maxBytes(std::uint8_t kind);
} // namespace FrameKinds

// A six-character code as two groups of three ("123 456"); any other text unchanged.
QString formatPairingCode(const QString& code);

} // namespace tessarin
