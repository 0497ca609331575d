/*
 * Turns raw camera and record text into the short forms shown on the phone's object page. Numbers
 * are parsed through number(), which gives none for unreadable text, so such text is passed
 * through or left out. The functions keep nothing between calls but constant patterns, and
 * shutterWords relies on trimmed for exposures of a second or longer.
 */
#include "TessarinCatalog/Capture/PhoneLibrary/DetailText.h"

#include "TessarinCore/Metadata/Metadata.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tessarin::DetailText {

namespace {

// Inside this range a double converts to a 64-bit integer without overflow.
bool fitsWhole(double value) {
    // The upper bound is excluded because 2^63 is one more than the largest qint64. NaN fails both
    // comparisons.
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString year(const QString& text) {
    const std::optional<double> value = number(text);
    return value ? Metadata::formatYear(*value) : QString();
}

} // namespace

QString trimmed(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,\\[\\] ]"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    // Text made of separators alone, such as "[]", leaves no pieces and is kept whole.
    const QString piece = pieces.isEmpty() ? text : pieces.front();
    const std::optional<double> value = number(piece);
    if (!value || !std::isfinite(*value))
        return piece;
    if (*value == std::trunc(*value) && fitsWhole(*value))
        return QString::number(static_cast<qint64>(*value));
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}

QString shutterWords(const QString& text) {
    const std::optional<double> seconds = number(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return text;
    if (*seconds >= 1)
        return trimmed(text) + QStringLiteral(" s");
    // 0.008 gives 1 / 0.008 = 125 and so "1/125 s"; 0.0333 gives 30.03, rounded to 30.
    const double fraction = std::round(1 / *seconds);
    const QString denominator = fitsWhole(fraction) ? QString::number(static_cast<qint64>(fraction))
                                                    : QString::number(fraction, 'g', 6);
    return QStringLiteral("1/") + denominator + QStringLiteral(" s");
}

QString period(const QString& named, const QString& from, const QString& to) {
    const QString first = year(from);
    const QString last = year(to);
    QString range;
    if (!first.isEmpty() && !last.isEmpty())
        range = first + QStringLiteral(" – ") + last;
    else if (!first.isEmpty())
        range = QStringLiteral("from ") + first;
    else if (!last.isEmpty())
        range = QStringLiteral("to ") + last;
    // Brackets need both a name and a range; with one missing, the other stands alone.
    if (!named.isEmpty() && !range.isEmpty())
        return named + QStringLiteral(" (") + range + QLatin1Char(')');
    return named.isEmpty() ? range : named;
}

QString webLink(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    // An empty text would become the bare scheme, so callers pass a value that is present.
    return scheme.match(text).hasMatch() ? text : QStringLiteral("https://") + text;
}

} // namespace tessarin::DetailText
