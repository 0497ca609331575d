/*
 * Corrects the page size in a finished PDF by overwriting its media boxes with text of the same
 * length, and works out how far the drawing has to move to match. The path version reads the file,
 * lets the byte version change it, and writes it back.
 */
#include "TessarinCore/Pdf/TruePageSize.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QSaveFile>

namespace tessarin::TruePageSize {

namespace {

constexpr double pointsPerMm = 72 / 25.4;

QByteArray fixed(double value) {
    return QByteArray::number(value, 'f', 6);
}

} // namespace

double topShiftMm(const QPagedPaintDevice& device, const QSizeF& pageMm) {
    // An A4 page is 297 mm or 841.89 points high and its layout 842, so the shift is 0.11 points,
    // about 0.039 mm.
    return (device.pageLayout().fullRectPoints().height() - pageMm.height() * pointsPerMm) / pointsPerMm;
}

bool setMediaBoxes(QByteArray& pdf, const QSizeF& pageMm) {
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 (\\d+\\.\\d+) (\\d+\\.\\d+)\\]"));
    const QByteArray exact =
        "/MediaBox [0 0 " + fixed(pageMm.width() * pointsPerMm) + ' ' + fixed(pageMm.height() * pointsPerMm);
    // Latin-1 turns each byte into one character, so the match positions are also byte offsets in
    // the PDF.
    const QString text = QString::fromLatin1(pdf);
    std::vector<std::pair<qsizetype, qsizetype>> found;
    for (auto match = box.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        found.emplace_back(m.capturedStart(), m.capturedLength());
    }
    for (const auto& [at, length] : found) {
        // A true size never has more digits than its rounding; a shorter one is padded with spaces.
        if (exact.size() + 1 > length)
            return false;
        pdf.replace(at, length, exact + QByteArray(length - exact.size() - 1, ' ') + ']');
    }
    return !found.empty();
}

bool setMediaBoxes(const QString& path, const QSizeF& pageMm) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = in.readAll();
    in.close();
    if (!setMediaBoxes(pdf, pageMm))
        return false;
    // QSaveFile replaces the file at commit, so a failed write leaves the old one in place.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() && out.commit();
}

} // namespace tessarin::TruePageSize
