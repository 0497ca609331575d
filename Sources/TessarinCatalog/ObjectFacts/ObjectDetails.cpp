/*
 * Reads one photograph's row, joined with its adjustments, and turns the raw columns into facts
 * ready to show. Helpers pick text out of the stored camera JSON, work out the crop's side and
 * parse the stored times. Each helper answers with none or an empty object when its input does not
 * fit, so one bad column costs only its own fact. The automatic measurement is read beforehand,
 * since both the crop and the box size depend on it.
 */
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Text/Format.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace tessarin {

namespace {

// Valid JSON that is not an object, such as a list, also gives an empty object, so callers can
// look up members without checking.
QJsonObject jsonObject(const std::optional<QString>& text) {
    if (!text)
        return {};
    try {
        return Json::parse(text->toUtf8()).toObject();
    } catch (const Json::DecodeError& error) {
        qCDebug(logCatalog) << "stored JSON does not read:" << error.message();
        return {};
    }
}

std::optional<QString> textMember(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The recipe's crop size is in pixels of an image imgW wide, so it is scaled up to the original's
// width. A size of 600 with imgW 1000 and a width of 4000 gives 600 * 4000 / 1000 = 2400.
std::optional<qint64> croppedSide(const QJsonObject& recipe, const std::optional<int>& width,
                                  const std::optional<AutoDims>& dims) {
    const QJsonValue size = recipe.value(QStringLiteral("crop")).toObject().value(QStringLiteral("size"));
    // A zero in any of the three numbers means no usable crop, and a zero imgW would also be
    // divided by below.
    if (!size.isDouble() || size.toDouble() == 0 || !width || *width == 0 || !dims || dims->imgW == 0)
        return std::nullopt;
    const double side = Format::jsRound(size.toDouble() * *width / dims->imgW);
    // A side no 64-bit integer holds comes from no recipe of ours; it is left out rather than wrapped.
    if (!std::isfinite(side) || std::abs(side) >= 9.2e18)
        return std::nullopt;
    // The bound above lies just under the largest 64-bit value, about 9.223e18, so the conversion
    // stays in range.
    return qint64(side);
}

} // namespace

std::optional<QDateTime> sqliteDate(const std::optional<QString>& text) {
    // Anchored, so the whole text must fit: a T between date and time, a fraction of a second or a
    // trailing zone is refused.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    if (!text || !shape.match(*text).hasMatch())
        return std::nullopt;
    // Parsed apart so that the computer's own time zone never shifts or rejects the time.
    const QDate day = QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"));
    // Position 11 is just past the ten characters of the date and the space.
    const QTime time = QTime::fromString(text->mid(11), QStringLiteral("HH:mm:ss"));
    // The shape alone lets 2024-02-30 or 25:00:00 through; they are refused here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, QTimeZone::utc());
}

std::optional<ObjectDetails> objectDetails(const Catalog& catalog, qint64 objectId) {
    const std::optional<AutoDims> dims = autoDims(catalog, objectId);
    // The order must match the columns of the SELECT below, since the row is read by these
    // positions.
    enum Column { filename, width, height, camera, exif, originalPath, note, createdAt, modifiedAt, recipe };
    const std::optional<Row> row = catalog.writer().read([&](Connection& db) {
        // The left join keeps an object that has no adjustments; its recipe is then null and the
        // crop is left out.
        return db.fetchOne(
            QStringLiteral("SELECT o.filename, o.width, o.height, o.camera, o.exif_json, "
                           "o.original_path, o.note, o.created_at, o.modified_at, a.recipe_json "
                           "FROM objects o LEFT JOIN adjustments a ON a.object_id = o.id "
                           "WHERE o.id = ?"),
            {objectId});
    });
    if (!row)
        return std::nullopt;
    const auto integer = [](const SqlValue& v) {
        return v.isNull() ? std::nullopt : std::optional<int>(int(v.toInt()));
    };
    const QJsonObject cameraFacts = jsonObject((*row)[exif].optText());
    ObjectDetails details;
    details.filename = (*row)[filename].toText();
    details.width = integer((*row)[width]);
    details.height = integer((*row)[height]);
    details.camera = (*row)[camera].optText();
    details.lens = textMember(cameraFacts, QStringLiteral("LensModel"));
    details.profile = textMember(cameraFacts, QStringLiteral("ProfileDescription"));
    if (!details.profile)
        details.profile = textMember(cameraFacts, QStringLiteral("_space"));
    details.depth = textMember(cameraFacts, QStringLiteral("_depth"));
    // An empty path, a folder or a missing file is not a regular file, and the size then stays
    // unset.
    const QFileInfo original((*row)[originalPath].toText());
    if (original.isFile())
        details.fileSize = original.size();
    details.croppedSide = croppedSide(jsonObject((*row)[recipe].optText()), details.width, dims);
    if (dims && dims->metric) {
        details.boxWidthMm = dims->lengthMm;
        details.boxHeightMm = dims->breadthMm;
    }
    if (const std::optional<QString> stored = (*row)[note].optText(); stored && !stored->isEmpty())
        details.note = stored;
    details.uploaded = sqliteDate((*row)[createdAt].optText());
    details.modified = sqliteDate((*row)[modifiedAt].optText());
    // A modification time that is missing or malformed falls back to the upload time, which may
    // itself be none.
    if (!details.modified)
        details.modified = details.uploaded;
    return details;
}

} // namespace tessarin
