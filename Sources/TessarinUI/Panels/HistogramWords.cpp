/*
 * Builds the sentence under the plot from the counted pixels, the mean brightness and the clipped
 * shares, along with the two number formats it uses.
 */
#include "TessarinUI/Panels/HistogramWords.h"

#include "TessarinCore/Picture/Histogram.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace tessarin::HistogramWords {

namespace {

const QString histogramDot = QStringLiteral(" · ");
// Shares up to this are too small to name.
constexpr double namedShare = 0.001;

} // namespace

QString thousands(qint64 value) {
    const QLocale locale;
    QString text = locale.toString(value);
    if (text.isEmpty())
        return QString::number(value);
    return text.replace(locale.groupSeparator(), QStringLiteral("\u2009"));
}

// Rounds to whole numbers from a tenth up, so 0.256 gives "26 %" and 0.034 gives "3.4 %". The
// decimal is a point whatever the user's locale, as asprintf formats in the C locale.
QString share(double fraction) {
    if (fraction >= 0.1)
        return QString::number(qint64(std::round(fraction * 100))) + QStringLiteral(" %");
    return QString::asprintf("%.1f", fraction * 100) + QStringLiteral(" %");
}

QString words(const Histogram& histogram, bool askedForObject) {
    QString text;
    if (!histogram.objectOnly && askedForObject)
        text = QStringLiteral("No object found in this picture, so the whole frame");
    else
        text = (histogram.objectOnly ? QStringLiteral("The object alone, ")
                                     : QStringLiteral("The whole frame, ")) +
               thousands(histogram.counted) + QStringLiteral(" px");
    text += histogramDot + QStringLiteral("middle at ") +
            QString::number(qint64(std::round(histogram.meanLuma()))) + QStringLiteral(" of 255");
    QStringList parts;
    // Shares are asked for only when something was counted, and each must lie above namedShare:
    // 0.001 itself is left out, 0.002 reads "0.2 %". If neither is named but the clipped counts
    // add up to 1 or more, the sentence says "a trace clipped" and so does not claim that nothing
    // was.
    if (histogram.counted > 0) {
        if (const double black = histogram.blackShare(); black > namedShare)
            parts << share(black) + QStringLiteral(" black");
        if (const double white = histogram.whiteShare(); white > namedShare)
            parts << share(white) + QStringLiteral(" white");
    }
    if (!parts.isEmpty())
        text += histogramDot + QStringLiteral("clipped: ") + parts.join(QStringLiteral(", "));
    else if (histogram.clippedBlack + histogram.clippedWhite >= 1)
        text += histogramDot + QStringLiteral("a trace clipped");
    else
        text += histogramDot + QStringLiteral("nothing clipped");
    return text;
}

} // namespace tessarin::HistogramWords
