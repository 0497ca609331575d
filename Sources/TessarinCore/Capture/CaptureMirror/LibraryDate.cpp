#include "TessarinCore/Capture/CaptureMirror/LibraryDate.h"

#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

namespace tessarin::LibraryDate {

namespace {

std::optional<QDateTime> catalogueTime(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Read as UTC from the start: read as local time first, an hour the local clock skips would be
    // lost.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime clock = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(day, clock, QTimeZone::utc());
}

// Qt's ISO reader also takes forms without a zone or with a comma; only the two zoned forms count.
std::optional<QDateTime> isoTime(const QString& text, bool fractional) {
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2}))")));
    static const QRegularExpression withFraction(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+(Z|[+-]\d{2}:\d{2}))")));
    if (!(fractional ? withFraction : whole).match(text).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time.toUTC()) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parse(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    if (auto time = catalogueTime(*text))
        return time;
    if (auto time = isoTime(*text, false))
        return time;
    return isoTime(*text, true);
}

} // namespace tessarin::LibraryDate
