/*
 * Gathers what the catalogue knows of one object into an ExportRecord. buildRecord works out the
 * size, fills the bare record from the tables inside a single database read, then adds theme
 * labels, collection status and procedures through catalogue functions. Theme labels must follow
 * the bare record, because labels already set there take precedence. Stored JSON is read
 * leniently: a malformed geometry or point costs that piece, not the record. An unknown id gives
 * no record.
 */
#include "TessarinCatalog/Export/ExportRecordBuilder.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/CurrentLocation.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/PictureFileProperties.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Assessment/RawBitDepth.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Text/Format.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>
#include <set>

namespace tessarin {

namespace {

// Keys for which addThemeLabels takes neither a label nor an export mapping from a theme.
const std::set<QString> writtenByTheFormats = {"dc:creator", "dc:date", "dc:rights"};

// Fills what a bare connection can supply; the size comes from the caller, who has the catalogue.
// Gives none when no object has the id.
std::optional<ExportRecord> buildBareRecord(Connection& db, qint64 id,
                                            const std::optional<ObjectSizeMm>& size, bool readOriginal) {
    const std::optional<Row> row = db.fetchOne(
        QStringLiteral(
            "SELECT id, uid, sha256, filename, width, height, original_path, exif_json, ark, light_json, "
            "sheet_id, is_certified, sheet_seq, is_metric FROM objects WHERE id = ?"),
        {id});
    if (!row)
        return std::nullopt;
    const Row& object = *row;

    ExportRecord record;
    record.objectId = id;
    record.uid = object["uid"].toText();
    record.sha256 = object["sha256"].toText();
    record.filename = object["filename"].toText();
    record.width = object["width"].optInt();
    record.height = object["height"].optInt();

    // Rows come in id order, so for a repeated field the last non-empty value wins. An empty value
    // is skipped and does not erase an earlier one.
    for (const Row& value : db.fetchAll(
             QStringLiteral("SELECT field, value FROM metadata WHERE object_id = ? ORDER BY id"), {id}))
        if (const std::optional<QString> text = value[1].optText(); text && !text->isEmpty())
            record.metadata[value[0].toText()] = *text;

    // Either the object's own flag or one valid metric calibration is enough to count lengths and
    // areas as real.
    const bool metric = object["is_metric"].toInt() == 1 ||
                        db.fetchValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM calibrations "
                                                     "WHERE object_id = ? AND is_metric_valid = 1)"),
                                      {id})
                                .toInt() == 1;
    const double factor = objectFactor(db, id);
    for (const Row& m : db.fetchAll(
             QStringLiteral(
                 "SELECT type, value, unit, coords_json FROM measurements WHERE object_id = ? ORDER BY id"),
             {id})) {
        const QString type = m[0].toText();
        const QString unit = m[2].toText();
        // Angles need no scale and are kept in any case. Other measurements need both a metric
        // object and a unit of mm or mm²: without a scale, a 12 mm line is dropped while a 30°
        // angle stays, and a length in another unit is dropped even with one.
        const bool length = unit == QLatin1String("mm") || unit == QStringLiteral("mm²");
        if (type != QLatin1String("angle") && !(metric && length))
            continue;
        record.measurements.push_back(
            {type, onObject(m[1].toDouble(), unit, factor), unit, points(m[3].toText())});
    }

    for (const Row& a : db.fetchAll(
             QStringLiteral("SELECT geometry_json, label FROM annotations WHERE object_id = ? ORDER BY id"),
             {id})) {
        // The qualified name is needed because the local row `object` hides the function. Geometry
        // that does not read still yields an annotation, of type "point" with no points, so its
        // label is not lost.
        const std::optional<QVariantMap> geometry = tessarin::object(a[0].toText());
        const QVariant type = geometry ? geometry->value(QStringLiteral("type")) : QVariant();
        record.annotations.push_back(
            {type.typeId() == QMetaType::QString ? type.toString() : QStringLiteral("point"), a[1].optText(),
             geometry ? points(geometry->value(QStringLiteral("points"))) : std::vector<Point>{}});
    }

    for (const Row& n : db.fetchAll(
             QStringLiteral("SELECT text, x, y, is_public FROM object_notes WHERE object_id = ? ORDER BY id"),
             {id}))
        record.notes.push_back({n[0].toText(), n[1].toDouble(), n[2].toDouble(), n[3].toInt() == 1});

    const QString original = object["original_path"].toText();
    // The file is opened only on request and when it is there; a missing original is no error. The
    // suffix is lowercased before the lookup, so the case of the file's extension does not matter.
    if (readOriginal && !original.isEmpty() && QFileInfo(original).isFile()) {
        record.exif = fullExif(original);
        if (ImportFormats::rawExtensions().contains(QFileInfo(original).suffix().toLower()))
            if (const std::optional<int> bits = RawBitDepth::read(original))
                record.captureBitDepth = *bits;
    }
    // Covers both an original that was not read and one that gave no EXIF: the data stored in the
    // catalogue stands in.
    if (record.exif.empty())
        record.exif = storedExif(object["exif_json"].optText());

    const std::optional<qint64> sheetId = object["sheet_id"].optInt();
    const std::optional<qint64> sequence = object["sheet_seq"].optInt();
    // A certified label needs the flag, the sheet and the sequence number together, and then a
    // serial that parses. If any of these is lacking the label stays unset and the record is built
    // all the same.
    if (object["is_certified"].toInt() == 1 && sheetId && sequence) {
        const std::optional<QString> serial =
            db.fetchValue(QStringLiteral("SELECT serial FROM sheets WHERE id = ?"), {*sheetId}).optText();
        if (const std::optional<SheetSerial> parsed = serial ? SheetSerials::parse(*serial) : std::nullopt)
            record.certifiedLabel =
                SheetSerials::certifiedLabel(parsed->model, parsed->number, int(*sequence));
    }
    record.lightVerified = lightVerified(object["light_json"].optText());
    record.ark = object["ark"].optText();
    if (size) {
        record.widthMm = size->widthMm;
        record.heightMm = size->heightMm;
    }

