#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QJsonValue;

namespace tessarin {

// Any JSON object of an archive answer as text keys and text values: strings as they are, numbers in
// their shortest form (whole ones below 10^15 without decimals), truth values as "true"/"false";
// null, arrays and objects left out.
struct LooseFields {
    std::map<QString, QString> values;
    bool operator==(const LooseFields&) const = default;
    // Throws Json::DecodeError when the value is not an object.
    static LooseFields from(const QJsonValue& value);
};

// One object handed down by the archive; its keys are read exactly as written.
struct FetchedObject {
    struct Picture {
        QString url;
        std::optional<qint64> width;
        std::optional<qint64> height;
        std::optional<double> mmPerPixel;
        std::optional<QString> view;
        std::optional<qint64> viewNames;
        std::optional<QString> sealedAt;
        std::optional<qint64> masterWidth;
        std::optional<qint64> masterHeight;
        std::optional<double> masterMmPerPixel;
        bool operator==(const Picture&) const = default;
    };
    struct Attachment {
        std::optional<QString> title;
        std::optional<QString> url;
        std::optional<QString> category;
        std::optional<QString> note;
        std::optional<QString> doi;
        std::optional<QString> source;
        // The first non-empty of url, doi and source.
        std::optional<QString> address() const;
        bool operator==(const Attachment&) const = default;
    };

    std::optional<QString> archiveId;
    std::optional<QString> ark;
    std::optional<QString> updatedAt;
    std::optional<QString> webUrl;
    std::optional<Picture> picture;
    std::optional<LooseFields> object;
    std::optional<LooseFields> internal;
    std::optional<std::vector<Attachment>> attachments;
    std::optional<std::vector<LooseFields>> measurements;
    std::optional<bool> mayWrite;

    // The object record with the internal one laid over it.
    std::map<QString, QString> record() const;
    std::optional<QString> title() const;
    std::optional<QString> filename() const;
    QString identity(const QString& fallback) const;
    // The scale of the picture behind `picture.url`: its own, or the master's carried over when the
    // picture is the master scaled evenly.
    std::optional<double> mmPerPixel() const;

    bool operator==(const FetchedObject&) const = default;
    // Throws Json::DecodeError.
    static FetchedObject decode(const QByteArray& body);
};

// One page of the organisation's archived objects.
struct CloudPage {
    struct Item {
        QString id;
        std::optional<QString> tessarinId;
        std::optional<QString> title;
        std::optional<QString> inventoryNumber;
        std::optional<QString> organisation;
        std::optional<QString> thumbUrl;
        std::optional<QString> webUrl;
        std::optional<double> widthMm;
        std::optional<double> heightMm;
        std::optional<bool> isPublished;
        // The first non-empty of title, inventory number and tessarin id; else the id.
        QString label() const;
        bool operator==(const Item&) const = default;
    };

    std::vector<Item> objects;
    std::optional<QString> nextCursor;
    bool operator==(const CloudPage&) const = default;
    // Keys matched after the listing's snake-case conversion. Throws Json::DecodeError.
    static CloudPage decode(const QByteArray& body);
};

} // namespace tessarin
