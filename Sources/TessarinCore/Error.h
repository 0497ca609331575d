#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tessarin {

// Base of every error the system throws. `what()` is the sentence shown to the user, or a generic
// description where the error has no sentence of its own.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const char* what() const noexcept override { return utf8_.c_str(); }
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
    std::string utf8_;
};

// A file-system operation failed; the message is the system's own.
class FileError : public Error {
public:
    FileError(QString message, QString path) : Error(std::move(message)), path_(std::move(path)) {}
    const QString& path() const noexcept { return path_; }

private:
    QString path_;
};

} // namespace tessarin
