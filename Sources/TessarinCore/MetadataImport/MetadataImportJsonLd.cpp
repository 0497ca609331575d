/*
 * Turns the bytes of a JSON-LD file into import records. The bytes are brought to UTF-8, numbers a
 * double would spoil are rewritten as text or null, and Qt's parser reads the result. A top-level
 * array, a list of objects under @graph, or the single top-level object supplies the records. For
 * each object the keys are sorted, some are skipped, a few get their own handling, and the rest go
 * through textOf and the key table into the record's fields.
 */
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinCore/Text/TextDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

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

// Gives nothing for null, a missing member or an array. Objects are read by calling textOf again,
// so {"@value": {"name": "Bronze"}} gives Bronze.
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
        // The first member present decides, even when it yields nothing: {"@value": null, "name":
        // "Bronze"} gives no text, as name is not tried after it.
        for (const char* member : {"@value", "value", "name"})
            if (object.contains(QLatin1String(member)))
                return textOf(object.value(QLatin1String(member)));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Listed keys must match whole and with case. The @ prefix drops @context, @id and @type, and also
// an @graph that jsonLd could not use as a list.
bool isSkipped(const QString& key) {
    // The picture's facts and sizes, in this program's earlier and current forms.
    static const QStringList skipped{QStringLiteral("exif"),
                                     QStringLiteral("measurements"),
                                     QStringLiteral("tessarin:measurements"),
                                     QStringLiteral("tessarin:length"),
                                     QStringLiteral("width"),
                                     QStringLiteral("height"),
                                     QStringLiteral("tessarin:width"),
                                     QStringLiteral("tessarin:height"),
                                     QStringLiteral("sha256"),
                                     QStringLiteral("associatedMedia"),
                                     QStringLiteral("url"),
                                     QStringLiteral("tessarin:notes")};
    return key.startsWith(u'@') || skipped.contains(key);
}

// Takes a list of name and value objects, or one such object on its own. Names are stored as
// written, without the key table, and an empty value is kept, whereas jsonLdRecord drops it for
// ordinary keys.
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
    // toLongLong alone would also accept spaces around the digits, so the pattern decides the form
    // first and the conversion then checks the range.
    if (!pattern.match(piece).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = piece.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(number);
}

// Splits a range at its slash: "-0044/0014" gives period_from -44 and period_to 14. The two ends
// stand alone, so "../1500" gives just period_to 1500. Text without exactly one slash, such as a
// single year, adds nothing.
void addTemporalCoverage(ImportedRecord& record, const QString& text) {
    const QStringList pieces = text.split(u'/');
    if (pieces.size() != 2)
        return;
    if (const std::optional<QString> from = wholeNumber(pieces[0]))
        record.fields.push_back({QStringLiteral("period_from"), *from});
    if (const std::optional<QString> to = wholeNumber(pieces[1]))
        record.fields.push_back({QStringLiteral("period_to"), *to});
}

// One number token of JSON text at `from`, as its grammar has it: the integer digits, whether a
// fraction or exponent follows, and whether the whole token is well formed.
struct NumberToken {
    qsizetype end = 0;
    qsizetype integerDigits = 0;
    bool whole = true;
    bool mantissaIsZero = true;
    bool wellFormed = true;
};

// The character at `from` must be a minus sign or a digit, which the caller checks. At least one
// character is thus consumed, and this keeps the caller's loop moving even on a malformed token.
NumberToken numberToken(const QByteArray& json, qsizetype from) {
    NumberToken token;
    qsizetype i = from;
    const auto digitsFrom = [&](qsizetype at) {
        qsizetype n = 0;
        while (at + n < json.size() && json[at + n] >= '0' && json[at + n] <= '9') {
            token.mantissaIsZero = token.mantissaIsZero && json[at + n] == '0';
            ++n;
        }
        return n;
    };
    if (json[i] == '-')
        ++i;
    token.integerDigits = digitsFrom(i);
    // JSON allows a leading zero just for the single digit 0, so 0 and 10 pass, while 012 and a
    // minus sign without digits fail.
    token.wellFormed = token.integerDigits == 1 || (token.integerDigits > 1 && json[i] != '0');
    i += token.integerDigits;
    if (i < json.size() && json[i] == '.') {
        token.whole = false;
        const qsizetype n = digitsFrom(i + 1);
        token.wellFormed = token.wellFormed && n > 0;
        i += 1 + n;
    }
    if (i < json.size() && (json[i] == 'e' || json[i] == 'E')) {
        token.whole = false;
        ++i;
        if (i < json.size() && (json[i] == '+' || json[i] == '-'))
            ++i;
        // Exponent digits are counted apart from digitsFrom, since they must not clear
        // mantissaIsZero: 0e5 is a true zero.
        qsizetype n = 0;
        while (i + n < json.size() && json[i + n] >= '0' && json[i + n] <= '9')
            ++n;
        token.wellFormed = token.wellFormed && n > 0;
        i += n;
    }
    token.end = i;
    return token;
}

