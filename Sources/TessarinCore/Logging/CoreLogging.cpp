/*
 * Defines the logging categories and sends caught errors, as warnings, to the one the caller
 * passes.
 */
#include "TessarinCore/Logging/CoreLogging.h"

namespace tessarin {

Q_LOGGING_CATEGORY(logPicture, "tessarin.picture", QtInfoMsg)
Q_LOGGING_CATEGORY(logGeometry, "tessarin.geometry", QtInfoMsg)
Q_LOGGING_CATEGORY(logMetadata, "tessarin.metadata", QtInfoMsg)
Q_LOGGING_CATEGORY(logAiAdmin, "tessarin.aiadmin", QtInfoMsg)
Q_LOGGING_CATEGORY(logCapture, "tessarin.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(logArchive, "tessarin.archive", QtInfoMsg)

void logCaught(QMessageLogger::CategoryFunction category, const char* doing, const std::exception& error) {
    // Both parts go in with one `arg` call, so a `%1` inside the first is not replaced by the
    // second.
    qCWarning(category).noquote() << QStringLiteral("%1: %2").arg(QLatin1String(doing),
                                                                  QString::fromUtf8(error.what()));
}

} // namespace tessarin
