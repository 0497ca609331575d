#include "TessarinCore/Archive/ArchiveAddress.h"

#include "TessarinCore/Archive/ArchiveHost.h"

#include <mutex>

namespace tessarin {

namespace {

std::mutex& archiveAddressLock() {
    static std::mutex lock;
    return lock;
}

QString& archiveAddress() {
    static QString address = QStringLiteral("https://") + QString::fromLatin1(ArchiveHost::name) + '/';
    return address;
}

} // namespace

namespace Archive {

QString baseURL() {
    std::lock_guard guard(archiveAddressLock());
    return archiveAddress();
}

void setBaseURL(const QString& address) {
    std::lock_guard guard(archiveAddressLock());
    archiveAddress() = address.endsWith('/') ? address : address + '/';
}

} // namespace Archive

ArchiveError::ArchiveError(Case which)
    : Error(QStringLiteral("Not signed in to the TESSARIN archive")), which_(which) {}

} // namespace tessarin
