#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// What the phone asks for while it browses the desktop's library, and the true-scale facts of
// the mirror.
namespace tessarin {

namespace Json {
class Reader;
}

enum class LibraryImageKind { thumb, canvas, cutout, cutoutMask, trueScale, display, attachment };

QString toString(LibraryImageKind kind);
std::optional<LibraryImageKind> libraryImageKindFromString(const QString& raw);

struct LibraryRequestMessage {
    QString type = QStringLiteral("library");
    // The revision of the snapshot the phone holds.
    std::optional<QString> have;

    LibraryRequestMessage() = default;
    explicit LibraryRequestMessage(std::optional<QString> have);
    bool operator==(const LibraryRequestMessage&) const = default;
    QJsonObject toJson() const;
    static LibraryRequestMessage fromJson(const Json::Reader& object);
};

struct LibraryImageRequestMessage {
    QString type = QStringLiteral("libraryImage");
    LibraryImageKind kind = LibraryImageKind::thumb;
    qint64 id = 0;

    LibraryImageRequestMessage() = default;
    LibraryImageRequestMessage(LibraryImageKind kind, qint64 id);
    bool operator==(const LibraryImageRequestMessage&) const = default;
    QJsonObject toJson() const;
    static LibraryImageRequestMessage fromJson(const Json::Reader& object);
};

// An object's box in its true-scale picture, as fractions of the picture's width and height.
struct LibraryBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    bool operator==(const LibraryBox&) const = default;
    QJsonObject toJson() const;
    static LibraryBox fromJson(const Json::Reader& object);
};

struct LibraryTrueScale {
    double widthMm = 0;
    double heightMm = 0;
    // Names the true-scale picture; another key means another picture.
    QString key;
    std::optional<LibraryBox> box;

    bool operator==(const LibraryTrueScale&) const = default;
    QJsonObject toJson() const;
    static LibraryTrueScale fromJson(const Json::Reader& object);
};

namespace LibraryImages {

// The bytes of one library picture in one sealed frame at most.
inline constexpr qsizetype pieceBytes = 64 * 1024;

// Whether a picture of this size is offered at all; a larger one is announced as missing.
bool offered(qint64 bytes);
// The picture cut into pieces of `pieceBytes`, the last one shorter.
std::vector<QByteArray> pieces(const QByteArray& picture);

} // namespace LibraryImages

} // namespace tessarin
