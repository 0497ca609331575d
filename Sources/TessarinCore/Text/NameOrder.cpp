/*
 * Builds a fresh collator for sorting names on each call, from the system locale with numeric and
 * case-insensitive comparison switched on.
 */
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace tessarin {

QCollator NameOrder::collator() {
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace tessarin
