/*
 * Folds text by lower-casing it, decomposing it, dropping the combining marks and recomposing what
 * is left; forEachCodePoint walks the result of that same folding.
 */
#include "TessarinCore/Text/DiacriticFolding.h"

#include <QChar>
#include <QList>

namespace tessarin::DiacriticFolding {

QString folded(const QString& text) {
    QString bare;
    // Form D splits é into e and a combining acute, so the mark can be dropped by itself; the
    // compatibility form KD would also turn ² into 2.
    for (const uint codePoint : text.toLower().normalized(QString::NormalizationForm_D).toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(codePoint));
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        bare.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
    }
    return bare.normalized(QString::NormalizationForm_C);
}

void forEachCodePoint(const QString& text, const std::function<void(char32_t)>& each) {
    for (const uint codePoint : folded(text).toUcs4())
        each(char32_t(codePoint));
}

bool isLetterOrNumber(char32_t codePoint) {
    return QChar::isLetterOrNumber(codePoint);
}

} // namespace tessarin::DiacriticFolding
