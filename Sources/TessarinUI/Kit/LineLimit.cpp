#include "TessarinUI/Kit/LineLimit.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

namespace tessarin {

namespace {

// The text broken at any character into lines of at most `width` pixels.
QStringList brokenAnywhere(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString withinLines(const QString& text, const QFont& font, int width, int limit) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (int(lines.size()) == limit - 1) {
            // The last line allowed takes the rest of the text, cut to the width.
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                                   width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

QString middleWithinLines(const QString& text, const QFont& font, int width, int limit) {
    if (brokenAnywhere(text, font, width).size() <= limit)
        return brokenAnywhere(text, font, width).join(QLatin1Char('\n'));
    // The most characters kept from both ends, "…" between them, that still fit.
    qsizetype kept = 0;
    for (qsizetype low = 0, high = text.size() - 1; low <= high;) {
        const qsizetype middle = (low + high) / 2;
        const QString cut = text.left(middle - middle / 2) + QChar(0x2026) + text.right(middle / 2);
        if (brokenAnywhere(cut, font, width).size() <= limit) {
            kept = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    const QString cut = text.left(kept - kept / 2) + QChar(0x2026) + text.right(kept / 2);
    return brokenAnywhere(cut, font, width).join(QLatin1Char('\n'));
}

} // namespace tessarin
