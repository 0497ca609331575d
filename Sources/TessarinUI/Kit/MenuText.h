#pragma once

#include <QString>

namespace tessarin {

// A name as a menu item or button shows it: an ampersand in it is a character, not a mnemonic.
inline QString menuText(QString name) {
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The text a menu item or button shows: mnemonic marks taken out, a doubled ampersand shown once.
inline QString shownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// `title` with a mnemonic on the first letter that starts a word, else on any letter, that no item
// of its menu has yet; `taken` holds the menu's letters and gains the one given. A title with no
// free letter stays without one.
inline QString withMnemonic(const QString& title, QString& taken) {
    const auto free = [&](qsizetype at) {
        return title[at].isLetter() && !taken.contains(title[at].toLower());
    };
    qsizetype chosen = -1;
    for (qsizetype at = 0; at < title.size() && chosen < 0; ++at)
        if ((at == 0 || title[at - 1].isSpace()) && free(at))
            chosen = at;
    for (qsizetype at = 0; at < title.size() && chosen < 0; ++at)
        if (free(at))
            chosen = at;
    QString shown = menuText(title);
    if (chosen < 0)
        return shown;
    taken += title[chosen].toLower();
    return menuText(title.left(chosen)) + QLatin1Char('&') + menuText(title.mid(chosen));
}

} // namespace tessarin
