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

// The same with view codes: the old code's letter is taken off and the new code's put on; a code
// without a letter ("detail", "other", any other text) takes off or puts on nothing.
QString filenameForCodes(const QString& name, const std::optional<QString>& fromCode,
                         const std::optional<QString>& toCode);

} // namespace tessarin::AngleLetters
