#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

class QByteArray;

namespace tessarin {

// A record schema in the "tessarinschema-1.0" format: sections, fields, vocabularies and how the
// fields reach the record formats and the web archive. A plain value; every member may change.
struct SchemaFile {
    static constexpr char format[] = "tessarinschema-1.0";
    // Files that hold one schema end in this.
    static constexpr char fileExtension[] = ".tessarinschema.json";

    struct Section {
        QString id;
        QString label;
        bool operator==(const Section&) const = default;
    };

    struct ShowWhen {
        QString field;
        std::optional<std::vector<QString>> contains;
        std::optional<QString> equals;
        std::optional<bool> caseInsensitive;
        bool operator==(const ShowWhen&) const = default;
    };

    struct Field {
        QString key;
        QString section;
        QString label;
        QString type;
        std::optional<QString> vocab;
        std::optional<bool> required;
        std::optional<bool> multiple;
        std::optional<bool> searchable;
        std::optional<ShowWhen> showWhen;
        // Record-format name to property name; kept under the JSON key "export".
        std::optional<std::map<QString, QString>> exports;
        std::optional<bool> retired;
        std::optional<QString> visibility;
        std::optional<QString> help;
        std::optional<std::vector<QString>> options;
        std::optional<QString> pairWith;
        // The record key the value is stored under; absent means `key`.
        std::optional<QString> store;

        Field() = default;
        Field(QString key, QString section, QString label, QString type);

        bool isRetired() const { return retired.value_or(false); }
        bool isRequired() const { return required.value_or(false); }
        // The record key the value is stored under.
        const QString& storageKey() const { return store ? *store : key; }
        bool operator==(const Field&) const = default;
    };

    struct Vocabulary {
        std::optional<QString> source;
        std::optional<bool> open;
        std::optional<std::vector<QString>> terms;
        bool operator==(const Vocabulary&) const = default;
    };

    struct Archive {
        std::optional<QString> target;
        std::optional<bool> pushable;
        bool operator==(const Archive&) const = default;
    };

    struct Crosswalk {
        QString to;
        std::map<QString, QString> map;
        bool operator==(const Crosswalk&) const = default;
    };

    struct CollectionManagementSpec {
        std::optional<std::vector<QString>> procedures;
        std::optional<std::vector<QString>> storageLevels;
        bool operator==(const CollectionManagementSpec&) const = default;
    };

    QString schema = QString::fromLatin1(format);
    QString id;
    QString version;
    QString name;
    std::optional<QString> description;
    std::optional<QString> language;
    std::vector<Section> sections;
    std::vector<Field> fields;
    std::optional<std::map<QString, Vocabulary>> vocabularies;
    std::optional<Archive> archive;
    std::optional<Crosswalk> crosswalk;
    std::optional<CollectionManagementSpec> collectionManagement;

    SchemaFile() = default;
    SchemaFile(QString id, QString version, QString name, std::vector<Section> sections,
               std::vector<Field> fields);

    // Reads a schema document; stops at the first problem with a Json::DecodeError. A malformed
    // "showWhen" or "export" of a field is no problem: it reads as absent.
    static SchemaFile decode(const QByteArray& json);

    // Pretty-printed UTF-8 JSON with sorted keys and unescaped slashes; the same schema always
    // gives the same bytes.
    QByteArray encoded() const;

    // The first field with exactly this key.
    std::optional<Field> field(const QString& key) const;

    bool operator==(const SchemaFile&) const = default;
};

} // namespace tessarin
