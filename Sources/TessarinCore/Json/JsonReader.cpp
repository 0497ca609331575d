/*
 * Walks a parsed JSON document through small readers that each hold a value and the path that led
 * to it. `parse` turns bytes into a value, the caller wraps it in a Reader, and each step down
 * makes a new Reader whose path is one step longer, so an error can name its place without any
 * shared state. The typed accessors that take a key are built from `member` or `optionalMember`
 * plus a check of kind.
 */
#include "TessarinCore/Json/JsonReader.h"

#include "TessarinCore/Text/TextDecoding.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

namespace tessarin::Json {

namespace {

// Only a missing key puts `key` in the text, and an unreadable document is described without its
// path, which stays available from the error itself.
QString describe(DecodeError::Kind kind, const Path& path, const QString& key) {
    switch (kind) {
    case DecodeError::Kind::wrongKind:
        return QStringLiteral("A value has the wrong kind") + location(path) + u'.';
    case DecodeError::Kind::missingKey:
        return QStringLiteral("“") + key + QStringLiteral("” is missing") + location(path) + u'.';
    case DecodeError::Kind::unreadable:
        break;
    }
    return QStringLiteral("The document is not JSON that can be read.");
}

[[noreturn]] void unreadable(const Path& path) {
    throw DecodeError(DecodeError::Kind::unreadable, path);
}

QByteArray toUtf8(const QByteArray& bytes) {
    const std::optional<QByteArray> utf8 = TextDecoding::jsonAsUtf8(bytes);
    if (!utf8)
        unreadable({});
    return *utf8;
}

} // namespace

// Members add a dot and their key, elements their position in brackets: the steps `fields`, 2,
// `required` build `.fields[2].required`, whose first dot is then cut. A path that starts with an
// element has no dot to cut.
QString pathText(const Path& path) {
    QString text;
    for (const PathStep& step : path) {
        if (step.index >= 0)
            text += u'[' + QString::number(step.index) + u']';
        else
            text += u'.' + step.key;
    }
    if (text.startsWith(u'.'))
        text.remove(0, 1);
    return text;
}

QString location(const Path& path) {
    return path.empty() ? QString() : QStringLiteral(" at ") + pathText(path);
}

// The message is made first, as the base is initialised before the members, so `path` and `key`
// are still whole when `describe` reads them.
DecodeError::DecodeError(Kind kind, Path path, QString key)
    : Error(describe(kind, path, key)), kind_(kind), path_(std::move(path)), key_(std::move(key)) {}

QJsonValue parse(const QByteArray& bytes) {
    const QByteArray utf8 = toUtf8(bytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Qt reads only an object or an array at the top, yet a lone string or number is JSON too: read
    // it as the single element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + utf8 + ']', &error);
    // The size check refuses text that only the added brackets make valid: `1, 2` would give two
    // elements and empty input none.
    if (error.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().at(0);
    unreadable({});
}

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 itself is already out of range; every double below it in magnitude converts exactly.
    if (number != std::trunc(number) || !(std::abs(number) < 9223372036854775808.0))
        return std::nullopt;
    return qint64(number);
}

Reader::Reader(QJsonValue value, Path path) : value_(std::move(value)), path_(std::move(path)) {}

// Null, or no value at all, counts as unreadable; any other mismatch, such as a number where text
// is wanted, is wrongKind.
void Reader::wrongKind() const {
    if (value_.isNull() || value_.isUndefined())
        unreadable(path_);
    throw DecodeError(DecodeError::Kind::wrongKind, path_);
}

// The check must come first: Qt's conversion gives an empty object for a value of another kind,
// which would hide the mistake.
QJsonObject Reader::object() const {
    if (!value_.isObject())
        wrongKind();
    return value_.toObject();
}

QString Reader::toString() const {
    if (!value_.isString())
        wrongKind();
    return value_.toString();
}

bool Reader::toBool() const {
    if (!value_.isBool())
        wrongKind();
    return value_.toBool();
}

double Reader::toDouble() const {
    if (!value_.isDouble())
        wrongKind();
    return value_.toDouble();
}

// Elements are not checked here: a null among them raises an error only when a typed accessor
// reads it.
std::vector<Reader> Reader::elements() const {
    if (!value_.isArray())
        wrongKind();
    const QJsonArray array = value_.toArray();
    std::vector<Reader> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        Path path = path_;
        path.push_back(PathStep::element(i));
        out.emplace_back(array.at(i), std::move(path));
    }
    return out;
}

std::vector<std::pair<QString, Reader>> Reader::members() const {
    const QJsonObject obj = object();
    std::vector<std::pair<QString, Reader>> out;
    out.reserve(obj.size());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        Path path = path_;
        path.push_back(PathStep::member(it.key()));
        out.emplace_back(it.key(), Reader(it.value(), std::move(path)));
    }
    return out;
}

// When the key is absent, the error's path stops at the object that lacks it and the key travels
// separately.
Reader Reader::member(const QString& key) const {
    const QJsonObject obj = object();
    const auto found = obj.constFind(key);
    if (found == obj.constEnd())
        throw DecodeError(DecodeError::Kind::missingKey, path_, key);
    Path path = path_;
    path.push_back(PathStep::member(key));
    return Reader(found.value(), std::move(path));
}

// A null counts as absent, but calling this on a value that is not an object still throws.
std::optional<Reader> Reader::optionalMember(const QString& key) const {
    const QJsonObject obj = object();
    const auto found = obj.constFind(key);
    if (found == obj.constEnd() || found.value().isNull())
        return std::nullopt;
    Path path = path_;
    path.push_back(PathStep::member(key));
    return Reader(found.value(), std::move(path));
}

QString Reader::string(const QString& key) const {
    return member(key).toString();
}

std::optional<QString> Reader::optionalString(const QString& key) const {
    if (auto found = optionalMember(key))
        return found->toString();
    return std::nullopt;
}

std::optional<bool> Reader::optionalBool(const QString& key) const {
    if (auto found = optionalMember(key))
        return found->toBool();
    return std::nullopt;
}

// One element that is not text fails the whole list, with the path to that element.
std::vector<QString> Reader::toStringList() const {
    std::vector<QString> out;
    for (const Reader& element : elements())
        out.push_back(element.toString());
    return out;
}

std::optional<std::vector<QString>> Reader::optionalStringList(const QString& key) const {
    if (auto found = optionalMember(key))
        return found->toStringList();
    return std::nullopt;
}

std::map<QString, QString> Reader::toStringMap() const {
    std::map<QString, QString> out;
    for (const auto& [key, value] : members())
        out.emplace(key, value.toString());
    return out;
}

} // namespace tessarin::Json
