/*
 * Writes and checks days as text of fixed width, so that comparing two of them as strings compares
 * them as dates.
 */
#include "TessarinCatalog/CollectionManagement/DayDates.h"

#include "TessarinCore/Clock/Clock.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

namespace tessarin {

QString DayDates::today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

bool DayDates::isDay(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    if (text.size() != 10 || !form.match(text).hasMatch())
        return false;
    // The pattern lets 2023-02-30 through; the calendar check refuses it.
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()).isValid();
}

} // namespace tessarin
