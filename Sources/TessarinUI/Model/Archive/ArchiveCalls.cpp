/*
 * Turns an exception carried over from a worker thread into a text or a status by rethrowing it
 * and catching it by type. The pointer must hold an exception, since rethrowing null is undefined.
 */
#include "TessarinUI/Model/Archive/ArchiveCalls.h"

#include "TessarinCore/Archive/ArchiveError.h"

namespace tessarin {

QString archiveFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

int archiveServerStatus(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ArchiveError& caught) {
        return caught.kind() == ArchiveError::Case::server ? caught.status() : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace tessarin
