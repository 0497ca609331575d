/*
 * Turns lists of level names into text and back, and puts storage places into words. Every way of
 * making levels from names ends in the constructor that drops blank ones, so parsing can pass on
 * whatever pieces it cuts. Both describe and named rely on namesItself to decide whether a name
 * needs its level's word in front.
 */
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include "TessarinCore/Text/TextTrim.h"

#include <QStringList>

namespace tessarin {

namespace {

// Combining marks count as letters so that a mark placed between two letters does not break the
// run namesItself looks for.
bool isLetter(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

StorageLevels::StorageLevels(const std::vector<QString>& names) {
    for (const QString& name : names)
        if (!TextTrim::trimBlanks(name).isEmpty())
            levels.push_back(name);
}

const StorageLevels& StorageLevels::standard() {
    static const StorageLevels levels(
        std::vector<QString>{QStringLiteral("Room"), QStringLiteral("Shelf"), QStringLiteral("Box")});
    return levels;
}

StorageLevels StorageLevels::parsing(const QString& text) {
    std::vector<QString> pieces;
    QString piece;
    for (const QChar c : text) {
        if (c == u';' || c == u',') {
            // Only pieces with no characters at all are dropped here; one made of spaces is
            // trimmed and then dropped by the constructor, so "Room; ;Box" gives two levels.
            if (!piece.isEmpty())
                pieces.push_back(TextTrim::trimBlanks(piece));
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no separator after it and would be lost without this.
    if (!piece.isEmpty())
        pieces.push_back(TextTrim::trimBlanks(piece));
    return StorageLevels(pieces);
}

QString StorageLevels::text() const {
    QString joined;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            joined += QStringLiteral("; ");
        joined += levels[i];
    }
    return joined;
}

QString StorageLevels::describe(const std::vector<QString>& place) const {
    QStringList parts;
    for (size_t i = 0; i < place.size(); ++i) {
        const QString name = TextTrim::trimBlanks(place[i]);
        // The index still advances past a blank name, so the later names keep their own levels:
        // with the standard levels, "3", "" and "14" give "Room 3 · Box 14".
        if (name.isEmpty())
            continue;
        // A place deeper than the store's levels keeps its names, as given: it is where the
        // object lies.
        parts.append(i >= levels.size() || namesItself(name) ? name : levels[i] + u' ' + name);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString StorageLevels::named(const QString& name, const QString& level) {
    const QString trimmed = TextTrim::trimBlanks(name);
    if (trimmed.isEmpty() || namesItself(trimmed))
        return trimmed;
    return level + u' ' + trimmed;
}

bool StorageLevels::namesItself(const QString& name) {
    bool previousIsLetter = false;
    // Walks whole code points, since a letter stored as a surrogate pair would otherwise be seen
    // as two units. "B2" has no two letters in a row, while "Box" does.
    for (const uint scalar : name.toUcs4()) {
        const bool letter = isLetter(char32_t(scalar));
        if (letter && previousIsLetter)
            return true;
        previousIsLetter = letter;
    }
    return false;
}

} // namespace tessarin