// The JSON with two kinds of number rewritten before parsing, since the parser reads every number as a
// double and refuses one past its range: an integer too long for a double to hold exactly becomes a
// string of its own digits, so its value keeps every digit; a number beyond the range of a double
// becomes null, so only that value gives nothing, not the whole file. Strings and malformed numbers
// are left as they are.
QByteArray withNumbersKeptReadable(const QByteArray& json) {
    constexpr qsizetype exactDigits = 15; // every integer of up to 15 digits is exact as a double
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype start = i++;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. That step can pass the end of a cut-off file, hence the clamp after the
            // loop.
            while (i < json.size() && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, json.size());
            out += json.mid(start, i - start);
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        const NumberToken token = numberToken(json, i);
        const QByteArray text = json.mid(i, token.end - i);
        i = token.end;
        if (!token.wellFormed) {
            out += text;
        } else if (token.whole) {
            // The sign is not counted: -123456789012345 has 15 digits and stays a number, while
            // 1234567890123456 has 16 and is quoted, and textOf then returns it unchanged.
            out += token.integerDigits > exactDigits ? '"' + text + '"' : text;
        } else {
            // Overflow shows as infinity and underflow as zero: 1e400 and 1e-400 both become null,
            // but 0.0 has a zero mantissa and stays.
            const double value = text.toDouble();
            const bool outOfRange = !std::isfinite(value) || (value == 0 && !token.mantissaIsZero);
            out += outOfRange ? QByteArrayLiteral("null") : text;
        }
    }
    return out;
}

bool hasName(const ImportedRecord& record) {
    return std::any_of(record.fields.begin(), record.fields.end(),
                       [](const ImportedRecord::Field& field) { return field.name == nameKey; });
}

} // namespace

// A key not listed here keeps its own name. Two keys may lead to one field name, and jsonLdRecord
// then pushes both fields, as it does for dc:identifier and identifier.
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
    // The order settles which title wins below: dc:title sorts before name, so with both present
    // the text of dc:title is stored.
    std::sort(keys.begin(), keys.end(), codePointLess);
    ImportedRecord record;
    for (const QString& key : keys) {
        if (isSkipped(key))
            continue;
        const QJsonValue value = object.value(key);
        if (key == QLatin1String("additionalProperty") ||
            key == QLatin1String("tessarin:additionalProperty")) {
            addAdditionalProperties(record, value);
            continue;
        }
        const std::optional<QString> text = textOf(value);
        if (key == QLatin1String("temporalCoverage") && text) {
            addTemporalCoverage(record, *text);
            continue;
        }
        // This comes before the name test, so an empty dc:title leaves room for name.
        if (!text || text->isEmpty())
            continue;
        // One name is kept from these two keys. A field called name from additionalProperty, which
        // sorts earlier, also counts as taken.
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

// Throws MetadataImportError when the bytes cannot be decoded or parsed, or when a top-level array
// holds anything but objects. An empty array gives an empty list.
std::vector<ImportedRecord> MetadataImport::jsonLd(const QByteArray& bytes) {
    const MetadataImportError unreadable(QStringLiteral("The file is not JSON the app can read."));
    const std::optional<QByteArray> utf8 = TextDecoding::jsonAsUtf8(bytes);
    if (!utf8)
        throw unreadable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(withNumbersKeptReadable(*utf8), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw unreadable;

    QJsonArray objects;
    if (document.isArray()) {
        objects = document.array();
    } else {
        const QJsonValue graph = document.object().value(QLatin1String("@graph"));
        const QJsonArray elements = graph.toArray();
        // toArray gives an empty list for a missing or non-array @graph, and all_of holds on an
        // empty list, so isArray has to be asked too. An @graph that really is an empty array
        // gives no records; one with a plain string in it makes the whole document one record.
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
