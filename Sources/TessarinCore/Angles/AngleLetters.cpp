/*
 * Replaces the view letter at the end of a file name. The name is split at its last dot, at most
 * one old letter is cut from the stem, and the extension is put back last.
 */
#include "TessarinCore/Angles/AngleLetters.h"

#include "TessarinCore/Angles/ViewSides.h"

namespace tessarin::AngleLetters {

QString filename(const QString& name, const QStringList& from, const std::optional<QString>& to) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not count, so ".jpg" is all stem.
    const bool hasExtension = dot > 0;
    QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();

    for (const QString& letter : from) {
        const QString suffix = QLatin1Char('_') + letter;
        // "pot_F.jpg" from F to B gives "pot_B.jpg", but "_F.jpg" keeps its "_F" and becomes
        // "_F_B.jpg".
        if (stem.endsWith(suffix) && stem.size() > suffix.size()) {
            stem.chop(suffix.size());
            break;
        }
    }
    if (to && !stem.endsWith(QLatin1Char('_') + *to))
        stem += QLatin1Char('_') + *to;
    return stem + extension;
}

QString filenameForCodes(const QString& name, const std::optional<QString>& fromCode,
                         const std::optional<QString>& toCode) {
    const std::optional<QString> old = ViewSides::letter(fromCode);
    return filename(name, old ? QStringList{*old} : QStringList{}, ViewSides::letter(toCode));
}

} // namespace tessarin::AngleLetters
