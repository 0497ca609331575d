/*
 * Turns one catalogue object into the JSON that a push sends. archivePayload drives the work:
 * archiveFields builds the "object" map from the export record, colours and the fields of an
 * archive theme are added to that map, and internal fields, collection and fragment group are
 * placed beside it. A value that is absent or blank is as a rule left out, so a missing key means
 * there was nothing to say. archiveUnknownTerms is separate and reports coded values for which
 * archiveCode finds no code.
 */
#include "TessarinCatalog/Archive/ArchivePayload.h"

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Archive/ArchiveVocabulary.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Picture/CameraMetadata.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Scale/HeightMargin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace tessarin {

namespace {

using Values = std::map<QString, QString>;

// The order of the keys is their priority, and a blank value counts as missing. With inventory_no
// holding two spaces and dc:identifier holding " A12 ", the result is "A12". Callers can rely on a
// returned text being trimmed and not empty.
std::optional<QString> firstOf(const Values& values, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = values.find(QString::fromLatin1(key));
        if (found == values.end())
            continue;
        const QString trimmed = found->second.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

// Accepts a text only when all of it is digits with an optional sign: "-450" gives -450, while
// "450 BC" and "c. 1200" give nothing rather than a year cut from the words. Digits too large for
// 64 bits fail in toLongLong and also give nothing.
std::optional<qint64> wholeYear(const std::optional<QString>& text) {
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!text || !whole.match(*text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 year = text->toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(year) : std::nullopt;
}

// JSON has no form for infinity or NaN, so a number that reads but is not finite is dropped like
// one that does not read.
std::optional<double> finiteNumber(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const std::optional<double> number = Exporters::strictNumber(*text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// A text that already starts with http or https, in upper or lower case, is kept as it is, so
// plain http is not raised to https. A bare host name gets https in front.
QString webAddress(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(text).hasMatch() ? text : QStringLiteral("https://") + text;
}

// The vocabulary stored in the library decides first. Without a code there, only condition and
// acquisition_method get one made from their words; for the other vocabularies the value goes out
// as written.
QString codeOrWords(const TessarinLibrary& library, const QString& vocabulary, const QString& value) {
    if (const auto code = archiveCode(library, vocabulary, value))
        return *code;
    if (vocabulary != QLatin1String("condition") && vocabulary != QLatin1String("acquisition_method"))
        return value;
    // Two phrases have codes that cannot be formed from their own letters, so they are matched
    // before the general rule, whatever their upper or lower case.
    const QString lower = value.trimmed().toLower();
    if (lower == QLatin1String("surface survey"))
        return QStringLiteral("SURVEY");
    if (lower == QLatin1String("intact"))
        return QStringLiteral("EXCELLENT");
    // The general rule for the two vocabularies: "Very good" becomes "VERY_GOOD". Each space turns
    // into its own underscore.
    return lower.toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool inFragmentGroup(const TessarinLibrary& library, qint64 objectId) {
    return library.catalog().writer().read([&](Connection& db) {
        return !db.fetchValue(QStringLiteral("SELECT fragment_group FROM objects WHERE id = ?"), {objectId})
                    .isNull();
    });
}

// Only colours with the role bulk are read, and ord fixes their order, which the dominant_colors
// list keeps.
std::vector<QString> bulkColors(const TessarinLibrary& library, qint64 objectId) {
    return library.catalog().writer().read([&](Connection& db) {
        std::vector<QString> colors;
        for (const Row& row :
             db.fetchAll(QStringLiteral("SELECT r, g, b FROM object_colors WHERE object_id = ? "
                                        "AND role = 'bulk' ORDER BY ord"),
                         {objectId}))
            colors.push_back(Colors::hexOf({int(row[0].toInt()), int(row[1].toInt()), int(row[2].toInt())}));
        return colors;
    });
}

// Adds the theme's own fields to a map that archiveFields has already filled. A field whose key is
// among ArchiveKeys::columns goes straight into the object, any other goes under "custom", and the
// schema id and version are written even when no field had a value.
void addSchemaFields(const TessarinLibrary& library, qint64 objectId, const RecordTheme& theme,
                     QJsonObject& object) {
    const Values values = metadataValues(library.catalog(), objectId);
    const auto publicValue = values.find(FindSpot::publicKey);
    // Without a stored value of exactly "1" the find spot counts as not public, so a missing flag
    // hides the coordinates.
    const bool findPublic = publicValue != values.end() && publicValue->second == QLatin1String("1");
    const std::map<QString, QString>& local = ArchiveKeys::local();
    const std::set<QString>& columns = ArchiveKeys::columns();
    QJsonObject custom;
    for (const SchemaFile::Field& field : theme.file.fields) {
        // key is only where the value lies in the record; the archive is sent field.key. The
        // field's own store name wins, then the local mapping, and with neither the two names are
        // the same.
        QString key = field.key;
        if (field.store)
            key = *field.store;
        else if (const auto mapped = local.find(field.key); mapped != local.end())
            key = mapped->second;
        const auto found = values.find(key);
        if (found == values.end())
            continue;
        QString text = found->second.trimmed();
        // Fields with the internal_ prefix are kept out of the object map; internal values travel
        // in the payload's separate "internal" map.
        if (text.isEmpty() || field.key.startsWith(QLatin1String("internal_")))
            continue;
        // For a find that is not public the coordinates are taken out of the context before the
        // value is typed, so they reach neither the object nor "custom". A context that held
        // nothing but coordinates is left out.
        if (key == FindSpot::contextKey && !findPublic) {
            text = FindSpot::withoutCoordinates(text);
            if (text.isEmpty())
                continue;
        }
        const QJsonValue typed = archiveValue(field, text);
        if (columns.count(field.key)) {
            // insert would replace an existing value, so this check lets what archiveFields worked
            // out win over the theme's reading of the same key.
            if (!object.contains(field.key))
                object.insert(field.key, typed);
        } else {
            custom.insert(field.key, typed);
        }
    }
    if (!custom.isEmpty())
        object.insert(QStringLiteral("custom"), custom);
    // The archive's own version number is preferred when the theme carries one; otherwise the
    // version in the schema file is sent.
    object.insert(QStringLiteral("schema"),
                  QJsonObject{{QStringLiteral("id"), theme.file.id},
                              {QStringLiteral("version"), theme.archiveVersion
                                                              ? QJsonValue(double(*theme.archiveVersion))
                                                              : QJsonValue(theme.file.version)}});
}

} // namespace

// Builds the map from a single export record, whose metadata and exif are read by reference below,
// so record has to stay alive for the whole method. Most entries follow one pattern: firstOf picks
// the value, and the two small helpers insert it only if there is one.
QJsonObject archiveFields(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<ExportRecord> record = buildRecord(library.catalog(), objectId, true);
    if (!record)
        return {};
    const Values& values = record->metadata;
    QJsonObject object;
    const auto text = [&](const char* key, const std::optional<QString>& value) {
        if (value)
            object.insert(QString::fromLatin1(key), *value);
    };
    const auto number = [&](const char* key, std::optional<double> value) {
        if (value)
            object.insert(QString::fromLatin1(key), *value);
    };

    text("inventory_number", firstOf(values, {"inventory_no", "dc:identifier"}));
    text("title", firstOf(values, {"title", "dc:title"}));
    text("find_id", firstOf(values, {"find_id"}));
    text("site_name", firstOf(values, {"site", "dc:coverage"}));
    // Years go in as doubles because JSON numbers are held that way here; whole numbers are exact
    // up to 2^53. A year that does not read leaves its key out.
    if (const auto year = wholeYear(firstOf(values, {"period_from"})))
        object.insert(QStringLiteral("date_start_year"), double(*year));
    if (const auto year = wholeYear(firstOf(values, {"period_to"})))
        object.insert(QStringLiteral("date_end_year"), double(*year));
    text("photographer", firstOf(values, {"dc:creator"}));
    text("license", firstOf(values, {"dc:rights"}));
    text("description", firstOf(values, {"description", "dc:description"}));
    std::optional<QString> captured = firstOf(values, {"dc:date"});
    const auto exif = [&](const char* key) -> std::optional<QString> {
        const auto found = record->exif.find(QString::fromLatin1(key));
        return found == record->exif.end() ? std::nullopt : std::optional<QString>(found->second);
    };
    // The camera's time stands in only when the record has no dc:date. EXIF writes the date with
    // colons, so "2021:06:14 10:22:05" is cut to its first ten characters and becomes
    // "2021-06-14".
    if (!captured)
        if (const auto original = exif("DateTimeOriginal"))
            captured = original->left(10).replace(QLatin1Char(':'), QLatin1Char('-'));
    text("capture_date", captured);
    if (const QString camera =
            joinedCamera(exif("Make").value_or(QString()), exif("Model").value_or(QString()));
        !camera.isEmpty())
        object.insert(QStringLiteral("camera"), camera);
    text("lens", exif("LensModel"));
    number("object_width_mm", record->widthMm);
    number("object_height_mm", record->heightMm);
    number("object_thickness_mm", finiteNumber(firstOf(values, {"thickness_mm"})));
    number("weight_g", finiteNumber(firstOf(values, {"weight_g"})));
    // The uncertainty is a share of the size and is sent only when strictly between 0 and 1: 0.05
    // goes out, while 0, 1 and a value that is not finite are left out.
    if (const auto margin = heightMargin(library.catalog(), objectId))
        if (const auto relative = margin->relative();
            relative && std::isfinite(*relative) && *relative > 0 && *relative < 1)
            object.insert(QStringLiteral("object_size_uncertainty"), *relative);
    const auto latitude = FindCoordinate::latitude(firstOf(values, {"find_lat"}));
    const auto longitude = FindCoordinate::longitude(firstOf(values, {"find_lon"}));
    // A position needs both coordinates; one alone is not sent. hide_location goes with them and
    // is true unless find_public is "1", since an absent optional also compares as unequal.
    if (latitude && longitude) {
        object.insert(QStringLiteral("latitude"), *latitude);
        object.insert(QStringLiteral("longitude"), *longitude);
        object.insert(QStringLiteral("hide_location"),
                      firstOf(values, {"find_public"}) != QStringLiteral("1"));
    }
    if (const auto report = firstOf(values, {"report_url"}))
        object.insert(QStringLiteral("survey_report_url"), webAddress(*report));
    // An embargo in force is sent as its value. Once it is gone, an explicit null is sent if the
    // key was among those sent before, because leaving the key out would not show that it was
    // lifted. An object that never sent one gets no key.
    if (const auto until = embargo(library.catalog(), objectId))
        object.insert(QStringLiteral("embargo_until"), *until);
    else {
        const std::vector<QString> sent = archiveSentKeys(library, objectId);
        if (std::find(sent.begin(), sent.end(), QStringLiteral("embargo_until")) != sent.end())
            object.insert(QStringLiteral("embargo_until"), QJsonValue::Null);
    }
    text("arkeologikanalen_place_id", firstOf(values, {"kanalen_place_id"}));
    text("light_source", firstOf(values, {"light_source"}));
    text("light_modifier", firstOf(values, {"light_modifier"}));
    if (const auto angle = firstOf(values, {"light_angle"}))
        number("lighting_angle_deg", Exporters::strictNumber(*angle));
    text("background", firstOf(values, {"background"}));
    text("museum_name", firstOf(values, {"museum_name", "dc:publisher"}));
    text("collection_name", firstOf(values, {"collection_name"}));
    if (const auto museum = firstOf(values, {"museum_url"}))
        object.insert(QStringLiteral("museum_url"), webAddress(*museum));
    if (const auto info = firstOf(values, {"info_url", "dc:source"}))
        object.insert(QStringLiteral("info_url"), webAddress(*info));
    // A status written in the record wins; membership of a fragment group only fills the gap.
    if (const auto status = firstOf(values, {"fragment_status"}))
        object.insert(QStringLiteral("fragment_status"), status->toLower());
    else if (inFragmentGroup(library, objectId))
        object.insert(QStringLiteral("fragment_status"), QStringLiteral("fragment"));
    // Borrower and dates are sent only together with a status, so leftover loan details on a
    // record without one stay behind. "On loan" becomes "on_loan".
    if (const auto loan = firstOf(values, {"loan_status"})) {
        object.insert(QStringLiteral("loan_status"),
                      loan->toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        text("loan_to", firstOf(values, {"loan_to"}));
        text("loan_start", firstOf(values, {"loan_start"}));
        text("loan_end", firstOf(values, {"loan_end"}));
    }
    // object_type is the one coded key with a second source, dc:type. The bytes from toLatin1 live
    // until the end of the whole expression, so the pointer passed to firstOf stays valid during
    // the call.
    for (const QString& vocabulary : ArchiveVocabulary::coded()) {
        const std::optional<QString> value = vocabulary == QLatin1String("object_type")
                                                 ? firstOf(values, {"object_type", "dc:type"})
                                                 : firstOf(values, {vocabulary.toLatin1().constData()});
        if (value)
            object.insert(vocabulary, codeOrWords(library, vocabulary, *value));
    }
    text("parish", firstOf(values, {"parish"}));
    text("denomination", firstOf(values, {"denomination"}));
    return object;
}

std::map<QString, QString> archiveInternalFields(const TessarinLibrary& library, qint64 objectId) {
    // The left name is the record's key, the right one the archive's. Only the pairs listed here
    // leave as internal fields, so a new one has to be added to this table.
    static const std::vector<std::pair<QString, QString>> internal{
        {QStringLiteral("shelf"), QStringLiteral("internal_shelf")},
        {QStringLiteral("collection_location"), QStringLiteral("internal_location")},
        {QStringLiteral("accession_no"), QStringLiteral("internal_accession_number")},
        {QStringLiteral("condition_notes"), QStringLiteral("internal_condition_notes")},
        {QStringLiteral("internal_notes"), QStringLiteral("internal_notes")}};
    const Values values = metadataValues(library.catalog(), objectId);
    std::map<QString, QString> fields;
    for (const auto& [recordKey, internalKey] : internal) {
        const auto found = values.find(recordKey);
        if (found != values.end() && !found->second.trimmed().isEmpty())
            fields[internalKey] = found->second.trimmed();
    }
    return fields;
}

// An object can be a member of several folders while the payload has room for one name; ordering
// by id makes the choice the same at each call.
std::optional<QString> archiveCollectionName(const TessarinLibrary& library, qint64 of) {
    return library.catalog().writer().read([&](Connection& db) {
        return db
            .fetchValue(
                QStringLiteral("SELECT f.name FROM folder_members m JOIN folders f ON f.id = m.folder_id "
                               "WHERE m.object_id = ? ORDER BY f.id LIMIT 1"),
                {of})
            .optText();
    });
}

// The inner join gives no row when the object has no group, and then nothing is returned. Creation
// time T and id 7 give "T#7".
std::optional<QString> archiveFragmentGroup(const TessarinLibrary& library, qint64 of) {
    return library.catalog().writer().read([&](Connection& db) -> std::optional<QString> {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT g.created_at, g.id FROM objects o JOIN fragment_groups g "
                                       "ON g.id = o.fragment_group WHERE o.id = ?"),
                        {of});
        if (!row)
            return std::nullopt;
        return (*row)[0].toText() + QLatin1Char('#') + QString::number((*row)[1].toInt());
    });
}

QJsonValue archiveValue(const SchemaFile::Field& field, const QString& text) {
    // The list case comes before the type, so a multiple field gives a list of texts even when its
    // type is number. "red; green ;; blue" gives red, green and blue: spaces around a piece are
    // removed and empty pieces dropped. A field that does not say whether it is multiple counts as
    // single.
    if (field.multiple.value_or(false)) {
        QJsonArray pieces;
        for (const QString& piece : text.split(QLatin1Char(';'))) {
            QString trimmed = piece;
            while (trimmed.startsWith(QLatin1Char(' ')))
                trimmed.remove(0, 1);
            while (trimmed.endsWith(QLatin1Char(' ')))
                trimmed.chop(1);
            if (!trimmed.isEmpty())
                pieces.append(trimmed);
        }
        return pieces;
    }
    if (field.type == QLatin1String("number")) {
        // A number field whose text does not read as a number keeps its text, so the value is not
        // lost.
        if (const auto number = Exporters::strictNumber(text))
            return *number;
        return text;
    }
    // The match is exact, including upper and lower case; any other text of a bool field falls
    // through and is sent as text.
    if (field.type == QLatin1String("bool")) {
        if (text == QLatin1String("Yes"))
            return true;
        if (text == QLatin1String("No"))
            return false;
    }
    return text;
}

QJsonObject archivePayload(const TessarinLibrary& library, qint64 objectId) {
    // This has to come before addSchemaFields, which leaves alone any key it finds already set.
    QJsonObject object = archiveFields(library, objectId);
    QJsonObject payload;
    const std::map<QString, QString> internal = archiveInternalFields(library, objectId);
    if (!internal.empty()) {
        QJsonObject fields;
        for (const auto& [key, value] : internal)
            fields.insert(key, value);
        payload.insert(QStringLiteral("internal"), fields);
    }
    if (const auto collection = archiveCollectionName(library, objectId))
        payload.insert(QStringLiteral("collection"), *collection);
    if (const auto group = archiveFragmentGroup(library, objectId))
        payload.insert(QStringLiteral("fragment_group"), *group);
    const std::vector<QString> colors = bulkColors(library, objectId);
    if (!colors.empty()) {
        QJsonArray list;
        for (const QString& color : colors)
            list.append(color);
        object.insert(QStringLiteral("dominant_colors"), list);
    }
    const RecordTheme recordTheme = theme(library.catalog(), objectId);
    // A theme from another source adds neither its fields nor a schema entry to the object.
    if (recordTheme.source == RecordTheme::Source::archive)
        addSchemaFields(library, objectId, recordTheme, object);
    // insert stores the map by value, so it comes last; anything added to object after this line
    // would not reach the payload.
    payload.insert(QStringLiteral("object"), object);
    return payload;
}

std::vector<QString> archiveUnknownTerms(const TessarinLibrary& library, qint64 objectId) {
    // With no vocabulary stored, no value could be matched and each one would be reported as
    // unknown, so the list is empty instead.
    if (!hasArchiveVocabulary(library))
        return {};
    const Values values = metadataValues(library.catalog(), objectId);
    std::vector<QString> lines;
    for (const QString& key : ArchiveVocabulary::coded()) {
        const auto found = values.find(key);
        const QString value = found == values.end() ? QString() : found->second.trimmed();
        if (value.isEmpty() || archiveCode(library, key, value))
            continue;
        // A key without a metadata field of its own is shown by its raw name in place of a label.
        const std::optional<MetadataField> field = Metadata::field(key);
        lines.push_back((field ? field->label : key) + QStringLiteral(": ") + value);
    }
    return lines;
}

} // namespace tessarin
