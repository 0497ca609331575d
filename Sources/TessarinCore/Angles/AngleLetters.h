#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Angle letters at the end of a file name's stem ("pot_F.jpg") say which side the picture shows.
namespace tessarin::AngleLetters {

// Takes off the first letter of `from` that the stem ends in (as "_" + letter, with something left
// before it), then puts on `to` unless the stem already ends in it. A leading dot does not start an
// extension. Pure; never fails.
QString filename(const QString& name, const QStringList& from, const std::optional<QString>& to);

} // namespace tessarin::AngleLetters
