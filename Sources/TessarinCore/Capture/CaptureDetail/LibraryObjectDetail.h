#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// What the phone's library browser shows of one object, and the request that asks for it.
namespace tessarin {

namespace Json {
class Reader;
}

struct LibraryDetailRequestMessage {
    QString type = QStringLiteral("libraryDetail");
    qint64 id = 0;

    LibraryDetailRequestMessage() = default;
    explicit LibraryDetailRequestMessage(qint64 id);
    bool operator==(const LibraryDetailRequestMessage&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailRequestMessage fromJson(const Json::Reader& object);
};

struct LibraryDetailRow {
    QString label;
    QString value;
    std::optional<QString> link;
    bool monospaced = false;

    bool operator==(const LibraryDetailRow&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailRow fromJson(const Json::Reader& object);
};

struct LibraryDetailSection {
    QString title;
    std::vector<LibraryDetailRow> rows;
    // The institution's own facts, never published.
    bool isInternal = false;
    std::optional<QString> note;

    bool operator==(const LibraryDetailSection&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailSection fromJson(const Json::Reader& object);
};

struct LibraryDetailAngle {
    qint64 id = 0;
    QString label;
    // Changes whenever the view's shown picture changes; the reader may cache under it.
    QString displayKey;
    std::optional<double> widthMm;

    bool operator==(const LibraryDetailAngle&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailAngle fromJson(const Json::Reader& object);
};

struct LibraryDetailAttachment {
    qint64 id = 0;
    QString filename;
    bool isImage = false;
    std::optional<QString> mime;
    std::optional<qint64> bytes;
    std::optional<QString> note;
    // The desktop will not hand the file to the phone.
    bool tooLarge = false;

    bool operator==(const LibraryDetailAttachment&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailAttachment fromJson(const Json::Reader& object);

    // Larger than a library picture may be, or a document that is no PDF.
    static bool isTooLarge(bool isImage, const QString& filename, std::optional<qint64> bytes);
};

struct LibraryDetailNote {
    qint64 id = 0;
    QString text;
    bool isPublic = false;
    std::optional<QString> color;

    bool operator==(const LibraryDetailNote&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailNote fromJson(const Json::Reader& object);
};

struct LibraryDetailPlace {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> name;

    bool operator==(const LibraryDetailPlace&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailPlace fromJson(const Json::Reader& object);
};

struct LibraryDetailPiece {
    qint64 id = 0;
    QString filename;

    bool operator==(const LibraryDetailPiece&) const = default;
    QJsonObject toJson() const;
    static LibraryDetailPiece fromJson(const Json::Reader& object);
};

struct LibraryObjectDetail {
    qint64 id = 0;
    QString title;
    std::optional<QString> subtitle;
    std::vector<LibraryDetailRow> identifiers;
    std::optional<QString> description;
    std::vector<LibraryDetailAngle> angles;
    std::vector<LibraryDetailAttachment> attachments;
    std::vector<LibraryDetailSection> sections;
    std::optional<LibraryDetailPlace> place;
    std::vector<QString> colours;
    std::vector<LibraryDetailNote> notes;
    std::vector<LibraryDetailPiece> pieces;
    std::optional<QString> pieceGroupName;
    std::optional<QString> archiveURL;
    std::optional<bool> archivePublished;
    // The generation of view names in the angle labels; none means the older names.
    std::optional<qint64> naming;

    bool operator==(const LibraryObjectDetail&) const = default;
    QJsonObject toJson() const;
    static LibraryObjectDetail fromJson(const Json::Reader& object);
    // The detail with its angle labels in today's view names.
    LibraryObjectDetail inTodaysNames() const;
};

// The desktop's answer to a detail request: the detail, or none when it has no such object.
QJsonObject libraryDetailAnswer(qint64 id, const std::optional<LibraryObjectDetail>& detail);

} // namespace tessarin
