/*
 * Helps QPdfWriter produce pages measured in millimetres and works on PDF bytes directly where the
 * writer offers no way. One function prepares writer and painter before drawing, another edits the
 * finished bytes, and the third builds a small file by hand.
 */
#include "TessarinCatalog/PlaceLabels/MillimetrePdf.h"

#include "TessarinCore/Pdf/TruePageSize.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSizeF>

namespace tessarin {

bool beginMillimetrePdf(QPdfWriter& writer, QPainter& painter, const QPageSize& page) {
    writer.setCreator(QString());
    writer.setTitle(QString());
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    if (!painter.begin(&writer))
        return false;
    // At 1200 dots per inch one millimetre is 1200 / 25.4, about 47.24 device units. Scaling comes
    // first so that the shift below is given in millimetres.
    painter.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
    painter.translate(0, TruePageSize::topShiftMm(writer, page.size(QPageSize::Millimeter)));
    return true;
}

bool clearDocumentInfo(QByteArray& pdf) {
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (trailer < 0)
        return false;
    static const QRegularExpression reference(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R"));
    const QRegularExpressionMatch found = reference.match(QString::fromLatin1(pdf.mid(trailer)));
    if (!found.hasMatch())
        return false;
    // The leading line break keeps a search for object 2 from matching the end of "12 0 obj".
    const QByteArray object =
        "\n" + found.captured(1).toLatin1() + ' ' + found.captured(2).toLatin1() + " obj";
    const qsizetype at = pdf.indexOf(object);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf("endobj", at);
    const qsizetype open = at < 0 ? -1 : pdf.indexOf("<<", at);
    const qsizetype close = end < 0 ? -1 : pdf.lastIndexOf(">>", end);
    if (open < 0 || close < 0 || open > end || close < open + 2)
        return false;
    // The brackets stay, so an empty dictionary remains; overwriting instead of removing keeps
    // later objects at their offsets.
    for (qsizetype i = open + 2; i < close; ++i)
        if (pdf[i] != '\n')
            pdf[i] = ' ';
    return true;
}

QByteArray pagelessPdf(const QSizeF& pageMm) {
    // Points are 1/72 inch: 210 mm becomes about 595.276. Seventeen digits keep the double's full
    // precision.
    const QByteArray width = QByteArray::number(pageMm.width() * 72 / 25.4, 'g', 17);
    const QByteArray height = QByteArray::number(pageMm.height() * 72 / 25.4, 'g', 17);
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                  "<< /Type /Pages /Kids [] /Count 0 /MediaBox [0 0 " + width + ' ' + height +
                                      "] >>"};
    QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QByteArray table = "xref\n0 3\n0000000000 65535 f \n";
    for (int i = 0; i < 2; ++i) {
        // The offset is noted before the object is appended, so it points at the object's first
        // byte: 15 for the first, after the two header lines. Each entry must be exactly 20 bytes
        // long.
        table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray startXref = QByteArray::number(pdf.size());
    return pdf + table + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + startXref + "\n%%EOF\n";
}

} // namespace tessarin
