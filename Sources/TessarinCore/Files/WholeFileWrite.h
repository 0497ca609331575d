#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessarin {

// Why a whole-file write failed, for the person who chose the destination ("the destination has no
// room left"); no cause when the system gave none worth showing.
struct WriteFailure {
    std::optional<QString> cause;
};

// Writes the bytes to a temporary file beside `path` and renames it into place when whole; nothing
// is left behind on failure. Answers the failure, or nothing when the file was written.
std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes);

// "The file “name” couldn’t be saved", with the cause when one is known.
QString couldNotBeSaved(const QString& path, const std::optional<QString>& cause = std::nullopt);

} // namespace tessarin
