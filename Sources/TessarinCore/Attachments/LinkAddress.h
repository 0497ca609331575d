#pragma once

#include <QString>
#include <optional>

// Checks on web addresses that are stored with attachments or written into files.
namespace tessarin::LinkAddress {

// True when the text holds no control character (general category Cc or Cf).
bool hasNoControlCharacters(const QString& text);

// The address to write into an Internet shortcut file: a web address (http or https, with a host),
// trimmed and in the URL's own encoded form; nothing when it may not be written.
std::optional<QString> forShortcut(const QString& address);

} // namespace tessarin::LinkAddress
