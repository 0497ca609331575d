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

} // namespace tessarin
