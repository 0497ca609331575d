#include "TessarinCore/MetadataImport/MetadataImport.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinCore/Text/TextDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace tessarin {

namespace {

const QString nameKey = QStringLiteral("name");

// QJsonObject orders keys by UTF-16 unit, which puts characters beyond the Basic Multilingual Plane
// before U+E000-U+FFFF; records are read in code-point order.
bool codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

std::optional<QString> textOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return Format::trim(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (const char* member : {"@value", "value", "name"})
            if (object.contains(QLatin1String(member)))
                return textOf(object.value(QLatin1String(member)));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isSkipped(const QString& key) {
    static const QStringList skipped{
        QStringLiteral("exif"),  QStringLiteral("measurements"),  QStringLiteral("tessarin:length"),
        QStringLiteral("width"), QStringLiteral("height"),        QStringLiteral("sha256"),
        QStringLiteral("url"),   QStringLiteral("tessarin:notes")};
    return key.startsWith(u'@') || skipped.contains(key);
}

void addAdditionalProperties(ImportedRecord& record, const QJsonValue& value) {
    QJsonArray properties;
    if (value.isArray())
        properties = value.toArray();
    else if (value.isObject())
        properties.append(value);
    // A list with anything but objects in it is not a list of properties.
    if (!std::all_of(properties.begin(), properties.end(), [](const QJsonValue& p) { return p.isObject(); }))
        return;
    for (const QJsonValue& property : properties) {
        const QJsonObject object = property.toObject();
        const std::optional<QString> name = textOf(object.value(QLatin1String("name")));
        const std::optional<QString> text = textOf(object.value(QLatin1String("value")));
        if (name && text)
            record.fields.push_back({*name, *text});
    }
}

// A whole decimal number within 64 bits, written plainly: "+0012" gives "12".
std::optional<QString> wholeNumber(const QString& piece) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!pattern.match(piece).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = piece.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(number);
}

void addTemporalCoverage(ImportedRecord& record, const QString& text) {
    const QStringList pieces = text.split(u'/');
    if (pieces.size() != 2)
        return;
    if (const std::optional<QString> from = wholeNumber(pieces[0]))
        record.fields.push_back({QStringLiteral("period_from"), *from});
    if (const std::optional<QString> to = wholeNumber(pieces[1]))
        record.fields.push_back({QStringLiteral("period_to"), *to});
}

bool hasName(const ImportedRecord& record) {
    return std::any_of(record.fields.begin(), record.fields.end(),
                       [](const ImportedRecord::Field& field) { return field.name == nameKey; });
}

} // namespace

const std::map<QString, QString>& MetadataImport::jsonLdKeys() {
    static const std::map<QString, QString> keys{
        {QStringLiteral("tessarin:uid"), QStringLiteral("uid")},
        {QStringLiteral("dc:identifier"), QStringLiteral("identifier")},
        {QStringLiteral("identifier"), QStringLiteral("identifier")},
        {QStringLiteral("material"), QStringLiteral("material")},
        {QStringLiteral("dc:type"), QStringLiteral("object_type")},
        {QStringLiteral("contentLocation"), QStringLiteral("site")},
        {QStringLiteral("dc:temporal"), QStringLiteral("period")},
        {QStringLiteral("tessarin:condition"), QStringLiteral("condition")},
        {QStringLiteral("description"), QStringLiteral("description")},
        {QStringLiteral("dc:description"), QStringLiteral("description")},
    };
    return keys;
}

ImportedRecord MetadataImport::jsonLdRecord(const QJsonObject& object) {
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end(), codePointLess);
    ImportedRecord record;
    for (const QString& key : keys) {
        if (isSkipped(key))
            continue;
        const QJsonValue value = object.value(key);
        if (key == QLatin1String("additionalProperty")) {
            addAdditionalProperties(record, value);
            continue;
        }
        const std::optional<QString> text = textOf(value);
        if (key == QLatin1String("temporalCoverage") && text) {
            addTemporalCoverage(record, *text);
            continue;
        }
        if (!text || text->isEmpty())
            continue;
        if (key == nameKey || key == QLatin1String("dc:title")) {
            if (!hasName(record))
                record.fields.push_back({nameKey, *text});
            continue;
        }
        const auto mapped = jsonLdKeys().find(key);
        record.fields.push_back({mapped != jsonLdKeys().end() ? mapped->second : key, *text});
    }
    return record;
}

std::vector<ImportedRecord> MetadataImport::jsonLd(const QByteArray& bytes) {
    const MetadataImportError unreadable(QStringLiteral("The file is not JSON the app can read."));
    const std::optional<QByteArray> utf8 = TextDecoding::jsonAsUtf8(bytes);
    if (!utf8)
        throw unreadable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*utf8, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw unreadable;

    QJsonArray objects;
    if (document.isArray()) {
        objects = document.array();
    } else {
        const QJsonValue graph = document.object().value(QLatin1String("@graph"));
        const QJsonArray elements = graph.toArray();
        const bool graphOfObjects =
            graph.isArray() && std::all_of(elements.begin(), elements.end(),
                                           [](const QJsonValue& element) { return element.isObject(); });
        if (graphOfObjects)
            objects = elements;
        else
            objects.append(document.object());
    }
    std::vector<ImportedRecord> records;
    for (const QJsonValue& element : objects) {
        if (!element.isObject())
            throw MetadataImportError(QStringLiteral("The JSON holds no record."));
        records.push_back(jsonLdRecord(element.toObject()));
    }
    return records;
}

} // namespace tessarin
