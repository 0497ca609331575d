/*
 * Converts points and point pairs to and from JSON objects. Reading is strict: a value of the
 * wrong type throws an Error naming the key, and no default is filled in.
 */
#include "TessarinCore/Geometry/Point.h"

#include "TessarinCore/Error.h"

#include <QJsonObject>

namespace tessarin {

namespace {

// An absent key yields an undefined value, which fails the same test as a wrong type; a number
// written as a string is refused as well.
double requiredNumber(const QJsonObject& json, const char* key) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        throw Error(QStringLiteral("point: \"%1\" is missing or not a number").arg(QLatin1String(key)));
    return value.toDouble();
}

QJsonObject requiredObject(const QJsonObject& json, const char* key) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isObject())
        throw Error(
            QStringLiteral("correspondence: \"%1\" is missing or not an object").arg(QLatin1String(key)));
    return value.toObject();
}

} // namespace

QJsonObject Point::toJson() const {
    return QJsonObject{{"x", x}, {"y", y}};
}

Point Point::fromJson(const QJsonObject& json) {
    return {requiredNumber(json, "x"), requiredNumber(json, "y")};
}

QJsonObject Correspondence::toJson() const {
    return QJsonObject{{"imagePx", imagePx.toJson()}, {"sheetMm", sheetMm.toJson()}};
}

// A missing object is reported as "correspondence", a bad coordinate inside it as "point".
Correspondence Correspondence::fromJson(const QJsonObject& json) {
    return {Point::fromJson(requiredObject(json, "imagePx")),
            Point::fromJson(requiredObject(json, "sheetMm"))};
}

} // namespace tessarin
