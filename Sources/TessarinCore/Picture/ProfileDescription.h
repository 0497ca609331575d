#pragma once

#include <QString>
#include <optional>

class QByteArray;

namespace tessarin::ProfileDescription {

// The description an ICC profile gives itself (its "desc" tag, version 2 text or version 4
// multi-language text, the first entry); none when the bytes hold no readable description.
std::optional<QString> of(const QByteArray& iccProfile);

} // namespace tessarin::ProfileDescription
