#pragma once

#include <QString>
#include <QUrl>

// Where the web archive lives, which addresses it may hand out, and the fixed names of its interface.
namespace tessarin::Archive {

// The service's own domain: override and upload addresses on it or below it are trusted.
inline constexpr char serviceDomain[] = "tessarin.app";
// The object store whose signed addresses the archive hands out for uploads and downloads.
inline constexpr char objectStoreDomain[] = "objects.tessarin.app";
inline constexpr char callbackScheme[] = "tessarin";
inline constexpr char redirectURI[] = "tessarin://auth";
// The export-log target of pushes.
inline constexpr char logTarget[] = "tessarin-archive";

inline constexpr char attachmentLinkPath[] = "api/desktop/archive/attachment/link";
inline constexpr char notesPath[] = "api/desktop/archive/notes";
inline constexpr char updatePath[] = "api/desktop/archive/update";
inline constexpr char retractPath[] = "api/desktop/archive/retract";
inline constexpr char attachmentPath[] = "api/desktop/archive/attachment";
inline constexpr char imagePreparePath[] = "api/desktop/archive/image/prepare";
inline constexpr char imageCommitPath[] = "api/desktop/archive/image/commit";
inline constexpr char imageScalePath[] = "api/desktop/archive/image/scale";

// The built-in base address, or TESSARIN_ARCHIVE_URL when it parses and allowsOverride accepts it
// (read afresh at every call).
QUrl baseURL();
// The base address with `path` (no leading slash) appended after any path prefix it has.
QUrl address(const QString& path);
QUrl deleteAccountURL();

// A loopback host whatever the scheme, else https on the service domain or below it.
bool allowsOverride(const QUrl& address);
// Throws ArchiveError::server(0, …) unless the address is https on the object store or the service,
// or on the overriding loopback host itself (ports not compared).
void checkUploadAddress(const QUrl& address);

} // namespace tessarin::Archive
