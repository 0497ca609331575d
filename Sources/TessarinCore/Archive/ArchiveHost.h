#pragma once

// The web archive service that records are pushed to. The built-in schemas name it as their
// archive target and the archive client's default address is on it, so both read this one value.
namespace tessarin::ArchiveHost {

inline constexpr char name[] = "archive.tessarin.app";

} // namespace tessarin::ArchiveHost
