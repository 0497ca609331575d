#pragma once

#include "TessarinCore/Error.h"

#include <QJsonValue>
#include <map>
#include <optional>
#include <vector>

class QByteArray;

// Reading JSON documents into our own types, with errors that say where a value went wrong.
namespace tessarin::Json {

// One step from the top of a document: an object member by key, or an array element by position.
struct PathStep {
    QString key;
    qsizetype index = -1; // zero or more for an array element

    static PathStep member(QString key) { return {std::move(key), -1}; }
    static PathStep element(qsizetype index) { return {QString(), index}; }
    bool operator==(const PathStep&) const = default;
};
using Path = std::vector<PathStep>;

// The path as people read it: "fields[2].required"; the empty text for the top of the document.
QString pathText(const Path& path);

// " at " followed by the path text, or the empty text for the top of the document.
QString location(const Path& path);

class DecodeError : public Error {
public:
    enum class Kind {
        wrongKind,  // a value is not of the kind the reader expects; `path` leads to it
        missingKey, // a required key is absent; `path` leads to the object that lacks it
        unreadable, // not JSON at all, or null where a value is required
    };

    DecodeError(Kind kind, Path path, QString key = {});

    Kind kind() const noexcept { return kind_; }
    const Path& path() const noexcept { return path_; }
    // The missing key; empty for the other kinds.
    const QString& key() const noexcept { return key_; }

private:
    Kind kind_;
    Path path_;
    QString key_;
};

// Parses a JSON document of any top-level value, in UTF-8, UTF-16 or UTF-32 with or without a
// byte-order mark. Throws DecodeError (unreadable) when the bytes are not JSON.
QJsonValue parse(const QByteArray& bytes);

// The value as a 64-bit integer: nothing when it is not a number, has a fraction, or lies beyond
// what a 64-bit integer holds (where a plain cast would be undefined).
std::optional<qint64> wholeNumber(const QJsonValue& value);

// A value inside a document together with its path. Every accessor checks the kind of value it
// reads and throws DecodeError with the path when it is wrong, missing or null.
class Reader {
public:
    explicit Reader(QJsonValue value, Path path = {});

    const QJsonValue& value() const noexcept { return value_; }
    const Path& path() const noexcept { return path_; }

    QString toString() const;
    bool toBool() const;
    double toDouble() const;
    std::vector<Reader> elements() const;
    // The members of an object, by key.
    std::vector<std::pair<QString, Reader>> members() const;

    // A required member: throws missingKey when the object lacks it.
    Reader member(const QString& key) const;
    // An optional member: nothing when absent or null.
    std::optional<Reader> optionalMember(const QString& key) const;

    QString string(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<bool> optionalBool(const QString& key) const;
    std::vector<QString> toStringList() const;
    std::optional<std::vector<QString>> optionalStringList(const QString& key) const;
    std::map<QString, QString> toStringMap() const;

private:
    [[noreturn]] void wrongKind() const;
    QJsonObject object() const;

    QJsonValue value_;
    Path path_;
};

} // namespace tessarin::Json
