#pragma once

#include <QLoggingCategory>

#include <exception>

// The core library's logging categories, and the one way to log an error that was caught and dealt
// with instead of being shown. Debug messages are off unless QT_LOGGING_RULES turns them on (for
// example "tessarin.*.debug=true").
namespace tessarin {

Q_DECLARE_LOGGING_CATEGORY(logPicture)
Q_DECLARE_LOGGING_CATEGORY(logGeometry)
Q_DECLARE_LOGGING_CATEGORY(logMetadata)
Q_DECLARE_LOGGING_CATEGORY(logAiAdmin)
Q_DECLARE_LOGGING_CATEGORY(logCapture)
Q_DECLARE_LOGGING_CATEGORY(logArchive)

// Logs a warning "<doing>: <the error's message>" under `category`.
void logCaught(QMessageLogger::CategoryFunction category, const char* doing, const std::exception& error);

} // namespace tessarin