    // These labels are the catalogue's whole set, not just those this object uses. addThemeLabels
    // checks against them, so a user's own label outranks one from a theme.
    for (const Row& field : db.fetchAll(QStringLiteral("SELECT key, label FROM custom_fields")))
        record.customLabels[field[0].toText()] = field[1].toText();
    return record;
}

// Adds labels for theme fields the record does not otherwise know, filed under the key the value
// is stored by.
void addThemeLabels(ExportRecord& record, const RecordTheme& theme) {
    for (const SchemaFile::Field& field : theme.file.fields) {
        QString key = field.key;
        // An explicit store key comes first; failing that, an archive theme's key is translated to
        // its local one if a translation exists; otherwise the field's own key stands.
        if (field.store)
            key = *field.store;
        else if (theme.source == RecordTheme::Source::archive)
            if (const auto local = ArchiveKeys::local().find(field.key); local != ArchiveKeys::local().end())
                key = local->second;
        // A skipped key gets no export mapping either. As accepted keys enter customLabels, the
        // first of two theme fields that resolve to the same key wins.
        if (Metadata::field(key) || recordsOwnKeys().count(key) || writtenByTheFormats.count(key) ||
            record.customLabels.count(key))
            continue;
        record.customLabels[key] = field.label;
        if (field.exports)
            record.fieldExports[key] = *field.exports;
    }
}

} // namespace

// The size is computed before the read, whose callback has just the connection to work with. With
// `readOriginal` false the original file is not consulted for EXIF or bit depth.
std::optional<ExportRecord> buildRecord(const Catalog& catalog, qint64 id, bool readOriginal) {
    const std::optional<ObjectSizeMm> size = objectSizeMm(catalog, id);
    std::optional<ExportRecord> record =
        catalog.writer().read([&](Connection& db) { return buildBareRecord(db, id, size, readOriginal); });
    if (!record)
        return std::nullopt;

    addThemeLabels(*record, theme(catalog, id));

    // One set of entries feeds both the status and the current location, so the two are drawn from
    // the same state. Keys are written only for facts that exist, so an absent key means nothing
    // is recorded.
    const std::vector<ProcedureEntry> entries = procedureEntries(catalog, id);
    const CollectionStatus status = CollectionStatus::from(entries);
    const StorageLevels levels = storageLevels(catalog);
    if (const auto location = currentLocation(catalog, entries))
        record->collectionStatus["current_location"] = levels.describe(*location);
    // The due date is appended only when known: "City Museum (due back 2030-05-01)", or just "City
    // Museum". A due date without a borrower is not written.
    if (status.onLoanTo)
        record->collectionStatus["on_loan_to"] =
            *status.onLoanTo + (status.onLoanUntil ? " (due back " + *status.onLoanUntil + ")" : QString());
    if (status.condition)
        record->collectionStatus["condition"] = *status.condition;
    if (const std::optional<QString> until = embargo(catalog, id))
        record->collectionStatus["embargo_until"] = *until;

    for (const ProcedureEntry& entry : procedureEntries(catalog, id)) {
        std::map<QString, QString> values = entry.values;
        // Places are put into words and join the plain values; where both use the same key, the
        // place replaces the value.
        for (const auto& [key, place] : entry.places)
            values[key] = levels.describe(place);
        record->procedures.push_back({entry.procedure, entry.date, std::move(values)});
    }
    return record;
}

// Takes either a ready list or JSON text holding an array; another kind of value, or text that is
// not an array, gives no points.
std::vector<Point> points(const QVariant& value) {
    QVariantList list;
    if (value.typeId() == QMetaType::QVariantList) {
        list = value.toList();
    } else if (value.typeId() == QMetaType::QString) {
        const QJsonDocument json = QJsonDocument::fromJson(value.toString().toUtf8());
        if (!json.isArray())
            return {};
        list = json.toVariant().toList();
    }
    std::vector<Point> result;
    for (const QVariant& element : list) {
        const QVariantMap point = element.toMap();
        const QVariant x = point.value(QStringLiteral("x"));
        const QVariant y = point.value(QStringLiteral("y"));
        const auto numeric = [](const QVariant& v) {
            const int type = v.typeId();
            return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                   type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong;
        };
        if (element.typeId() == QMetaType::QVariantMap && numeric(x) && numeric(y))
            result.push_back({x.toDouble(), y.toDouble()});
    }
    return result;
}

// Three answers: none when there is no check or it does not read as an object, false when the
// check has no overall result or an empty one, true otherwise.
std::optional<bool> lightVerified(const std::optional<QString>& lightJson) {
    const std::optional<QVariantMap> check = lightJson ? tessarin::object(*lightJson) : std::nullopt;
    if (!check)
        return std::nullopt;
    if (!check->contains(QStringLiteral("overall")))
        return false;
    const QVariant overall = check->value(QStringLiteral("overall"));
    // Judges the value by whether it is empty, not by its meaning: 0, "" and null are false, while
    // a non-empty text such as "no" is true, as is a list or an object.
    switch (overall.typeId()) {
    case QMetaType::Bool:
        return overall.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return overall.toDouble() != 0;
    case QMetaType::QString:
        return !overall.toString().isEmpty();
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    default:
        return true;
    }
}

} // namespace tessarin
