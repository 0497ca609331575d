/*
 * Gathers what the import needs to know about a picture: its hash, size, capture time, camera and
 * a JSON text of camera facts. extractMetadata hashes the file, reads its properties through
 * ImageSource, turns EXIF dates into UTC text and collects the facts in one JSON object, from
 * which a missing size is then filled. The helpers give nothing for a value of the wrong type, so
 * such a field is left out and the rest is still read.
 */
#include "TessarinCore/Picture/CameraMetadata.h"

#include "TessarinCore/Clock/Clock.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Picture/ImageSource.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace tessarin {

std::optional<QString> isoTime(const std::optional<QString>& exifDate) {
    if (!exifDate || exifDate->isEmpty())
        return std::nullopt;
    // Cutting to 19 characters lets "2024:06:01 14:30:00.5" parse; on a machine two hours ahead of
    // UTC it becomes 2024-06-01T12:30:00.000Z. A placeholder such as 0000:00:00 00:00:00 is not a
    // valid date and gives nothing.
    const QDateTime wallTime =
        QDateTime::fromString(exifDate->left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!wallTime.isValid())
        return std::nullopt;
    const QDateTime local = Clock::asLocal(wallTime);
    return local.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

namespace {

std::optional<QString> textOf(const QVariantMap& dictionary, const char* key) {
    // A number is not turned into text here. A missing key gives an invalid QVariant, which fails
    // the same test.
    const QVariant value = dictionary.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A JSON number can come back from toVariant as LongLong or Double, so both are taken; a fraction
// is cut off toward zero.
std::optional<int> integerOf(const QVariant& value) {
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return int(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return int(value.toDouble());
    return std::nullopt;
}

QJsonValue depthOf(const ImageSource& source) {
    const ImageProperties& properties = source.properties();
    if (source.isRaw())
        return properties.pixelWidth && properties.pixelHeight ? QJsonValue(QStringLiteral("ushort"))
                                                               : QJsonValue(QJsonValue::Null);
    switch (properties.depth.value_or(0)) {
    case 8:
        return QStringLiteral("uchar");
    case 16:
        return QStringLiteral("ushort");
    case 32:
        return QStringLiteral("float");
    default:
        return QJsonValue::Null;
    }
}

QJsonValue spaceOf(const ImageSource& source) {
    if (source.isRaw())
        return QJsonValue::Null;
    const ImageProperties& properties = source.properties();
    // A missing or 32-bit depth counts as not sixteen, so such an RGB picture is named srgb.
    const bool sixteen = properties.depth == 16;
    const QString model = properties.colorModel.value_or(QString());
    if (model == QLatin1String("RGB"))
        return sixteen ? QStringLiteral("rgb16") : QStringLiteral("srgb");
    if (model == QLatin1String("Gray"))
        return sixteen ? QStringLiteral("grey16") : QStringLiteral("b-w");
    if (model == QLatin1String("CMYK"))
        return QStringLiteral("cmyk");
    if (model == QLatin1String("Lab"))
        return QStringLiteral("lab");
    return QJsonValue::Null;
}

// Compact, keys sorted, "/" written as "\/" as the stored facts have always been written.
QString compactJson(const QJsonObject& object) {
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // In compact JSON a slash can occur only inside a string, where the escaped form means the
    // same character, so f/2.8 is written f\/2.8 and still reads back as f/2.8.
    json.replace("/", "\\/");
    return QString::fromUtf8(json);
}

} // namespace

ExtractedImage extractMetadata(const QString& path) {
    ExtractedImage result;
    result.sha256 = sha256(path);
    const ImageSource source(path);
    QJsonObject facts;
    if (source.isValid()) {
        const ImageProperties& properties = source.properties();
        result.width = properties.pixelWidth;
        result.height = properties.pixelHeight;
        result.xmpSkipped = properties.xmpSkipped;

        const std::optional<QString> original = isoTime(textOf(properties.exif, "DateTimeOriginal"));
        const std::optional<QString> digitised = isoTime(textOf(properties.exif, "DateTimeDigitized"));
        const std::optional<QString> modified = isoTime(textOf(properties.tiff, "DateTime"));
        std::optional<QString> make = textOf(properties.tiff, "Make");
        std::optional<QString> model = textOf(properties.tiff, "Model");
        // A make of blanks becomes empty text: it is still stored as a fact, but cameraName leaves
        // it out.
        if (make)
            make = make->trimmed();
        if (model)
            model = model->trimmed();

        if (original)
            facts.insert(QStringLiteral("DateTimeOriginal"), *original);
        if (digitised)
            facts.insert(QStringLiteral("CreateDate"), *digitised);
        if (modified)
            facts.insert(QStringLiteral("ModifyDate"), *modified);
        if (make)
            facts.insert(QStringLiteral("Make"), *make);
        if (model)
            facts.insert(QStringLiteral("Model"), *model);
        // The first name is the key in the stored facts, the second the one looked up in the EXIF
        // dictionary; they differ for the pixel sizes.
        const std::pair<const char*, const char*> copied[] = {
            {"LensModel", "LensModel"},
            {"ColorSpace", "ColorSpace"},
            {"ExifImageWidth", "PixelXDimension"},
            {"ExifImageHeight", "PixelYDimension"},
            {"FocalLength", "FocalLength"},
            {"FocalLengthIn35mmFilm", "FocalLenIn35mmFilm"},
        };
        for (const auto& [key, exifKey] : copied) {
            const QVariant value = properties.exif.value(QLatin1String(exifKey));
            if (value.isValid())
                facts.insert(QLatin1String(key), QJsonValue::fromVariant(value));
        }

        // The original date comes first, then the digitising date, and the file's change date
        // last.
        result.capturedAt = original ? original : digitised ? digitised : modified;
        if (const QString camera = cameraName(make.value_or(QString()), model.value_or(QString()));
            !camera.isEmpty())
            result.camera = camera;
        // Filled from the PixelXDimension stored above when the properties hold no width. Width
        // and height fall back separately.
        if (!result.width)
            result.width = integerOf(facts.value(QStringLiteral("ExifImageWidth")).toVariant());
        if (!result.height)
            result.height = integerOf(facts.value(QStringLiteral("ExifImageHeight")).toVariant());
    }
    // Inserted outside the branch above, so both keys are present for any file that could be
    // hashed, with null when no picture was read.
    facts.insert(QStringLiteral("_depth"), source.isValid() ? depthOf(source) : QJsonValue(QJsonValue::Null));
    facts.insert(QStringLiteral("_space"), source.isValid() ? spaceOf(source) : QJsonValue(QJsonValue::Null));
    result.exifJson = compactJson(facts);
    return result;
}

QString cameraName(const QString& make, const QString& model) {
    return joinedCamera(make.trimmed(), model.trimmed());
}

QString joinedCamera(const QString& make, const QString& model) {
    if (make.isEmpty())
        return model;
    if (model.isEmpty())
        return make;
    return make + u' ' + model;
}

} // namespace tessarin
