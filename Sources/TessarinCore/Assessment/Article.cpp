#include "TessarinCore/Assessment/Article.h"

namespace tessarin::Assessment {

QString article(const QString& word) {
    // Numbers are read aloud: eight, eleven and eighteen begin with a vowel sound.
    const bool vowelSound = word.startsWith(QLatin1String("8")) || word.startsWith(QLatin1String("11")) ||
                            word.startsWith(QLatin1String("18")) ||
                            (!word.isEmpty() && QStringLiteral("aeiou").contains(word.front()));
    return (vowelSound ? QStringLiteral("an ") : QStringLiteral("a ")) + word;
}

} // namespace tessarin::Assessment
