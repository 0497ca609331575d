/*
 * Tests an address step by step and hands back its encoded form only when every step passes.
 */
#include "TessarinCore/Attachments/LinkAddress.h"

#include <QList>
#include <QUrl>

namespace tessarin {

bool LinkAddress::hasNoControlCharacters(const QString& text) {
    // Goes by code points, not UTF-16 units, so a format character such as U+E0001 is judged as
    // itself and not as two surrogates.
    for (const uint scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return false;
    }
    return true;
}

std::optional<QString> LinkAddress::forShortcut(const QString& address) {
    const QString trimmed = address.trimmed();
    if (!hasNoControlCharacters(trimmed))
        return std::nullopt;
    // Strict mode refuses a malformed address where the tolerant mode would repair it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // A shortcut opens whatever it points at when double-clicked, so only web pages may be written.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    const QString absolute = url.toString(QUrl::FullyEncoded);
    if (!hasNoControlCharacters(absolute))
        return std::nullopt;
    return absolute;
}

} // namespace tessarin
